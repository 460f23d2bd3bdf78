// The help panel on its own laid-out objects: the tricks pages, the tower
// sheet's projectile rows and skill list, the monster sheet, and the words of
// the skill rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/TranslateScript.h"
#include "core/content/BulletData.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "match_ui/HelpPanelLayout.h"
#include "match_ui/Learn.h"

namespace td {
namespace {

// Every text field reads "<key>", so a row shows which field it used.
TranslateScript KeyNames() {
  TranslateScript t;
  // The text and its name share one index, so the two arrays must keep the same order and length.
  for (size_t i = 0; i < kTextKeyCount; ++i) t.texts[i] = "<" + std::string(kTextKeyNames[i]) + ">";
  return t;
}

TEST(HelpPanelTexts, SkillListsAre145HighBelowTwoSkillsElse52PerSkillAnd24) {
  // From two skills on the height is 52 for each plus 24: three give 156 + 24 = 180 and six give
  // 336. One skill would give only 76, so the fixed 145 is used instead.
  const std::pair<size_t, float> cases[] = {{0, 145}, {1, 145}, {2, 128}, {3, 180}, {6, 336}};
  for (auto [n, h] : cases) EXPECT_EQ(LearnSkillListHeight(n), h) << n;
}

TEST(HelpPanelTexts, SkillRowsJoinTheirWordsAndNumbers) {
  const TranslateScript lang = KeyNames();
  // One skill carries values for all the types at once, so each expected text shows which fields
  // its type picks and which it ignores. Fractions such as 1.5 and 0.25 next to whole numbers show
  // that no trailing zeros are printed.
  auto skill = [](SkillType t) {
    Skills s;
    s.skilltype = t;
    s.chance = 25;
    s.critDamage = 150;
    s.slowRatio = 30;
    s.slowDuration = 1.5f;
    s.stunDuration = 0.25f;
    s.cooldown = 20;
    s.duration = 2.5f;
    s.pulses = 4;
    s.damage = 120;
    s.AOE = 90;
    s.bounceTargets = 3;
    s.swiftnessAmplification = 12.5f;
    s.rangeAmplification = 10;
    s.damageAmplification = 15;
    s.minShoots = 3;
    s.maxShoots = 7;
    return s;
  };
  const std::pair<SkillType, const char*> cases[] = {
      {SkillType::Critical, "Critical: 25% | 150%"},
      {SkillType::Slow, "Slow: -30% <speed> | <duration>: 1.5 s"},
      {SkillType::Stun, "Stun: 25% <chance> | <duration>: 0.25 s"},
      {SkillType::Bounce, "Bounce: 3 <targets> | Area of search: 90"},
      {SkillType::SwiftnessAura, "Swiftness Aura: <all_towers_in_range> + 12.5% <fire_rate>"},
      {SkillType::Frenzy,
       "Ultimate Frenzy: <goes_into_a_state> | <time>: 2.5 | <range>: +10 | <damage>: +15 | <fire_rate>: -12.5 | "
       "Cooldown: 20 s"},
      {SkillType::SuperMissile, "Ultimate Super Missile : <launches_a_powerful_missile> | Cooldown: 20 s"},
      {SkillType::CircleFire,
       "Ultimate Circle of Fire: <releases_pulses_of_fire>  | <pulses>: 4 s | <damage>: 120 s | Cooldown: 20 s"},
      {SkillType::GorillaRage, "Ultimate Gorilla Rage: <throw_several_stones> (3~7) | Cooldown: 20 s"},
      {SkillType::RangeMissileLauncher, "Missile Launcher: <launches_a_missile_every> 20 <seconds>"},
  };
  for (auto [type, text] : cases) EXPECT_EQ(TowerSkillText(skill(type), lang), text);

  CreepSkills regen{SkillCreepType::Regen, 12};
  EXPECT_EQ(CreepSkillText(regen, lang), "Regenerate: + 12 hp/s");
  CreepSkills cold;
  cold.skillCreeptype = SkillCreepType::ColdAura;
  cold.coldRate = 20;
  EXPECT_EQ(CreepSkillText(cold, lang), "Cold Aura: <all_towers_in_range> - 20% <fire_rate>");

  // One type has a worded label and the other shows its own identifier. The tower sheet uses these
  // labels for projectile rows that a skill has taken.
  EXPECT_EQ(SkillBulletLabel(SkillType::GlobalMissileLauncher), "Missile Launcher");
  EXPECT_EQ(SkillBulletLabel(SkillType::MagicHorn), "MagicHorn");
}

// A projectile definition with one level of `damage` carrying `skills`.
std::shared_ptr<BulletData> Bullet(int32_t damage, std::vector<Skills> skills = {}) {
  // The definition holds a single level, which fits because ShowTower puts the sheet on level 0.
  auto b = std::make_shared<BulletData>();
  BulletLevel level;
  level.damage = damage;
  level.skills = std::move(skills);
  b->levels.push_back(level);
  return b;
}

// Only the type is required. A skill without a projectile takes no row of the projectile list, so
// the default null is what separates plain skills from those that bring their own shot.
Skills Skill(SkillType t, float cooldown = 0, std::shared_ptr<BulletData> bullet = nullptr, int32_t aoe = 0) {
  Skills s;
  s.skilltype = t;
  s.cooldown = cooldown;
  s.bulletData = std::move(bullet);
  s.AOE = aoe;
  return s;
}

// Builds the panel without the rest of the menus and gives the tests short readers for rows,
// labels and positions. Tests put data straight into the public lists and then call a Select
// method, since the sheet is redrawn by the selection and not by the assignment.
class HelpPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng.scenes().Register(1, "Menus", [](engine::Scene&) {});
    eng.scenes().LoadScene(1);
    eng.Frame(0);
    engine::GameObject* root = engine::CreateObject("Learn");
    root->AddComponent<engine::AudioSource>();
    learn = root->AddComponent<Learn>();
    // The layout fills the panel's object fields, so it has to run before Init, which already
    // shows and hides some of them.
    BuildLearnPanel(root, learn);
    learn->Init();
    learn->currentLang = &lang;
  }

