// UIManager: the end-of-match screens (result screen, star box, rematch
// answers) with their local counters, and the disconnect notice with its
// opponent-away countdown.
#include <cmath>
#include <cstdio>

#include "core/HookCalls.h"
#include "flow/AppManager.h"
#include "flow/FlowHooks.h"
#include "core/ConstantsTD.h"
#include "core/FPS.h"
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "core/TranslateScript.h"
#include "engine/time.h"
#include "match/CameraManager.h"
#include "match/MatchManager.h"
#include "match_ui/ButtonsManager.h"
#include "match_ui/FinishCounters.h"
#include "match_ui/UIManager.h"
#include "match_ui/Learn.h"

namespace td {

namespace {

// A null object is skipped, so callers can pass optional parts of the screen unchecked.
void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Gives an empty string when there is no resources manager or no current language; a caller that
// appends " !" then shows just that ending.
std::string Lang(TextKey key) {
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  return res && res->currentLang ? res->currentLang->Get(key) : std::string();
}

engine::ui::Text* TextOf(engine::GameObject* go) {
  return go ? go->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
}

void SetText(engine::ui::Text* t, const std::string& s, engine::Color c) {
  if (!t) return;
  t->text = s;
  t->color = c;
}

// Text and colour are set before the object is switched on, so a hidden label does not appear with
// its earlier contents.
void ShowText(engine::ui::Text* t, const std::string& s, engine::Color c) {
  SetText(t, s, c);
  if (t) t->gameObject()->SetActive(true);
}

// These three modes use the two-player result screen; every other mode gets the star box. HideBox
// and ShowFinishBox both ask here, so the box that is shown and the one that is filled stay the
// same.
bool IsResultScreenMode(GameMode m) {
  return m == GameMode::Competitive || m == GameMode::Casual || m == GameMode::Fake;
}

}  // namespace

// ------------------------------------------------------------ end canvas

void UIManager::ShowFinishCanvas(GameMode gameMode, std::optional<bool> winner) {
  // The first call wins. A later one, even with another result, returns here, so a second result
  // routine cannot run the preference plan again.
  if (finishCanvasShown) return;
  finishCanvasShown = true;
  HideBox(gameMode);
  ShowFinishBox(gameMode, winner);
  // Only the notice is hidden here; its countdown ends with StopAllRoutines further down.
  HideDisconnectCanvas();
  if (gameFinishCanvas) {
    gameFinishCanvas->SetActive(true);
    gameFinishCanvas->layer = 10;
  }
  Show(settingsCanvas, false);
  if (Learn* help = Learn::InstanceIfAny()) help->HideLearn();
  if (CameraManager* cam = CameraManager::InstanceIfAny()) {
    cam->HideAlliedMiniCamera();
    cam->HideEnemyMiniCamera();
    cam->HideEnemyCamera();
  }
  HideCreepList();
  MatchManager* match = MatchManager::InstanceIfAny();
  if (fTimeLabel) fTimeLabel->text = SecToMin(match ? match->TotalTime() : 0.0);
  // The wave is shown one higher than its number: 0 reads "Wave 1" and 4 reads "Wave 5". Without a
  // match the label also reads "Wave 1".
  if (fWaveLabel) fWaveLabel->text = "Wave " + std::to_string((match ? match->WaveNumber() : 0) + 1);
  if (AppManager* app = AppManager::InstanceIfAny())
    if (FPS* fps = app->GetComponent<FPS>()) fps->SetEnabled(false);
  // Every routine of this manager stops (clock, auto-hide timers, in-map
  // buttons, opening mini view, creep preview, disconnect countdown); the
  // result routine runs on the runner and goes on.
  StopAllRoutines();
  // A stopped countdown does not reach its own reset, so the flag is cleared by hand. Left true,
  // it would make the next ClockDisconnectRoutine return at once.
  clockDisconnectRoutine = false;
  engine::Time::SetTimeScale(1);
}

// The star box is switched opposite to the buttons and the two player panels, so one set replaces
// the other.
void UIManager::HideBox(GameMode gameMode) {
  const bool result = IsResultScreenMode(gameMode);
  Show(starBox, !result);
  Show(buttonsBox, result);
  Show(finishPlayerInfoCanvas, result);
  Show(finishEnemyInfoCanvas, result);
  if (result) SetPlayAgain();
}

void UIManager::SetPlayAgain() {
  ButtonsManager* buttons = ButtonsManager::InstanceIfAny();
  if (buttons && buttons->playAgainBt) buttons->playAgainBt->interactable = true;
}

// An empty winner fills in nothing, and the box chosen by HideBox keeps the contents it had. The
// star box is filled at once, while the result screen is filled by a routine that must not belong
// to this manager, because ShowFinishCanvas stops the manager's routines afterwards.
void UIManager::ShowFinishBox(GameMode gameMode, std::optional<bool> winner) {
  if (!IsResultScreenMode(gameMode)) {
    if (!winner) return;
    if (*winner)
      FillFinishCanvasWinnerChallenge();
    else
      FillFinishCanvasLoserChallenge();
    return;
  }
  // Set before the routine starts because FillMulti reads them: a competitive win shows "+ 2" for
  // the player and "+ 0" for the opponent. Bot matches use the same pair, as only Casual has its
  // own.
  nutCompetitiveWin = 2;
  nutCompetitiveLost = 0;
  if (!winner) return;
  FinishScreenRunner* runner = FinishScreenRunner::Of(*this);
  if (*winner)
    runner->StartRoutine(FillFinishCanvasWinnerMulti(), "FillFinishCanvasWinnerMulti");
  else
    runner->StartRoutine(FillFinishCanvasLoserMulti(), "FillFinishCanvasLoserMulti");
}

// ------------------------------------------------------------- star box

void UIManager::FillFinishCanvasWinnerChallenge() {
  SetText(TextOf(resultLabel), Lang(TextKey::victory) + " !", ConstantsTD::GreenColor);
  MatchManager* match = MatchManager::InstanceIfAny();
  const float rate = match ? match->GetLifeRate() : 0.f;
  SetStarts(rate);
  SetGrade(rate);
}

void UIManager::FillFinishCanvasLoserChallenge() {
  SetText(TextOf(resultLabel), Lang(TextKey::defeat) + " !", ConstantsTD::RubyColor);
  MatchManager* match = MatchManager::InstanceIfAny();
  const float rate = match ? match->GetLifeRate() : 0.f;
  SetStarts(rate);
  SetGrade(rate);
}

// Stars light in order up to the count from GetStars: with 2, star1 and star2 are enabled and
// star3 is disabled. Each image is set either way, so an earlier count leaves nothing behind.
void UIManager::SetStarts(float lifeRate) {
  const int32_t stars = ConstantsTD::GetStars(lifeRate);
  engine::ui::Image* list[] = {star1, star2, star3};
  for (int i = 0; i < 3; ++i)
    if (list[i]) list[i]->SetEnabled(stars >= i + 1);
}

void UIManager::SetGrade(float lifeRate) {
  if (gradeText) gradeText->text = ConstantsTD::GetGrade(lifeRate);
}

// --------------------------------------------------------- result screen

namespace {

// The result screen of competitive, casual and bot matches, for either result.
engine::Routine FillMulti(UIManager* ui, bool win) {
  RoomManager* rooms = RoomManager::InstanceIfAny();
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  // Without a room the screen is filled as for a competitive match on the Path map. Without a
  // RoomManager the rating change and the nuts count as 0.
  const GameMode mode = rooms && rooms->room ? rooms->room->gameMode : GameMode::Competitive;
  const TDType map = rooms && rooms->room ? rooms->room->tdType : TDType::Path;
  const bool casual = mode == GameMode::Casual;
  const int32_t rewardWin = casual ? ui->nutCasualWin : ui->nutCompetitiveWin;
  const int32_t rewardLost = casual ? ui->nutCasualLost : ui->nutCompetitiveLost;
  const int32_t own = win ? rewardWin : rewardLost;
  const int32_t other = win ? rewardLost : rewardWin;
  const int32_t delta = rooms ? rooms->delta_Competitive_MMR : 0;
  const int32_t playerNut = rooms ? rooms->playerNut : 0;

  // 1 to 3: bars, names, result.
  if (ui->fPlayerResultBar) ui->fPlayerResultBar->color = win ? ConstantsTD::GreenColor : ConstantsTD::RubyColor;
  if (ui->fEnemyResultBar) ui->fEnemyResultBar->color = win ? ConstantsTD::RubyColor : ConstantsTD::GreenColor;
  if (ui->fPlayerNameLabel) ui->fPlayerNameLabel->text = prefs ? prefs->DisplayName() : std::string();
  if (ui->fEnemyNameLabel) ui->fEnemyNameLabel->text = rooms ? rooms->enemyDisplayName : std::string();
  SetText(TextOf(ui->resultLabel), Lang(win ? TextKey::victory : TextKey::defeat) + " !",
          win ? ConstantsTD::GreenColor : ConstantsTD::RubyColor);

  // The plan settles from mode, map, result and amounts whether the labels are filled, what is
  // left for later and which clock the wait below uses.
  const FinishPrefPlan plan = PlanFinishPrefs(mode, map, win, playerNut, own, delta);
  if (plan.labels) {
    // 4: ratings (before this match's change), 5: nuts.
    if (casual) {
      Show(ui->fPlayerRankLabel, false);
      Show(ui->fEnemyRankLabel, false);
    } else {
      Show(ui->fPlayerRankLabel, true);
      Show(ui->fEnemyRankLabel, true);
      // The map type picks which stored rating is shown. The change is written beside it and not
      // added: 1200 with a delta of 15 reads "1200 + 15" after a win and "1200 - 15" after a loss,
      // and the opponent's line takes the opposite sign.
      const int32_t stored = !prefs ? 0 : map == TDType::Path ? prefs->MMRCompetitivePath() : prefs->MMRCompetitiveMaze();
      const int32_t enemy = rooms ? rooms->GetUsingMMR() : 0;
      const std::string d = std::to_string(delta);
      if (auto* t = TextOf(ui->fPlayerRankLabel)) t->text = std::to_string(stored) + (win ? " + " : " - ") + d;
      if (auto* t = TextOf(ui->fEnemyRankLabel)) t->text = std::to_string(enemy) + (win ? " - " : " + ") + d;
    }
    if (ui->fPlayerNutLabel) ui->fPlayerNutLabel->text = std::to_string(playerNut) + " + " + std::to_string(own);
    if (ui->fEnemyNutLabel)
      ui->fEnemyNutLabel->text = std::to_string(rooms ? rooms->enemyNut : 0) + " + " + std::to_string(other);
  }
  // 6: the preferences, 7: a bot never asks for a rematch.
  FinishScreenRunner* runner = FinishScreenRunner::Of(*ui);
  // Flush follows 0.2 seconds after Begin, and only if the plan has later entries or a bot answer.
  // The UI manager and the runner must outlive that wait, as the code goes on using them.
  runner->Begin(plan);
  if (plan.later.empty() && !plan.botAnswerLater) co_return;
  if (plan.laterInMatchTime)
    co_await engine::WaitForSeconds(0.2f);
  else
    co_await engine::WaitForSecondsRealtime(0.2f);
  runner->Flush();
  if (plan.botAnswerLater) ui->EnemyDontPlayAgain();
}

}  // namespace

engine::Routine UIManager::FillFinishCanvasWinnerMulti() { return FillMulti(this, true); }
engine::Routine UIManager::FillFinishCanvasLoserMulti() { return FillMulti(this, false); }

// --------------------------------------------------------- rematch labels

void UIManager::PlayerPlayAgain() {
  // The hook gets true here and false from PlayerDontPlayAgain. The two Enemy methods change just
  // the label and call no hook.
  CallHook(Flow().sparkPlayAgain, true);
  ShowText(fPlayerPlayAgain, Lang(TextKey::play_again), ConstantsTD::GoldColor);
}

void UIManager::PlayerDontPlayAgain() {
  CallHook(Flow().sparkPlayAgain, false);
  ShowText(fPlayerPlayAgain, Lang(TextKey::off), ConstantsTD::RedColor);
}

void UIManager::EnemyPlayAgain() { ShowText(fEnemyPlayAgain, Lang(TextKey::play_again), ConstantsTD::GoldColor); }

void UIManager::EnemyDontPlayAgain() { ShowText(fEnemyPlayAgain, Lang(TextKey::off), ConstantsTD::RedColor); }

void UIManager::StartPlayAgain(const std::string& groupID) {
  // The flag and group id are stored before ExitGame, so they are in place when leaving begins.
  // Without a RoomManager the match is still left, with nothing stored.
  if (RoomManager* rooms = RoomManager::InstanceIfAny()) {
    rooms->playAgain = true;
    rooms->groupId = groupID;
  }
  if (ButtonsManager* buttons = ButtonsManager::InstanceIfAny()) buttons->ExitGame();
}

// ------------------------------------------------------ disconnect notice

void UIManager::ShowDisconnectCanvas(const std::string& textS, float time) {
  ShowDisconnectCanvas(textS);
  // Set before the routine starts, so its first label already counts from this time. If a
  // countdown is running, the new routine ends at once and the running one goes on from this time
  // with its own text.
  if (MatchManager* match = MatchManager::InstanceIfAny()) match->currentTimeDisconnect = time;
  StartRoutine(ClockDisconnectRoutine(textS), "ClockDisconnectRoutine");
}

void UIManager::HideDisconnectCanvas() { Show(disconnectCanvas, false); }

// The text is taken by value because the coroutine outlives the call that started it, and a
// reference could dangle by then.
engine::Routine UIManager::ClockDisconnectRoutine(std::string textS) {
  if (clockDisconnectRoutine) co_return;
  clockDisconnectRoutine = true;
  while (true) {
    AppManager* app = AppManager::InstanceIfAny();
    MatchManager* match = MatchManager::InstanceIfAny();
    // Leaving the paused state or losing either manager ends the countdown and frees the flag for
    // the next one. The test runs once a second, so the end can lag by that much.
    if (!app || !match || app->gameState() != GameState::Paused) {
      clockDisconnectRoutine = false;
      co_return;
    }
    engine::ui::Text* label = disconnectLabel ? disconnectLabel : TextOf(disconnectCanvas);
    char left[32];
    // With a limit of 30 and 28 elapsed, the first two passes show 2 and 1. The third writes 0,
    // raises the elapsed time to 31 and, being past the limit, calls the hook and replaces the
    // text at once. While the match stays paused, each further pass calls the hook again.
    std::snprintf(left, sizeof left, "%.0f", static_cast<double>(match->maxTimeDisconnect - match->currentTimeDisconnect));
    if (label) label->text = textS + left;
    match->currentTimeDisconnect += 1;
    if (match->currentTimeDisconnect > match->maxTimeDisconnect) {
      CallHook(Flow().sparkCheckIfEnemyDisconnect);
      if (label) label->text = "Checking if player leave";
    }
    // Waits in real time, so the countdown goes on while the match's own time is halted.
    co_await engine::WaitForSecondsRealtime(1);
  }
}

}  // namespace td
