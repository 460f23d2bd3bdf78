#pragma once
// PlatformTD: the build platform of one board. On a Maze map it is walkable:
// it carries the node grid and the sub-paths of the roads that cross it,
// marks tower footprints on the grid, re-routes the sub-paths those
// footprints touch (or all of them when a tower is sold) and answers the
// block test of a placement. On a Path map it is not walkable and ignores
// towers. The grid and routes live in a PlatformGraph (battle/path).
//
// The platform's object is a unit quad stretched by its scale: position is
// its centre, scale x / y its size in world units.
#include <memory>
#include <vector>

#include "battle/path/platform_graph.h"
#include "core/content/ContentTypes.h"
#include "engine/behaviour.h"
#include "engine/math.h"

namespace td {

class PathTD;
class TowerData;

class PlatformTD : public engine::Behaviour {
 public:
  std::vector<int> availableTowerIDList;
  bool GizmoShowNodes = true;
  // The placement grid step (DragPlaceTower.gridSize, 1 in play).
  float gridSize = 1.0f;
  bool connectDiagonalNeighbour = false;
  engine::GameObject* thisObj = nullptr;

  // walkable, subPathList, nodeGraph and nextBuildNode live in the graph.
  PlatformGraph& graph();
  const PlatformGraph& graph() const { return const_cast<PlatformTD*>(this)->graph(); }
  std::vector<std::unique_ptr<SubPath>>& subPathList() { return graph().subPathList; }
  int nextBuildNode() const { return graph().nextBuildNode; }

  void Init();
  void VerifyTowers();
  int AddSubPath(PathTD* pathInstance, int wpID, engine::Vector3 startP, engine::Vector3 endP);
  const Route& GetSubPathPath(int ID) const { return graph().GetSubPathPath(ID); }
  SubPath& GetSubPath(int ID) { return graph().GetSubPath(ID); }

  // A tower now stands at pos (its footprint's lower-left corner): on a
  // walkable platform, unless it is a Mine, its footprint blocks the grid and
  // every sub-path whose route it touches is searched again.
  void BuildTower(engine::Vector3 pos, TowerData& tower);
  // The footprint is free again; every sub-path is searched again.
  void UnbuildTower(Vec2f size, engine::Vector3 pos);
  // True when a tower of this footprint at pos would cut some sub-path.
  bool CheckForBlock(engine::Vector3 pos, Vec2f size);
  bool CheckForBlock(engine::Vector3 pos);

  void SetWalkable(bool flag) { graph().walkable = flag; }
  bool IsWalkable() const { return graph().walkable; }
  NodeGraph& GetNodeGraph() { return graph().nodeGraph; }
  void GenerateNode(float heightOffset);
  // Nearest walkable node (ID), -1 when none.
  int GetNearestNode(engine::Vector3 point) const { return graph().nodeGraph.GetNearestNode(point); }

  void OnDestroy() override;

 private:
  PlatformGridShape Shape() const;
  NodeGridProbe Probe() const;
  std::unique_ptr<PlatformGraph> graph_;
};

}  // namespace td
