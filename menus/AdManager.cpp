#include "menus/AdManager.h"

#include "core/PrefsManager.h"
#include "engine/scene.h"

namespace td {

void AdManager::Awake() {
  if (!Claim(this)) {
    engine::Destroy(this);
    return;
  }
  generalMsg = "Awake";
  engine::Transform* t = &transform();
  while (t->parent()) t = t->parent();
  engine::MarkPersistent(t->gameObject());
}

void AdManager::OnDestroy() { Release(this); }

void AdManager::IncreaseGameAds() {
  PrefsManager* prefs = PrefsManager::Instance();
  if (!prefs) return;
  const int32_t total = prefs->TotalGames() + 1;
  prefs->SetTotalGames(total);
  if (total > 6) ++currentGame;
}

void AdManager::HideBanner() {
  bannerShown = false;
  bannerMsg = "Hide Banner";
}

}  // namespace td
