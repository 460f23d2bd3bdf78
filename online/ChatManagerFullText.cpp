#include "online/ChatManagerFullText.h"

#include "engine/ui/text_layout.h"
#include "match_ui/ButtonsManager.h"
#include "online/SparkManager.h"

namespace td {

void ChatManagerFullText::Awake() {
  if (!Claim(this)) engine::Destroy(this);
}

void ChatManagerFullText::OnDestroy() { Release(this); }

void ChatManagerFullText::ShowAliedChat() {
  showingChat = !showingChat;
  if (!inputField) return;
  inputField->gameObject()->SetActive(showingChat);
  if (showingChat)
    inputField->ActivateInputField();
  else
    inputField->DeactivateInputField();
}

void ChatManagerFullText::SendChatMessage() {
  SparkManager* spark = SparkManager::Instance();
  const std::string text = inputField ? inputField->text() : std::string();
  const size_t n = engine::ui::Utf8Length(text);
  if (n < 1 || n > 80 || !spark || !spark->SendChatCustom(text)) {
    if (ButtonsManager* buttons = ButtonsManager::Instance()) buttons->PlayError();
    return;
  }
  inputField->SetText("");
  if (sendBt) {
    sendBt->interactable = false;
    StartRoutine(UnlockSend(spark->timeMessage), "UnlockSend");
  }
}

engine::Routine ChatManagerFullText::UnlockSend(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  if (sendBt) sendBt->interactable = true;
}

}  // namespace td
