/*
 * LoadScene closes the curtain and starts two routines on real time: ShowBar reveals the progress
 * after 0.9 s, and LoadRoutine starts the load after 1 s and refreshes the display each frame.
 * UnloadScene opens the curtain on scaled time instead, through OpenRoutine. The routines and
 * RefreshDisplay share the async operation and the sceneIndex member. The SetActive and TextOf
 * helpers accept null, so a scene may leave out parts of the curtain.
 */
#include "core/Loading.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/render/animator.h"
#include "engine/time.h"
#include "engine/ui/text.h"

namespace td {
namespace {

engine::ui::Text* TextOf(engine::GameObject* go) { return go ? go->GetComponent<engine::ui::Text>() : nullptr; }

void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// A share of 0 to 1 as a whole percentage, "67%" for 0.675.
std::string Percent(float share) { return std::to_string(std::lround(share * 100.f)) + "%"; }

}  // namespace

void Loading::Awake() {
  // The full width comes from the background because RefreshDisplay keeps changing the bar's own
  // scale.
  if (backgoundBar) originalScale = backgoundBar->transform().localScale.x;
  if (!Claim(this)) engine::Destroy(this);
}

void Loading::Start() { isLoading = false; }

void Loading::OnDestroy() { Release(this); }

void Loading::SetProgressShown(bool shown) {
  SetActive(progressBar, shown);
  SetActive(backgoundBar, shown);
  SetActive(loadingText, shown);
  SetActive(progressText, shown);
}

void Loading::Trigger(const char* name) {
  for (engine::GameObject* half : {loadingLeft, loadingRight})
    if (auto* a = half ? half->GetComponent<engine::Animator>() : nullptr) a->SetTrigger(name);
}

void Loading::LoadScene(int index, float /*timeWait*/) {
  if (isLoading) return;
  SetActive(loadingCanvas, true);
  SetProgressShown(false);
  Trigger("Load");
  StartRoutine(ShowBar(), "ShowBar");
  // LoadRoutine reads this member only after its wait, so it must hold the new index by then.
  sceneIndex = index;
  isLoading = true;
  // The texts become visible at 0.9 s but the first refresh comes at 1 s, so they need starting
  // values for that gap.
  if (auto* t = TextOf(loadingText)) t->text = "Loading...";
  if (auto* t = TextOf(progressText)) t->text = "0%";
  StartRoutine(LoadRoutine(), "LoadRoutine");
}

void Loading::SetInitUnloadScene(float /*timeWait*/, bool waitingEnemy) {
  SetActive(loadingCanvas, true);
  // Only OpenRoutine hides this text, and only when its own waitingEnemy is true, so the later
  // UnloadScene call must pass true as well.
  if (waitingEnemy) SetActive(waitingText, true);
  SetProgressShown(false);
}

void Loading::UnloadScene(float timeWait, bool waitingEnemy) {
  SetActive(loadingCanvas, true);
  if (waitingEnemy) SetActive(waitingText, true);
  Trigger("Unload");
  SetProgressShown(false);
  StartRoutine(OpenRoutine(timeWait, waitingEnemy), "OpenRoutine");
}

engine::Routine Loading::ShowBar() {
  co_await engine::WaitForSecondsRealtime(0.9f);
  SetProgressShown(true);
}

engine::Routine Loading::LoadRoutine() {
  co_await engine::WaitForSecondsRealtime(1.f);
  async = engine::Engine::Current()->scenes().LoadSceneAsync(sceneIndex);
  // Activation is held back until progress reaches 0.88. At 0.5 the loop refreshes and waits a
  // frame; at 0.88 it refreshes once more and releases the scene.
  async->allowSceneActivation = false;
  while (true) {
    if (async->progress < 0.88f) {
      RefreshDisplay();
      co_await engine::NextFrame();
      continue;
    }
    RefreshDisplay();
    async->allowSceneActivation = true;
    break;
  }
  while (!async->isDone) {
    RefreshDisplay();
    co_await engine::NextFrame();
  }
}

engine::Routine Loading::OpenRoutine(float timeWait, bool waitingEnemy) {
  co_await engine::WaitForSeconds(0.5f);
  if (waitingEnemy) SetActive(waitingText, false);
  // With a timeWait of 1 the waits are 0.5 s and 0.9 s, 1.4 s in all. The waiting text goes at the
  // first of them, before the curtain is removed.
  co_await engine::WaitForSeconds(timeWait - 0.1f);
  Trigger("Default");
  SetActive(loadingCanvas, false);
}

void Loading::RefreshDisplay() {
  // The alpha swings between 0 and 1 over two seconds: at time 1.25 it is 0.75 and falling.
  if (auto* t = TextOf(loadingText)) t->color.a = engine::mathf::PingPong(engine::Time::time(), 1.f);
  float progress = async ? async->progress : 0.f;
  if (auto* t = TextOf(progressText)) t->text = Percent(progress);
  if (progressBar) {
    auto& s = progressBar->transform().localScale;
    // Only x follows the progress: an original scale of 2 at progress 0.5 gives 1.
    s = {originalScale * progress, s.y, s.z};
  }
}

nlohmann::json Loading::Dump() const {
  auto active = [](engine::GameObject* go) { return go && go->activeInHierarchy(); };
  nlohmann::json j;
  j["isLoading"] = isLoading;
  j["sceneIndex"] = sceneIndex;
  j["canvas"] = active(loadingCanvas);
  j["bar"] = active(progressBar);
  j["waiting"] = active(waitingText);
  // The active test is false for a missing object, so the text is read only from one that exists;
  // a hidden one reports an empty string.
  j["loadingText"] = active(loadingText) ? TextOf(loadingText)->text : "";
  j["progressText"] = active(progressText) ? TextOf(progressText)->text : "";
  j["progress"] = async ? async->progress : 0.f;
  if (auto* a = loadingLeft ? loadingLeft->GetComponent<engine::Animator>() : nullptr)
    j["curtain"] = std::string(a->currentState());
  return j;
}

}  // namespace td
