#pragma once
// The match scene's fixed labels in the current language, upper-cased.
#include "engine/behaviour.h"
#include "engine/ui/text.h"

namespace td {

struct TranslateScript;

class TranslateGame : public engine::Behaviour {
 public:
  // The language last applied.
  const TranslateScript* currentLang = nullptr;

  engine::ui::Text* continueText = nullptr;
  engine::ui::Text* music = nullptr;
  engine::ui::Text* effects = nullptr;
  engine::ui::Text* learn = nullptr;
  engine::ui::Text* restart = nullptr;
  engine::ui::Text* exit = nullptr;
  engine::ui::Text* fixResolution = nullptr;
  engine::ui::Text* sell = nullptr;
  engine::ui::Text* exit2 = nullptr;
  engine::ui::Text* playAgain = nullptr;
  engine::ui::Text* reportPlayer = nullptr;
  engine::ui::Text* addFriend = nullptr;
  engine::ui::Text* playAgain2 = nullptr;
  engine::ui::Text* inventoryBt = nullptr;  // never written

  // Takes the current language and writes every label that is set.
  void Translate();
};

}  // namespace td
