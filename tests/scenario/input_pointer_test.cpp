// The pointer's other map actions in a training match: a resource drop under
// the pointer is picked up on a tap (its gold reaches the player), a press on
// an interface panel neither drags the camera nor selects, and the debug
// fill routine builds only on free cells.
#include <gtest/gtest.h>

#include "battle/ResourceDrop.h"
#include "engine/input.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "tests/scenario/input_fixture.h"

using td::testing::InputMatch;

namespace {

TEST(InputPointer, TappedDropIsPickedUpForItsGold) {
  InputMatch m(5);
  ASSERT_TRUE(m.started);
  engine::GameObject* go = engine::Instantiate(td::ResourceData::Template(), {});
  auto* drop = go->GetComponent<td::ResourceData>();
  const engine::Vector3 at{10.5f, -1.5f, 0};
  drop->Init(25, 100, 30, {}, {}, {}, at, at, 100, 0, true);
  m.Run("wait 1.2");  // it lands
  const long long gold = m.match().Gold();
  m.Run("tap " + m.At(at.x, at.y) + "\nwait 0.1");
  EXPECT_FALSE(go->activeSelf()) << "collected and given back";
  EXPECT_GE(m.match().Gold(), gold + 25);
}

// The pointer moving without a press (desktop hover): over a drop it picks
// the drop up whatever is selected; with a slot chosen the preview follows
// it, and moving onto an interface panel ends placing.
TEST(InputPointer, HoverPicksUpDropsAndLeavingTheMapForAPanelEndsPlacing) {
  InputMatch m(5);
  ASSERT_TRUE(m.started);
  auto move = [&](engine::Vector2 screen) {
    m.game.engine().input().Queue({engine::InputState::Event::Move, screen});
    m.Run("frames 2");
  };
  auto screenOf = [](float x, float y) {
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({x, y, 0});
    return engine::Vector2{s.x, s.y};
  };
  engine::GameObject* go = engine::Instantiate(td::ResourceData::Template(), {});
  auto* drop = go->GetComponent<td::ResourceData>();
  const engine::Vector3 at{10.5f, -1.5f, 0};
  drop->Init(25, 100, 30, {}, {}, {}, at, at, 100, 0, true);
  m.Run("wait 1.2");  // it lands
  ASSERT_TRUE(go->activeSelf());
  const long long gold = m.match().Gold();
  move(screenOf(at.x, at.y));
  m.Run("wait 0.1");
  EXPECT_FALSE(go->activeSelf()) << "hovered with nothing selected: collected";
  EXPECT_GE(m.match().Gold(), gold + 25);

  m.Run("key 1\nwait 0.1");
  ASSERT_FALSE(m.State()["slot"].is_null());
  move(screenOf(12.5f, -4.5f));
  ASSERT_FALSE(m.State()["preview"].is_null()) << m.State().dump();
  move({100, static_cast<float>(td::testing::kScreenH - 600)});  // over the build panel
  EXPECT_TRUE(m.State()["slot"].is_null()) << m.State().dump();
  EXPECT_TRUE(m.State()["preview"].is_null());
}

TEST(InputPointer, PressOnAPanelNeitherDragsNorSelects) {
  InputMatch m(6);
  ASSERT_TRUE(m.started);
  const engine::Vector3 before = td::CameraManager::Instance()->mainCamera->transform().position();
  // From the build panel (left) upwards over the panel.
  m.Run("drag 100 600 100 200 0.5\nwait 0.3");
  EXPECT_EQ(td::CameraManager::Instance()->mainCamera->transform().position(), before);
  auto s = m.State();
  EXPECT_EQ(s["dragState"], "Nothing");
  EXPECT_EQ(s["selected"], "Nothing");
}

TEST(InputPointer, FillRoutineBuildsOnFreeCellsOnly) {
  InputMatch m(5, 2);  // Sandbox
  ASSERT_TRUE(m.started);
  m.match().SetGold(1000000);
  m.match().SetFood(100000);
  m.Run("key 1\nwait 0.1\nkey escape\nwait 0.1");  // the kind chosen last
  ASSERT_NE(m.input().currentTower, nullptr);
  const float h = m.input().currentTower->size.y;
  m.input().StartRoutine(m.input().Create20Towers(), "Create20Towers");
  m.Run("wait 2");
  // Corners x 1..5, y -2..-7; the road's first leg covers y -6..-4 there.
  for (td::TowerData* t : m.match().aliedTowers) {
    const engine::Vector3 p = t->transform().position();
    EXPECT_TRUE(p.y + h <= -6 || p.y >= -4) << "on the road at " << p.x << "," << p.y;
  }
  EXPECT_FALSE(m.match().aliedTowers.empty());
}

}  // namespace
