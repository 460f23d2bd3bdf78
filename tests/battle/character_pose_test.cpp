// The rig figures drawn: every piece of a dressed figure lands inside the
// figure's frame, the attack clips move the weapon arm, and a mirrored
// figure draws the mirror image. With TD_TEST_SHOT_RIG set, a close-up of
// the five tower looks in mid-attack is saved to that file.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/render/camera.h"
#include "engine/render/window.h"
#include "tests/battle/character_fixture.h"

using namespace td;
using namespace td::character_test;

namespace {

// The five looks of the tower content's first levels.
std::shared_ptr<CharacterDefaults> KindLook(WeaponType kind) {
  auto d = Defaults(kind);
  switch (kind) {
    case WeaponType::Melee1H:
      d->helmet = Look("Helmet", "KnightHelm");
      d->shield = Look("Shield", "IronShield");
      d->armor = Look("Armor", "PlateArmor");
      break;
    case WeaponType::Melee2H:
      d->hair = Look("Hair", "Mohawk", {0.45f, 0.3f, 0.2f, 1});
      d->helmet = Look("Helmet", "HornedHelm");
      d->armor = Look("Armor", "FurVest");
      break;
    case WeaponType::MeleePaired:
      d->hair = Look("Hair", "Hooded", {0.45f, 0.3f, 0.2f, 1});
      d->helmet = Look("Helmet", "Mask");
      d->armor = Look("Armor", "DarkLeather");
      break;
    case WeaponType::Bow:
      d->hair = Look("Hair", "Ponytail", {0.45f, 0.3f, 0.2f, 1});
      d->helmet = Look("Helmet", "LeatherHood");
      d->weapon = Look("Bow", "LongBow");
      break;
    case WeaponType::Supplies:
      d->hair = Look("Hair", "LongHair", {0.45f, 0.3f, 0.2f, 1});
      d->helmet = Look("Helmet", "WizardHat");
      d->armor = Look("Armor", "MageRobe", {0.6f, 1, 0.6f, 1});
      d->weapon = Look("Supplies", "GreenFlask");
      break;
    default: break;
  }
  return d;
}

class CharacterPose : public CharacterBoard {
 protected:
  void SetUp() override {
    CharacterBoard::SetUp();
    window = std::make_unique<engine::Window>(engine, engine::WindowConfig{false, 960, 540, "td", false, false});
    engine::GameObject* cam = engine::CreateObject("Camera");
    cam->transform().localPosition = {3.7f, 0.6f, -10};
    camera = cam->AddComponent<engine::Camera>();
    camera->orthographicSize = 2.2f;
    camera->backgroundColor = engine::Color::From8(92, 140, 70);
  }
  void TearDown() override {
    window.reset();
    CharacterBoard::TearDown();
  }
  std::unique_ptr<engine::Window> window;
  engine::Camera* camera = nullptr;
};

}  // namespace

TEST_F(CharacterPose, TheSlashSwingsTheWeaponArmAndMirroringMirrorsTheFigure) {
  TowerData* td = PlaceRig(*RigDef({1.0f}, KindLook(WeaponType::Melee1H)), {2, 0, 0});
  Character* ch = TowerCharacter(*td);
  CharAnimationControl* c = CharControl(*td);
  c->ChangeDirection(MoveDirection::Right);
  engine.Frame(0.01);
  const float rest = ch->ArmR->localRotation;
  const engine::Vector3 restEdge = ch->edge->position();
  ch->animator()->SetTrigger("Slash");
  engine.Frame(0.01);
  EXPECT_EQ(ch->animator()->currentState(), "Slash");
  engine.Frame(0.15);  // the wind-up: the sword is raised behind the head
  EXPECT_GT(ch->ArmR->localRotation, rest + 60);
  EXPECT_LT(ch->edge->position().x, restEdge.x);
  engine.RunFrames(60);  // the clip ends and the figure stands again
  EXPECT_EQ(ch->animator()->currentState(), "Idle");
  EXPECT_NEAR(ch->ArmR->localRotation, rest, 1e-3f);

  // Facing left mirrors every piece about the feet.
  const engine::Vector3 feet = ch->transform().position();
  const engine::Vector3 right = ch->edge->position();
  c->ChangeDirection(MoveDirection::Left);
  EXPECT_NEAR(ch->edge->position().x - feet.x, -(right.x - feet.x), 1e-4f);
  EXPECT_NEAR(ch->edge->position().y, right.y, 1e-4f);
}

TEST_F(CharacterPose, TheFiveLooksDrawAsFigures) {
  const WeaponType kinds[] = {WeaponType::Melee1H, WeaponType::Bow, WeaponType::Melee2H, WeaponType::MeleePaired,
                              WeaponType::Supplies};
  std::vector<TowerData*> towers;
  float x = 0;
  for (WeaponType k : kinds) {
    towers.push_back(PlaceRig(*RigDef({1.2f}, KindLook(k)), {x, 0, 0}));
    x += 1.6f;
  }
  // Every drawn piece hangs within the figure's height above its feet.
  for (TowerData* td : towers) {
    Character* ch = TowerCharacter(*td);
    const engine::Vector3 feet = ch->transform().position();
    int drawn = 0;
    for (const auto& r : ch->renderers()) {
      if (!r->sprite || !r->enabled) continue;
      ++drawn;
      const engine::Vector3 p = r->transform->position();
      EXPECT_NEAR(p.x, feet.x, 0.6f) << r->name;
      EXPECT_GE(p.y, feet.y - 0.01f) << r->name;
      EXPECT_LE(p.y, feet.y + 1.5f) << r->name;
    }
    EXPECT_GE(drawn, 8);
  }
  // Attacks at staggered times, the second figure facing left.
  CharControl(*towers[1])->ChangeDirection(MoveDirection::Left);
  for (size_t i = 0; i < towers.size(); ++i) {
    CharControl(*towers[i])->AttackTower(i == 2);
    engine.Frame(0.06);
  }
  engine.Frame(0.05);
  if (const char* shot = std::getenv("TD_TEST_SHOT_RIG")) EXPECT_TRUE(window->SaveScreenshot(shot));
}
