#pragma once
// The account screens' panels and labels: which panel shows follows the
// menu state (Login_Loading .. Login_Email); entering one sets the buttons by
// the login kind, and entering the account screen fills the statistics.
#include <array>
#include <string>
#include <vector>

#include "core/TextKeys.h"
#include "core/enums.h"
#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "engine/ui/text.h"

namespace td {

class MenuLogin : public engine::Behaviour, public engine::Singleton<MenuLogin> {
 public:
  engine::GameObject *manageAccountCanvas = nullptr, *errorCanvas = nullptr, *setEmailBox = nullptr,
                     *changeNameCanvas = nullptr, *changePasswordCanvas = nullptr, *linkUserCanvas = nullptr,
                     *loadingCanvas = nullptr, *backPanel = nullptr;
  engine::ui::Text *descriptionError = nullptr, *loadingText = nullptr, *connectedText = nullptr;
  // The four statistics boxes, each with the child texts "Wins", "Matches"
  // and "Percentage": maze competitive, maze casual, path competitive, path casual.
  engine::GameObject *mazeCompetitiveScore = nullptr, *mazeCasualScore = nullptr, *pathCompetitiveScore = nullptr,
                     *pathCasualScore = nullptr;
  // Translated labels: the text, its key and whether it is upper-cased.
  struct Label {
    engine::ui::Text* text;
    TextKey key;
    bool upper;
  };
  std::vector<Label> labels;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Translate();
  void UpdatePlayerStatistics();
  void CheckButtonsLogin();
  void HideBoxes();

  // "33%": wins × 100 / matches in single precision, halves to even; "0%" when either is 0.
  static std::string Percentage(int32_t wins, int32_t matches);

 private:
  void ShowFor(MenuState state);
  MenuState shown_ = MenuState::MainMenu;
};

}  // namespace td
