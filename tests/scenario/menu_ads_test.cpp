// Advertising over finished games: the pacing of interstitials on the local
// client, the null client that never shows anything, and the pacing rule's
// cases against a client whose loads the test decides.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "menus/AdManager.h"
#include "tests/scenario/menu_support.h"

using td::testing::MenuGame;

namespace {

// Plays one training match from the main menu and leaves it for the menus.
void PlayAndLeave(MenuGame& g) {
  // These asserts return from this helper only, not from the test that called it, so a failed
  // click is recorded and the caller carries on with its next line. Scene 1 is the menus and scene
  // 2 the match.
  ASSERT_TRUE(g.Click({"trainingBt", "Map_1"}));
  ASSERT_TRUE(g.Click(MenuGame::Towers({1, 2, 3, 4, 5, 6})));
  ASSERT_TRUE(g.Click({"startBt"}));
  ASSERT_EQ(g.Run("wait 3"), 0);
  ASSERT_EQ(g.Scene(), 2);
  ASSERT_EQ(g.Run("click settingsBt\nclick exitBt\nwait 3"), 0);
  ASSERT_EQ(g.Scene(), 1);
}

TEST(MenuAds, InterstitialsArePacedByTheGamesOfThisLaunch) {
  MenuGame g;
  // Starting at 5 makes the first match played here number 6, and four matches end at the 9
  // checked last.
  g.Pref("_totalGames", "5");
  g.Pref("_likeGame", "1");
  g.Pref("_likeGame2", "1");
  ASSERT_TRUE(g.Open());
  // Loads complete a frame after their requests.
  EXPECT_EQ(g.Dump()["ads"]["staticReady"], true);
  const int expectedCard[] = {-1, -1, 1, 1};  // games 6, 7 (counter 0), 8 (1), 9 (2): the static card
  for (int game = 0; game < 4; ++game) {
    SCOPED_TRACE("game " + std::to_string(6 + game));
    PlayAndLeave(g);
    auto ads = g.Dump()["ads"];
    // The counter trails the loop index by one: -1 after the first match, 2 after the fourth. A
    // card value of -1 means that no ad is on screen.
    EXPECT_EQ(ads["currentGame"], game - 1);
    EXPECT_EQ(ads["card"], expectedCard[game]);
    if (expectedCard[game] >= 0) {
      EXPECT_EQ(g.Events().back(), "StaticAd");
      ASSERT_TRUE(g.Click({"AdCloseBt"}));
      EXPECT_EQ(g.Dump()["ads"]["card"], -1);
      EXPECT_EQ(g.Dump()["ads"]["staticReady"], true) << "closed, requested again and loaded";
    }
  }
  EXPECT_EQ(g.Dump()["prefs"]["_totalGames"], 9);
}

TEST(MenuAds, TheNullClientNeverShowsAnAdNorRetriesInALoop) {
  MenuGame g;
  g.Pref("_totalGames", "7");
  g.Pref("_likeGame", "1");
  g.Pref("_likeGame2", "1");
  ASSERT_TRUE(g.Open());
  td::AdManager* ads = td::AdManager::Instance();
  ads->SetClient(std::make_unique<td::NullAdClient>());
  const float requests = ads->requestStatic;
  for (int game = 0; game < 2; ++game) PlayAndLeave(g);
  auto d = g.Dump()["ads"];
  // Two matches bring the counter to 1, a value at which a loaded static ad is shown, so the
  // absent card comes from the client and not from the pacing.
  EXPECT_EQ(d["currentGame"], 1);
  EXPECT_EQ(d["card"], -1);
  EXPECT_EQ(d["staticReady"], false);
  for (const std::string& e : g.Events()) EXPECT_NE(e, "StaticAd");
  // One request per attempt, none per frame.
  EXPECT_LE(ads->requestStatic - requests, 4.0f);
  ASSERT_TRUE(g.Click({"botBt"}));
  EXPECT_FALSE(g.Dump()["ads"]["bannerShown"]) << "the list shows no banner that never loaded";
}

TEST(MenuAds, TheRewardedVideoPaysItsRewardWhenItsCardCloses) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  td::AdManager* ads = td::AdManager::Instance();
  ASSERT_TRUE(ads->rewardReady);
  EXPECT_TRUE(ads->ShowRewardedFunction());
  ASSERT_EQ(g.Run("frames 1"), 0);
  EXPECT_EQ(g.Dump()["ads"]["card"], static_cast<int>(td::AdPlacement::Rewarded));
  EXPECT_EQ(g.Events().back(), "RewardedAd");
  // The card from the first call is still open, so a second call has to be turned down; the reward
  // is looked at only after the close.
  EXPECT_FALSE(ads->ShowRewardedFunction()) << "used up until it loads again";
  ASSERT_TRUE(g.Click({"AdCloseBt"}));
  EXPECT_EQ(ads->reward, 10);
  EXPECT_TRUE(ads->rewardReady) << "requested again on close, loaded a frame later";
}

// A client that loads what the test says and records what it shows.
class ScriptedClient : public td::AdClient {
 public:
  std::set<td::AdPlacement> loaded;
  std::vector<td::AdPlacement> shown;
  void Request(td::AdPlacement) override {}
  bool IsLoaded(td::AdPlacement p) const override { return loaded.count(p) > 0; }
  void Show(td::AdPlacement p) override {
    shown.push_back(p);
    // A show uses up its load and Request does nothing, so a placement can be shown once per case
    // unless the test inserts it again.
    loaded.erase(p);
  }
  void HideBanner() override {}
  void Update() override {}
};

TEST(MenuAds, ThePacingRuleByCounterAndLoadedPlacements) {
  MenuGame g;
  ASSERT_TRUE(g.Open());
  td::AdManager* ads = td::AdManager::Instance();
  using P = td::AdPlacement;
  // The result is false in every row, even where an ad was shown, so the shown list is what tells
  // those rows apart. At 7 a loaded video wins over the static ad and sets the counter back to 0;
  // with only the static ad loaded the counter stays at 7.
  struct Case {
    int counter;
    bool video, stat;
    std::vector<P> shown;
    bool result;
    int counterAfter;
  } cases[] = {
      {-1, true, true, {}, false, -1},
      {0, true, true, {}, false, 0},
      {1, false, true, {P::Static}, false, 1},
      {3, false, true, {P::Static}, false, 3},  // the second attempt finds nothing loaded
      {7, true, true, {P::SkipVideo}, false, 0},
      {7, false, true, {P::Static}, false, 7},
      {7, false, false, {}, false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("counter " + std::to_string(c.counter));
    auto client = std::make_unique<ScriptedClient>();
    // The client is handed over to the manager, so this pointer is kept to reach it afterwards. It
    // is meant only for this case, as the next one swaps in another client.
    ScriptedClient* raw = client.get();
    ads->SetClient(std::move(client));
    if (c.video) {
      raw->loaded.insert(P::SkipVideo);
      ads->skipVideoReady = true;
    }
    if (c.stat) {
      raw->loaded.insert(P::Static);
      ads->staticReady = true;
    }
    ads->currentGame = c.counter;
    EXPECT_EQ(ads->CheckForAds(), c.result);
    EXPECT_EQ(raw->shown, c.shown);
    EXPECT_EQ(ads->currentGame, c.counterAfter);
  }
}

}  // namespace
