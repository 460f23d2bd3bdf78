// Path search benchmark: our search against Boost Graph Library's A* and a
// plain breadth-first search over the same links, on random obstacle layouts
// and serpentine mazes; then the path work of one tower placement on a maze
// board with 150 creeps walking it; then the developer tools' grid prototypes
// against our search on the same grids.
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "battle/path/path_finder_core.h"
#include "battle/path/path_search.h"
#include "battle/path/platform_graph.h"
#include "tests/battle/path_layouts.h"
#include "bench/alloc_counter.h"
#include "bench/path_prototypes.h"

// Heap allocations are counted to show that warm work makes none.

namespace {

using namespace td;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ---- Boost A* on the same links -------------------------------------------
using BGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                     boost::property<boost::edge_weight_t, float>>;
using BVertex = boost::graph_traits<BGraph>::vertex_descriptor;
// Boost's A* has no return value or flag to stop it early, so the visitor throws this to leave the
// search once the goal is reached.
struct FoundGoal {};

struct GoalVisitor : boost::default_astar_visitor {
  BVertex goal;
  explicit GoalVisitor(BVertex g) : goal(g) {}
  // Called when a vertex is taken from the queue to be expanded, so by then the goal has its
  // predecessor and the chain back to the start is complete.
  void examine_vertex(BVertex u, const BGraph&) {
    if (u == goal) throw FoundGoal{};
  }
};

struct DistanceHeuristic : boost::astar_heuristic<BGraph, float> {
  const NodeGraph* g;
  Vec3 goal;
  DistanceHeuristic(const NodeGraph* graph, Vec3 gl) : g(graph), goal(gl) {}
  // With vector storage a Boost vertex is a plain index, which lets it be used directly as a node
  // id.
  float operator()(BVertex u) const { return Vec3::Distance((*g)[static_cast<int>(u)].pos, goal); }
};

// Holds a copy of the walkable links as a Boost graph, made once, so the copying stays outside the
// timed runs. The node graph itself is kept by pointer for the estimate and must outlive this
// object at the same address.
struct BoostSearch {
  BGraph bg;
  std::vector<BVertex> pred;
  // cost is handed to Boost as the rank map: distance so far plus the estimate, the value the
  // queue is ordered by.
  std::vector<float> dist, cost;
  std::vector<boost::default_color_type> color;
  const NodeGraph* g;

