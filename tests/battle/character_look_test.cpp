// The look of rig-drawn towers and animated creeps: facing by angle and by
// direction for every kind of look, dressing by a level's default look and
// by items with their tints, and the bow arm's aim within its limits.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/sprite_renderer.h"
#include "tests/battle/character_fixture.h"

using namespace td;
using namespace td::character_test;

// Places figures on the test board, changes their state through the game's own calls, and then
// reads the result from renderers and transforms. Facing is read from the sign of a look's x
// scale, dress from sprite paths and colours, and aim from the bow's world direction. Within a
// test the same figure goes through several states in turn, so each step starts from what the one
// before left behind. The dressing tests need no frame to pass, while the aim test must set
// facing, target and frame counter before it steps the engine.
class CharacterLook : public CharacterBoard {
 protected:
  // An empty result stands for a null renderer as well as for one with no sprite, so comparing
  // with "" asks whether the slot draws nothing.
  static std::string PathOf(const engine::RigRenderer* r) { return r && r->sprite ? r->sprite->path : ""; }
};

TEST_F(CharacterLook, TowersFaceRightForAnglesFrom180To360) {
  TowerData* td = PlaceRig(*RigDef({1.0f}, Defaults(WeaponType::Melee1H)));
  CharAnimationControl* c = CharControl(*td);
  engine::Transform& rig = TowerCharacter(*td)->transform();
  // A new tower faces left.
  EXPECT_EQ(c->lastDirection, MoveDirection::Left);
  EXPECT_LT(rig.localScale.x, 0);
  // The rig has its own scale, so the magnitude is kept here to check that a turn changes only the
  // sign.
  const float size = std::fabs(rig.localScale.x);
  // Both ends of the right-facing range count as right, and angles are not wrapped: 360 is right,
  // but 0 and 360.1 are left. The order alternates the sides, so each case but the last is a real
  // turn; 360.1 follows 90 and must stay left.
  const std::pair<float, MoveDirection> cases[] = {
      {180.f, MoveDirection::Right}, {179.9f, MoveDirection::Left}, {360.f, MoveDirection::Right},
      {0.f, MoveDirection::Left},    {270.f, MoveDirection::Right}, {90.f, MoveDirection::Left},
      {360.1f, MoveDirection::Left},
  };
  for (const auto& [angle, expected] : cases) {
    SCOPED_TRACE(angle);
    c->Flip(angle);
    EXPECT_EQ(c->lastDirection, expected);
    EXPECT_EQ(rig.localScale.x > 0, expected == MoveDirection::Right);
    EXPECT_FLOAT_EQ(std::fabs(rig.localScale.x), size);
  }
}

TEST_F(CharacterLook, CreepsFlipTheTransformOfTheirLook) {
  struct Case {
    Visual visual;
    MoveDirection to;
    bool positive;  // the look's x scale afterwards
  };
  // The two kinds of art face opposite ways at positive scale: Sprites look left and CraftPix look
  // right. The same turn therefore needs opposite signs.
  const Case cases[] = {
      {Visual::Sprites, MoveDirection::Right, false}, {Visual::Sprites, MoveDirection::Left, true},
      {Visual::CraftPix, MoveDirection::Right, true}, {Visual::CraftPix, MoveDirection::Left, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.visual) * 10 + static_cast<int>(c.to));
    MoveCreep* creep = Creep("creep", {5, 5, 0});
    CreepData* data = creep->creepData;
    data->creepVisual = c.visual;
    engine::GameObject* look = engine::CreateObject("Look", &creep->transform());
    // A scale other than 1 shows that the flip keeps the size: 0.7 may become -0.7, but not -1.
    look->transform().localScale = {0.7f, 0.7f, 1};
    // Each kind of look is reached through its own field, the sprite renderer for Sprites and
    // prefabTransform for CraftPix.
    if (c.visual == Visual::Sprites)
      data->spriteRenderer = look->AddComponent<engine::SpriteRenderer>();
    else
      data->prefabTransform = look;
    CharAnimationControl* control = CharControl(*data);
    // Facing the other way first, so that the turn is a change.
    control->ChangeDirection(c.to == MoveDirection::Right ? MoveDirection::Left : MoveDirection::Right);
    control->Flip(c.to);
    EXPECT_EQ(control->lastDirection, c.to);
    EXPECT_EQ(look->transform().localScale.x > 0, c.positive);
    EXPECT_FLOAT_EQ(std::fabs(look->transform().localScale.x), 0.7f);
  }
  // The match's facing hook turns the creep through its adapter.
  MoveCreep* creep = board.back();
  engine::GameObject* look = creep->creepData->prefabTransform.get();
  // The last case left this CraftPix creep facing left at -0.7, so a positive scale after asking
  // for "not left" can only come from the hook.
  MoveCreep::uiHooks.faceLeft(*creep->creepData, false);
  EXPECT_GT(look->transform().localScale.x, 0);
}

