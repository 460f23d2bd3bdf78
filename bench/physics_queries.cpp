// Physics query mix of a full match, run over three backends side by side:
// our grid-indexed PhysicsWorld, a plain scan over every collider (the
// reference the ratios are measured against) and, when built with
// TD_BENCH_BOX2D, a thin Box2D 2.4 world.
//
// Per board: 40 towers (2 x 2 boxes) scanning for creeps every 0.1 s, 8 of
// them also pulsing an aura every 0.25 s; 200 creeps walking a winding road;
// 300 trigger projectiles flying at creeps, each hit followed by a splash
// query; static scenery (platform, road pieces, obstacles). On the player's
// board, every step also runs a placement cell test (four radius-0.49 casts
// of length 0) and a pointer probe (point overlap). Two boards, the second
// displaced by (100, 100). Fixed step 0.02 s.
//
// Prints, per backend: wall time per simulated second, queries per second
// (overlaps and casts), projectile trigger tests per second, the speed-up
// over the plain scan, heap allocations once warm, and a checksum of every
// result (the grid and the plain scan must agree exactly).
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/physics/shape_tests.h"

#ifdef TD_BENCH_BOX2D
#include <box2d/box2d.h>
#include "bench/alloc_counter.h"
#endif

// Heap allocations are counted to show that warm work makes none.

namespace {

using namespace engine::physics;

// The Box2D backend turns a layer number into a bit of a 16-bit mask, so these must stay below 16.
constexpr int kCreep = 8, kTerrain = 10, kBullet = 11, kTower = 12, kPlatform = 13;
constexpr float kStep = 0.02f;

// ----- backend interface: handles are small ints given in creation order
struct Backend {
  // The backends are owned and destroyed through this base, which therefore needs a virtual
  // destructor.
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  // Run makes the same calls in the same order on every backend, so a collider has the same handle
  // in all of them and results can be compared as plain numbers.
  virtual int Add(const ColliderDesc& d) = 0;
  // To be called before the first Add, as the Box2D backend copies the layer masks into a collider
  // when it is created.
  virtual void CloseLayers(int a, int b) = 0;
  virtual void Move(int h, Vec2 p) = 0;      // applied at Step
  virtual void Teleport(int h, Vec2 p) = 0;  // at once
  // Writes hits to out and returns how many. Run puts the first and last hit into the checksum, so
  // the order counts as well: ascending handles.
  virtual int OverlapCircle(Vec2 c, float r, LayerMask m, std::span<int> out) = 0;
  virtual int OverlapPoint(Vec2 p, LayerMask m, std::span<int> out) = 0;
  // Trigger enters of this step as (earlier, later) handle pairs, sorted.
  virtual void Step(std::vector<std::pair<int, int>>& enters) = 0;
};

class GridBackend final : public Backend {
 public:
  explicit GridBackend(float cell) : world_(cell) {}
  const char* Name() const override { return "grid (PhysicsWorld)"; }
  int Add(const ColliderDesc& d) override {
    ids_.push_back(world_.Create(d));
    return static_cast<int>(ids_.size() - 1);  // no removals: slot == handle
  }
  void CloseLayers(int a, int b) override { world_.SetLayerCollision(a, b, false); }
  void Move(int h, Vec2 p) override { world_.MovePosition(ids_[h], p); }
  void Teleport(int h, Vec2 p) override { world_.SetPosition(ids_[h], p); }
  int OverlapCircle(Vec2 c, float r, LayerMask m, std::span<int> out) override {
    return Convert(world_.OverlapCircleAll(c, r, m, Buf(out.size())), out);
  }
  int OverlapPoint(Vec2 p, LayerMask m, std::span<int> out) override {
    return Convert(world_.OverlapPoint(p, m, Buf(out.size())), out);
  }
  void Step(std::vector<std::pair<int, int>>& enters) override {
    world_.Step();
    world_.DrainContacts([&](const ContactEvent& e) {
      // Stay and exit events are dropped, and so are enters where one of the colliders no longer
      // exists.
      if (e.kind == ContactKind::Enter && e.aLive && e.bLive) {
        // Passed on in the world's own order, without sorting or swapping. The checksums match the
        // plain scan only if the world reports the earlier collider first and the pairs in
        // ascending order.
        enters.emplace_back(int(e.a.index), int(e.b.index));
      }
    });
  }