  explicit BoostSearch(const NodeGraph& graph) : bg(static_cast<std::size_t>(graph.size())), g(&graph) {
    for (const NodeTD& n : graph.nodes) {
      // Links are kept only when both ends are walkable, so the search itself needs no such test.
      // Node IDs have to equal positions in the graph, since they become vertex numbers.
      if (!n.walkable) continue;
      for (int i = 0; i < n.neighbourCount; ++i) {
        const int m = n.neighbourNode[static_cast<std::size_t>(i)];
        if (graph[m].walkable) boost::add_edge(static_cast<BVertex>(n.ID), static_cast<BVertex>(m), n.neighbourCost[static_cast<std::size_t>(i)], bg);
      }
    }
    // Sized once and not cleared between runs, because astar_search sets up the whole of these
    // maps at the start of a call.
    pred.resize(static_cast<std::size_t>(graph.size()));
    dist.resize(pred.size());
    cost.resize(pred.size());
    color.resize(pred.size());
  }
  // Gives the number of nodes on the route, or 0 if there is none. A normal return from
  // astar_search means that the queue ran dry without reaching the goal, so the route is filled
  // only in the handler.
  int Run(int s, int e, std::vector<int>& route) {
    route.clear();
    try {
      boost::astar_search(bg, static_cast<BVertex>(s), DistanceHeuristic(g, (*g)[e].pos),
                          boost::predecessor_map(pred.data()).distance_map(dist.data()).rank_map(cost.data()).color_map(color.data()).visitor(GoalVisitor(static_cast<BVertex>(e))));
    } catch (const FoundGoal&) {
      // The start is its own predecessor, which ends the walk. With pred[9] = 5, pred[5] = 3 and
      // pred[3] = 3 the list is 9, 5, 3 and is then reversed.
      for (BVertex v = static_cast<BVertex>(e);; v = pred[v]) {
        route.push_back(static_cast<int>(v));
        if (v == pred[v]) break;
      }
      std::reverse(route.begin(), route.end());
    }
    return static_cast<int>(route.size());
  }
};

// ---- Breadth-first search over the same links (the floor) ------------------
struct Bfs {
  // queue is a flat array with one slot per node. That is enough because a node is marked as seen
  // when it is queued and so enters at most once per search.
  std::vector<int> parent, queue;
  // A node counts as seen only if its entry equals the current stamp. Raising the stamp forgets
  // the previous search without clearing the array.
  std::vector<unsigned> seen;
  unsigned stamp = 0;
  const NodeGraph* g;
  // queue and seen take their size from parent, so parent must stay declared before them.
  explicit Bfs(const NodeGraph& graph)
      : parent(static_cast<std::size_t>(graph.size())), queue(parent.size()), seen(parent.size(), 0), g(&graph) {}
  // Finds a route with the fewest steps and ignores link costs, so it may differ from the other
  // searchers' routes; TimeAll compares just how many queries have one.
  int Run(int s, int e, std::vector<int>& route) {
    route.clear();
    ++stamp;
    std::size_t head = 0, tail = 0;
    queue[tail++] = s;
    seen[static_cast<std::size_t>(s)] = stamp;
    // The -1 stops the walk back from the goal. If start and goal are the same node, the route is
    // that one node and the result is 1.
    parent[static_cast<std::size_t>(s)] = -1;
    while (head < tail) {
      const int u = queue[head++];
      if (u == e) {
        for (int v = e; v >= 0; v = parent[static_cast<std::size_t>(v)]) route.push_back(v);
        std::reverse(route.begin(), route.end());
        break;
      }
      const NodeTD& n = (*g)[u];
      for (int i = 0; i < n.neighbourCount; ++i) {
        const int m = n.neighbourNode[static_cast<std::size_t>(i)];
        if (seen[static_cast<std::size_t>(m)] == stamp || !(*g)[m].walkable) continue;
        // Marked here and not when taken from the queue; otherwise two neighbours could queue the
        // same node twice and run past the end of the array.
        seen[static_cast<std::size_t>(m)] = stamp;
        parent[static_cast<std::size_t>(m)] = u;
        queue[tail++] = m;
      }
    }
    return static_cast<int>(route.size());
  }
};

// Each searcher gives its route as node IDs from start to end.
struct Ours {
  PathSearch search;
  const NodeGraph* g;
  Ours(const NodeGraph& graph, OpenSelection sel) : search(sel), g(&graph) {}
  // Round treats a result above 0 as a route found, so this depends on BuildRouteNodes leaving the
  // list empty after a failed search.
  int Run(int s, int e, std::vector<int>& route) {
    search.Begin(*g, s, e);
    search.Run(-1);
    search.BuildRouteNodes(route);
    return static_cast<int>(route.size());
  }
};

// The searchers keep pointers to graph, so a vector of cases must be complete before any searcher
// is made from it.
struct Case {
  pathlayouts::Layout layout;
  NodeGraph graph;
};

// Runs every query of every case once with one kind of searcher.
template <class Searcher>
struct Runner {
  // Entry i works on the graph of case i; the two lists must have the same order and length.
  std::vector<Searcher> searchers;
  std::vector<Case>* cases;
  std::vector<int> route;
  int Round() {
    int found = 0;
    for (std::size_t i = 0; i < cases->size(); ++i) {
      for (const auto& q : (*cases)[i].layout.queries) found += searchers[i].Run(q.start, q.end, route) > 0 ? 1 : 0;
    }
    return found;
  }
};

struct Timing {
  // The index order is the same for us, found, reps and the calls to measure.
  double us[4];  // ours heap, ours scan, boost, bfs
  int found[4];
};

// Microseconds per search, the four searchers measured in turns (so that a
// busy machine slows them alike), best of 15 turns of about 10 ms each.
Timing TimeAll(std::vector<Case>& cases) {
  Runner<Ours> heap{{}, &cases, {}}, scan{{}, &cases, {}};
  Runner<BoostSearch> boost{{}, &cases, {}};
  Runner<Bfs> bfs{{}, &cases, {}};
  for (Case& c : cases) {
    heap.searchers.emplace_back(c.graph, OpenSelection::Heap);
    scan.searchers.emplace_back(c.graph, OpenSelection::Scan);
    boost.searchers.emplace_back(c.graph);
    bfs.searchers.emplace_back(c.graph);
  }
  int queries = 0;
  for (const Case& c : cases) queries += static_cast<int>(c.layout.queries.size());
  Timing t{};
  // These first rounds are not timed. They give the route counts and let the searchers size their
  // memory before the measuring starts.
  t.found[0] = heap.Round();
  t.found[1] = scan.Round();
  t.found[2] = boost.Round();
  t.found[3] = bfs.Round();
  auto repsFor = [&](auto& runner) {
    const auto t0 = Clock::now();
    runner.Round();
    // A round of 0.2 ms gives about 50 repeats, and one longer than 10 ms gives 1. The lower limit
    // on the time avoids a division by zero and keeps the count to about 100,000.
    return std::max(1, static_cast<int>(0.01 / std::max(Seconds(Clock::now() - t0), 1e-7)));
  };
  const int reps[4] = {repsFor(heap), repsFor(scan), repsFor(boost), repsFor(bfs)};
  for (double& u : t.us) u = 1e30;
  auto measure = [&](auto& runner, int k) {
    const auto t0 = Clock::now();
    for (int r = 0; r < reps[k]; ++r) runner.Round();
    // The time of a turn is divided by the number of searches in it: 50 rounds of 20 queries in 10
    // ms make 10 microseconds each. The minimum drops turns that other work on the machine slowed
    // down.
    t.us[k] = std::min(t.us[k], Seconds(Clock::now() - t0) / (reps[k] * queries) * 1e6);
  };
  for (int turn = 0; turn < 15; ++turn) {
    measure(heap, 0);
    measure(scan, 1);
    measure(boost, 2);
    measure(bfs, 3);
  }
  return t;
}

// ---- One tower placement with 150 creeps on the platform -------------------
struct Creep {
  PathFinderCore* finder;
  PlatformGraph* platform;
  const SubPath* section;  // the sub-path of the section being walked
  Route subPath;
  int subWaypointID = 0;
  Vec3 pos;
  int routesReceived = 0;