TEST_F(CharacterLook, LevelsDressTheFigureWithTheirTints) {
  const td::Color gold{1, 0.8f, 0.3f, 1};
  auto plain = Defaults(WeaponType::Melee1H);
  plain->shield = Look("Shield", "WoodenShield");
  auto royal = Defaults(WeaponType::Melee1H);
  royal->helmet = Look("Helmet", "KnightHelm", gold);
  royal->armor = Look("Armor", "PlateArmor", gold);
  royal->shield = Look("Shield", "TowerShield", gold);
  auto heavy = Defaults(WeaponType::Melee2H);
  heavy->shield = Look("Shield", "WoodenShield");
  auto archer = Defaults(WeaponType::Bow);
  archer->helmet = Look("Helmet", "NoSuchHelm");  // a content error clears the part
  // All four levels start with the plain look, and the next lines replace it on levels 1 to 3,
  // counted from zero.
  auto def = RigDef({1, 1, 1, 1}, plain);
  def->levels[1].defaults = royal;
  def->levels[2].defaults = heavy;
  def->levels[3].defaults = archer;
  TowerData* td = PlaceRig(*def);
  Character* ch = TowerCharacter(*td);

  EXPECT_EQ(PathOf(ch->headRenderer), "Sprites/Character/Head/HumanHead");
  EXPECT_EQ(PathOf(ch->hairRenderer), "Sprites/Character/Hair/ShortHair");
  EXPECT_EQ(ch->hairRenderer->color, engine::Color(0.45f, 0.3f, 0.2f, 1));
  EXPECT_EQ(PathOf(ch->helmetRenderer), "");
  EXPECT_EQ(PathOf(ch->shieldRenderer), "Sprites/Character/Shield/WoodenShield");
  EXPECT_EQ(PathOf(ch->primaryMeleeRenderer), "Sprites/Character/MeleeWeapon1H/ShortSword");
  EXPECT_EQ(PathOf(ch->FindRenderer("Torso")), "Sprites/Character/Armor/LeatherArmor");

  // SetLevel takes the index into levels, so 1 selects the royal look, while the figure was placed
  // on the plain look at index 0.
  td->SetLevel(1);
  EXPECT_EQ(PathOf(ch->helmetRenderer), "Sprites/Character/Helmet/KnightHelm");
  EXPECT_EQ(ch->helmetRenderer->color, engine::Color(gold));
  EXPECT_EQ(PathOf(ch->FindRenderer("Torso")), "Sprites/Character/Armor/PlateArmor");
  // Armour is spread over several renderers, so the tint is checked on each of them and not just
  // on the torso.
  for (const engine::RigRenderer* r : ch->armorRenderers) EXPECT_EQ(r->color, engine::Color(gold)) << r->name;
  EXPECT_EQ(PathOf(ch->shieldRenderer), "Sprites/Character/Shield/TowerShield");
  EXPECT_EQ(ch->shieldRenderer->color, engine::Color(gold));

  // A two-handed weapon keeps the shield in its slot but does not show it.
  td->SetLevel(2);
  EXPECT_EQ(ch->weaponKind(), WeaponType::Melee2H);
  EXPECT_EQ(PathOf(ch->primaryMeleeRenderer), "Sprites/Character/MeleeWeapon2H/GreatAxe");
  // The heavy look names no helmet, so the KnightHelm of the level before must come off: a part
  // left out of a look is cleared, not kept.
  EXPECT_EQ(PathOf(ch->helmetRenderer), "");
  EXPECT_NE(ch->shield, nullptr);
  EXPECT_EQ(PathOf(ch->shieldRenderer), "");

  // A bow clears the melee weapons and shows on the riser.
  td->SetLevel(3);
  EXPECT_EQ(ch->weaponKind(), WeaponType::Bow);
  EXPECT_EQ(PathOf(ch->FindRenderer("Riser")), "Sprites/Character/Bow/ShortBow");
  EXPECT_EQ(PathOf(ch->primaryMeleeRenderer), "");
  EXPECT_EQ(PathOf(ch->shieldRenderer), "");
  EXPECT_EQ(PathOf(ch->helmetRenderer), "");
}