 private:
  // Limits the world's results to what both the buffer and the caller's span can hold, so that
  // Convert does not write past out.
  std::span<ColliderId> Buf(std::size_t n) { return std::span(buf_).first(std::min(n, buf_.size())); }
  int Convert(int n, std::span<int> out) {
    for (int i = 0; i < n; ++i) out[i] = int(buf_[i].index);
    return n;
  }
  PhysicsWorld world_;
  std::vector<ColliderId> ids_;
  // As large as the result array in Run, so the span given to the world is not cut short there.
  std::array<ColliderId, 1024> buf_{};
};

// Every query tests every collider; contacts test every mover against all.
class ScanBackend final : public Backend {
 public:
  ScanBackend() { std::fill(std::begin(matrix_), std::end(matrix_), kAllLayers); }
  const char* Name() const override { return "plain scan"; }
  int Add(const ColliderDesc& d) override {
    Item it;
    it.desc = d;
    // The tests work on this world-space shape: centre with the offset added, and half sizes, so a
    // 2 x 2 box is stored as 1 x 1. It has to be updated whenever the position changes.
    it.geom = {d.shape, d.position + d.offset, d.size * 0.5f, d.radius};
    items_.push_back(it);
    return static_cast<int>(items_.size() - 1);
  }
  void CloseLayers(int a, int b) override {
    // Both directions are closed, because Step looks up just the row of the collider it takes as
    // the mover.
    matrix_[a] &= ~LayerBit(b);
    matrix_[b] &= ~LayerBit(a);
  }
  // Only noted here; queries made before the next Step still see the old position. A second move
  // before then replaces the first.
  void Move(int h, Vec2 p) override {
    items_[h].move = p;
    items_[h].hasMove = true;
  }
  void Teleport(int h, Vec2 p) override {
    items_[h].desc.position = p;
    // Drops a waiting move, which would otherwise pull the collider away from its new place at the
    // next Step.
    items_[h].hasMove = false;
    items_[h].geom.center = p + items_[h].desc.offset;
  }
  int OverlapCircle(Vec2 c, float r, LayerMask m, std::span<int> out) override {
    int n = 0;
    for (int i = 0; i < int(items_.size()); ++i) {
      const Item& it = items_[i];
      // Once out is full further hits are ignored, so the result is at most its size. Going
      // through the items by index gives ascending handles without a sort.
      if ((m & LayerBit(it.desc.layer)) && OverlapsCircle(it.geom, c, r) && n < int(out.size())) {
        out[n++] = i;
      }
    }
    return n;
  }
  int OverlapPoint(Vec2 p, LayerMask m, std::span<int> out) override {
    int n = 0;
    for (int i = 0; i < int(items_.size()); ++i) {
      const Item& it = items_[i];
      if ((m & LayerBit(it.desc.layer)) && ContainsPoint(it.geom, p) && n < int(out.size())) {
        out[n++] = i;
      }
    }
    return n;
  }
  void Step(std::vector<std::pair<int, int>>& enters) override {
    // Every move is applied before the first pair is tested; otherwise a pair could be judged with
    // one collider moved and the other not yet.
    for (Item& it : items_) {
      if (it.hasMove) {
        it.hasMove = false;
        it.desc.position = it.move;
        it.geom.center = it.move + it.desc.offset;
      }
    }
    next_.clear();
    for (int i = 0; i < int(items_.size()); ++i) {
      const Item& a = items_[i];
      // Static colliders are not taken as movers, so a pair of two static ones is never tested.
      if (a.desc.body != BodyType::Kinematic) continue;
      for (int j = 0; j < int(items_.size()); ++j) {
        const Item& b = items_[j];
        // A contact needs at least one trigger in the pair; two solid colliders are passed over.
        if (j == i || !(a.desc.isTrigger || b.desc.isTrigger)) continue;
        if (!(matrix_[a.desc.layer] & LayerBit(b.desc.layer))) continue;
        // Two kinematic colliders meet in both loops, and this keeps one of the meetings: 60 and
        // 300 are tested when i is 60 and skipped when i is 300. A static partner has no second
        // meeting and is not skipped.
        if (b.desc.body == BodyType::Kinematic && j < i) continue;
        if (OverlapsShape(a.geom, b.geom)) next_.emplace_back(std::min(i, j), std::max(i, j));
      }
    }
    // Sorted for the promised order of the enters, and because the binary search in the next Step
    // needs it.
    std::sort(next_.begin(), next_.end());
    for (const auto& p : next_) {
      // A pair is an enter only if it was not overlapping at the end of the previous step.
      // Colliders that stay in touch are reported once.
      if (!std::binary_search(prev_.begin(), prev_.end(), p)) enters.push_back(p);
    }
    // Swapping keeps the memory of both vectors, so steps stop allocating once they have grown
    // large enough.
    prev_.swap(next_);
  }

