#pragma once
// The scripted first match: created by the match controller from the match
// interface's tutorial template when the room's game mode is Tutorial. It
// asks for a nickname, shows eight story pages, starts the match against the
// passive bot and walks the player through building, upgrading, equipping an
// item, sending creeps, looking at the opponent's board and opening the help
// panel. Each guided step shows a text and waits for the player's action; the
// actions are detected by gates polled on every fixed step. Every text is
// revealed word by word; the buttons that move between states are locked
// while a reveal runs.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/TextKeys.h"
#include "engine/behaviour.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

namespace td {

struct TranslateScript;

class TutorialPath : public engine::Behaviour {
 public:
  using GameObject = engine::GameObject;
  using Button = engine::ui::Button;
  using Text = engine::ui::Text;

  int32_t currentState = 0;

  // --- story screen ---
  GameObject* historyCanvas = nullptr;
  GameObject* displayNameBox = nullptr;
  std::array<GameObject*, 8> history{};  // history1 ... history8
  Text *nextHistory = nullptr, *previusHistory = nullptr;
  Button *nextBtHistory = nullptr, *previusBtHistory = nullptr, *confirmNameBt = nullptr, *randomNameBt = nullptr;
  engine::ui::InputField* displayNameInput = nullptr;
  Text *historyText = nullptr, *whats_nickname_label = nullptr, *display_name = nullptr;
  Button* exitTutorialBt = nullptr;
  Text *exitTutorialText = nullptr, *confirmText = nullptr, *randomText = nullptr;

  // --- guided screen ---
  GameObject* tutorialCanvas = nullptr;
  std::array<GameObject*, 9> tutorial{};  // tutorial1 ... tutorial9
  GameObject *textAuxCanvas = nullptr, *nextCanvas = nullptr, *profTutorial = nullptr, *falaTutorial = nullptr;
  Text *nextTutorial = nullptr, *skipBtText = nullptr, *textProfTutorial = nullptr, *textAuxTutorial = nullptr;
  engine::ui::Image* profBubble = nullptr;  // the image holding the teacher's text
  Button *nextTutorialBt = nullptr, *skipBt = nullptr;

  bool tutorialStarted = false;
  bool checkTutorial5 = false, checkTutorial61 = false, checkTutorial62 = false, checkTutorial63 = false,
       checkTutorial64 = false, checkTutorial65 = false, checkTutorial71 = false, checkTutorial72 = false,
       checkTutorial81 = false, checkTutorial82 = false, checkTutorial83 = false, checkTutorial91 = false,
       checkTutorial92 = false, checkTutorial93 = false;
  GameObject *seta61 = nullptr, *seta62 = nullptr, *seta63 = nullptr, *seta64 = nullptr, *seta65 = nullptr,
             *seta71 = nullptr, *seta72 = nullptr, *seta81 = nullptr, *seta82 = nullptr, *seta83 = nullptr,
             *seta91 = nullptr, *seta92 = nullptr;
  bool finish = false;
  bool creatingText = false;
  std::string typingSound = "Sounds/typing";
  std::vector<std::string> randomNameList;
  const TranslateScript* currentLang = nullptr;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  void Translate();
  void InitHistory();
  void SetButtons();
  void Next(bool sound);
  void ChangeState();
  void CloseAllHistory();
  void CloseAllTutorial();
  void InitGame();
  void ExitTutorial();
  void PreviusHistory();
  void ConfirmName();
  void SkipTutorial();

  // Text reveal.
  engine::Routine RevealWords(std::string text, Text* element, float time, bool sound);
  engine::Routine RevealCharacters(std::string text, Text* element, float time, bool sound);
  void SetText(const std::string& text, Text* element, bool sound, float time);
  void SetCreatingText();
  void SetTextComplete();
  void LoadNames();
  std::string GetRandomName() const;

 private:
  bool advancePending_ = false;
  bool advanceClick_ = false;
  bool started_ = false;
  const std::string& T(TextKey key) const;
  // A key's text, with "." appended from the guided match on.
  std::string Line(TextKey key) const;
  void Reveal(const std::string& text, Text* element, float time, bool sound);
  void Guided(int panel, bool instruction);
  void Advance(bool click);
  void PlayClick();
  void PlayTyping();
  void CheckGates();
  void PlaceEnemyCamArrows();
};

}  // namespace td