  static void OnSubPathChanged(void* self, SubPath& sp) { static_cast<Creep*>(self)->Changed(sp); }
  void Changed(SubPath& sp) {
    // The event is shared by all sub-paths, so a creep hears of changes to sections it is not
    // walking and has to ignore them.
    if (&sp != section) return;
    // The new search starts from the next waypoint, unless that is the last one or lies past the
    // end; then the creep's own position is used. With 10 waypoints, index 7 takes waypoint 8 and
    // index 8 takes pos.
    const Vec3 anchor = subWaypointID + 2 < static_cast<int>(subPath.size()) ? subPath[static_cast<std::size_t>(subWaypointID + 1)] : pos;
    const int start = platform->nodeGraph.GetNearestNode(anchor + Vec3{0, 0, 0.5f}, NearestNodeMode::Walkable);
    // The callback holds this creep's address and may be called in a later Update, so the creep
    // must stay in place until the finder's queue is empty.
    finder->GetPath(start, sp.endN, platform->nodeGraph, SetPathCallbackTD::Bind<&Creep::SetSubPath>(this));
  }
  // The route is copied into memory the creep already owns, so a warm creep allocates only if the
  // new route is longer than its vector can hold.
  void SetSubPath(const Route& r) {
    subWaypointID = 0;
    subPath.assign(r.begin(), r.end());
    ++routesReceived;
  }
};

struct PlacementResult {
  // The placement itself counts as the first frame, so it is included in totalMs, worstFrameMs and
  // frames.
  double totalMs = 0, worstFrameMs = 0, placementFrameMs = 0;
  int frames = 0, maxSliceNodes = 0, routes = 0;
  long allocations = 0;
  bool routeClear = true;
};

// Builds a maze board, puts creeps along its route, then places a tower, removes it and places it
// again. Only the second placement is reported.
PlacementResult PlaceOneTower(int n, int creepCount) {
  PathFinderCore finder;
  PlatformGraph platform(finder);
  PlatformGridShape shape;
  shape.position = Vec3{0.5f * static_cast<float>(n), 0.5f * static_cast<float>(n), 0};
  shape.scaleX = shape.scaleY = static_cast<float>(n);
  const float mid = 0.5f * static_cast<float>(n);
  // The section enters one unit below the board and leaves one unit above it. The reference and
  // its address are used to the end of the function, so no further sub-path may be added.
  SubPath& sp = platform.GetSubPath(platform.AddSubPath(nullptr, 1, Vec3{mid, -1, 0}, Vec3{mid, static_cast<float>(n) + 1, 0}));
  platform.Init(shape);
  // A maze of towers: walls every fourth row with a gap at alternating ends.
  bool right = true;
  // On a 32 board this gives 7 walls, at rows 3, 7 and so on to 27. Each leaves two columns open,
  // 30 and 31 or 0 and 1 in turn, which forces the route to swing from side to side.
  for (int row = 3; row < n - 2; row += 4) {
    for (int col = 0; col < n; ++col) {
      if (right ? col >= n - 2 : col < 2) continue;
      platform.BuildTower(Vec3{static_cast<float>(col), static_cast<float>(row), 0}, {1, 1});
    }
    right = !right;
  }
  while (finder.searching() || finder.queuedCount() > 0) finder.Update();

  // Sized once and not changed afterwards, because the event and the queued searches keep pointers
  // to the creeps.
  std::vector<Creep> creeps(static_cast<std::size_t>(creepCount));
  for (std::size_t i = 0; i < creeps.size(); ++i) {
    Creep& c = creeps[i];
    c.finder = &finder;
    c.platform = &platform;
    c.section = &sp;
    c.subPath = sp.path;
    // Spreads the creeps over the route and stops short of its last two waypoints. With 302
    // waypoints and 150 creeps, creep i stands at waypoint 2 * i, the last one at 298. The path
    // needs at least two waypoints, or the unsigned subtraction wraps round.
    c.subWaypointID = static_cast<int>(i * (sp.path.size() - 2) / creeps.size());
    c.pos = sp.path[static_cast<std::size_t>(c.subWaypointID)];
    SubPath::onPathChangedE.Subscribe(&c, &Creep::OnSubPathChanged);
  }
  // A 2x2 tower on the route, near its middle, where it leaves a way round.
  auto run = [&](Vec3 pos, bool build, PlacementResult& res) {
    const long alloc0 = td::bench::HeapAllocations();
    auto t0 = Clock::now();
    if (build) {
      // A refused spot returns before res is touched. For an accepted one the block test is part
      // of the placement frame's time.
      if (platform.CheckForBlock(pos, {2, 2})) return false;
      platform.BuildTower(pos, {2, 2});
    } else {
      platform.UnbuildTower({2, 2}, pos);
    }
    double frame = Seconds(Clock::now() - t0);
    res.placementFrameMs = frame * 1e3;
    res.maxSliceNodes = finder.lastSliceExpanded();
    double total = frame, worst = frame;
    int frames = 1;
    // One Update stands for one frame. The loop runs until the sub-path's search and those the
    // creeps queued in response are done.
    while (finder.searching() || finder.queuedCount() > 0) {
      t0 = Clock::now();
      finder.Update();
      frame = Seconds(Clock::now() - t0);
      total += frame;
      worst = std::max(worst, frame);
      res.maxSliceNodes = std::max(res.maxSliceNodes, finder.lastSliceExpanded());
      ++frames;
    }
    res.totalMs = total * 1e3;
    res.worstFrameMs = worst * 1e3;
    res.frames = frames;
    res.allocations = td::bench::HeapAllocations() - alloc0;
    return true;
  };
  PlacementResult warm, result;
  Vec3 spot;
  bool placed = false;
  // Tries the waypoints from the middle of the route towards its end and stops at the first one
  // where a tower does not block the way.
  for (std::size_t k = sp.path.size() / 2; k < sp.path.size() && !placed; ++k) {
    spot = Vec3{std::floor(sp.path[k].x), std::floor(sp.path[k].y), 0};
    placed = run(spot, true, warm);  // first time: memory is sized here
  }
  // Takes the tower away again, so that the measured run places it on a free spot.
  run(spot, false, warm);
  // The warm-up runs delivered routes as well; without the reset they would be added to the
  // measured ones.
  for (Creep& c : creeps) c.routesReceived = 0;
  run(spot, true, result);  // measured: the same placement on a warm finder
  for (const Creep& c : creeps) result.routes += c.routesReceived;
  for (int id : platform.lastFootprint()) {
    // Compares the waypoints of the new route with the nodes under the tower. One closer than half
    // a unit means that the route runs through it.
    for (const Vec3& p : sp.path) result.routeClear = result.routeClear && Vec3::Distance(p, platform.nodeGraph[id].pos) >= 0.5f;
  }
  // The event outlives this function, so creeps left subscribed would be called after their vector
  // is gone when the next board is built.
  for (Creep& c : creeps) SubPath::onPathChangedE.Unsubscribe(&c);
  return result;
}

}  // namespace