TEST_F(CharacterLook, ItemsChangeTheLookAndTakingThemOffRestoresTheLevels) {
  auto look = Defaults(WeaponType::MeleePaired);
  look->helmet = Look("Helmet", "Mask");
  TowerData* td = PlaceRig(*RigDef({1.0f}, look));
  Character* ch = TowerCharacter(*td);
  auto* rt = td->GetComponent<TowerRuntime>();
  EXPECT_EQ(PathOf(ch->secondaryMeleeRenderer), "Sprites/Character/MeleeWeapon1H/Kris");

  Item crown;
  crown.category = ItemCategory::Helmet;
  crown.changeCloth = true;
  crown.primary = Look("Helmet", "GoldenCrown", {1, 0.9f, 0.5f, 1});
  Item blades;
  blades.category = ItemCategory::Weapon;
  blades.changeCloth = true;
  blades.weaponType = WeaponType::MeleePaired;
  blades.primary = Look("MeleeWeapon1H", "ShadowBlade", {0.7f, 0.5f, 1, 1});
  blades.secondary = Look("MeleeWeapon1H", "RuneSword", {0.5f, 1, 1, 1});
  // Copied from the crown so that changeCloth is the only difference; the Mask staying on then
  // shows that this flag decides.
  Item plainRing = crown;
  plainRing.changeCloth = false;

  rt->ChangeEquipCloth(plainRing);
  EXPECT_EQ(PathOf(ch->helmetRenderer), "Sprites/Character/Helmet/Mask");
  rt->ChangeEquipCloth(crown);
  rt->ChangeEquipCloth(blades);
  EXPECT_EQ(PathOf(ch->helmetRenderer), "Sprites/Character/Helmet/GoldenCrown");
  EXPECT_EQ(ch->helmetRenderer->color, engine::Color(1, 0.9f, 0.5f, 1));
  EXPECT_EQ(PathOf(ch->primaryMeleeRenderer), "Sprites/Character/MeleeWeapon1H/ShadowBlade");
  EXPECT_EQ(ch->primaryMeleeRenderer->color, engine::Color(0.7f, 0.5f, 1, 1));
  EXPECT_EQ(PathOf(ch->secondaryMeleeRenderer), "Sprites/Character/MeleeWeapon1H/RuneSword");
  EXPECT_EQ(ch->secondaryMeleeRenderer->color, engine::Color(0.5f, 1, 1, 1));

  rt->DefaultEquipCloth(ItemCategory::Helmet);
  rt->DefaultEquipCloth(ItemCategory::Weapon);
  EXPECT_EQ(PathOf(ch->helmetRenderer), "Sprites/Character/Helmet/Mask");
  // The Mask has the default white tint, so the crown's gold must go together with its sprite.
  EXPECT_EQ(ch->helmetRenderer->color, engine::Color::White());
  EXPECT_EQ(PathOf(ch->primaryMeleeRenderer), "Sprites/Character/MeleeWeapon1H/Dagger");
  EXPECT_EQ(PathOf(ch->secondaryMeleeRenderer), "Sprites/Character/MeleeWeapon1H/Kris");

  // A level without a helmet takes it off as "nothing".
  look->helmet = CharacterSprite{};
  // The level holds the same look object by shared pointer, so the helmet emptied above is what
  // this call reads when it restores the default.
  rt->DefaultEquipCloth(ItemCategory::Helmet);
  EXPECT_EQ(PathOf(ch->helmetRenderer), "");
}

