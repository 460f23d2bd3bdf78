#pragma once
// Fills the menu's fixed button and panel labels from the current language's
// text table, upper-cased (the update box keeps its letter case).
#include <utility>
#include <vector>

#include "core/TranslateScript.h"
#include "engine/behaviour.h"
#include "engine/ui/text.h"

namespace td {

class TranslateMenu : public engine::Behaviour {
 public:
  const TranslateScript* currentLang = nullptr;
  using Text = engine::ui::Text;
  Text *continueSettings = nullptr, *music = nullptr, *effect = nullptr, *language = nullptr, *about = nullptr,
       *exit = nullptr, *your_game_is_out = nullptr, *update = nullptr, *casual = nullptr, *competitive = nullptr,
       *offline = nullptr, *report_bug = nullptr, *back = nullptr, *learn = nullptr, *settings = nullptr,
       *tutorial = nullptr, *training = nullptr, *challenge = nullptr, *friends = nullptr, *shop = nullptr,
       *rate = nullptr, *share = nullptr;
  // Labels that the table above does not name but that show a text of the
  // current language (the main menu's other buttons): text key by label.
  std::vector<std::pair<Text*, TextKey>> others;

  void Translate();
};

}  // namespace td
