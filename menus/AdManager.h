#pragma once
// Advertising: paces interstitials by a count of finished games and shows a
// bottom banner in the menu lists. One of the four persistent objects. No
// advertising client is attached on this platform, so nothing is ever loaded
// or shown; the game count and the banner flag are kept all the same.
#include <cstdint>
#include <string>

#include "engine/behaviour.h"
#include "engine/singleton.h"

namespace td {

class AdManager : public engine::Behaviour, public engine::Singleton<AdManager> {
 public:
  int32_t gamesForVideo = 6;
  int32_t gamesForAds = 2;
  int32_t currentGame = -1;
  bool bannerShown = false;
  std::string generalMsg;
  std::string bannerMsg;

  void Awake() override;
  void OnDestroy() override;

  // Counts one game: the stored total + 1; above 6 games the pacing counter too.
  void IncreaseGameAds();
  void HideBanner();
};

}  // namespace td
