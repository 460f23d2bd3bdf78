// The desktop keys and the selection through the pointer in a training
// match: a tapped own tower is selected, upgraded and sold from the keyboard;
// the digit keys toggle their build slot; Escape deselects; with a creep
// selected the tower keys do nothing; on handheld devices no key but the back
// key acts.
#include <gtest/gtest.h>

#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "engine/time.h"
#include "tests/scenario/input_fixture.h"

using td::testing::InputMatch;

namespace {

constexpr float kCellX = 3, kCellY = -2;

td::TowerData* BuildByPointer(InputMatch& m, float x, float y) {
  m.Run("tap " + m.Slot(0) + "\nwait 0.3\ntap " + m.Cell(x, y) + "\nwait 0.3");
  return m.TowerAt(x, y);
}

TEST(InputKeys, TappedTowerIsUpgradedAndSoldFromTheKeyboard) {
  InputMatch m(5, 2);  // Sandbox: gold for upgrades
  ASSERT_TRUE(m.started);
  td::TowerData* t = BuildByPointer(m, kCellX, kCellY);
  ASSERT_NE(t, nullptr);
  engine::Ref<td::TowerData> tower(t);
  m.Run("tap " + m.Cell(kCellX, kCellY) + "\nwait 0.1");
  EXPECT_EQ(m.State()["selected"], "Tower");
  EXPECT_EQ(m.select().SelectedTower(), t->gameObject());
  const long long gold = m.match().Gold();
  m.Run("key a\nwait 0.1");
  EXPECT_EQ(t->currentLevelIndex(), 1);
  EXPECT_LT(m.match().Gold(), gold);
  EXPECT_EQ(m.State()["selected"], "Tower") << "an upgraded tower stays selected";
  m.Run("key ,\nwait 0.1");
  EXPECT_EQ(t->currentLevelIndex(), 2);
  const long long before = m.match().Gold();
  m.Run("key backspace\nwait 0.1");
  EXPECT_TRUE(m.match().aliedTowers.empty());
  EXPECT_GT(m.match().Gold(), before) << "the sale refunds";
  EXPECT_EQ(m.State()["selected"], "Nothing");
  EXPECT_FALSE(tower);
}

TEST(InputKeys, DigitTogglesItsSlotAndEscapeDeselects) {
  InputMatch m(5, 2);
  ASSERT_TRUE(m.started);
  m.Run("key 2\nwait 0.1");
  EXPECT_EQ(m.State()["slot"], "Tower1");
  EXPECT_EQ(m.State()["currentTower"], td::MenuGenerator::Instance()->towerSlotManagerPooler.at(1)->towerId);
  m.Run("key 2\nwait 0.1");
  EXPECT_TRUE(m.State()["slot"].is_null()) << "the second press deselects";
  m.Run("key 1\nwait 0.1\nkey 2\nwait 0.1");
  EXPECT_EQ(m.State()["slot"], "Tower1") << "another digit moves the choice";
  m.Run("key escape\nwait 0.1");
  EXPECT_TRUE(m.State()["slot"].is_null());
  EXPECT_FALSE(m.State()["arePlacingTower"]);
  // A digit past the deck's slots does nothing.
  const size_t slots = td::MenuGenerator::Instance()->towerSlotManagerPooler.size();
  if (slots < 6) {
    m.Run("key " + std::to_string(slots + 1) + "\nwait 0.1");
    EXPECT_TRUE(m.State()["slot"].is_null());
  }
  // Escape with a selected tower deselects it.
  ASSERT_NE(BuildByPointer(m, kCellX, kCellY), nullptr);
  m.Run("tap " + m.Cell(kCellX, kCellY) + "\nwait 0.1");
  ASSERT_EQ(m.State()["selected"], "Tower");
  m.Run("key escape\nwait 0.1");
  EXPECT_EQ(m.State()["selected"], "Nothing");
}

TEST(InputKeys, WithACreepSelectedTowerKeysDoNothingAndEscapeKeepsIt) {
  InputMatch m(5, 2);
  ASSERT_TRUE(m.started);
  ASSERT_NE(BuildByPointer(m, kCellX, kCellY), nullptr);
  // Wait for a creep on the road and tap it.
  td::MoveCreep* creep = nullptr;
  for (int i = 0; i < 200 && !creep; ++i) {
    m.Run("frames 3");
    for (td::MoveCreep* c : m.match().enemiesInMap)
      if (c->transform().position().x > 1.5f && c->transform().position().x < 6) creep = c;
  }
  ASSERT_NE(creep, nullptr);
  engine::Time::SetTimeScale(0);  // the creep holds still for the tap
  const engine::Vector3 p = creep->transform().position();
  m.Run("tap " + m.At(p.x, p.y));
  ASSERT_EQ(m.State()["selected"], "Creep");
  EXPECT_TRUE(creep->GetComponent<td::CreepData>()->selected);
  const long long gold = m.match().Gold();
  m.Run("key a\nkey backspace\nkey escape\nframes 1");
  EXPECT_EQ(m.match().aliedTowers.size(), 1u);
  EXPECT_EQ(m.match().aliedTowers.front()->currentLevelIndex(), 0);
  EXPECT_GE(m.match().Gold(), gold);
  EXPECT_EQ(m.State()["selected"], "Creep");
  engine::Time::SetTimeScale(1);
}

TEST(InputKeys, SpyKeyShowsTheOpponentsMapWhereNoPreviewIsMade) {
  InputMatch m(5, 2);
  ASSERT_TRUE(m.started);
  m.Run("key f\nwait 0.1");
  ASSERT_TRUE(td::CameraManager::Instance()->areEnemyCamOn);
  m.Run("tap " + m.Slot(0) + "\nwait 0.3\ntap 700 300\nwait 0.3");
  auto s = m.State();
  EXPECT_TRUE(s["slot"].is_null()) << s.dump();
  EXPECT_TRUE(s["preview"].is_null());
  EXPECT_TRUE(m.match().aliedTowers.empty());
  m.Run("key f\nwait 0.1");
  EXPECT_FALSE(td::CameraManager::Instance()->areEnemyCamOn);
}

TEST(InputKeys, HandheldKeysDoNothingButTheBackKey) {
  InputMatch m(5, 2, false, engine::DeviceType::Handheld);
  ASSERT_TRUE(m.started);
  m.Run("key 1\nwait 0.1");
  EXPECT_TRUE(m.State()["slot"].is_null());
}

}  // namespace
