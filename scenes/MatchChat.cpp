/*
 * Builds the chat layer of a match, with free text on one side and ready-made lines and emoji on
 * the other. BuildMatchChat fills in missing picture paths, adds a nested canvas under the
 * UIManager's canvas0, then lets BuildFullText and BuildPresets each create a manager component
 * and store its widgets in it. The widgets hang from the shared layer and not from the manager
 * objects, so switching a manager object off does not hide them. Message bubbles start hidden.
 */
#include "scenes/MatchChat.h"

#include <string>

#include "core/ResourcesManager.h"
#include "core/TextKeys.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "match/LayoutParts.h"
#include "match_ui/UIManager.h"
#include "online/ChatManagerFullText.h"
#include "online/ChatManagerPrefab.h"

namespace td::scenes {
namespace {

using engine::GameObject;
using engine::Vector2;
using layout::Label;
using layout::MakeButton;
using layout::Picture;
namespace ui = engine::ui;

// Offsets from this corner go right with positive x and down with negative y; from the bottom-left
// corner, positive y goes up.
constexpr Vector2 kTopLeft{0, 1};
constexpr Vector2 kBottomLeft{0, 0};
constexpr int kEmojiCount = 16;

// The chat's pictures where the content left them unset.
void FillChatPictures(ResourcesManager& r) {
  SharedAssets::Default(r.assets.chatSprite, "Sprites/UI/chat");
  SharedAssets::Default(r.assets.cancelSprite, "Sprites/UI/cancel");
  // Tested as a whole: a list with even one entry is kept as it is. When filled here, index 0
  // holds picture 1 and index 15 picture 16.
  if (r.chatEmojiSprite.empty())
    for (int i = 1; i <= kEmojiCount; ++i) r.chatEmojiSprite.push_back("Sprites/Emoji/" + std::to_string(i));
}

// Either text or picture is set and the other stays null, depending on how MakeBubble was called.
// The canvas is the background's own object, so activating it shows the entire bubble.
struct Bubble {
  GameObject* canvas;
  ui::Image* background;
  ui::Text* text;
  ui::Image* picture;
};

// A hidden bubble: a background with a line of text, or with a picture.
Bubble MakeBubble(const std::string& name, engine::Transform* parent, Vector2 pos, bool picture) {
  const Vector2 size = picture ? Vector2{64, 64} : Vector2{280, 36};
  ui::Image* bg = Picture(name, parent, kTopLeft, pos, size, nullptr);
  Bubble b{bg->gameObject(), bg, nullptr, nullptr};
  if (picture) {
    b.picture = Picture(name + "Picture", &bg->transform(), {0.5f, 0.5f}, {0, 0}, {52, 52}, nullptr);
    b.picture->preserveAspect = true;
  } else {
    // The text box is 268 by 32 in a bubble of 280 by 36, a margin of 6 at the sides and 2 above
    // and below.
    b.text = Label(name + "Text", &bg->transform(), {0.5f, 0.5f}, {0, 0}, {size.x - 12, size.y - 4}, 14);
  }
  b.canvas->SetActive(false);
  return b;
}

void BuildFullText(GameObject* owner, engine::Transform* root) {
  auto* chat = owner->AddComponent<ChatManagerFullText>();
  chat->openChatBt = MakeButton("chatTextBt", root, kBottomLeft, {42, 78}, {44, 44}, "Sprites/UI/chat");
  ui::Image* panel = Picture("chatInput", root, kBottomLeft, {300, 26}, {280, 34}, "Sprites/UI/panelLight", true);
  auto* field = panel->gameObject()->AddComponent<ui::InputField>();
  // The two counts differ for characters outside the basic plane: 80 such emoji pass this limit
  // but make 160 UTF-16 units.
  field->characterLimit = 80;  // code points; the send checks UTF-16 units
  field->textComponent = Label("chatInputText", &panel->transform(), {0.5f, 0.5f}, {0, 0}, {264, 28}, 14,
                               engine::TextAnchor::MiddleLeft);
  field->textComponent->color = engine::Color::Black();
  chat->aliedChatField = field;
  chat->chatAliedCanvas = panel->gameObject();
  chat->sendBt = MakeButton("chatSendBt", root, kBottomLeft, {484, 26}, {80, 34}, "Sprites/UI/buttonGreen",
                            CurrentText(TextKey::send).c_str(), 14);
  // The send button is a sibling of the input panel and not its child, so the two must be shown
  // and hidden separately.
  chat->chatAliedCanvas->SetActive(false);
  chat->sendBt->gameObject()->SetActive(false);
  // Its place is 40 above the enemy's preset line at -128. Both are 36 high, so they can show
  // together without touching.
  const Bubble enemy = MakeBubble("chatEnemyBubble", root, {560, -88}, false);
  chat->chatEnemyCanvas = enemy.canvas;
  chat->chatEnemyImage = enemy.background;
  chat->chatEnemyText = enemy.text;
}

void BuildPresets(GameObject* owner, engine::Transform* root) {
  auto* chat = owner->AddComponent<ChatManagerPrefab>();
  chat->openChatBt = MakeButton("chatPresetBt", root, kBottomLeft, {110, 78}, {44, 44}, "Sprites/UI/button");
  Picture("chatPresetIcon", &chat->openChatBt->transform(), {0.5f, 0.5f}, {0, 0}, {30, 30}, "Sprites/Emoji/1")
      ->preserveAspect = true;
  ui::Image* panel = Picture("chatPrefabPanel", root, kBottomLeft, {305, 150}, {300, 230}, "Sprites/UI/panel", true);
  chat->chatPrefabCanvas = panel->gameObject();
  engine::Transform* p = &panel->transform();
  const Vector2 mid{0.5f, 0.5f};
  chat->changeTypeBt = MakeButton("chatTypeBt", p, mid, {-100, 88}, {80, 32}, "Sprites/UI/button", "Aa / :)", 13);
  chat->countLabel = Label("chatCount", p, mid, {0, 88}, {80, 32}, 16);
  chat->changePackBt = MakeButton("chatPackBt", p, mid, {100, 88}, {80, 32}, "Sprites/UI/button", ">", 16);
  // Text and emoji choices are added in step, so index k means the same slot in all four lists.
  // The lines run down from y = 46 to -90 and the emoji run across from x = -116 to 116 at y =
  // -10. They overlap, so the panel has room for one kind at a time.
  for (int k = 0; k < 5; ++k) {
    ui::Button* b = MakeButton("chatText_" + std::to_string(k + 1), p, mid, {0, 46.f - 34.f * k}, {270, 30},
                               "Sprites/UI/buttonYellow", "", 13);
    chat->chatTextButtons.push_back(b);
    // Relies on MakeButton having given the button a text child; the stored pointer lets the line
    // be changed later.
    chat->chatText.push_back(b->GetComponentInChildren<ui::Text>());
    ui::Button* e = MakeButton("chatEmoji_" + std::to_string(k + 1), p, mid, {-116.f + 58.f * k, -10}, {52, 52},
                               "Sprites/UI/button");
    // Starts without a sprite, since the slot's emoji depends on the pack being shown.
    ui::Image* pic = Picture("Picture", &e->transform(), mid, {0, 0}, {40, 40}, nullptr);
    pic->preserveAspect = true;
    chat->chatEmojiButtons.push_back(e);
    chat->chatEmojiImage.push_back(pic);
  }
  const Bubble enemyText = MakeBubble("chatEnemyTextBubble", root, {560, -128}, false);
  const Bubble enemyEmoji = MakeBubble("chatEnemyEmojiBubble", root, {740, -300}, true);
  const Bubble ownText = MakeBubble("chatOwnTextBubble", root, {350, -88}, false);
  const Bubble ownEmoji = MakeBubble("chatOwnEmojiBubble", root, {190, -300}, true);
  chat->chatEnemyTextCanvas = enemyText.canvas;
  chat->chatEnemyTextImage = enemyText.background;
  chat->chatEnemyTextText = enemyText.text;
  chat->chatEnemyEmojiCanvas = enemyEmoji.canvas;
  chat->chatEnemyEmojiImage = enemyEmoji.background;
  // Despite its name this holds the picture, as an emoji bubble has no text.
  chat->chatEnemyEmojiText = enemyEmoji.picture;
  chat->chatAliedTextCanvas = ownText.canvas;
  chat->chatAliedTextImage = ownText.background;
  chat->chatAliedTextText = ownText.text;
  chat->chatAliedTEmojiCanvas = ownEmoji.canvas;
  chat->chatAliedEmojiImage = ownEmoji.background;
  chat->chatAliedEmojiText = ownEmoji.picture;
}

}  // namespace

// Builds nothing without a UIManager or its canvas0. A missing ResourcesManager only skips the
// default pictures; the widgets are still made.
void BuildMatchChat(engine::Scene& s, UIManager* uim) {
  if (!uim || !uim->canvas0) return;
  if (ResourcesManager* r = ResourcesManager::Instance()) FillChatPictures(*r);
  // Its own layer, above the item panels, so that the bubbles and the
  // choice panel are never hidden.
  GameObject* layer = s.CreateObject("ChatCanvas", &uim->canvas0->transform());
  // Filling the parent makes the layer's corners those of canvas0, which the corner anchors used
  // below depend on.
  layer->AddComponent<ui::RectTransform>()->StretchToParent();
  auto* canvas = layer->AddComponent<ui::Canvas>();
  canvas->overrideSorting = true;
  // Taken relative to the parent, so the chat stays 2 above whatever order canvas0 has: 10 there
  // gives 12 here. canvas0 must itself carry a Canvas, and its order must be final by now, because
  // it is read once.
  canvas->sortingOrder = uim->canvas0->GetComponent<ui::Canvas>()->sortingOrder + 2;
  engine::Transform* root = &layer->transform();
  BuildFullText(s.CreateObject("ChatManagerFullText", root), root);
  BuildPresets(s.CreateObject("ChatManagerPrefab", root), root);
}

}  // namespace td::scenes