 private:
  struct Item {
    ColliderDesc desc;
    ShapeGeom geom;
    Vec2 move{};
    bool hasMove = false;
  };
  std::vector<Item> items_;
  LayerMask matrix_[kLayerCount];
  std::vector<std::pair<int, int>> prev_, next_;
};

#ifdef TD_BENCH_BOX2D
// Box2D 2.4: static bodies for scenery, kinematic bodies for creeps and
// dynamic sensor bodies for projectiles (Box2D makes no contacts between
// kinematic bodies). A move becomes the velocity that reaches the wanted
// position in one step (Box2D's own way to move kinematic bodies; teleporting
// every body with SetTransform each step measured slower still); teleports
// use SetTransform. Results are sorted by handle to give the others' order.
class Box2dBackend final : public Backend, b2ContactListener, b2QueryCallback {
 public:
  // There is no gravity, since the projectiles are dynamic bodies and would fall otherwise.
  Box2dBackend() : world_(b2Vec2(0, 0)) {
    world_.SetContactListener(this);
    // Without continuous collision, contacts come from the positions reached at the end of a step,
    // as in the other backends.
    world_.SetContinuousPhysics(false);
    // A sleeping body takes no part in contact updates, so bodies at rest are kept awake.
    world_.SetAllowSleeping(false);
    std::fill(std::begin(matrix_), std::end(matrix_), std::uint16_t(0xFFFF));
  }
  const char* Name() const override { return "Box2D 2.4"; }
  int Add(const ColliderDesc& d) override {
    b2BodyDef bd;
    // Static is tested first, because the road pieces are triggers too and must not become dynamic
    // bodies.
    bd.type = d.body == BodyType::Static ? b2_staticBody
              : d.isTrigger              ? b2_dynamicBody
                                         : b2_kinematicBody;
    bd.position.Set(d.position.x, d.position.y);
    // The body carries its handle, which is how the query and contact callbacks get back from a
    // fixture to a collider.
    bd.userData.pointer = bodies_.size();
    b2Body* body = world_.CreateBody(&bd);
    b2CircleShape circle;
    b2PolygonShape box;
    // CreateFixture copies the shape, so the definition may point to the local circle or box.
    b2FixtureDef fd;
    if (d.shape == Shape::Circle) {
      circle.m_radius = d.radius;
      circle.m_p.Set(d.offset.x, d.offset.y);
      fd.shape = &circle;
    } else {
      box.SetAsBox(d.size.x * 0.5f, d.size.y * 0.5f, b2Vec2(d.offset.x, d.offset.y), 0);
      fd.shape = &box;
    }
    fd.isSensor = d.isTrigger;
    fd.density = 1;
    fd.filter.categoryBits = std::uint16_t(1u << d.layer);  // Box2D has 16 categories only
    // Read once at creation; layers closed later have no effect on this fixture.
    fd.filter.maskBits = matrix_[d.layer];
    body->CreateFixture(&fd);
    bodies_.push_back(body);
    layers_.push_back(d.layer);
    return static_cast<int>(bodies_.size() - 1);
  }
  void CloseLayers(int a, int b) override {
    matrix_[a] &= std::uint16_t(~(1u << b));
    matrix_[b] &= std::uint16_t(~(1u << a));
  }
  void Move(int h, Vec2 p) override { moves_.push_back({h, p}); }
  void Teleport(int h, Vec2 p) override {
    bodies_[h]->SetTransform(b2Vec2(p.x, p.y), 0);
    // Clears the velocity of the last move, or the next step would carry the body on from its new
    // place.
    bodies_[h]->SetLinearVelocity(b2Vec2(0, 0));
  }
  int OverlapCircle(Vec2 c, float r, LayerMask m, std::span<int> out) override {
    query_.m_p.Set(c.x, c.y);
    query_.m_radius = r;
    mode_ = 0;
    return Query(c, r, m, out);
  }
  int OverlapPoint(Vec2 p, LayerMask m, std::span<int> out) override {
    point_.Set(p.x, p.y);
    mode_ = 1;
    return Query(p, 0, m, out);
  }
  void Step(std::vector<std::pair<int, int>>& enters) override {
    // A velocity lasts until it is changed. Bodies moved in the last step are stopped first, so
    // that one without a new move stays where it is.
    for (int h : moving_) bodies_[h]->SetLinearVelocity(b2Vec2(0, 0));
    moving_.clear();
    for (const auto& [h, p] : moves_) {
      const b2Vec2 at = bodies_[h]->GetPosition();
      // A projectile going 0.16 units in a step of 0.02 s gets a speed of 8 units per second and
      // so arrives when the step ends.
      bodies_[h]->SetLinearVelocity(b2Vec2((p.x - at.x) / kStep, (p.y - at.y) / kStep));
      moving_.push_back(h);
    }
    moves_.clear();
    enters_ = &enters;
    // Only the pairs added by this step are sorted; what the caller already had in the list keeps
    // its place.
    const std::size_t first = enters.size();
    world_.Step(kStep, 1, 1);
    std::sort(enters.begin() + first, enters.end());
    enters_ = nullptr;
  }

