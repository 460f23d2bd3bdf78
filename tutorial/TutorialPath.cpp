#include "tutorial/TutorialPath.h"

#include "core/PrefsManager.h"

namespace td {

void TutorialPath::CompleteTutorial(const std::string& nickname) {
  PrefsManager* prefs = PrefsManager::Instance();
  if (!prefs) return;
  if (!nickname.empty()) prefs->SetDisplayName(nickname);
  prefs->SetTutorialCompleted(true);
}

}  // namespace td
