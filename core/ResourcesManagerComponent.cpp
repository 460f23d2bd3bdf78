// ResourcesManager as a scene component: the instance rule and loading with
// the stored language.
#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "engine/scene.h"

namespace td {

void ResourcesManager::Awake() {
  if (!Claim(this)) {
    engine::Destroy(gameObject());
    return;
  }
  PrefsManager* prefs = PrefsManager::Instance();
  Load(prefs ? prefs->Language() : std::string("English"));
}

void ResourcesManager::SetLanguage() {
  PrefsManager* prefs = PrefsManager::Instance();
  SetLanguage(prefs ? prefs->Language() : std::string("English"));
}

}  // namespace td
