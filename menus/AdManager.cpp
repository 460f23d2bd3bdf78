/*
 * Keeps ads in stock and decides when to show them. Start sets up the client and requests all
 * placements; Update then lets the client raise its events, which set the ready flags or trigger a
 * new request. The show methods use up a ready flag, or request a load when it is down, so a
 * card's cycle runs request, loaded, shown, closed, request. Separately, IncreaseGameAds counts
 * games and CheckForAds compares that count with the pacing limits.
 */
#include "menus/AdManager.h"

#include <nlohmann/json.hpp>

#include "core/PrefsManager.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "core/AnalyticsManager.h"

namespace td {

void AdManager::Awake() {
  if (!Claim(this)) {
    engine::Destroy(this);
    return;
  }
  generalMsg = "Awake";
  // Climbs to the topmost parent, so it is the root of the hierarchy that is marked persistent.
  engine::Transform* t = &transform();
  while (t->parent()) t = t->parent();
  engine::MarkPersistent(t->gameObject());
}

void AdManager::OnDestroy() {
  client_.reset();
  Release(this);
}

void AdManager::Start() {
  // A duplicate that failed to claim the instance in Awake must not create a client or request
  // ads.
  if (InstanceIfAny() != this) return;
  reward = 0;
  generalMsg = "INITIALIZING AD SYSTEM";
  generalMsg = "Creating instances";
  if (!client_) client_ = std::make_unique<LocalAdClient>(gameObject());
  generalMsg = "Setting handlers";
  SetHandlers();
  generalMsg = "Requesting";
  RequestAllInOrder();
  // Cleared after the requests, so the counters leave out the opening round.
  requestStatic = requestVideo = requestReward = 0;
}

// Handlers live in the client object, so a new client needs them set before anything is requested,
// and the ready flags of the old one no longer apply. The request counters are not reset: they
// grow by 1 static, 2 video and 1 rewarded. With a null client the requests only change messages
// and counters.
void AdManager::SetClient(std::unique_ptr<AdClient> c) {
  client_ = std::move(c);
  skipVideoReady = fullVideoReady = staticReady = rewardReady = bannerLargeReady = false;
  SetHandlers();
  RequestAllInOrder();
}

void AdManager::Update() {
  if (client_) client_->Update();
}

// Returns a reference, so callers both test and set the flag through it.
bool& AdManager::Ready(AdPlacement p) {
  switch (p) {
    case AdPlacement::Banner: return bannerLargeReady;
    case AdPlacement::Static: return staticReady;
    case AdPlacement::SkipVideo: return skipVideoReady;
    case AdPlacement::FullVideo: return fullVideoReady;
    case AdPlacement::Rewarded: break;
  }
  return rewardReady;
}

void AdManager::SetHandlers() {
  if (!client_) return;
  // The handlers hold a Ref and test it on each call, so an event does nothing once the manager is
  // gone.
  engine::Ref<AdManager> self(this);
  client_->handlers.loaded = [self](AdPlacement p) {
    if (!self) return;
    self->Ready(p) = true;
    switch (p) {
      case AdPlacement::Banner:
        self->bannerMsg = "Banner Large Loaded";
        // A freshly loaded banner starts hidden; the menu lists show it.
        if (!self->bannerShown && self->client_) self->client_->HideBanner();
        break;
      case AdPlacement::Static: self->staticMsg = "Static Loaded"; break;
      case AdPlacement::SkipVideo:
      case AdPlacement::FullVideo: self->videoMsg = "Video Loaded"; break;
      case AdPlacement::Rewarded: self->rewardedMsg = "Reward Loaded "; break;
    }
  };
  // A failure asks again at once. Clients raise events from Update, not from inside Request, so
  // this does not recurse.
  client_->handlers.failed = [self](AdPlacement p) {
    if (!self) return;
    switch (p) {
      case AdPlacement::Banner:
        self->bannerMsg = "Banner Failed";
        self->RequestBanner();
        break;
      case AdPlacement::Static:
        self->staticMsg = "Static Request Failed";
        self->RequestStatic();
        break;
      case AdPlacement::SkipVideo:
        self->videoMsg = "Video Request Failed";
        self->RequestSkipVideo();
        break;
      case AdPlacement::FullVideo:
        self->videoMsg = "Video Request Failed";
        self->RequestFullVideo();
        break;
      case AdPlacement::Rewarded:
        self->rewardedMsg = "Reward Failed";
        self->RequestRewarded();
        break;
    }
  };
  // A closed card has used up its ad, so the next load starts here and does not wait for the next
  // attempt to show one.
  client_->handlers.closed = [self](AdPlacement p) {
    if (!self) return;
    switch (p) {
      case AdPlacement::Banner: break;
      case AdPlacement::Static:
        self->staticMsg = "Static Closed ";
        self->RequestStatic();
        break;
      case AdPlacement::SkipVideo:
        self->videoMsg = "Video Closed";
        self->RequestSkipVideo();
        break;
      case AdPlacement::FullVideo:
        self->videoMsg = "Video Closed";
        self->RequestFullVideo();
        break;
      case AdPlacement::Rewarded: self->RequestRewarded(); break;
    }
  };
  client_->handlers.rewarded = [self](double amount, const std::string& type) {
    if (!self) return;
    // A fraction is cut off here, while rewardText keeps it; the local client's 10 adds 10 and is
    // printed as 10.000000.
    self->reward += static_cast<int32_t>(amount);
    self->rewardText = std::to_string(amount) + " " + type + "  " + std::to_string(engine::Time::time());
  };
}

void AdManager::RequestBanner() {
  bannerMsg = "Request Banner";
  if (client_) client_->Request(AdPlacement::Banner);
}
void AdManager::RequestStatic() {
  staticMsg = "Static Request";
  requestStatic += 1;
  if (client_) client_->Request(AdPlacement::Static);
}
void AdManager::RequestSkipVideo() {
  videoMsg = "Video Request";
  requestVideo += 1;
  if (client_) client_->Request(AdPlacement::SkipVideo);
}
void AdManager::RequestFullVideo() {
  videoMsg = "Video Request";
  requestVideo += 1;
  if (client_) client_->Request(AdPlacement::FullVideo);
}
void AdManager::RequestRewarded() {
  rewardedMsg = "Reward Request";
  requestReward += 1;
  if (client_) client_->Request(AdPlacement::Rewarded);
}

void AdManager::RequestAllInOrder() {
  RequestBanner();
  RequestStatic();
  RequestSkipVideo();
  RequestFullVideo();
  RequestRewarded();
}

void AdManager::RequestAll() {
  RequestFullVideo();
  RequestBanner();
  RequestStatic();
  RequestSkipVideo();
  RequestRewarded();
}

// Not a pure query: when no skip video is ready it also requests one, so a later call can succeed.
bool AdManager::InterstitialReady() {
  if (skipVideoReady) return true;
  RequestSkipVideo();
  return false;
}

void AdManager::IncreaseGameAds() {
  PrefsManager* prefs = PrefsManager::Instance();
  if (!prefs) return;
  const int32_t total = prefs->TotalGames() + 1;
  prefs->SetTotalGames(total);
  // currentGame starts at -1, so with a stored total of 6 the next call makes it 0 and the one
  // after makes it 1.
  if (total > 6) ++currentGame;
}

// Serves the four card placements; msg is the caller's status field. With the ready flag down it
// only requests a load and returns false, so nothing appears and no event is logged.
bool AdManager::ShowPlacement(AdPlacement p, const char* event, const char* status, std::string& msg) {
  if (!Ready(p)) {
    switch (p) {
      case AdPlacement::Static: RequestStatic(); break;
      case AdPlacement::SkipVideo: RequestSkipVideo(); break;
      case AdPlacement::FullVideo: RequestFullVideo(); break;
      default: RequestRewarded(); break;
    }
    return false;
  }
  msg = status;
  if (client_ && client_->IsLoaded(p)) client_->Show(p);
  // Dropped at once so the same ad is not offered twice; the next loaded event raises it again.
  Ready(p) = false;
  AnalyticsManager::LogEventName(event);
  return true;
}

bool AdManager::ShowStaticFunction() { return ShowPlacement(AdPlacement::Static, "StaticAd", "Show Static", staticMsg); }
bool AdManager::ShowSkipVideoFunction() {
  return ShowPlacement(AdPlacement::SkipVideo, "SkipVideoAD", "Video Show", videoMsg);
}
bool AdManager::ShowFullVideoFunction() {
  return ShowPlacement(AdPlacement::FullVideo, "FullVideoAD", "Video Show", videoMsg);
}
bool AdManager::ShowRewardedFunction() {
  return ShowPlacement(AdPlacement::Rewarded, "RewardedAd", "Reward Show", rewardedMsg);
}

bool AdManager::CheckForAds() {
  bool shownVideo = false;
  // With gamesForVideo at 6, a skip video needs a currentGame of 7 or more. Showing one sets the
  // count back to 0.
  if (currentGame > gamesForVideo && ShowSkipVideoFunction()) {
    currentGame = 0;
    shownVideo = true;
  }
  if (!shownVideo && currentGame >= 1) ShowStaticFunction();
  if (currentGame > gamesForAds && ShowStaticFunction()) {
    currentGame = 0;
    return true;
  }
  return false;
}

void AdManager::ShowBanner() {
  // Remembered as well as passed on: the loaded handler reads bannerShown and hides a new banner
  // when it is false.
  bannerShown = true;
  bannerMsg = "Show Banner";
  if (client_) client_->Show(AdPlacement::Banner);
}

void AdManager::HideBanner() {
  bannerShown = false;
  bannerMsg = "Hide Banner";
  if (client_) client_->HideBanner();
}

nlohmann::json AdManager::Dump() const {
  // The bannerShown entry is what the client has on screen, which can differ from the field of the
  // same name.
  return {{"currentGame", currentGame},
          {"staticReady", staticReady},
          {"skipVideoReady", skipVideoReady},
          {"fullVideoReady", fullVideoReady},
          {"rewardReady", rewardReady},
          {"bannerLargeReady", bannerLargeReady},
          {"bannerShown", client_ && client_->bannerShown()},
          {"card", client_ ? client_->shownCard() : -1},
          {"requestStatic", requestStatic},
          {"requestVideo", requestVideo},
          {"reward", reward},
          {"generalMsg", generalMsg}};
}

}  // namespace td
