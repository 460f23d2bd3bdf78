// Rig-drawn towers in a real training match: the match's tower template
// carries the character look, the five rig kinds are dressed from their
// levels and shoot after their attack animation's delay. With TD_TEST_SHOT
// set, a close-up of the figures in mid-attack is saved to that file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "battle/CharAnimationControl.h"
#include "battle/Character.h"
#include "battle/TowerRuntime.h"
#include "core/ResourcesManager.h"
#include "engine/object.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"
#include "tests/support/headless_game.h"

using td::testing::HeadlessGame;

namespace {

bool Attacking(td::Character& c) {
  const std::string_view s = c.animator()->currentState();
  return c.shooting || s == "Slash" || s == "Jab" || s == "ChargeAttack1H" || s == "ChargeAttack2H" ||
         s == "ThrowSupply";
}

TEST(CharacterMatch, RigTowersAreDressedAndAttackInAMatch) {
  HeadlessGame game;
  ASSERT_TRUE(game.Start({2, 5, 0}));
  game.Run("wait 1");
  auto* place = td::DragPlaceTower::Instance();
  auto* res = td::ResourcesManager::Instance();
  auto* match = td::MatchManager::Instance();
  ASSERT_TRUE(place && res && match);
  match->SetGold(100000);
  match->SetFood(1000);
  // Archer, Knight, Barbarian, Rogue, Alchemist beside map 1's road.
  const int kinds[] = {1, 4, 6, 7, 8};
  const engine::Vector3 cells[] = {{4, -2, 0}, {7, -4, 0}, {5, -8, 0}, {2, -4, 0}, {9, -6, 0},
                                   {3, -6, 0}, {6, -6, 0}, {8, -2, 0}, {10, -4, 0}, {1, -2, 0}};
  std::vector<td::TowerData*> towers;
  size_t cell = 0;
  for (int kind : kinds) {
    const td::ScriptableTower* t = res->GetTower(kind);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->towerVisual, td::Visual::CharacterEditor) << kind;
    for (; cell < std::size(cells); ++cell) {
      engine::GameObject* go = place->InstantiateTower(*t, cells[cell]);
      if (go && place->BuildAlliedTower(*t)) {
        towers.push_back(go->GetComponent<td::TowerData>());
        ++cell;
        break;
      }
    }
  }
  ASSERT_EQ(towers.size(), std::size(kinds));

  for (td::TowerData* td : towers) {
    SCOPED_TRACE(td->towerName);
    td::Character* c = td::TowerCharacter(*td);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sortingLayerName(), "Tower");
    EXPECT_EQ(c->sortingOrder, 0);
    EXPECT_NE(c->headRenderer->sprite, nullptr);
    EXPECT_EQ(c->weaponKind(), td->CurrentLevel().defaults->weaponType);
  }

  // Run until every figure has attacked at least once. A volley of a
  // multishot turret (the Rogue) plays no attack animation.
  std::vector<bool> attacked(towers.size(), false);
  for (size_t i = 0; i < towers.size(); ++i)
    attacked[i] = towers[i]->GetComponent<td::TowerRuntime>()->multiShotEnabled;
  std::vector<float> delays(towers.size(), 0);
  bool all = false;
  for (int frame = 0; frame < 60 * 60 && !all; ++frame) {
    game.Run("frames 1");
    all = true;
    for (size_t i = 0; i < towers.size(); ++i) {
      td::Character* c = td::TowerCharacter(*towers[i]);
      if (!attacked[i] && Attacking(*c)) {
        attacked[i] = true;
        delays[i] = towers[i]->animationDelay;
      }
      all = all && attacked[i];
    }
  }
  for (size_t i = 0; i < towers.size(); ++i) {
    SCOPED_TRACE(towers[i]->towerName);
    EXPECT_TRUE(attacked[i]);
    if (towers[i]->GetComponent<td::TowerRuntime>()->multiShotEnabled) continue;
    EXPECT_GT(delays[i], 0.f);
    EXPECT_LT(delays[i], towers[i]->GetComponent<td::TowerRuntime>()->GetFinalFireRate());
  }

  if (const char* shot = std::getenv("TD_TEST_SHOT")) {
    // A close look at the figures, taken while one of them is attacking.
    if (auto* cam = engine::FindObjectOfType<engine::Camera>()) {
      cam->orthographicSize = 3.6f;
      cam->transform().localPosition = {5.5f, -4.4f, -10};
    }
    for (int frame = 0; frame < 600; ++frame) {
      game.Run("frames 1");
      int busy = 0;
      for (td::TowerData* td : towers) busy += Attacking(*td::TowerCharacter(*td)) ? 1 : 0;
      if (busy >= 2) break;
    }
    game.Run(std::string("screenshot ") + shot);
  }
}

}  // namespace