 private:
  // Shared by both kinds of query: the box finds candidates and ReportFixture tests them exactly.
  // mode_ and query_ or point_ must be set before the call.
  int Query(Vec2 c, float r, LayerMask m, std::span<int> out) {
    mask_ = m;
    found_.clear();
    b2AABB box;
    box.lowerBound.Set(c.x - r, c.y - r);
    box.upperBound.Set(c.x + r, c.y + r);
    world_.QueryAABB(this, box);
    std::sort(found_.begin(), found_.end());
    // Cut after sorting, so that a full span keeps the lowest handles, as the plain scan does.
    const int n = std::min<int>(int(found_.size()), int(out.size()));
    std::copy_n(found_.begin(), n, out.begin());
    return n;
  }
  bool ReportFixture(b2Fixture* f) override {
    const int h = int(f->GetBody()->GetUserData().pointer);
    // Returning true tells Box2D to go on with the query; false would end it at this fixture.
    if (!(mask_ & LayerBit(layers_[h]))) return true;
    // query_ already has its centre in world coordinates, so its own transform is the identity.
    const bool hit = mode_ == 0 ? b2TestOverlap(f->GetShape(), 0, &query_, 0,
                                                f->GetBody()->GetTransform(), b2Transform(
                                                    b2Vec2(0, 0), b2Rot(0)))
                                : f->TestPoint(point_);
    if (hit) found_.push_back(h);
    return true;
  }
  void BeginContact(b2Contact* c) override {
    // enters_ is set only while Step runs, and contacts reported at another time are ignored.
    if (!enters_) return;
    const int a = int(c->GetFixtureA()->GetBody()->GetUserData().pointer);
    const int b = int(c->GetFixtureB()->GetBody()->GetUserData().pointer);
    enters_->emplace_back(std::min(a, b), std::max(a, b));
  }