TEST_F(CharacterLook, TheBowArmAimsAtTheTargetWithinSixtyDegrees) {
  TowerData* td = PlaceRig(*RigDef({1.0f}, Defaults(WeaponType::Bow)));
  Character* ch = TowerCharacter(*td);
  CharAnimationControl* c = CharControl(*td);
  ch->RotateArm({});
  ASSERT_EQ(ch->arm, ch->ArmL);
  ASSERT_NE(ch->weapon, nullptr);
  // The bow's direction in the world, from its turn through the figure.
  auto bowAngle = [&] {
    // Two points are taken through the transform instead of reading a rotation, because a figure
    // facing left is mirrored by a negative scale and that has to count in the angle.
    const engine::Vector3 a = ch->weapon->position();
    const engine::Vector3 b = ch->weapon->TransformPoint({1, 0, 0});
    return std::atan2(b.y - a.y, b.x - a.x) * engine::mathf::kRad2Deg;
  };
  struct Case {
    bool right;
    float aim;       // degrees below (negative) or above the horizontal
    float expected;  // the bow's elevation
  };
  // Aims of -80 and 70 stop at -60 and 60. The last case, 10 after the limited 70, shows that
  // neither the limit nor the left facing carries over.
  const Case cases[] = {{true, 0, 0},   {true, -30, -30}, {true, 45, 45},   {true, -80, -60},
                        {false, 0, 0},  {false, -30, -30}, {false, 70, 60}, {true, 10, 10}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.right) + " " + std::to_string(k.aim));
    // Turning comes before the shoulder is read, since mirroring the figure can move the shoulder
    // and the target is measured from it.
    c->ChangeDirection(k.right ? MoveDirection::Right : MoveDirection::Left);
    const engine::Vector3 shoulder = ch->arm->position();
    const float rad = k.aim * engine::mathf::kDeg2Rad;
    // The target lies 5 units from the shoulder on the side faced: an aim of -30 to the right
    // gives an offset of about (4.33, -2.5).
    ch->lastPos = shoulder + engine::Vector3{(k.right ? 5.f : -5.f) * std::cos(rad), 5.f * std::sin(rad), 0};
    ch->shootingCounter = 3;
    engine.Frame(0.01);
    // One frame uses up one count.
    EXPECT_EQ(ch->shootingCounter, 2);
    // Facing left, elevation is measured from the 180 degree direction. For an aim of -30 the
    // bow's angle is -150, giving 180 + 150 = 330; less the expected -30 that is 360, which the
    // loops below bring to 0.
    const float elevation = k.right ? bowAngle() : 180 - bowAngle();
    float d = elevation - k.expected;
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    EXPECT_NEAR(d, 0, 0.05f);
  }

  // Fixed horizontal aim points straight ahead to the right.
  c->ChangeDirection(MoveDirection::Right);
  ch->FixHorizontal = true;
  // This target is about 72 degrees below the horizontal, so without the fixed aim the arm would
  // turn well down instead of staying level.
  ch->lastPos = ch->arm->position() + engine::Vector3{1, -3, 0};
  // A count of 1 is spent by the next frame, which leaves none for the check at the end.
  ch->shootingCounter = 1;
  engine.Frame(0.01);
  EXPECT_NEAR(bowAngle(), 0, 0.05f);

  // Without a shot under way or frames left the arm stays where it is.
  ch->FixHorizontal = false;
  // Taken while the arm is level; the new target is 45 degrees up, so an arm that still followed
  // it would show a clear change.
  const float before = ch->arm->localRotation;
  ch->lastPos = ch->arm->position() + engine::Vector3{1, 1, 0};
  engine.Frame(0.01);
  EXPECT_FLOAT_EQ(ch->arm->localRotation, before);
}
