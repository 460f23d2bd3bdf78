// Placing towers in a training match through the pointer and the keys: a
// build slot and a tapped cell, a drag from the slot, the red preview on the
// road, the confirmation step, cancelling, the double press in real time,
// the hold mode, the two affordability rules, and the maze's refusal of a
// footprint that would close the road.
#include <gtest/gtest.h>

#include "battle/PlatformTD.h"
#include "battle/SpawCreep.h"
#include "engine/time.h"
#include "tests/scenario/input_fixture.h"

using td::testing::InputMatch;

namespace {

// Map 1 (room 5): a free cell above the road, and a cell on the road.
constexpr float kFreeX = 3, kFreeY = -2;
constexpr float kRoadX = 4, kRoadY = -5;

TEST(InputPlacement, TapSlotThenTapCellBuildsThereOnDesktopAndHandheld) {
  for (auto device : {engine::DeviceType::Desktop, engine::DeviceType::Handheld}) {
    InputMatch m(5, 0, false, device);
    ASSERT_TRUE(m.started);
    const long long gold = m.match().Gold();
    const int price = td::DragPlaceTower::BuildPrice(m.slot(0).tower->levels.front(), 1);
    m.Run("tap " + m.Slot(0) + "\nwait 0.3");
    EXPECT_EQ(m.State()["slot"], m.SlotName(0));
    EXPECT_EQ(m.State()["currentTower"], m.slot(0).towerId);
    m.Run("tap " + m.Cell(kFreeX, kFreeY) + "\nwait 0.1");
    td::TowerData* t = m.TowerAt(kFreeX, kFreeY);
    ASSERT_NE(t, nullptr) << m.State().dump();
    EXPECT_EQ(t->gameObject()->tag, "Tower");
    EXPECT_EQ(m.match().Gold(), gold - price);
    auto s = m.State();
    EXPECT_TRUE(s["slot"].is_null()) << "placing ends when hold is off";
    EXPECT_FALSE(s["arePlacingTower"]);
    EXPECT_TRUE(s["preview"].is_null());
  }
}

TEST(InputPlacement, DragFromTheSlotCarriesThePreviewToTheReleaseCell) {
  InputMatch m(5);
  ASSERT_TRUE(m.started);
  m.Run("drag " + m.Slot(0) + " " + m.Cell(kFreeX + 2, kFreeY) + " 0.5\nwait 0.1");
  EXPECT_NE(m.TowerAt(kFreeX + 2, kFreeY), nullptr) << m.State().dump();
  EXPECT_EQ(m.match().aliedTowers.size(), 1u);
}

TEST(InputPlacement, PreviewOnTheRoadIsRedAndStaysUntilCancelled) {
  InputMatch m(5);
  ASSERT_TRUE(m.started);
  m.Run("tap " + m.Slot(0) + "\nwait 0.3\ntap " + m.Cell(kRoadX, kRoadY) + "\nwait 0.2");
  auto s = m.State();
  ASSERT_FALSE(s["preview"].is_null()) << s.dump();
  EXPECT_EQ(s["preview"]["cells"]["status0.0"], "red");
  EXPECT_EQ(s["preview"]["position"][0], kRoadX);
  EXPECT_EQ(s["preview"]["position"][1], kRoadY);
  EXPECT_TRUE(m.match().aliedTowers.empty());
  EXPECT_EQ(s["slot"], m.SlotName(0)) << "a refused placement keeps the preview for another try";
  // Moved onto a free cell it turns green; Escape then cancels placing.
  m.Run("tap " + m.Cell(kFreeX, kFreeY) + "\nwait 0.2");
  EXPECT_NE(m.TowerAt(kFreeX, kFreeY), nullptr);
  m.Run("tap " + m.Slot(0) + "\nwait 0.3\ntap " + m.Cell(kRoadX, kRoadY) + "\nwait 0.2\nkey escape\nwait 0.1");
  s = m.State();
  EXPECT_TRUE(s["slot"].is_null());
  EXPECT_TRUE(s["preview"].is_null());
  EXPECT_FALSE(s["arePlacingTower"]);
  EXPECT_EQ(m.match().aliedTowers.size(), 1u);
}

TEST(InputPlacement, ConfirmationWaitsForTheConfirmButtonOrReturn) {
  for (auto device : {engine::DeviceType::Desktop, engine::DeviceType::Handheld}) {
    const bool desktop = device == engine::DeviceType::Desktop;
    InputMatch m(5, 0, true, device);
    ASSERT_TRUE(m.started);
    m.Run("tap " + m.Slot(0) + "\nwait 0.3\ntap " + m.Cell(kFreeX, kFreeY) + "\nwait 0.3");
    auto s = m.State();
    EXPECT_TRUE(s["showingPlace"]) << s.dump();
    EXPECT_TRUE(m.match().aliedTowers.empty()) << "the release asks first";
    m.Run(desktop ? "key return\nwait 0.1" : "click ConfirmPlaceBt\nwait 0.1");
    EXPECT_NE(m.TowerAt(kFreeX, kFreeY), nullptr) << desktop;
    EXPECT_FALSE(m.State()["showingPlace"]);
    // The cancel button ends placing and discards the preview.
    m.Run("tap " + m.Slot(0) + "\nwait 0.3\ntap " + m.Cell(kFreeX + 2, kFreeY) + "\nwait 0.3");
    EXPECT_TRUE(m.State()["showingPlace"]);
    m.Run("click CancelPlaceBt\nwait 0.1");
    s = m.State();
    EXPECT_FALSE(s["showingPlace"]) << desktop;
    EXPECT_TRUE(s["preview"].is_null()) << desktop;
    EXPECT_TRUE(s["slot"].is_null()) << desktop;
    EXPECT_EQ(m.match().aliedTowers.size(), 1u) << desktop;
  }
}

TEST(InputPlacement, TwoPressesWithinATenthOfARealSecondCancelAtAnySpeed) {
  struct Case {
    float timeScale;
    const char* between;  // driver lines between the two presses
    bool cancelled;
  };
  // The driver's frames are 1/60 s of real time; a tap lasts two frames.
  const Case cases[] = {
      {12, "", true},             // 0.033 s real, 0.4 s of match time
      {0.2f, "wait 0.2\n", false},  // 0.23 s real, 0.047 s of match time
  };
  for (const Case& c : cases) {
    InputMatch m(5);
    ASSERT_TRUE(m.started);
    m.Run("tap " + m.Slot(0) + "\nwait 0.3");
    engine::Time::SetTimeScale(c.timeScale);
    m.Run("tap " + m.Cell(kRoadX, kRoadY) + "\n" + c.between + "tap " + m.Cell(kRoadX, kRoadY) + "\nframes 2");
    auto s = m.State();
    EXPECT_EQ(s["slot"].is_null(), c.cancelled) << c.timeScale << " " << s.dump();
    EXPECT_EQ(s["preview"].is_null(), c.cancelled) << c.timeScale;
    engine::Time::SetTimeScale(1);
  }
}

TEST(InputPlacement, HoldKeepsTheKindWhileShiftIsHeld) {
  InputMatch m(5, 2);  // Sandbox: plenty of gold
  ASSERT_TRUE(m.started);
  m.Run("tap " + m.Slot(0) + "\nwait 0.3");
  m.KeyDown("left shift");
  // The press right after a placement is never a double press.
  m.Run("tap " + m.Cell(kFreeX, kFreeY) + "\ntap " + m.Cell(kFreeX + 2, kFreeY) + "\nwait 0.3");
  EXPECT_NE(m.TowerAt(kFreeX, kFreeY), nullptr);
  EXPECT_NE(m.TowerAt(kFreeX + 2, kFreeY), nullptr);
  EXPECT_EQ(m.State()["slot"], m.SlotName(0));
  m.KeyUp("left shift");
  m.Run("tap " + m.Cell(kFreeX + 4, kFreeY) + "\nwait 0.3");
  EXPECT_NE(m.TowerAt(kFreeX + 4, kFreeY), nullptr);
  EXPECT_TRUE(m.State()["slot"].is_null()) << "released Shift leaves hold off";
  EXPECT_EQ(m.match().aliedTowers.size(), 3u);
}

TEST(InputPlacement, SlotTakesTheWholePartWhileThePreviewAsksForTheUnroundedPrice) {
  struct Case {
    long long gold;
    bool built;
  };
  for (const Case& c : {Case{7, false}, Case{8, true}}) {
    InputMatch m(5, 2);  // Sandbox: towers at half price
    ASSERT_TRUE(m.started);
    m.slot(0).tower->levels.front().cost = 15;  // 7.5 gold
    m.match().SetGold(c.gold);
    m.Run("tap " + m.Slot(0) + "\nwait 0.3");
    EXPECT_EQ(m.State()["slot"], m.SlotName(0)) << c.gold << ": the slot takes 7 as enough";
    m.Run("tap " + m.Cell(kFreeX, kFreeY) + "\nwait 0.1");
    EXPECT_EQ(m.TowerAt(kFreeX, kFreeY) != nullptr, c.built) << c.gold;
    EXPECT_EQ(m.match().Gold(), c.built ? c.gold - 7 : c.gold) << "the build pays the truncated price";
    EXPECT_TRUE(m.State()["slot"].is_null()) << c.gold;
  }
}

TEST(InputPlacement, MazeRefusesAFootprintThatWouldCloseTheRoad) {
  InputMatch m(6);
  ASSERT_TRUE(m.started);
  m.match().SetGold(100000);
  m.match().SetFood(1000);
  td::PlatformTD* platform = td::SpawCreep::Instance()->platformPlayer;
  ASSERT_TRUE(platform && platform->IsWalkable());
  // The road leaves map 51 through a gap in its right wall; a 2 x 2 tower in
  // front of the gap closes it, one in the open floor does not.
  const engine::Vector3 blocking{21, -12, 0}, open{15, -4, 0};
  ASSERT_TRUE(platform->CheckForBlock(blocking, {2, 2}));
  ASSERT_FALSE(platform->CheckForBlock(open, {2, 2}));
  m.Run("tap " + m.Slot(0) + "\nwait 0.3\ntap " + m.Cell(blocking.x, blocking.y) + "\nwait 0.2");
  auto s = m.State();
  ASSERT_FALSE(s["preview"].is_null()) << s.dump();
  for (auto& [name, colour] : s["preview"]["cells"].items()) EXPECT_EQ(colour, "red") << name;
  EXPECT_TRUE(m.match().aliedTowers.empty());
  m.Run("tap " + m.Cell(open.x, open.y) + "\nwait 0.2");
  EXPECT_NE(m.TowerAt(open.x, open.y), nullptr) << m.State().dump();
}

}  // namespace