  // Puts one tower of these types and one level in the sheet and shows it.
  void ShowTower(std::vector<TowerType> types, TowerLevel level, int32_t bullet = 0) {
    auto tower = std::make_shared<ScriptableTower>();
    *tower->towerType = std::move(types);
    // The six levels are copies of one, so whichever level is chosen shows the same data.
    for (int i = 0; i < 6; ++i) tower->levels.push_back(level);
    learn->towerList = {tower};
    // The level is reset by hand because a change of tower keeps the old one. The tower is
    // selected next, and the projectile last, as its choice decides whose skills are listed.
    learn->levelSelected = 0;
    learn->SelectTower(0);
    learn->SelectBullet(bullet);
  }
  static std::string TextOf(engine::ui::Text* t) { return t ? t->text : "<none>"; }
  bool RowShown(int row) const { return learn->bulletRow[static_cast<size_t>(row)]->activeSelf(); }
  std::string RowLabel(int row) const { return TextOf(learn->bulletLabel[static_cast<size_t>(row)]); }
  // Skill rows are indexed by the enum's value, so the row array must follow the order of
  // SkillType.
  engine::GameObject* SkillRow(SkillType t) const { return learn->towerSkillRows[static_cast<size_t>(t)]; }
  static engine::Vector2 At(engine::GameObject* row) {
    return row->GetComponent<engine::ui::RectTransform>()->anchoredPosition;
  }
  float ContentHeight() const { return learn->ContentGO->GetComponent<engine::ui::RectTransform>()->sizeDelta.y; }

  // The panel keeps a raw pointer to this table; declared before the engine, it is destroyed after
  // it.
  TranslateScript lang = KeyNames();
  engine::Engine eng;
  Learn* learn = nullptr;
};

TEST_F(HelpPanelTest, TricksWrapAroundAndTheStripJumpsFromPageEleven) {
  EXPECT_EQ(learn->state, LearnState::Tower);
  learn->ShowTricks();
  EXPECT_EQ(learn->state, LearnState::Tricks);
  // Pages are counted from 1 while the page array starts at 0: one step back from page 1 gives 16,
  // held at index 15, and one step on returns to 1.
  learn->PreviusTrick();
  EXPECT_EQ(learn->trickSelected, 16);
  EXPECT_TRUE(learn->trickPages[15]->activeSelf());
  EXPECT_FALSE(learn->trickPages[0]->activeSelf());
  learn->NextTrick();
  EXPECT_EQ(learn->trickSelected, 1);
  learn->SelectTrick(10);
  // The strip has just two positions here: x is 0 for page 10 and 1 for page 11, with no scrolling
  // in between.
  EXPECT_EQ(learn->scrollSelect->normalizedPosition().x, 0);
  learn->SelectTrick(11);
  EXPECT_EQ(learn->scrollSelect->normalizedPosition().x, 1);
  learn->SelectTrick(2);
  EXPECT_EQ(learn->infoText->text, "<trick21>. <trick22>");
  // A page outside 1..16 shows none and keeps the text.
  learn->SelectTrick(17);
  for (engine::GameObject* page : learn->trickPages) EXPECT_FALSE(page->activeSelf());
  EXPECT_EQ(learn->infoText->text, "<trick21>. <trick22>");
}

