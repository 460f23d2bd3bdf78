// Target-priority stepping of the selected tower and the pooled slot getter.
#include <gtest/gtest.h>

#include <optional>

#include "engine/engine.h"
#include "match_ui/ButtonsManager.h"
#include "match_ui/UIManager.h"

namespace td {
namespace {

// Exercises two independent pieces of the match screen: the circular stepping of a target priority
// and the growth of a slot pool. The fixture loads a scene before creating a ButtonsManager and
// its label. Two lambdas over a local optional stand for the selected tower, so a press goes from
// the getter through the step to the setter and the label. The pool is a plain vector held by the
// caller and passed to each request.
TEST(ButtonsManagerPriority, StepsWrapAroundBothWays) {
  using P = TargetPriority;
  EXPECT_EQ(ButtonsManager::StepPriority(P::Strong, +1), P::First);
  EXPECT_EQ(ButtonsManager::StepPriority(P::First, -1), P::Strong);
  EXPECT_EQ(ButtonsManager::StepPriority(P::Closest, +1), P::Far);
  EXPECT_EQ(ButtonsManager::StepPriority(P::Closest, -1), P::Last);
  // Eight steps come back to the start.
  P p = P::Low_HP;
  for (int i = 0; i < 8; ++i) p = ButtonsManager::StepPriority(p, +1);
  EXPECT_EQ(p, P::Low_HP);
}

struct Slot : engine::Behaviour {};

class MatchButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng.scenes().Register(2, "Match", [](engine::Scene&) {});
    eng.scenes().LoadScene(2);
    eng.Frame(0);
    engine::GameObject* go = engine::CreateObject("Buttons");
    buttons = go->AddComponent<ButtonsManager>();
    buttons->modeLabel = engine::CreateObject("mode")->AddComponent<engine::ui::Text>();
  }
  engine::Engine eng;
  ButtonsManager* buttons = nullptr;
};

TEST_F(MatchButtonsTest, PriorityButtonsActOnTheSelectedTowerOnly) {
  std::optional<TargetPriority> selected;
  buttons->selectedTowerPriority = [&] { return selected; };
  buttons->setSelectedTowerPriority = [&](TargetPriority p) { selected = p; };
  // The dash is a marker: with an empty selection the press must return before writing, so the
  // label keeps it.
  buttons->modeLabel->text = "-";
  buttons->NextAttackPriority();  // no tower selected
  EXPECT_FALSE(selected);
  EXPECT_EQ(buttons->modeLabel->text, "-");
  selected = TargetPriority::Strong;
  buttons->NextAttackPriority();
  EXPECT_EQ(selected, TargetPriority::First);
  EXPECT_EQ(buttons->modeLabel->text, "First");
  buttons->PreviusAttackPriority();
  // From First the two presses back give Strong, across the wrap, and then Weak.
  buttons->PreviusAttackPriority();
  EXPECT_EQ(selected, TargetPriority::Weak);
  EXPECT_EQ(buttons->modeLabel->text, "Weak");
}

TEST_F(MatchButtonsTest, NextSlotGrowsByOneAndReusesSlots) {
  engine::Prefab prefab{"Slot", [](engine::GameObject& root) { root.AddComponent<Slot>(); }};
  engine::GameObject* content = engine::CreateObject("Content");
  std::vector<Slot*> pool;
  Slot* first = UIManager::GetNextSlot(pool, prefab, &content->transform(), 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pool.size(), 1u);
  EXPECT_EQ(first->transform().parent(), &content->transform());
  EXPECT_EQ(UIManager::GetNextSlot(pool, prefab, &content->transform(), 0), first);
  EXPECT_EQ(pool.size(), 1u);
  // Index 1 equals the pool's size, so one slot is created and appended; index 0 already existed
  // and was handed back unchanged.
  Slot* second = UIManager::GetNextSlot(pool, prefab, &content->transform(), 1);
  EXPECT_NE(second, first);
  EXPECT_EQ(pool.size(), 2u);
  EXPECT_EQ(content->transform().childCount(), 2);
  EXPECT_EQ(UIManager::GetNextSlot(pool, prefab, &content->transform(), -1), nullptr);
}

}  // namespace
}  // namespace td
