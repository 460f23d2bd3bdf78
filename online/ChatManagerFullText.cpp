/*
 * Connects the typed chat's buttons and the backend client's text callback to one shared chat
 * object. Start does the wiring; from then on a press opens, closes or sends, and an incoming text
 * runs a ChatBubble routine. The showingChat flag decides what the open button does, and Close is
 * the one way back to the closed state, for a sent text as well as a refused one.
 */
#include "online/ChatManagerFullText.h"

#include "core/ResourcesManager.h"
#include "engine/ui/event_system.h"
#include "match_ui/ButtonsManager.h"
#include "online/ChatBubble.h"
#include "online/SparkManager.h"
#include "kit/WireFrame.h"

namespace td {

namespace {

// An empty sprite reference leaves the button's present picture in place.
void SetPicture(engine::ui::Button* b, const SpriteRef& sprite) {
  if (!b || sprite.empty()) return;
  if (auto* img = b->GetComponent<engine::ui::Image>()) img->SetSprite(sprite);
}

}  // namespace

void ChatManagerFullText::Awake() {
  // An instance that cannot claim the singleton removes itself, so one chat answers the callbacks.
  if (!Claim(this)) engine::Destroy(this);
}

void ChatManagerFullText::OnDestroy() { Release(this); }

void ChatManagerFullText::Start() {
  engine::Ref<ChatManagerFullText> self(this);
  // The listener tests its reference before each use, since the button may outlive this object.
  // The click sound follows the action.
  const auto wire = [self](engine::ui::Button* b, void (ChatManagerFullText::*action)()) {
    if (!b) return;
    b->onClick.AddListener([self, action] {
      if (!self) return;
      ((*self).*action)();
      if (ButtonsManager* buttons = ButtonsManager::Instance()) buttons->PlayClick();
    });
  };
  wire(openChatBt, &ChatManagerFullText::ShowAliedChat);
  wire(sendBt, &ChatManagerFullText::SendChatMessage);
  if (SparkManager* spark = SparkManager::InstanceIfAny())
    spark->screens.ShowEnemyText = [self](const std::string& text) {
      if (self) self->ShowEnemyText(text);
    };
}

void ChatManagerFullText::ShowEnemyText(const std::string& message) {
  if (chatEnemyText) chatEnemyText->text = message;
  StartRoutine(ChatBubble(chatEnemyCanvas, chatEnemyImage, chatEnemyText, ChatInterval()), "EnemyText");
}

void ChatManagerFullText::ShowAliedChat() {
  // The same button opens and closes, so a press while open ends here.
  if (showingChat) return Close();
  if (chatAliedCanvas) chatAliedCanvas->SetActive(true);
  if (sendBt) sendBt->gameObject()->SetActive(true);
  if (ResourcesManager* r = ResourcesManager::Instance()) SetPicture(openChatBt, r->assets.cancelSprite);
  showingChat = true;
  if (aliedChatField) {
    aliedChatField->SetText("");
    engine::ui::Focus(aliedChatField);
  }
}

void ChatManagerFullText::Close() {
  if (chatAliedCanvas) chatAliedCanvas->SetActive(false);
  if (sendBt) sendBt->gameObject()->SetActive(false);
  if (ResourcesManager* r = ResourcesManager::Instance()) SetPicture(openChatBt, r->assets.chatSprite);
  showingChat = false;
  if (aliedChatField) aliedChatField->DeactivateInputField();
}

void ChatManagerFullText::SendChatMessage() {
  const std::string text = aliedChatField ? aliedChatField->text() : std::string();
  // Counted in UTF-16 units, not bytes or visible characters: an emoji outside the basic plane
  // counts as two, so 40 of them fill the limit of 80.
  const long units = kit::Utf16Length(text);
  if (units < 1 || units > kMaxUnits) {
    Close();
    if (ButtonsManager* buttons = ButtonsManager::Instance()) buttons->PlayError();
    return;
  }
  // Without a backend client nothing is sent, but the panel still closes and the button still
  // rests.
  if (SparkManager* spark = SparkManager::InstanceIfAny()) spark->SendChatCustom(text);
  Close();
  // Close has hidden the button, but the lock is a separate flag: a panel reopened within the
  // interval shows the button still disabled until UnlockSend runs.
  if (sendBt) {
    sendBt->interactable = false;
    StartRoutine(UnlockSend(ChatInterval()), "UnlockSend");
  }
}

engine::Routine ChatManagerFullText::UnlockSend(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  if (sendBt) sendBt->interactable = true;
}

}  // namespace td
