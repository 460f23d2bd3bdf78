// The overlay screens against a real td-server: a player found by city on
// the search page gets a friend request with a message, accepts it on
// another install, and shows on the friends page as online; the ladder page
// ranks both by their competitive ratings. Set TD_SCENE_SHOTS to a folder to
// keep pictures of the search, friends and ladder pages.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/PrefsManager.h"
#include "engine/app.h"
#include "engine/gui/gui.h"
#include "menus/GUIScript.h"
#include "online/SparkManager.h"
#include "kit/NetKit.h"
#include "server/SqliteStorage.h"
#include "tests/scenario/menu_support.h"
#include "tests/server/server_fixture.h"
#include "tests/support/server_process.h"

namespace td::testing {
namespace {

namespace gui = engine::gui;

// Runs the game's frames in real time until `done` holds.
template <class F>
bool Until(MenuGame& g, F done, double seconds = 15) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (g.Run("frames 1") != 0) return false;
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

const gui::Element* Drawn(const std::string& text) {
  for (const gui::Element& e : gui::LastFrame())
    if (e.text == text) return &e;
  return nullptr;
}

std::string TapField(int nth) {
  for (const gui::Element& e : gui::LastFrame())
    if (e.kind == gui::Element::Kind::TextField && --nth == 0)
      return "tap " + std::to_string(static_cast<int>(e.rect.center().x)) + " " +
             std::to_string(static_cast<int>(e.rect.center().y)) + "\nframes 1\n";
  ADD_FAILURE() << "no such text field";
  return "frames 1\n";
}

// Keeps a picture of the screen when TD_SCENE_SHOTS names a folder.
void Shot(MenuGame& g, const std::string& name) {
  if (const char* dir = std::getenv("TD_SCENE_SHOTS")) g.Run("screenshot " + std::string(dir) + "/" + name + ".png");
}

struct Screen {
  int width, height;
  bool handheld;
  const char* suffix;
};

class SocialScreens : public ::testing::TestWithParam<Screen> {
 protected:
  void TearDown() override { engine::Application::SetDeviceType(engine::DeviceType::Desktop); }
};

// At the layout's reference size and on a wide phone.
INSTANTIATE_TEST_SUITE_P(Sizes, SocialScreens,
                         ::testing::Values(Screen{960, 540, false, ""}, Screen{2160, 1080, true, "_handheld"}),
                         [](const auto& info) { return info.param.handheld ? "Handheld" : "Reference"; });

TEST_P(SocialScreens, SearchByCityThenARequestAcceptedElsewhereThenBothOnTheLadder) {
  const Screen screen = GetParam();
  const std::string suffix = screen.suffix;
  if (screen.handheld) engine::Application::SetDeviceType(engine::DeviceType::Handheld);
  ServerProcess server;
  ASSERT_TRUE(server.running());
  Client bob(server, "bob");
  ASSERT_TRUE(bob.WaitAvailable());
  ASSERT_EQ(ErrorText(bob.Device("Bob")), "ok");
  const int64_t bobId = std::stoll(bob.kit.playerId());

  GUIScript::FriendsReset();
  MenuGame g(true, screen.width, screen.height);
  g.Pref("displayName", "str:Ann");
  ASSERT_TRUE(g.Open());
  SparkManager* spark = SparkManager::Instance();
  spark->autoSignIn = true;
  spark->SetKit(std::make_shared<kit::NetKit>(server.KitConfig("ann")));
  ASSERT_TRUE(Until(g, [&] { return spark->Authenticated() && !PrefsManager::Instance()->UserId().empty(); }));
  const int64_t annId = std::stoll(PrefsManager::Instance()->UserId());
  {
    server::SqliteStorage db(server.db());
    db.SetLocation(bobId, "PT", "Porto");
    db.SetLocation(annId, "PT", "Lisboa");
    // Competitive Path ratings with matches played: Bob above Ann.
    db.SetCurrency(bobId, 6, 1700);
    db.SetCounter(bobId, 6, 3);
    db.SetCurrency(annId, 6, 1550);
    db.SetCounter(annId, 6, 3);
  }

  // The friends page, empty; its add-friend button opens the search.
  ASSERT_TRUE(g.Click({"friendBt"}));
  EXPECT_TRUE(g.HasLabel("You don't have friends yet"));
  ASSERT_TRUE(g.Click({"Add_friend"}));
  ASSERT_EQ(g.Run(TapField(2) + "type porto\nframes 1"), 0);
  ASSERT_TRUE(g.Click({"Search"}));
  ASSERT_TRUE(Until(g, [&] { return Drawn("Bob") != nullptr; })) << g.Menu()["labels"];
  EXPECT_NE(Drawn("PT"), nullptr);
  EXPECT_EQ(Drawn("Ann"), nullptr) << "Lisboa is not Porto";
  Shot(g, "overlay_search" + suffix);

  // A request with a message; Bob hears it and accepts on his install.
  ASSERT_TRUE(g.Click({"Add_friend"}));
  ASSERT_EQ(g.Run(TapField(4) + "type rematch?\nframes 1"), 0);
  ASSERT_TRUE(g.Click({"Add"}));
  EXPECT_TRUE(g.HasLabel("Request sent successfully"));
  const kit::ScriptMessage* pushed = nullptr;
  ASSERT_TRUE(Until(g, [&] {
    bob.kit.Pump();
    for (const auto& m : bob.scripts)
      if (m.extCode == "friendRequestMessage") pushed = &m;
    return pushed != nullptr;
  }));
  EXPECT_EQ(pushed->data["message"], "rematch?");
  ASSERT_EQ(ErrorText(bob.Event("Friend_AcceptRequest", {{"request_id", pushed->data["requestId"]}})), "ok");
  ASSERT_TRUE(g.Click({"Ok", "Back"}));
  ASSERT_TRUE(Until(g, [&] { return Drawn("Bob") != nullptr; })) << g.Menu()["labels"];
  const gui::Element* online = Drawn("Yes");
  ASSERT_NE(online, nullptr) << "Bob is online";
  EXPECT_NE(gui::FindButton("Match"), nullptr);
  // An invitation from Bob opens over the list, which stays beneath it.
  spark->matchRequestList.push_back({std::to_string(bobId), "Bob", "path_friend", "g-1"});
  GUIScript::ShowPendingMatches();
  ASSERT_EQ(g.Run("frames 2"), 0);
  EXPECT_NE(Drawn("Play with Bob"), nullptr);
  EXPECT_NE(Drawn("Yes"), nullptr);
  Shot(g, "overlay_friends" + suffix);
  ASSERT_TRUE(g.Click({"Decline"}));
  EXPECT_EQ(Drawn("Play with Bob"), nullptr);

  // The ladder: both players of the Path board, Bob first.
  ASSERT_TRUE(g.Click({"Back"}));
  ASSERT_TRUE(g.Click({"ladderBt"}));
  EXPECT_TRUE(g.HasLabel("Leaderboard Global Path Competitive"));
  ASSERT_TRUE(Until(g, [&] { return Drawn("Ann") && Drawn("Bob"); })) << g.Menu()["labels"];
  EXPECT_LT(Drawn("Bob")->rect.y, Drawn("Ann")->rect.y);
  EXPECT_NE(Drawn("1700"), nullptr);
  EXPECT_NE(Drawn("1550"), nullptr);
  Shot(g, "overlay_ladder" + suffix);
  ASSERT_TRUE(g.Click({"Back"}));
  EXPECT_EQ(g.State(), "MainMenu");
}

}  // namespace
}  // namespace td::testing