  b2World world_;
  std::vector<b2Body*> bodies_;
  std::vector<int> layers_;
  std::uint16_t matrix_[16];
  std::vector<std::pair<int, Vec2>> moves_;
  std::vector<int> moving_;
  std::vector<int> found_;
  std::vector<std::pair<int, int>>* enters_ = nullptr;
  b2CircleShape query_;
  b2Vec2 point_;
  LayerMask mask_ = 0;
  int mode_ = 0;
};
#endif

// ----- the match: the same scripted boards drive every backend
struct Board {
  Vec2 origin;
  std::vector<Vec2> road;  // waypoints
  // Entry i is the length from waypoint i to waypoint i + 1, so there is one entry fewer than
  // waypoints.
  std::vector<float> roadLen;
  float total = 0;
  // phase shifts the steps in which a tower scans.
  struct Tower { int h; Vec2 center; float range; bool aura; int phase; };
  // s is the distance walked along the road. It keeps growing, and At wraps it.
  struct Creep { int h; float s; float speed; };
  // aim is a fixed point on the road, not a creep that is followed; hits come from creeps that
  // happen to be in the way.
  struct Bullet { int h; Vec2 pos; Vec2 aim; };
  std::vector<Tower> towers;
  std::vector<Creep> creeps;
  std::vector<Bullet> bullets;

