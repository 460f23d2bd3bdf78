#pragma once
// The main menu's buttons and side bars: the ways into each game mode
// (tutorial, training, challenges, bot matches, the quick online match), the
// side panels, the social screens, the account button, the back button, the
// rate prompt's buttons, the forced-update button and the outward links. The
// handlers are attached when the menu scene starts.
#include <cstdint>
#include <string>

#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "engine/ui/selectable.h"

namespace td {

// Outward addresses (configuration values).
struct MenuLinks {
  std::string storePage = "https://play.google.com/store/apps/details?id=td.game";
  std::string sequelStorePage = "https://play.google.com/store/apps/details?id=td.game2";
  std::string storeWebPage = "https://play.google.com/store/apps/details?id=td.game";
  std::string socialPage = "https://www.facebook.com/td.game";
  std::string webGameStore = "https://td-game.itch.io/td";
  std::string chatInvite = "https://discord.gg/td-game";
  std::string supportEmail = "support@td-game.example";
  std::string contactEmail = "contact@td-game.example";
  static MenuLinks& Get();
};

class ButtonsMenu : public engine::Behaviour, public engine::Singleton<ButtonsMenu> {
 public:
  using Button = engine::ui::Button;
  Button *orvelle2Bt = nullptr, *casualBt = nullptr, *onlineBt = nullptr, *competitiveBt = nullptr,
         *campaignBt = nullptr, *offlineBt = nullptr, *tutorialBt = nullptr, *trainingBt = nullptr,
         *challengeBt = nullptr, *botBt = nullptr, *guiButton = nullptr, *friendBt = nullptr, *ladderBt = nullptr,
         *facebookLoginBt = nullptr, *shopBt = nullptr, *shareBt = nullptr, *rateBt = nullptr, *bugBt = nullptr,
         *voteBt = nullptr, *skinBt = nullptr, *newsBt = nullptr, *encyclopediaBt = nullptr, *settingsBt = nullptr,
         *manageAccBt = nullptr, *faceBt = nullptr, *itchBt = nullptr, *gPlayBt = nullptr, *discBt = nullptr,
         *previusMenuBt = nullptr, *updateBt = nullptr, *rateGameBt = nullptr, *dislikeRateBt = nullptr,
         *exitRateGameBt = nullptr;
  bool gui = false;
  engine::GameObject* guiTest = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void StartPathTutorial();
  // Starts a bot match of `strategy` (2 to 5: Easy to Insane) on map `mapId`
  // (0: a Path map the bot draws); the bot's set-up leads to the tower choice.
  static void StartBotMatch(int32_t strategy, int32_t mapId);
  void Login();
  void InvokeOnlineButton();
  void DisableAllBt();
  void SetOnlineBt() {}
  // The platform share intent; this platform has none, so it is logged.
  void shareText(const std::string& subject, const std::string& body);

 private:
  void OnlineButton();
  engine::Routine RetryOnline();
};

}  // namespace td
