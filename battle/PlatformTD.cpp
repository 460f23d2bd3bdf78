/*
 * Joins the scene to the engine-free PlatformGraph, which does the grid and route work. Transform
 * scale, physics overlaps and tower sizes are turned here into the shapes, probes and footprints
 * the graph takes. Init also sets the layer by which PathTD::Init recognises a platform waypoint
 * before adding its sub-path.
 */
#include "battle/PlatformTD.h"

#include <algorithm>
#include <cmath>

#include "battle/PathFinder.h"
#include "battle/PathTD.h"
#include "battle/TowerData.h"
#include "core/ConstantsTD.h"
#include "core/ResourcesManager.h"
#include "engine/physics/physics_2d.h"

namespace td {

// Built on first use and bound to the core that PathFinder::Core() returns at that moment; later
// calls reuse the same graph.
PlatformGraph& PlatformTD::graph() {
  if (!graph_) graph_ = std::make_unique<PlatformGraph>(PathFinder::Core());
  return *graph_;
}

void PlatformTD::OnDestroy() {
  // Tests graph_ directly, since graph() would build a graph, and possibly a PathFinder object,
  // during teardown.
  if (!graph_) return;
  // Searches still waiting for this platform's sub-paths go with it.
  for (auto& sp : graph_->subPathList) graph_->pathFinder().CancelRequests(sp.get());
}

PlatformGridShape PlatformTD::Shape() const {
  PlatformGridShape s;
  s.position = transform().position();
  const engine::Vector3 scale = transform().lossyScale();
  // A mirrored object has a negative scale; the grid needs its size.
  s.scaleX = std::fabs(scale.x);
  s.scaleY = std::fabs(scale.y);
  s.step = gridSize;
  s.connectDiagonalNeighbour = connectDiagonalNeighbour;
  return s;
}

NodeGridProbe PlatformTD::Probe() const {
  NodeGridProbe probe;
  probe.cellBlocked = [](Vec3 centre, float radius) {
    const uint32_t mask = (1u << ConstantsTD::layerTerrain) | (1u << ConstantsTD::layerTower);
    return engine::Physics2D::OverlapCircle(centre.xy(), radius, mask) != nullptr;
  };
  // The scene has no 3D colliders: every link line is clear.
  return probe;
}

void PlatformTD::Init() {
  thisObj = gameObject();
  gameObject()->layer = ConstantsTD::layerPlataform;
  PlatformGraph& g = graph();
  g.Init(Shape(), Probe());
}

void PlatformTD::GenerateNode(float heightOffset) {
  graph().nodeGraph = td::GenerateNode(Shape(), heightOffset, Probe());
}

// Replaces the list with the loaded towers it does not name: with towers 1, 2 and 3, a list of 2
// becomes 1 and 3, and a second call turns it back into 2. Without a ResourcesManager the list
// stays as it is.
void PlatformTD::VerifyTowers() {
  ResourcesManager* rm = ResourcesManager::InstanceIfAny();
  if (!rm) return;
  std::vector<int> result;
  for (const auto& t : rm->towerList) {
    if (!t) continue;
    if (std::find(availableTowerIDList.begin(), availableTowerIDList.end(), t->prefabID) == availableTowerIDList.end())
      result.push_back(t->prefabID);
  }
  availableTowerIDList = std::move(result);
}

int PlatformTD::AddSubPath(PathTD* pathInstance, int wpID, engine::Vector3 startP, engine::Vector3 endP) {
  return graph().AddSubPath(pathInstance, wpID, startP, endP);
}

void PlatformTD::BuildTower(engine::Vector3 pos, TowerData& tower) {
  PlatformGraph& g = graph();
  // Leaves before SetPlatform, so a Mine, or a tower on a platform that is not walkable, is
  // neither marked nor put on the grid.
  if (!g.walkable || tower.HasType(TowerType::Mine)) return;
  tower.SetPlatform();
  // The graph counts whole cells, so the casts below drop any fraction: a size of 2.5 by 1 becomes
  // 2 by 1.
  const Vec2f size = tower.size();
  // Every sub-path the footprint touches is searched again (the graph
  // checks all footprint cells against all sub-paths).
  g.BuildTower(pos, FootprintSize{static_cast<int>(size.x), static_cast<int>(size.y)});
}

void PlatformTD::UnbuildTower(Vec2f size, engine::Vector3 pos) {
  graph().UnbuildTower(FootprintSize{static_cast<int>(size.x), static_cast<int>(size.y)}, pos);
}

bool PlatformTD::CheckForBlock(engine::Vector3 pos, Vec2f size) {
  return graph().CheckForBlock(pos, FootprintSize{static_cast<int>(size.x), static_cast<int>(size.y)});
}

bool PlatformTD::CheckForBlock(engine::Vector3 pos) { return graph().CheckForBlock(pos); }

}  // namespace td
