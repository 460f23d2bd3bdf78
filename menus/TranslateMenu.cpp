/*
 * Copies the current language's texts into whichever labels are set, so a menu that has only some
 * of them can still be translated.
 */
#include "menus/TranslateMenu.h"

#include "core/ResourcesManager.h"
#include "engine/ui/text_layout.h"

namespace td {

void TranslateMenu::Translate() {
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  // Looked up afresh on each call; with no manager or no language the labels keep the text they
  // had.
  currentLang = res ? res->currentLang : nullptr;
  if (!currentLang) return;
  const TranslateScript& t = *currentLang;
  auto set = [](Text* label, const std::string& s) {
    if (label) label->text = engine::ui::ToUpper(s);
  };
  set(continueSettings, t[TextKey::continue_]);
  set(music, t[TextKey::music]);
  set(effect, t[TextKey::effects]);
  set(language, t[TextKey::language]);
  set(about, t[TextKey::about]);
  set(exit, t[TextKey::exit]);
  // Bypasses set, which would upper-case both joined lines.
  if (your_game_is_out) your_game_is_out->text = t[TextKey::your_game_is_out] + "\n" + t[TextKey::please_update_your];
  set(update, t[TextKey::update]);
  set(casual, t[TextKey::casual]);
  set(competitive, t[TextKey::competitive]);
  set(offline, "OFFLINE");
  set(report_bug, t[TextKey::report_bug]);
  set(back, t[TextKey::return_]);
  set(learn, t[TextKey::learn]);
  set(settings, t[TextKey::settings]);
  set(tutorial, t[TextKey::tutorial]);
  set(training, t[TextKey::training]);
  set(challenge, t[TextKey::challenge]);
  set(friends, t[TextKey::friends]);
  set(shop, t[TextKey::store]);
  set(rate, t[TextKey::rate]);
  set(share, t[TextKey::share]);
  // These labels get the same null check and upper-casing as the fixed ones.
  for (auto& [label, key] : others) set(label, t[key]);
}

}  // namespace td
