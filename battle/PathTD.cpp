/*
 * Turns a road's waypoint list into sections and measures the way along them. CreateRoad fills
 * wpList, Init builds wpSectionList and pathLength from it, and the section queries index that
 * list, so they answer as if no section existed until Init has run. A platform section looks its
 * route up by ID on the platform at each call, so a re-route shows without rebuilding the road.
 */
#include "battle/PathTD.h"

#include "battle/PlatformTD.h"
#include "core/ConstantsTD.h"
#include "engine/scene.h"

namespace td {

// Stands in for a missing section's route; GetWPSectionPath returns a reference, so the empty
// route must outlive the call.
const Route PathTD::kEmpty;

void PathTD::Init() {
  wpSectionList.clear();
  const int n = GetPathWPCount();
  for (int i = 0; i < n; ++i) {
    engine::GameObject* wp = wpList[static_cast<std::size_t>(i)].get();
    if (!wp) continue;
    WPSection section;
    section.waypointT = wp;
    // Filled for platform sections too: GetPathDistance reads point.front() of the previous
    // section without checking for an empty list.
    section.point.assign(1, wp->transform().position());
    if (wp->layer == ConstantsTD::layerPlataform) {
      PlatformTD* platform = wp->GetComponent<PlatformTD>();
      engine::GameObject* before = i > 0 ? wpList[static_cast<std::size_t>(i - 1)].get() : nullptr;
      engine::GameObject* after = i + 1 < n ? wpList[static_cast<std::size_t>(i + 1)].get() : nullptr;
      // A platform waypoint needs a waypoint on either side to connect; without
      // them (or without a platform) the section stays a plain waypoint.
      if (platform && before && after) {
        section.isPlatform = true;
        section.platform = platform;
        section.pathIDOnPlatform =
            platform->AddSubPath(this, i, before->transform().position(), after->transform().position());
      }
    }
    wpSectionList.push_back(std::move(section));
  }
  // Comes after the loop because it reads the finished sections. It starts at 1 since the
  // measurement begins at the point of the section before, here the spawn.
  pathLength = GetPathDistance(1);
}

const WPSection* PathTD::Section(int ID) const {
  if (ID < 0 || ID >= static_cast<int>(wpSectionList.size())) return nullptr;
  return &wpSectionList[static_cast<std::size_t>(ID)];
}

bool PathTD::IsPlatformSection(int ID) const {
  const WPSection* s = Section(ID);
  return s && s->isPlatform;
}

const Route& PathTD::GetWPSectionPath(int ID) const {
  const WPSection* s = Section(ID);
  if (!s) return kEmpty;
  if (s->isPlatform) return s->platform->GetSubPathPath(s->pathIDOnPlatform);
  return s->point;
}

// Reads wpList rather than the sections, so it works before Init; an empty list or a dead first
// waypoint gives null.
engine::Transform* PathTD::GetSpawnPoint() const {
  if (wpList.empty() || !wpList.front()) return nullptr;
  return &wpList.front()->transform();
}

// Measures from the end of section wpID - 1, so wpID 0 has no predecessor and gives 0. With plain
// waypoints at (0,0), (3,0) and (3,4), wpID 1 gives 3 + 4 = 7 and wpID 2 gives 4.
float PathTD::GetPathDistance(int wpID) const {
  const WPSection* prev = Section(wpID - 1);
  if (!prev) return 0;
  engine::Vector3 current = prev->point.front();
  if (prev->isPlatform) {
    const Route& r = GetWPSectionPath(wpID - 1);
    if (!r.empty()) current = r.back();
  }
  // A platform section counts the route of the section the measurement starts
  // at; with a plain start section that is its single waypoint.
  const Route& startRoute = GetWPSectionPath(wpID);
  float dist = 0;
  for (int i = wpID; i < static_cast<int>(wpSectionList.size()); ++i) {
    const WPSection& s = wpSectionList[static_cast<std::size_t>(i)];
    if (!s.isPlatform) {
      dist += engine::Vector3::Distance(current, s.point.front());
      current = s.point.front();
    } else if (!startRoute.empty()) {
      for (std::size_t k = 1; k < startRoute.size(); ++k) dist += engine::Vector3::Distance(startRoute[k - 1], startRoute[k]);
      current = startRoute.back();
    }
  }
  return dist;
}

PathTD* PathTD::CreateRoad(engine::Transform* parent, const std::vector<engine::Vector3>& points, PlatformTD* platform,
                           engine::Rect platformRect) {
  engine::GameObject* road = engine::CreateObject("Road1", parent);
  auto* path = road->AddComponent<PathTD>();
  int i = 0;
  for (const engine::Vector3& p : points) {
    // A point on the platform is walked as the platform itself: its object
    // is the waypoint, on the Plataform layer.
    if (platform && platformRect.width > 0 && platformRect.Contains(p.xy())) {
      platform->gameObject()->layer = ConstantsTD::layerPlataform;
      path->wpList.emplace_back(platform->gameObject());
      // The index advances here as well, so names follow the point order: with the second of three
      // points on the platform, the children are WP0 and WP2.
      ++i;
      continue;
    }
    engine::GameObject* wp = engine::CreateObject("WP" + std::to_string(i++), &road->transform());
    wp->transform().SetPosition(p);
    path->wpList.emplace_back(wp);
  }
  return path;
}

}  // namespace td
