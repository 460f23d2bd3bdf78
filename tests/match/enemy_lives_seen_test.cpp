// The opponent's lives as this client's copy of its board shows them: online
// they go out with the player's own lives, for the server to check the
// opponent's reports against.
#include <gtest/gtest.h>

#include "match/MatchNetHooks.h"
#include "tests/match/panel_fixture.h"

namespace td::panel_test {
namespace {

class EnemyLivesSeen : public PanelFixture {
 protected:
  void TearDown() override {
    MatchNet().sendLifeLost = saved;
    PanelFixture::TearDown();
  }
  std::function<void(int32_t, int32_t)> saved = MatchNet().sendLifeLost;
  std::vector<std::pair<int32_t, int32_t>> sent;
};

TEST_F(EnemyLivesSeen, CreepsAtTheOpponentsRoadEndLowerTheViewAndItGoesOutOnline) {
  MatchNet().sendLifeLost = [this](int32_t life, int32_t seen) { sent.emplace_back(life, seen); };
  match->room->gameNetwork = GameNetwork::Multiplayer;
  match->SetLife(20);
  const int32_t start = match->EnemyLifeSeen();
  match->SeeEnemyLivesLost(3);
  match->SeeEnemyLivesLost(0);  // nothing seen, nothing sent
  match->SetLife(18);
  // Pickups on the opponent's side are not seen, so the view may fall below 0.
  match->SeeEnemyLivesLost(start + 5);
  EXPECT_EQ(match->EnemyLifeSeen(), -8);
  EXPECT_EQ(sent, (std::vector<std::pair<int32_t, int32_t>>{{20, start}, {20, start - 3}, {18, start - 3}, {18, -8}}));
  // Once the match is over nothing goes out.
  match->gameOver = true;
  match->SeeEnemyLivesLost(1);
  EXPECT_EQ(sent.size(), 4u);
}

}  // namespace
}  // namespace td::panel_test
