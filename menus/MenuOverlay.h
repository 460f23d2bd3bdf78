#pragma once
// The overlay pages of the menus' GUI state, drawn on the menu canvas: the
// language grid (the first choice is compulsory), the about page, and a
// placeholder with a way back for the pages that need the backend (friends,
// ladder, bug report, news).
#include <vector>

#include "engine/behaviour.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace td {

enum class GUIState { None, Language, About, News, Friend, Ladder, Bug, Search };

class MenuOverlay : public engine::Behaviour {
 public:
  static inline GUIState currentUi = GUIState::None;

  engine::GameObject* languagePage = nullptr;
  engine::ui::Text* currentLanguageLabel = nullptr;
  engine::ui::Button* languageReturnBt = nullptr;
  engine::Transform* languageGrid = nullptr;
  engine::GameObject* aboutPage = nullptr;
  engine::GameObject* otherPage = nullptr;
  engine::ui::Text* otherText = nullptr;
  std::vector<engine::ui::Button*> otherReturnBts;

  void Start() override;
  void Update() override;

  // The language page's choice of table `index`.
  void ChooseLanguage(size_t index);

 private:
  void ShowPage();
  bool built_ = false;
};

}  // namespace td