TEST_F(HelpPanelTest, ReopeningKeepsTheChoiceAndOpensOnTheTowersTab) {
  learn->SelectTower(3);
  learn->SelectTowerLevel(4);
  // The creeps tab is left open on closing so that the reopened panel has something to reset. Init
  // puts the tab back to the towers but must not touch the chosen tower or level.
  learn->ShowCreeps();
  learn->HideLearn();
  EXPECT_EQ(learn->state, LearnState::Disabled);
  EXPECT_FALSE(learn->learnContent->activeSelf());
  learn->Init();
  EXPECT_EQ(learn->state, LearnState::Tower);
  EXPECT_TRUE(learn->towerLearn->activeSelf());
  EXPECT_FALSE(learn->creepLearn->activeSelf());
  EXPECT_EQ(learn->towerSelected, 3);
  EXPECT_EQ(learn->levelSelected, 4);
  // A change of tower keeps the level.
  learn->SelectTower(5);
  EXPECT_EQ(learn->levelSelected, 4);
  EXPECT_EQ(learn->towerNameLabel->text, learn->towerList[5]->levels[4].towerLevelName);
}

TEST_F(HelpPanelTest, ASkillsOwnProjectileFillsTheFirstFreeRow) {
  // Three fire points, a native second projectile, no native third, and a
  // magic horn: the horn takes row 3 with its projectile's damage and its
  // cooldown; choosing row 3 lists the horn projectile's skills.
  TowerLevel horn;
  // With three fire points, rows 2 and 3 are both candidates for native projectiles. Only
  // newBullet2 is set, which leaves row 3 free for the first skill that has a projectile.
  horn.firePoints = 3;
  horn.newBullet2 = true;
  horn.bullet2 = Bullet(40);
  horn.fireRate = 1.25f;
  horn.damage = 30;
  horn.skills = {Skill(SkillType::Splash, 0, nullptr, 80),
                 Skill(SkillType::MagicHorn, 45, Bullet(900, {Skill(SkillType::Stun), Skill(SkillType::Slow)}))};
  ShowTower({TowerType::Turret}, horn);
  EXPECT_EQ(RowLabel(0), "<bullet> 1");
  EXPECT_EQ(TextOf(learn->bulletAttack[0]), "30");
  // The first row takes its attack and cooldown from the level itself, damage 30 and fire rate
  // 1.25, and not from a projectile definition.
  EXPECT_EQ(TextOf(learn->bulletCooldown[0]), "1.25");
  EXPECT_EQ(RowLabel(1), "<bullet> 2");
  EXPECT_EQ(TextOf(learn->bulletAttack[1]), "40");
  ASSERT_TRUE(RowShown(2));
  EXPECT_EQ(RowLabel(2), "MagicHorn");
  EXPECT_EQ(TextOf(learn->bulletAttack[2]), "900");
  EXPECT_EQ(TextOf(learn->bulletCooldown[2]), "45");
  EXPECT_TRUE(SkillRow(SkillType::Splash)->activeSelf());
  // Argument 2 is the third row, as rows count from 0. The list then shows the horn projectile's
  // Stun and Slow and must drop the level's own Splash.
  learn->SelectBullet(2);
  EXPECT_FALSE(SkillRow(SkillType::Splash)->activeSelf());
  EXPECT_TRUE(SkillRow(SkillType::Stun)->activeSelf());
  EXPECT_TRUE(SkillRow(SkillType::Slow)->activeSelf());
  EXPECT_EQ(ContentHeight(), 128);  // still counted from the level's own two skills

  // No native extra projectiles: a missile launcher and a line strike take
  // rows 2 and 3.
  TowerLevel launchers;
  // Skills claim free rows in the order they are listed: the launcher comes first and gets row 2
  // with damage 200, the strike gets row 3 with its cooldown of 12.
  launchers.skills = {Skill(SkillType::GlobalMissileLauncher, 8, Bullet(200)),
                      Skill(SkillType::LineStrike, 12, Bullet(300))};
  ShowTower({TowerType::Turret}, launchers);
  EXPECT_EQ(RowLabel(1), "Missile Launcher");
  EXPECT_EQ(TextOf(learn->bulletAttack[1]), "200");
  EXPECT_EQ(RowLabel(2), "LineStrike");
  EXPECT_EQ(TextOf(learn->bulletCooldown[2]), "12");
}

