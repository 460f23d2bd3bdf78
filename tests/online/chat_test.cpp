// The in-match chat: the typed text's length in UTF-16 units, the one chat
// interval shared by every kind of message, the preset packs, the own bubble
// in a match that sends nothing, and the bubbles' timing on match time.
#include <gtest/gtest.h>

#include <memory>

#include "core/ConstantsTD.h"
#include "engine/ui/graphic.h"
#include "online/ChatManagerFullText.h"
#include "online/ChatManagerPrefab.h"
#include "kit/LoopbackKit.h"
#include "tests/core/session_fixture.h"

namespace td {
namespace {

using testing::SessionFixture;

// Drives the typed chat and the preset chat through one shared session. The fixture wires both
// components to bare objects, then runs one frame so that they start with their buttons and lists
// in place. For an online match, messages leave through one loopback kit, cross the hub and are
// recorded by the other peer as op codes; nothing arrives until the kits are pumped. Tests move
// the engine's clock to cross the send interval, the panel's rest and the bubble's lifetime.
class ChatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto object = [](const char* name) { return engine::CreateObject(name); };
    auto button = [&](const char* name) {
      engine::GameObject* go = object(name);
      auto* b = go->AddComponent<engine::ui::Button>();
      b->targetGraphic = go->AddComponent<engine::ui::Image>();
      return b;
    };
    auto text = [&](const char* name) { return object(name)->AddComponent<engine::ui::Text>(); };
    auto image = [&](const char* name) { return object(name)->AddComponent<engine::ui::Image>(); };

    typed = object("FullText")->AddComponent<ChatManagerFullText>();
    typed->chatEnemyCanvas = object("enemyText");
    typed->chatAliedCanvas = object("input");
    typed->aliedChatField = typed->chatAliedCanvas->AddComponent<engine::ui::InputField>();
    typed->sendBt = button("send");
    typed->openChatBt = button("openText");

    presets = object("Presets")->AddComponent<ChatManagerPrefab>();
    presets->chatEnemyEmojiCanvas = object("enemyEmoji");
    presets->chatEnemyEmojiImage = image("enemyEmojiBg");
    presets->chatEnemyEmojiText = image("enemyEmojiPicture");
    presets->chatAliedTextCanvas = object("ownText");
    presets->chatAliedTextText = text("ownTextText");
    presets->chatPrefabCanvas = object("panel");
    presets->countLabel = text("count");
    presets->openChatBt = button("openPresets");
    // Phrases and emojis each get five slots, and a button and its content share an index. The
    // lists must be filled before the first frame, because the packs are written into them at
    // start.
    for (int k = 0; k < 5; ++k) {
      presets->chatTextButtons.push_back(button("phrase"));
      presets->chatText.push_back(text("phraseText"));
      presets->chatEmojiButtons.push_back(button("emoji"));
      presets->chatEmojiImage.push_back(image("emojiPicture"));
    }
    s.eng.RunFrames(1);  // both start
  }

  // An online match against bob (peer 2), who records the ops he is sent.
  void OnlineMatch() {
    PrefsManager::Instance()->SetUserId("alice");
    s.spark()->SetKit(alice);
    const std::string match = hub.MakeMatch({alice.get(), bob.get()}, {{"room_id", 1}}, "SC");
    kit::RTListener l;
    l.onPacket = [this](const kit::RTPacket& p) { bobGot.push_back(p.opCode); };
    bob->StartRealtimeSession({"", 0, "", match}, l);
    // Both sides exchange their session packets before play begins. Those packets also land in the
    // record, so it is emptied at the end and the tests count chat alone.
    Pump();
    Play(1);
    bobGot.clear();
  }
  void Play(int roomId) {
    s.rooms()->SetRoom(roomId, 0);
    s.app()->playing = true;
    s.app()->SetGameState(GameState::Playing);
  }
  void Pump() {
    // Several rounds are needed because a packet handled by one peer may cause an answer that the
    // other sees only on its next turn.
    for (int i = 0; i < 4; ++i) {
      alice->Pump();
      bob->Pump();
    }
  }
  void Type(const std::string& text) {
    typed->ShowAliedChat();
    typed->aliedChatField->SetText(text);
    typed->SendChatMessage();
  }

  // The hub is declared first because both kits are built on it and, being destroyed last, it
  // outlives them.
  kit::LoopbackHub hub;
  SessionFixture s;
  std::shared_ptr<kit::LoopbackKit> alice = std::make_shared<kit::LoopbackKit>(hub, "alice");
  std::shared_ptr<kit::LoopbackKit> bob = std::make_shared<kit::LoopbackKit>(hub, "bob");
  std::vector<int32_t> bobGot;
  ChatManagerFullText* typed = nullptr;
  ChatManagerPrefab* presets = nullptr;
};

