#pragma once
// The in-match preset chat: a choice panel of five phrases or five emoji
// pictures a pack, the opponent's and the player's speech bubbles, and the
// open button that blinks while the opponent's bubble shows.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/behaviour.h"
#include "engine/singleton.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace td {

enum class ChatType { Text = 0, Emoji = 1 };

class TranslateScript;

class ChatManagerPrefab : public engine::Behaviour, public engine::Singleton<ChatManagerPrefab> {
 public:
  // Opponent's bubbles, the player's bubbles, the choice panel.
  engine::GameObject* chatEnemyTextCanvas = nullptr;
  engine::ui::Image* chatEnemyTextImage = nullptr;
  engine::ui::Text* chatEnemyTextText = nullptr;
  engine::GameObject* chatEnemyEmojiCanvas = nullptr;
  engine::ui::Image* chatEnemyEmojiImage = nullptr;
  engine::ui::Image* chatEnemyEmojiText = nullptr;
  engine::GameObject* chatAliedTextCanvas = nullptr;
  engine::ui::Image* chatAliedTextImage = nullptr;
  engine::ui::Text* chatAliedTextText = nullptr;
  engine::GameObject* chatAliedTEmojiCanvas = nullptr;
  engine::ui::Image* chatAliedEmojiImage = nullptr;
  engine::ui::Image* chatAliedEmojiText = nullptr;
  engine::GameObject* chatPrefabCanvas = nullptr;
  engine::ui::Text* countLabel = nullptr;
  engine::ui::Button* openChatBt = nullptr;
  engine::ui::Button* changePackBt = nullptr;
  engine::ui::Button* changeTypeBt = nullptr;
  std::vector<engine::ui::Button*> chatTextButtons;
  std::vector<engine::ui::Text*> chatText;
  std::vector<engine::ui::Button*> chatEmojiButtons;
  std::vector<engine::ui::Image*> chatEmojiImage;

  bool showingChat = false;
  ChatType currentType = ChatType::Text;
  int32_t currentPackText = 0, currentPackEmoji = 0;
  std::array<int32_t, 5> textPack{}, spritePack{};
  int32_t packID = 0;
  int32_t totalPackText = 6, totalPackEmoji = 3;
  // True while the opponent's bubble shows (the open button blinks).
  bool pisca = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // Blinks the open button while `pisca` holds.
  void Update() override;

  void ShowEnemyChat(ChatType type, int32_t id);
  void ShowAliedChat(ChatType type, int32_t id);
  void ShowPrefab();
  void ChangeType();
  void ChangePack();
  void SendTextMessage();

 private:
  void NextPack(ChatType type);
  void ApplyType(ChatType type);
  // The opponent's (`enemy`) or the player's bubble of that type.
  void ShowBubble(ChatType type, int32_t id, bool enemy);
  std::function<void()> BubbleHidden(bool enemy);
  engine::Routine UnlockOpen(float seconds);
  const TranslateScript* currentLang_ = nullptr;
};

}  // namespace td
