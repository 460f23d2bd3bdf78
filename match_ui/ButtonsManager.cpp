#include "match_ui/ButtonsManager.h"

#include "bot/FakePlayer.h"
#include "core/AppManager.h"
#include "core/AudioManager.h"
#include "core/Loading.h"
#include "core/ResourcesManager.h"
#include "menus/AdManager.h"

namespace td {

void ButtonsManager::Awake() {
  if (!Claim(this)) engine::Destroy(this);
}

void ButtonsManager::OnDestroy() { Release(this); }

void ButtonsManager::Play(const SoundRef& clip) {
  if (clip.empty()) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(engine::LoadAudioClip(clip), 1);
}

void ButtonsManager::PlayClick() {
  if (ResourcesManager* res = ResourcesManager::Instance()) Play(res->assets.click2);
}

void ButtonsManager::PlayPrevius() {
  if (ResourcesManager* res = ResourcesManager::Instance()) Play(res->assets.previus);
}

void ButtonsManager::PlayError() {
  if (ResourcesManager* res = ResourcesManager::Instance()) Play(res->assets.error);
}

TargetPriority ButtonsManager::StepPriority(TargetPriority p, int step) {
  constexpr int n = EnumCount<TargetPriority>();
  const int v = ((static_cast<int>(p) + step) % n + n) % n;
  return static_cast<TargetPriority>(v);
}

void ButtonsManager::StepSelected(int step) {
  if (!selectedTowerPriority || !setSelectedTowerPriority) return;
  const std::optional<TargetPriority> current = selectedTowerPriority();
  if (!current) return;
  const TargetPriority next = StepPriority(*current, step);
  setSelectedTowerPriority(next);
  if (modeLabel) modeLabel->text = std::string(EnumName(next));
}

void ButtonsManager::NextAttackPriority() { StepSelected(+1); }
void ButtonsManager::PreviusAttackPriority() { StepSelected(-1); }

void ButtonsManager::RestartGame() {
  if (AdManager* ads = AdManager::Instance()) ads->IncreaseGameAds();
  if (Loading* loading = Loading::Instance()) loading->LoadScene(2, 1);
}

void ButtonsManager::ExitGame() {
  if (AdManager* ads = AdManager::Instance()) ads->IncreaseGameAds();
  if (FakePlayer* bot = FakePlayer::Instance()) bot->ResetFakePlayer(1);
  if (AppManager* app = AppManager::Instance()) app->ResetSingletons();
  if (Loading* loading = Loading::Instance()) loading->LoadScene(1, 1);
}

}  // namespace td
