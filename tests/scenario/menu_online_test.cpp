// The online button against a reachable backend (the loopback kit): sign-in,
// retried every second, then the quick search with the searching box and its
// play-with-bot buttons; the wait button cancels. Set TD_SCENE_SHOTS to a
// folder to keep a picture of the searching box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "kit/OpTable.h"
#include "online/SparkManager.h"
#include "kit/LoopbackKit.h"
#include "tests/scenario/menu_support.h"

using td::testing::MenuGame;

namespace {

TEST(MenuOnline, TheQuickMatchSignsInThenSearchesAndTheSearchingBoxOffersBots) {
  td::kit::LoopbackHub hub;
  auto kit = std::make_shared<td::kit::LoopbackKit>(hub, "alice");
  MenuGame g;
  ASSERT_TRUE(g.Open());
  td::SparkManager::Instance()->SetKit(kit);
  ASSERT_TRUE(g.Click({"onlineBt"}));
  ASSERT_EQ(g.Run("wait 2.5"), 0);
  EXPECT_TRUE(kit->authenticated());
  EXPECT_EQ(g.State(), "Online_SearchingBox");
  EXPECT_EQ(g.Dump()["app"]["gameState"], "FindingMatch");
  EXPECT_TRUE(g.HasPanel("searchingBox"));
  bool searched = false;
  for (const auto& e : hub.events) searched |= e.eventKey == "Match_FindRoomGeneral";
  EXPECT_TRUE(searched);
  for (const char* l : {"Searching", "Cancel", "Easy", "Insane"}) EXPECT_TRUE(g.HasLabel(l)) << l << g.Menu()["labels"];
  if (const char* dir = std::getenv("TD_SCENE_SHOTS")) g.Run(std::string("screenshot ") + dir + "/menu_searching.png");
  // The wait button cancels back to the main menu at once.
  ASSERT_TRUE(g.Click({"waitingBt"}));
  EXPECT_EQ(g.State(), "MainMenu");
  EXPECT_EQ(g.Dump()["app"]["gameState"], "Menu");
  // A bot button in the searching box starts a bot match's tower choice.
  ASSERT_TRUE(g.Click({"onlineBt"}));
  ASSERT_EQ(g.Run("frames 3"), 0);
  ASSERT_TRUE(g.Click({"BotBt_Normal"}));
  EXPECT_EQ(g.State(), "Online_Tower");
  EXPECT_EQ(g.Dump()["room"]["fakePlayer"], true);
  EXPECT_EQ(g.Dump()["room"]["roomLevel"], 1);
}

TEST(MenuOnline, TheOnlineTowerChoiceCountsDownToZeroAndLeavesWhenTheMatchNeverStarts) {
  td::kit::LoopbackHub hub;
  auto alice = std::make_shared<td::kit::LoopbackKit>(hub, "alice");
  auto bob = std::make_shared<td::kit::LoopbackKit>(hub, "bob");
  MenuGame g;
  g.Pref("userId", "str:alice");
  ASSERT_TRUE(g.Open());
  td::SparkManager::Instance()->SetKit(alice);
  const std::string match = hub.MakeMatch({alice.get(), bob.get()}, {{"room_id", 3}}, "SC");
  bob->StartRealtimeSession({"", 0, "", match}, {});
  for (int i = 0; i < 4; ++i) {
    bob->Pump();
    ASSERT_EQ(g.Run("frames 1"), 0);
  }
  ASSERT_EQ(g.Dump()["app"]["gameState"], "MatchFoundWaitEnemy");
  // The server names the map: the tower choice opens with its clock.
  hub.SendFromServer(match, 1, td::op::SessionConnect, td::kit::RTData().SetInt(1, 2));
  ASSERT_EQ(g.Run("frames 2"), 0);
  EXPECT_EQ(g.State(), "Online_Tower");
  EXPECT_EQ(g.Dump()["app"]["gameState"], "PreMatch");
  EXPECT_TRUE(g.HasLabel("30"));
  EXPECT_TRUE(g.HasLabel("bob")) << g.Menu()["labels"];
  ASSERT_EQ(g.Run("wait 10"), 0);
  EXPECT_TRUE(g.HasLabel("20"));
  ASSERT_EQ(g.Run("wait 21"), 0);
  EXPECT_TRUE(g.HasLabel("0"));
  EXPECT_EQ(g.State(), "Online_Tower");
  EXPECT_EQ(g.Dump()["room"]["towers"].size(), 0u) << "online, nothing is chosen for the player";
  // Six seconds later, still not started: back to the main menu.
  ASSERT_EQ(g.Run("wait 6.5"), 0);
  EXPECT_EQ(g.State(), "MainMenu");
  EXPECT_EQ(g.Dump()["app"]["gameState"], "Menu");
}

}  // namespace
