#pragma once
// Advertising: keeps one ad of each placement loaded through the advertising
// client (a new load whenever one fails or closes), paces full-screen
// interstitials by a count of finished games, and shows a bottom banner in
// the menu lists. One of the four persistent objects.
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "menus/AdClient.h"

namespace td {

class AdManager : public engine::Behaviour, public engine::Singleton<AdManager> {
 public:
  // Unit identifiers (configuration values).
  static inline std::string adStaticId, adSkipVideoId, adFullVideoId, adRewardedId, adBannerId;

  bool skipVideoReady = false, fullVideoReady = false, staticReady = false, rewardReady = false,
       bannerLargeReady = false, bannerSmallReady = false;
  std::string bannerMsg, staticMsg, videoMsg, rewardedMsg, generalMsg;
  std::string rewardText;
  float requestVideo = 0, requestReward = 0, requestStatic = 0;
  int32_t reward = 0;
  int32_t gamesForVideo = 6;
  int32_t gamesForAds = 2;
  int32_t currentGame = -1;
  bool bannerShown = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Replaces the advertising client (the local one by default) and requests
  // every placement again.
  void SetClient(std::unique_ptr<AdClient> client);
  AdClient* client() const { return client_.get(); }

  // Counts one game: the stored total + 1; above 6 games the pacing counter too.
  void IncreaseGameAds();
  // Shows the interstitial the pacing asks for; true when the counted static
  // interstitial was shown.
  bool CheckForAds();
  void ShowBanner();
  void HideBanner();
  bool ShowStaticFunction();
  bool ShowSkipVideoFunction();
  bool ShowFullVideoFunction();
  bool ShowRewardedFunction();
  void RequestAll();
  bool InterstitialReady();
  bool isRewardedRebornReady() const { return rewardReady; }

  nlohmann::json Dump() const;

 private:
  void SetHandlers();
  void RequestAllInOrder();
  void RequestBanner();
  void RequestStatic();
  void RequestSkipVideo();
  void RequestFullVideo();
  void RequestRewarded();
  bool& Ready(AdPlacement p);
  bool ShowPlacement(AdPlacement p, const char* event, const char* status, std::string& msg);

  std::unique_ptr<AdClient> client_;
};

}  // namespace td
