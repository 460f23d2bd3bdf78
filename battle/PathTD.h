#pragma once
// PathTD: the road of one board, the component on the map's child object
// "Road1". Its waypoints are walked in order; entry 0 is where creeps appear.
// A waypoint object on the Plataform layer stands for a Maze platform: its
// section is the platform's sub-path, a route across the platform's grid
// between the waypoints before and after it, which changes as towers are
// built and sold.
#include <vector>

#include "battle/path/path_smoothing.h"
#include "engine/behaviour.h"
#include "engine/object.h"

namespace td {

class PlatformTD;

struct WPSection {
  engine::GameObject* waypointT = nullptr;
  bool isPlatform = false;
  PlatformTD* platform = nullptr;
  int pathIDOnPlatform = -1;
  // A plain section's one-point route: its waypoint's position at Init.
  Route point;
};

class PathTD : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> wpList;  // the waypoints
  std::vector<WPSection> wpSectionList;                 // built by Init
  float pathLength = 0;
  // Editor and debug values.
  bool createPathLine = true;
  float dynamicOffset = 1;
  bool loop = false;
  int loopPoint = 0;
  bool showGizmo = true;
  engine::Color gizmoColor{};

  // Builds the sections (platform waypoints get a sub-path on their
  // platform) and measures pathLength.
  void Init();
  // The points of section ID: a platform's live route, else the waypoint.
  // An ID outside the sections gives an empty route.
  const Route& GetWPSectionPath(int ID) const;
  int GetPathWPCount() const { return static_cast<int>(wpList.size()); }
  engine::Transform* GetSpawnPoint() const;
  int GetLoopPoint() const { return loopPoint; }
  // Remaining road length from section wpID on.
  float GetPathDistance(int wpID) const;
  bool IsPlatformSection(int ID) const;
  const WPSection* Section(int ID) const;

  // Creates the "Road1" object under `parent` with one waypoint child per
  // point (world positions). A point inside `platformRect` (none when its
  // width is 0) is walked as `platform`: its object becomes that waypoint
  // and goes on the Plataform layer.
  static PathTD* CreateRoad(engine::Transform* parent, const std::vector<engine::Vector3>& points,
                            PlatformTD* platform = nullptr, engine::Rect platformRect = {});

 private:
  static const Route kEmpty;
};

}  // namespace td
