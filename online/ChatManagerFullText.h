#pragma once
// The in-match typed chat: the player's input panel with its text field and
// send button (a text of 1 to 80 UTF-16 units goes to the opponent, then the
// send button rests for the chat interval), and the opponent's text bubble.
#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace td {

class ChatManagerFullText : public engine::Behaviour, public engine::Singleton<ChatManagerFullText> {
 public:
  static constexpr long kMaxUnits = 80;

  engine::GameObject* chatEnemyCanvas = nullptr;  // the opponent's bubble
  engine::ui::Image* chatEnemyImage = nullptr;
  engine::ui::Text* chatEnemyText = nullptr;
  engine::GameObject* chatAliedCanvas = nullptr;  // the player's input panel
  engine::ui::InputField* aliedChatField = nullptr;
  engine::ui::Button* sendBt = nullptr;
  engine::ui::Button* openChatBt = nullptr;  // shows the chat picture, or the cancel picture while open
  bool showingChat = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ShowEnemyText(const std::string& message);
  // Opens the input (emptied, selected and focused) or closes it.
  void ShowAliedChat();
  // Sends the typed text and closes the input; an empty or too long text is
  // refused with the error sound. Within the chat interval nothing goes out
  // and nothing sounds.
  void SendChatMessage();

 private:
  void Close();
  engine::Routine UnlockSend(float seconds);
};

}  // namespace td