  // Turns a distance along the road into a position. The road has sections of 22, 4, 22, 4, 22, 4
  // and 22, in all 100. For s = 124 the wrap leaves 24, the first section takes 22, and the result
  // lies 2 units up the second one, at (23, 4) on the first board.
  Vec2 At(float s) const {
    s = std::fmod(s, total);
    for (std::size_t i = 0; i + 1 < road.size(); ++i) {
      if (s <= roadLen[i]) {
        const Vec2 a = road[i], b = road[i + 1];
        const float len = std::sqrt(Dot(b - a, b - a));
        return a + (b - a) * (len > 0 ? s / len : 0.0f);
      }
      s -= roadLen[i];
    }
    // Reached only when rounding leaves a tiny rest after the last section.
    return road.back();
  }
};

struct Result {
  double seconds = 0;
  long queries = 0;
  // Worked out from the number of projectiles, not counted inside the backends.
  long triggerTests = 0;
  long allocations = 0;
  std::uint64_t checksum = 1469598103934665603ull;
};

// The multiplication after each value makes the order matter: the same results in another order
// give another checksum. Overflow is intended and wraps, as the type is unsigned.
void Mix(Result& r, int v) { r.checksum = (r.checksum ^ std::uint64_t(v + 1)) * 1099511628211ull; }

// Plays the scripted match on one backend and returns its cost and checksum. Hits decide when
// projectiles respawn and draw random numbers, so a single differing hit changes the rest of the
// match; a wrong checksum does not tell how many results differ.
Result Run(Backend& be, int steps, int warmSteps) {
  // The fixed seed gives every backend the same boards and, as long as the results agree, the same
  // match.
  std::mt19937 rng(1115);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  // Of the layers used here, these calls leave projectiles open to creeps alone, so an enter is a
  // projectile meeting a creep.
  be.CloseLayers(kCreep, kCreep);
  be.CloseLayers(kCreep, kTerrain);
  be.CloseLayers(kCreep, kTower);
  be.CloseLayers(kCreep, kPlatform);
  be.CloseLayers(kBullet, kBullet);
  be.CloseLayers(kBullet, kTower);
  be.CloseLayers(kBullet, kTerrain);
  be.CloseLayers(kBullet, kPlatform);

  std::vector<Board> boards(2);
  for (int bi = 0; bi < 2; ++bi) {
    Board& b = boards[bi];
    b.origin = bi == 0 ? Vec2{0, 0} : Vec2{100, 100};
    // A 24 x 16 board; the road winds across it in four rows.
    for (int row = 0; row < 4; ++row) {
      const float y = 2.0f + row * 4.0f;
      const bool right = row % 2 == 0;
      b.road.push_back(b.origin + Vec2{right ? 1.0f : 23.0f, y});
      b.road.push_back(b.origin + Vec2{right ? 23.0f : 1.0f, y});
    }
    for (std::size_t i = 0; i + 1 < b.road.size(); ++i) {
      const Vec2 d = b.road[i + 1] - b.road[i];
      b.roadLen.push_back(std::sqrt(Dot(d, d)));
      b.total += b.roadLen.back();
    }
    be.Add(ColliderDesc::Box(b.origin + Vec2{12, 8}, {24, 16}, kPlatform));
    for (std::size_t i = 0; i + 1 < b.road.size(); ++i) {
      const Vec2 a = b.road[i], c = b.road[i + 1];
      // The box around a section, made one unit larger each way: a section 22 long and 0 high
      // becomes 23 x 1.
      ColliderDesc d = ColliderDesc::Box((a + c) * 0.5f,
                                         {std::abs(c.x - a.x) + 1, std::abs(c.y - a.y) + 1},
                                         kTerrain);
      d.isTrigger = true;  // road pieces
      be.Add(d);
    }
    for (int k = 0; k < 10; ++k) {
      be.Add(ColliderDesc::Box(b.origin + Vec2{uni(1, 23), 4.0f * (k % 4)}, {1, 1}, kTerrain));
    }
    // Towers on the grass rows between the road rows.
    for (int k = 0; k < 40; ++k) {
      // Ten towers per row, 2.2 apart, so that the 2-wide boxes do not touch. Tower 12 is column 2
      // of row 1: corner (5.4, 7), centre (6.4, 8).
      const Vec2 corner = b.origin + Vec2{1.0f + 2.2f * (k % 10), 3.0f + 4.0f * float(k / 10)};
      const int h = be.Add(ColliderDesc::Box(corner + Vec2{1, 1}, {2, 2}, kTower));
      // Five phases share out the scans, so 8 of a board's 40 towers scan in any one step. The
      // aura towers have k % 5 == 0 and thus all have phase 0, so they pulse together.
      b.towers.push_back({h, corner + Vec2{1, 1}, uni(2.5f, 4.5f), k % 5 == 0, k % 5});
    }
    for (int k = 0; k < 200; ++k) {
      // Spreads the creeps evenly, 0.5 apart on a road of length 100.
      const float s = b.total * float(k) / 200.0f;
      ColliderDesc d = ColliderDesc::Circle(b.At(s), 0.3f, kCreep);
      d.body = BodyType::Kinematic;
      b.creeps.push_back({be.Add(d), s, uni(1.0f, 2.0f)});
    }
    for (int k = 0; k < 300; ++k) {
      const Board::Tower& t = b.towers[k % 40];
      ColliderDesc d = ColliderDesc::Circle(t.center, 0.15f, kBullet);
      d.body = BodyType::Kinematic;
      d.isTrigger = true;
      const int h = be.Add(d);
      b.bullets.push_back({h, t.center, b.At(uni(0, b.total))});
    }
  }
  // A board adds 1 + 7 + 10 + 40 + 200 + 300 = 558 colliders, so two boards need 1116 of these
  // entries. The coding needs fewer than 1000 projectiles per board: 1025 is projectile 25 of
  // board 1.
  std::vector<int> bulletOf(4096, -1);  // handle -> board * 1000 + bullet
  for (int bi = 0; bi < 2; ++bi) {
    for (int k = 0; k < 300; ++k) bulletOf[boards[bi].bullets[k].h] = bi * 1000 + k;
  }

  std::vector<std::pair<int, int>> enters;
  // Reserved in advance, so that a step with many hits does not count as an allocation of the
  // backend.
  enters.reserve(4096);
  std::array<int, 1024> out{};
  Result r;
  long allocAtWarm = 0;
  // Sends a projectile out again from a tower drawn at random to a new point on the road. The
  // collider is teleported, not moved, so that queries in the same step already see it there, and
  // the script's own pos is kept equal to it.
  const auto respawn = [&](Board& b, int k) {
    Board::Bullet& bu = b.bullets[k];
    const Board::Tower& t = b.towers[(k * 7 + int(rng() % 40)) % 40];
    bu.pos = t.center;
    bu.aim = b.At(uni(0, b.total));
    be.Teleport(bu.h, bu.pos);
  };

  std::chrono::steady_clock::time_point start;
  for (int step = 0; step < steps; ++step) {
    // The clock and the allocation count start after the warm-up, but the checksum covers the
    // warm-up steps too.
    if (step == warmSteps) {
      start = std::chrono::steady_clock::now();
      allocAtWarm = td::bench::HeapAllocations();
    }
    const bool timed = step >= warmSteps;
    long queries = 0;
    for (Board& b : boards) {
      // Fixed-step scripts: creeps walk, projectiles fly (moves wait for Step).
      for (Board::Creep& c : b.creeps) {
        c.s += c.speed * kStep;
        be.Move(c.h, b.At(c.s));
      }
      for (std::size_t k = 0; k < b.bullets.size(); ++k) {
        Board::Bullet& bu = b.bullets[k];
        const Vec2 d = bu.aim - bu.pos;
        const float len = std::sqrt(Dot(d, d));
        const float move = 8.0f * kStep;
        // One step reaches 8 * 0.02 = 0.16 units. A projectile this close to its aim starts anew,
        // which also keeps len from being 0 in the division below.
        if (len <= move) {
          respawn(b, int(k));
        } else {
          bu.pos = bu.pos + d * (move / len);
          be.Move(bu.h, bu.pos);
        }
      }
      // Target scans every 0.1 s (5 steps), auras every 0.25 s (12 steps).
      for (const Board::Tower& t : b.towers) {
        if ((step + t.phase) % 5 == 0) {
          const int n = be.OverlapCircle(t.center, t.range, LayerBit(kCreep), out);
          ++queries;
          Mix(r, n);
          // The first and last hit are added so that a wrong order or a wrong collider shows even
          // if the count is right. Without the test for 0 the second would read out[-1].
          if (n) Mix(r, out[0]), Mix(r, out[n - 1]);
        }
        // 12 steps are 0.24 s, the nearest whole number of steps below the interval.
        if (t.aura && (step + t.phase) % 12 == 0) {
          const int n = be.OverlapCircle(t.center, t.range, LayerBit(kCreep), out);
          ++queries;
          Mix(r, n);
        }
      }
    }
    // Placement cell test and pointer probe on the player's board.
    {
      // x runs through 1 to 20 and y through 1 to 13. As 20 and 13 have no common factor, the
      // position repeats only after 260 steps.
      const Vec2 p = boards[0].origin + Vec2{float(step % 20) + 1.0f, float(step % 13) + 1.0f};
      for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
          // The circles sit at the middles of four cells, and a radius just under 0.5 keeps them
          // from touching the neighbouring cells.
          const int n = be.OverlapCircle(p + Vec2{i + 0.5f, j + 0.5f}, 0.49f, kAllLayers, out);
          ++queries;
          Mix(r, n);
        }
      }
      Mix(r, be.OverlapPoint(p, kAllLayers, out));
      ++queries;
    }
    // Physics step: moves, trigger contacts; each hit splashes.
    enters.clear();
    be.Step(enters);
    for (const auto& [a, b] : enters) {
      // Either of the two may be the projectile, so the second handle is looked up when the first
      // is not one.
      const int owner = bulletOf[a] >= 0 ? bulletOf[a] : bulletOf[b];
      Mix(r, a);
      Mix(r, b);
      if (owner < 0) continue;
      Board& bd = boards[owner / 1000];
      const int k = owner % 1000;
      // The splash is centred on the script's position, which Step has just given to the collider.
      // It must come before the respawn, which overwrites that position.
      const int n = be.OverlapCircle(bd.bullets[k].pos, 0.75f, LayerBit(kCreep), out);
      ++queries;
      Mix(r, n);
      respawn(bd, k);
    }
    if (timed) {
      r.queries += queries;
      // Two boards with 300 projectiles each, counted as one test per projectile and step.
      r.triggerTests += 600;
    }
  }
  // Includes the script's own work, such as moving creeps along the road and mixing the checksum.
  // That share is the same for all backends and brings the ratios closer to 1.
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.allocations = td::bench::HeapAllocations() - allocAtWarm;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and is raised to 1, so at least one second is simulated
  // and timed.
  const int simSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const int warm = 100;
  // With the default of 60 s this makes 100 + 3000 = 3100 steps.
  const int steps = warm + int(simSeconds / kStep);
  std::printf("physics query mix: 2 boards x (40 towers, 200 creeps, 300 projectiles), "
              "%d s simulated after %d warm-up steps\n\n", simSeconds, warm);

  struct Entry {
    std::unique_ptr<Backend> be;
    Result r;
  };
  std::vector<Entry> entries;
  // The plain scan must stay first: entry 0 supplies both the base time and the reference
  // checksum.
  entries.push_back({std::make_unique<ScanBackend>(), {}});
  for (float cell : {1.0f, 2.0f, 4.0f}) entries.push_back({std::make_unique<GridBackend>(cell), {}});
