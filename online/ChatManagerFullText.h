#pragma once
// The in-match chat input: a text field the player opens and closes, and the
// send button that sends the typed text to the opponent (1 to 80 characters)
// and is locked for the chat interval afterwards.
#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

namespace td {

class ChatManagerFullText : public engine::Behaviour, public engine::Singleton<ChatManagerFullText> {
 public:
  bool showingChat = false;
  engine::ui::InputField* inputField = nullptr;
  engine::ui::Button* sendBt = nullptr;

  void Awake() override;
  void OnDestroy() override;

  // Opens the input (selected and focused) or closes it.
  void ShowAliedChat();
  // Sends the typed text; an empty or too long text, or one inside the chat
  // interval, plays the error sound.
  void SendChatMessage();

 private:
  engine::Routine UnlockSend(float seconds);
};

}  // namespace td