TEST_F(ChatTest, ATypedTextOfOneTo80Utf16UnitsIsSent) {
  OnlineMatch();
  std::string faces;
  // Each face is four bytes in UTF-8 but two UTF-16 units, so forty of them make exactly 80 units
  // from 160 bytes. A limit on bytes would refuse them, and one on characters would let the extra
  // letter through.
  for (int i = 0; i < 40; ++i) faces += "\xF0\x9F\x98\x80";  // outside the basic plane: 2 units each
  struct Case {
    const char* name;
    std::string text;
    bool sent;
  };
  const Case cases[] = {{"80 letters", std::string(80, 'a'), true},
                        {"81 letters", std::string(81, 'a'), false},
                        {"40 faces", faces, true},
                        {"40 faces and a letter", faces + "a", false},
                        {"empty", "", false},
                        {"one letter", "a", true}};
  for (const auto& c : cases) {
    // Clearing the time of the last message reopens the interval, so a refused case is refused for
    // its length and not for following the previous one too closely.
    s.spark()->lastTimeMessage = 0;
    bobGot.clear();
    Type(c.text);
    Pump();
    EXPECT_EQ(bobGot.size(), c.sent ? 1u : 0u) << c.name;
    // The input closes whether or not the text went out, so these checks hold for refused texts as
    // well.
    EXPECT_FALSE(typed->showingChat) << c.name;
    EXPECT_FALSE(typed->chatAliedCanvas->activeSelf()) << c.name;
  }
}

TEST_F(ChatTest, APhraseThreeSecondsAfterATypedTextIsDroppedButItsPanelStillRests) {
  OnlineMatch();
  s.eng.RunFor(1);
  Type("hi");
  s.eng.RunFor(3);
  presets->ShowPrefab();
  presets->chatTextButtons[0]->onClick.Invoke();
  Pump();
  // Only the typed text's op 101 has arrived. The dropped phrase shows no own bubble either, yet
  // the press still closes the panel and disables its button.
  EXPECT_EQ(bobGot, std::vector<int32_t>{101});
  EXPECT_FALSE(presets->chatAliedTextCanvas->activeSelf());
  EXPECT_FALSE(presets->chatPrefabCanvas->activeSelf());
  EXPECT_FALSE(presets->openChatBt->interactable);
  // The rest lasts about 6 s from the press: at 5.9 s the button is still disabled, at 6.1 s it
  // works. By then the typed text is over 9 s old, so the shared interval has passed too.
  s.eng.RunFor(5.9);
  EXPECT_FALSE(presets->openChatBt->interactable);
  s.eng.RunFor(0.2);
  EXPECT_TRUE(presets->openChatBt->interactable);
  // Past the interval a phrase goes out and shows in the own bubble.
  presets->ShowPrefab();
  presets->chatTextButtons[2]->onClick.Invoke();
  Pump();
  EXPECT_EQ(bobGot, (std::vector<int32_t>{101, 102}));
  EXPECT_TRUE(presets->chatAliedTextCanvas->activeSelf());
}

TEST_F(ChatTest, PacksWrapRoundAndTheLabelShowsTheShownType) {
  EXPECT_EQ(presets->countLabel->text, "1/3") << "the emoji pack was the last one filled at start";
  // Six steps through six phrase packs end on pack 1 again.
  for (int i = 0; i < 6; ++i) presets->ChangePack();
  EXPECT_EQ(presets->currentPackText, 1);
  EXPECT_EQ(presets->countLabel->text, "1/6");
  EXPECT_EQ(presets->textPack, ConstantsTD::GetPackText(1));
  presets->ChangeType();
  EXPECT_EQ(presets->countLabel->text, "1/3");
  // The emoji packs keep their own number: the step moves them from 1 to 2 of 3.
  presets->ChangePack();
  EXPECT_EQ(presets->countLabel->text, "2/3");
  EXPECT_EQ(presets->spritePack, ConstantsTD::GetPackEmoji(2));
  EXPECT_FALSE(presets->chatTextButtons[0]->gameObject()->activeSelf());
  EXPECT_TRUE(presets->chatEmojiButtons[0]->gameObject()->activeSelf());
}

TEST_F(ChatTest, APhraseInABotMatchShowsTheOwnBubbleAndSendsNothing) {
  Play(8);
  s.eng.RunFor(1);
  EXPECT_TRUE(s.spark()->SendTextMsg(3));
  EXPECT_TRUE(presets->chatAliedTextCanvas->activeSelf());
  EXPECT_EQ(presets->chatAliedTextText->text, ConstantsTD::ReadChatText(*s.res->currentLang, 3));
  // The send call returns true and the bubble appears although the hub received nothing, so its
  // result means accepted and not transmitted.
  EXPECT_TRUE(hub.serverInbox.empty());
  EXPECT_FALSE(s.spark()->SendEmojiMsg(1)) << "one interval for every kind of message";
}

TEST_F(ChatTest, TheOpponentsPictureStaysAbout5Point4sOfMatchTimeAndTheButtonBlinksMeanwhile) {
  presets->ShowEnemyChat(ChatType::Emoji, 2);
  EXPECT_TRUE(presets->pisca);
  s.eng.RunFor(2);
  engine::Time::SetTimeScale(0);  // paused: the bubble waits
  s.eng.RunFor(10);
  EXPECT_TRUE(presets->chatEnemyEmojiCanvas->activeSelf());
  engine::Time::SetTimeScale(1);
  // The ten paused seconds do not count: 2 + 3.25 = 5.25 s of match time leaves the picture up,
  // and another 0.25 s brings it to 5.5 s and past its end.
  s.eng.RunFor(3.25);
  EXPECT_TRUE(presets->chatEnemyEmojiCanvas->activeSelf());
  EXPECT_TRUE(presets->pisca);
  s.eng.RunFor(0.25);
  EXPECT_FALSE(presets->chatEnemyEmojiCanvas->activeSelf());
  EXPECT_FALSE(presets->pisca);
}

}  // namespace
}  // namespace td
