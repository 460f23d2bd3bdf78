/*
 * Builds the language grid once, then on each frame derives the visible overlay page from the
 * static currentUi, so opening a page only takes setting that value. Choosing a language stores
 * it, switches the resources, refreshes the texts of the other menu components and then leaves the
 * page through the menu controller. The return buttons leave through the same controller, after
 * its back sound.
 */
#include "menus/MenuOverlay.h"

#include "core/PrefsManager.h"
#include "core/ResourcesManager.h"
#include "match/LayoutParts.h"
#include "menus/LabelManager.h"
#include "menus/MenuBoxes.h"
#include "menus/MenuManager.h"
#include "menus/TranslateMenu.h"

namespace td {

namespace {

MenuManager* Menu() { return MenuManager::InstanceIfAny(); }

void Back() {
  if (MenuManager* m = Menu()) {
    m->PlayPrevius();
    m->PreviusState();
  }
}

}  // namespace

void MenuOverlay::Start() {
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  if (languageGrid && res && !built_) {
    built_ = true;
    for (size_t i = 0; i < res->langList.size(); ++i) {
      const auto& lang = res->langList[i];
      // A null entry leaves its cell empty, because positions come from the index and not from a
      // running count.
      if (!lang) continue;
      // Cells fill left to right in three columns, 195 apart, with rows 80 apart. Index 4 is
      // column 1, row 1: x = 10 + 195 + 90 = 295 and y = -80 - 36 = -116.
      const float x = 10 + 195.0f * static_cast<float>(i % 3) + 90;
      const float y = -(80.0f * static_cast<float>(i / 3)) - 36;
      engine::ui::Button* bt = layout::MakeButton("Lang_" + lang->Name, languageGrid, {0, 1}, {x, y}, {180, 73},
                                                  "Sprites/UI/button", lang->languageTrans.c_str(), 18);
      engine::Ref<MenuOverlay> self(this);
      bt->onClick.AddListener([self, i] {
        if (self) self->ChooseLanguage(i);
      });
    }
  }
  if (languageReturnBt) languageReturnBt->onClick.AddListener(Back);
  for (engine::ui::Button* bt : otherReturnBts)
    if (bt) bt->onClick.AddListener(Back);
}

void MenuOverlay::Update() { ShowPage(); }

void MenuOverlay::ShowPage() {
  if (languagePage) languagePage->SetActive(currentUi == GUIState::Language);
  if (aboutPage) aboutPage->SetActive(currentUi == GUIState::About);
  // None counts as "other" too, so any value without a page of its own shows the placeholder.
  const bool other = currentUi != GUIState::Language && currentUi != GUIState::About;
  if (otherPage) otherPage->SetActive(other);
  if (otherText && other)
    otherText->text = currentUi == GUIState::News ? "No news yet." : "This page needs the game's online service.";
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  // Hidden until a language has been chosen, so this button offers no way around the first choice.
  if (languageReturnBt) languageReturnBt->gameObject()->SetActive(prefs && prefs->LanguageSelected());
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  if (currentLanguageLabel && res && res->currentLang)
    currentLanguageLabel->text = "Current: " + res->currentLang->languageTrans;
}

void MenuOverlay::ChooseLanguage(size_t index) {
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  PrefsManager* prefs = PrefsManager::InstanceIfAny();
  if (!res || !prefs || index >= res->langList.size() || !res->langList[index]) return;
  // The choice is stored before SetLanguage, which is handed no name. The texts are refreshed only
  // after the resources have switched, or they would be filled from the old language.
  prefs->SetLanguage(res->langList[index]->Name);
  prefs->SetLanguageSelected(true);
  res->SetLanguage();
  MenuManager* m = Menu();
  if (m && m->translate) m->translate->Translate();
  if (MenuBoxes* boxes = MenuBoxes::InstanceIfAny()) boxes->ApplyTexts();
  if (LabelManager* labels = LabelManager::InstanceIfAny()) labels->Refresh();
  if (m) {
    m->PreviusState();
    m->CheckTutorial();
  }
}

}  // namespace td