TEST_F(HelpPanelTest, RowsFollowTheTowerTypes) {
  TowerLevel mine;
  mine.resourcetimeSpaw = 7.5f;
  mine.resourceQtSpawn = 2;
  mine.resourceValue = 25;
  mine.resourceLifeTime = 12;
  // A resource tower has no weapon, so its fire rate, weapon type and all three projectile rows go
  // away and the spawn figures take over. The level's projectile fields need no special values for
  // that.
  ShowTower({TowerType::Resource}, mine);
  for (engine::GameObject* row : {learn->fireRate, learn->weaponType, learn->bulletRow[0], learn->bulletRow[1],
                                  learn->bulletRow[2]})
    EXPECT_FALSE(row->activeSelf());
  EXPECT_TRUE(learn->timeSpaw->activeSelf());
  EXPECT_EQ(TextOf(learn->timeSpawLabel), "7.5");
  EXPECT_EQ(TextOf(learn->qtSpawnLabel), "2");
  EXPECT_EQ(TextOf(learn->valueLabel), "$25");
  EXPECT_EQ(TextOf(learn->lifeTimeLabel), "12");

  TowerLevel turret;
  turret.weaponType = BulletBehaviour::Line;
  // The panel is reused straight after the resource tower, so this also proves that the hidden
  // rows return and the spawn rows disappear.
  ShowTower({TowerType::Turret}, turret);
  EXPECT_FALSE(learn->timeSpaw->activeSelf());
  EXPECT_TRUE(learn->fireRate->activeSelf());
  EXPECT_EQ(TextOf(learn->weaponTypeLabel), "Line");
  EXPECT_FALSE(RowShown(1));
  EXPECT_FALSE(RowShown(2));
}

TEST_F(HelpPanelTest, SkillRowsStack52ApartAndOneRowServesEachType) {
  TowerLevel level;
  // Three entries but two types: the height counts entries, 3 x 52 + 24 = 180, although only two
  // rows are visible.
  level.skills = {Skill(SkillType::Splash, 0, nullptr, 60), Skill(SkillType::Critical),
                  Skill(SkillType::Splash, 0, nullptr, 110)};
  ShowTower({TowerType::Support}, level);
  EXPECT_EQ(ContentHeight(), 180);
  // Positions start at -20 and drop 52 for each entry, so the second stands at -72 and the third
  // at -124.
  EXPECT_EQ(At(SkillRow(SkillType::Critical)).y, -72);
  // The second splash moved the same row down and wrote its own numbers.
  EXPECT_EQ(At(SkillRow(SkillType::Splash)).y, -124);
  EXPECT_EQ(TextOf(learn->towerSkillRows[0]->GetComponentInChildren<engine::ui::Text>(true)), "Splash: 110 AOE");
  // What remains is the first splash. The height falls back to 145, and the critical row shown a
  // moment ago has to be hidden, since rows are kept and not rebuilt.
  level.skills.resize(1);
  ShowTower({TowerType::Support}, level);
  EXPECT_EQ(ContentHeight(), 145);
  EXPECT_FALSE(SkillRow(SkillType::Critical)->activeSelf());
}

TEST_F(HelpPanelTest, OnlyRangedMonstersShowTheirRange) {
  // Both monsters get the same level data, range 250 included, so any difference on the sheet can
  // come only from their type.
  auto creep = [](CreepType type) {
    auto c = std::make_shared<ScriptableCreep>();
    c->creepType = type;
    CreepLevel l;
    l.creepLevelName = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"Imp", "Goblin"});
    l.sprite = {"", ""};
    l.maxHealth = 340;
    l.speed = 1.75f;
    l.range = 250;
    auto skills = std::make_shared<std::vector<CreepSkills>>();
    skills->push_back(CreepSkills{SkillCreepType::Regen, 5});
    skills->push_back(CreepSkills{SkillCreepType::ImuneSlow});
    l.skills = skills;
    c->levels = {l, l, l};
    return c;
  };
  learn->creepList = {creep(CreepType::Normal), creep(CreepType::Support)};
  // Level index 2 is the last of the three; selecting another monster must keep it.
  learn->creepLevelSelected = 2;
  learn->SelectCreep(1);
  EXPECT_EQ(learn->creepLevelSelected, 2);
  EXPECT_TRUE(learn->rangeCreep->activeSelf());
  EXPECT_EQ(learn->rangeCreepLabel->text, "250");
  EXPECT_EQ(learn->maxHPLabel->text, "340");
  EXPECT_EQ(learn->speedLabel->text, "1.75");
  // Monster skills use the same measures as tower skills: two entries give 2 x 52 + 24 = 128 and
  // put the second row at -72.
  EXPECT_EQ(learn->contentCreepGO->GetComponent<engine::ui::RectTransform>()->sizeDelta.y, 128);
  EXPECT_EQ(At(learn->creepSkillRows[static_cast<size_t>(SkillCreepType::ImuneSlow)]).y, -72);
  learn->SelectCreep(0);
  EXPECT_FALSE(learn->rangeCreep->activeSelf());
}

}  // namespace
}  // namespace td
