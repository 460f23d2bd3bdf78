/*
 * Lets the player pick preset phrases or emoji by id and shows both sides' choices as speech
 * bubbles. Start loads the first pack of each type and wires the buttons; a choice press stores
 * its id in packID, and SendTextMessage sends that id as the current type, closes the panel and
 * rests the open button. Incoming ids arrive through SparkManager's screen callback and become
 * ChatBubble routines. The pisca flag joins the two ends of an opponent's bubble: it is raised
 * when the bubble starts and dropped by the bubble's closing callback.
 */
#include "online/ChatManagerPrefab.h"

#include "core/ConstantsTD.h"
#include "core/ResourcesManager.h"
#include "engine/object.h"
#include "engine/time.h"
#include "match_ui/ButtonsManager.h"
#include "online/ChatBubble.h"
#include "online/SparkManager.h"

namespace td {

namespace {

void Click() {
  if (ButtonsManager* b = ButtonsManager::Instance()) b->PlayClick();
}

void Show(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

void ShowAll(const std::vector<engine::ui::Button*>& buttons, bool on) {
  for (auto* b : buttons)
    if (b) b->gameObject()->SetActive(on);
}

// The client's message interval, or 6 seconds when there is no client. It sets both the bubble's
// length and the open button's rest.
float Interval() {
  SparkManager* spark = SparkManager::InstanceIfAny();
  return spark ? spark->timeMessage : 6.f;
}

}  // namespace

void ChatManagerPrefab::Awake() {
  if (!Claim(this)) engine::Destroy(this);
}

void ChatManagerPrefab::OnDestroy() { Release(this); }

void ChatManagerPrefab::Start() {
  // Must come before the NextPack calls below, which write phrases only when a language is set.
  if (ResourcesManager* r = ResourcesManager::Instance()) currentLang_ = r->currentLang;
  Show(chatPrefabCanvas, false);
  for (auto* o : {chatEnemyTextCanvas, chatEnemyEmojiCanvas, chatAliedTextCanvas, chatAliedTEmojiCanvas}) Show(o, false);
  currentType = ChatType::Text;
  showingChat = false;
  // Zero is the place before the first pack: NextPack steps forward first, so the calls below load
  // pack 1 of each type.
  currentPackText = currentPackEmoji = 0;
  if (countLabel) countLabel->text = "0/0";
  NextPack(ChatType::Text);
  // Both calls write the shared count label, so it ends on the emoji count, \"1/3\" by default,
  // until ApplyType rewrites it when the panel opens.
  NextPack(ChatType::Emoji);
  engine::Ref<ChatManagerPrefab> self(this);
  // Each listener tests its reference before acting, as a button may outlive this object.
  const auto wire = [self](engine::ui::Button* b, auto action) {
    if (!b) return;
    b->onClick.AddListener([self, action] {
      if (!self) return;
      action(*self);
      Click();
    });
  };
  wire(openChatBt, [](ChatManagerPrefab& c) { c.ShowPrefab(); });
  wire(changePackBt, [](ChatManagerPrefab& c) { c.ChangePack(); });
  wire(changeTypeBt, [](ChatManagerPrefab& c) { c.ChangeType(); });
  // Captures the position, not the id, so a press reads whichever pack is loaded at that moment.
  // Buttons beyond the five entries stay unwired.
  for (size_t i = 0; i < chatTextButtons.size() && i < textPack.size(); ++i)
    wire(chatTextButtons[i], [i](ChatManagerPrefab& c) {
      c.packID = c.textPack[i];
      c.SendTextMessage();
    });
  for (size_t i = 0; i < chatEmojiButtons.size() && i < spritePack.size(); ++i)
    wire(chatEmojiButtons[i], [i](ChatManagerPrefab& c) {
      c.packID = c.spritePack[i];
      c.SendTextMessage();
    });
  if (SparkManager* spark = SparkManager::InstanceIfAny())
    spark->screens.ShowEnemyChat = [self](bool emoji, int32_t id) {
      if (self) self->ShowEnemyChat(emoji ? ChatType::Emoji : ChatType::Text, id);
    };
}

void ChatManagerPrefab::Update() {
  if (!openChatBt) return;
  auto* img = openChatBt->GetComponent<engine::ui::Image>();
  if (!img) return;
  // Four blinks a second in match time; steady when not blinking.
  const bool dim = pisca && static_cast<int>(engine::Time::time() * 8) % 2 == 1;
  // The time in eighths of a second picks the phase: 0.2 s gives 1, odd, so dim; 0.3 s gives 2, so
  // full.
  img->color.a = dim ? 0.35f : 1.f;
}

void ChatManagerPrefab::NextPack(ChatType type) {
  const bool text = type == ChatType::Text;
  // A reference, so the stepping below moves the chosen type's own counter and the other type
  // keeps its place.
  int32_t& pack = text ? currentPackText : currentPackEmoji;
  const int32_t total = text ? totalPackText : totalPackEmoji;
  ++pack;
  // Packs count from 1 and wrap: with six text packs, 6 steps to 7 and becomes 1.
  if (pack > total) pack = 1;
  if (pack < 1) pack = total;
  if (text) {
    textPack = ConstantsTD::GetPackText(pack);
    // A pack has five entries; the second bound allows for a panel with fewer labels.
    for (size_t k = 0; k < 5 && k < chatText.size(); ++k)
      if (chatText[k] && currentLang_) chatText[k]->text = ConstantsTD::ReadChatText(*currentLang_, textPack[k]);
  } else {
    spritePack = ConstantsTD::GetPackEmoji(pack);
    ResourcesManager* r = ResourcesManager::Instance();
    for (size_t k = 0; k < 5 && k < chatEmojiImage.size(); ++k)
      if (chatEmojiImage[k] && r) chatEmojiImage[k]->SetSprite(ConstantsTD::ReadChatEmoji(r->chatEmojiSprite, spritePack[k]));
  }
  if (countLabel) countLabel->text = std::to_string(pack) + "/" + std::to_string(total);
}

void ChatManagerPrefab::ApplyType(ChatType type) {
  currentType = type;
  const bool text = type == ChatType::Text;
  ShowAll(chatTextButtons, text);
  ShowAll(chatEmojiButtons, !text);
  // The label is shared by both types, so a change of type must write the other type's place and
  // total.
  if (countLabel)
    countLabel->text = text ? std::to_string(currentPackText) + "/" + std::to_string(totalPackText)
                            : std::to_string(currentPackEmoji) + "/" + std::to_string(totalPackEmoji);
}

void ChatManagerPrefab::ShowPrefab() {
  if (showingChat) {
    Show(chatPrefabCanvas, false);
    showingChat = false;
    return;
  }
  // Applied before the canvas shows, so the buttons and the count already match the current type.
  ApplyType(currentType);
  Show(chatPrefabCanvas, true);
  showingChat = true;
}

void ChatManagerPrefab::ChangeType() { ApplyType(currentType == ChatType::Text ? ChatType::Emoji : ChatType::Text); }

void ChatManagerPrefab::ChangePack() { NextPack(currentType); }

void ChatManagerPrefab::SendTextMessage() {
  // The caller sets packID first. The id alone does not tell a phrase from an emoji; currentType
  // does, and it matches the pressed button because ApplyType shows one type's buttons at a time.
  if (SparkManager* spark = SparkManager::InstanceIfAny()) {
    if (currentType == ChatType::Emoji)
      spark->SendEmojiMsg(packID);
    else
      spark->SendTextMsg(packID);
  }
  Show(chatPrefabCanvas, false);
  showingChat = false;
  // Resting the open button for the interval keeps the panel from being reopened for another
  // message at once.
  if (openChatBt) {
    openChatBt->interactable = false;
    StartRoutine(UnlockOpen(Interval()), "UnlockOpen");
  }
}

engine::Routine ChatManagerPrefab::UnlockOpen(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  if (openChatBt) openChatBt->interactable = true;
}

void ChatManagerPrefab::ShowEnemyChat(ChatType type, int32_t id) {
  // Stays raised until the callback from BubbleHidden runs at the end of the bubble.
  pisca = true;
  ShowBubble(type, id, true);
}

void ChatManagerPrefab::ShowAliedChat(ChatType type, int32_t id) { ShowBubble(type, id, false); }

void ChatManagerPrefab::ShowBubble(ChatType type, int32_t id, bool enemy) {
  // One routine name for each side, shared by its text and emoji bubbles.
  const char* routine = enemy ? "EnemyBubble" : "AliedBubble";
  if (type == ChatType::Text) {
    engine::ui::Text* text = enemy ? chatEnemyTextText : chatAliedTextText;
    if (text && currentLang_) text->text = ConstantsTD::ReadChatText(*currentLang_, id);
    StartRoutine(ChatBubble(enemy ? chatEnemyTextCanvas : chatAliedTextCanvas,
                            enemy ? chatEnemyTextImage : chatAliedTextImage, text, Interval(), BubbleHidden(enemy)),
                 routine);
    return;
  }
  // Despite their names these two are images: they carry the emoji itself, while the ...EmojiImage
  // members are the backgrounds that ChatBubble fades.
  engine::ui::Image* picture = enemy ? chatEnemyEmojiText : chatAliedEmojiText;
  if (picture)
    if (ResourcesManager* r = ResourcesManager::Instance())
      picture->SetSprite(ConstantsTD::ReadChatEmoji(r->chatEmojiSprite, id));
  StartRoutine(ChatBubble(enemy ? chatEnemyEmojiCanvas : chatAliedTEmojiCanvas,
                          enemy ? chatEnemyEmojiImage : chatAliedEmojiImage, nullptr, Interval(), BubbleHidden(enemy)),
               routine);
}

// The opponent's bubble gone, the open button stops blinking.
std::function<void()> ChatManagerPrefab::BubbleHidden(bool enemy) {
  // The player's own bubble gets an empty function, which ChatBubble tests before calling.
  if (!enemy) return {};
  engine::Ref<ChatManagerPrefab> self(this);
  return [self] {
    if (self) self->pisca = false;
  };
}

}  // namespace td