int main() {
  std::printf("Path search, microseconds per search (best of 15 interleaved turns); a = ours (heap), b = Boost A*, c = BFS\n\n");
  std::printf("%-6s %-14s %7s %10s %10s %10s %10s %7s %7s\n", "grid", "layout", "routes", "a heap", "a scan", "b boost", "c bfs", "a/b", "a/c");
  bool goalsMet = true;
  for (int n : pathlayouts::Sizes()) {
    // One group per table row: three obstacle percentages with five layouts each, then a single
    // maze.
    std::vector<std::vector<Case>> groups;
    for (int pct : {10, 25, 40}) {
      std::vector<Case> cases;
      for (int seed = 1; seed <= 5; ++seed) {
        Case c{pathlayouts::RandomLayout(n, pct, static_cast<std::uint32_t>(seed * 7919 + n * 31 + pct)), {}};
        c.graph = c.layout.Build();
        cases.push_back(std::move(c));
      }
      groups.push_back(std::move(cases));
    }
    {
      std::vector<Case> cases;
      Case c{pathlayouts::SerpentineLayout(n), {}};
      c.graph = c.layout.Build();
      cases.push_back(std::move(c));
      groups.push_back(std::move(cases));
    }
    for (auto& cases : groups) {
      const Timing t = TimeAll(cases);
      const double heap = t.us[0], scan = t.us[1], boost = t.us[2], bfs = t.us[3];
      const int found = t.found[0], f2 = t.found[1], f3 = t.found[2], f4 = t.found[3];
      int queries = 0;
      for (const Case& c : cases) queries += static_cast<int>(c.layout.queries.size());
      const bool serp = cases.front().layout.name == "serpentine";
      const double ab = heap / boost, ac = heap / bfs;
      // The limit against Boost applies to each row, the one against breadth-first search only to
      // mazes of 32 and larger. One row over its limit is enough to miss the goals.
      if (ab > 0.5 || (serp && n >= 32 && ac > 3.0)) goalsMet = false;
      char grid[16], routes[16];
      std::snprintf(grid, sizeof grid, "%dx%d", n, n);
      std::snprintf(routes, sizeof routes, "%d/%d", found, queries);
      std::printf("%-6s %-14s %7s %10.2f %10.2f %10.2f %10.2f %7.2f %7.2f\n", grid, cases.front().layout.name.c_str(), routes, heap, scan, boost, bfs, ab, ac);
      // Only the counts are compared here, not which queries succeeded or what the routes look
      // like.
      if (found != f3 || found != f4 || found != f2) std::printf("  !! searches disagree on which routes exist\n");
    }
  }
  std::printf("\nGoals (a/b <= 0.5 everywhere, a/c <= 3 on serpentine 32x32 and 64x64): %s\n", goalsMet ? "met" : "NOT met");

  // Allocations of warm searches: queued, forced and block tests.
  {
    auto layout = pathlayouts::SerpentineLayout(64);
    NodeGraph g = layout.Build();
    PathFinderCore finder;
    struct Sink {
      int calls = 0;
      void SetPath(const Route&) { ++calls; }
    } sink;
    auto round = [&] {
      for (const auto& q : layout.queries) {
        // A query makes three searches: queued there, queued back, and forced. The queue is
        // drained before the next query begins.
        finder.GetPath(q.start, q.end, g, SetPathCallbackTD::Bind<&Sink::SetPath>(&sink));
        finder.GetPath(q.end, q.start, g, SetPathCallbackTD::Bind<&Sink::SetPath>(&sink));
        finder.ForceSearch(q.start, q.end, std::span<const int>{}, g);
        while (finder.searching() || finder.queuedCount() > 0) finder.Update();
      }
    };
    round();
    // Read after one full round, so that the growth of the finder's memory on first use is not
    // counted.
    const long a0 = td::bench::HeapAllocations();
    for (int i = 0; i < 20; ++i) round();
    // 20 rounds of 3 searches per query make 180 for three queries; the last factor has to follow
    // the number of queries in the layout.
    std::printf("Heap allocations in %d warm searches (queued and forced): %ld\n", 20 * 3 * 3, td::bench::HeapAllocations() - a0);
  }

  std::printf("\nOne 2x2 tower placed on the route of a maze board, creeps walking the platform\n");
  // The 1000 is just printed here and not passed to the finder, so it must be kept in step with
  // the finder's own budget by hand.
  std::printf("(block test + build + sub-path re-search + every creep's own search; budget %d nodes per frame)\n", 1000);
  std::printf("%-8s %7s %10s %14s %16s %8s %10s %8s %7s\n", "board", "creeps", "total ms", "worst frame ms", "placement fr. ms", "frames", "max nodes", "routes", "allocs");
  for (int n : {32, 64}) {
    const PlacementResult r = PlaceOneTower(n, 150);
    char board[16];
    std::snprintf(board, sizeof board, "%dx%d", n, n);
    std::printf("%-8s %7d %10.3f %14.3f %16.3f %8d %10d %8d %7ld%s\n", board, 150, r.totalMs, r.worstFrameMs, r.placementFrameMs, r.frames, r.maxSliceNodes,
                r.routes, r.allocations, r.routeClear ? "" : "  !! route crosses the tower");
  }
  td::bench::ComparePrototypes();
  return 0;
}