#ifdef TD_BENCH_BOX2D
  entries.push_back({std::make_unique<Box2dBackend>(), {}});
#endif
  // Runs parallel to entries, with 0 for a backend that has no cell size. A change to the list
  // above has to be made here and in the index limits below.
  const float cells[] = {0, 1, 2, 4, 0};
  // Each backend is fresh and runs the whole match before the next one starts.
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].r = Run(*entries[i].be, steps, warm);

  const double base = entries[0].r.seconds;
  std::printf("%-26s %12s %14s %16s %9s %8s %18s\n", "backend", "ms/sim-s", "queries/s",
              "trigger tests/s", "vs scan", "allocs", "checksum");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Result& r = entries[i].r;
    char name[64];
    if (cells[i] > 0 && i > 0 && i < 4) {
      std::snprintf(name, sizeof name, "%s cell %.0f", entries[i].be->Name(), cells[i]);
    } else {
      std::snprintf(name, sizeof name, "%s", entries[i].be->Name());
    }
    std::printf("%-26s %12.3f %14.0f %16.0f %8.1fx %8ld %18llx\n", name,
                1000.0 * r.seconds / simSeconds, r.queries / r.seconds, r.triggerTests / r.seconds,
                base / r.seconds, r.allocations, (unsigned long long)r.checksum);
  }
  bool same = true;
  // Entries 1 to 3 are the grids. Box2D, if built in, is printed but not held to the same
  // checksum, as it has its own overlap tests.
  for (std::size_t i = 1; i < 4 && i < entries.size(); ++i) {
    same = same && entries[i].r.checksum == entries[0].r.checksum;
  }
  std::printf("\ngrid results %s the plain scan's\n", same ? "match" : "DIFFER FROM");
  // A mismatch gives exit code 1, so a script can use the benchmark as a check as well.
  return same ? 0 : 1;
}
