/*
 * Writes the match's fixed labels from the current language table, when UIManager::Init calls it.
 * Without a language the labels keep the text they had.
 */
#include "match_ui/TranslateGame.h"

#include <utility>

#include "core/ResourcesManager.h"
#include "core/TranslateScript.h"
#include "engine/ui/text_layout.h"

namespace td {

void TranslateGame::Translate() {
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  currentLang = res ? res->currentLang : nullptr;
  if (!currentLang) return;
  // Two keys serve two labels each: exit and exit2 share one word, as do playAgain and playAgain2.
  // Labels left null are skipped below.
  const std::pair<engine::ui::Text*, TextKey> labels[] = {
      {continueText, TextKey::continue_}, {music, TextKey::music},
      {effects, TextKey::effects},        {learn, TextKey::learn},
      {restart, TextKey::restart},        {exit, TextKey::exit},
      {fixResolution, TextKey::fixResolution}, {sell, TextKey::sell},
      {exit2, TextKey::exit},             {playAgain, TextKey::play_again},
      {reportPlayer, TextKey::report_player}, {addFriend, TextKey::add_friend},
      {playAgain2, TextKey::play_again},
  };
  for (const auto& [label, key] : labels)
    if (label) label->text = engine::ui::ToUpper(currentLang->Get(key));
}

}  // namespace td
