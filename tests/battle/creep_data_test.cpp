// CreepData: binding a pooled object to a kind and level (with checks of the
// values that come from waves and messages), health and its bar, hits and
// death with the reward, healing, and the road's end.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/CreepData.h"
#include "engine/engine.h"
#include "engine/log.h"

using namespace td;

namespace {

struct FakeMatch {
  std::map<int32_t, std::shared_ptr<ScriptableCreep>> creeps;
  int32_t addon = 0;
  TDType mapType = TDType::Path;
  float rewardFactor = 1.0f;
  bool gameOver = false;
  bool enemyCam = false;
  bool bot = false;
  int64_t gold = 0;
  int64_t botGold = 0;
  int32_t lives = 20;
  int32_t enemyLives = 20;
  int32_t enemyLivesSeen = 20;  // online: the opponent's lives as this copy of its board shows them
  int deaths = 0;
  int lifeSounds = 0;
  int removedFromList = 0;
  float speed = 0;
  std::vector<std::string> texts;

  std::shared_ptr<CreepMatchHooks> Hooks() {
    auto h = std::make_shared<CreepMatchHooks>();
    h->getCreep = [this](int32_t id) -> const ScriptableCreep* {
      auto it = creeps.find(id);
      return it == creeps.end() ? nullptr : it->second.get();
    };
    h->creepAddon = [this] { return addon; };
    h->mapType = [this] { return mapType; };
    h->rewardFactor = [this] { return rewardFactor; };
    h->gameOver = [this] { return gameOver; };
    h->enemyCamOn = [this] { return enemyCam; };
    h->isBotRoom = [this] { return bot; };
    h->addGold = [this](int64_t g) { gold += g; };
    h->addBotGold = [this](int64_t g) { botGold += g; };
    h->takeLives = [this](int32_t n) { lives -= n; };
    h->takeEnemyLives = [this](int32_t n) { enemyLives -= n; };
    h->seeEnemyLives = [this](int32_t n) { enemyLivesSeen -= n; };
    h->removeFromEnemiesInMap = [this](CreepData&) { ++removedFromList; };
    h->playCreepDie = [this] { ++deaths; };
    h->playLifeLost = [this] { ++lifeSounds; };
    h->showFloatingText = [this](const std::string& t, engine::Vector3, Color, float, bool) { texts.push_back(t); };
    h->setMoveSpeed = [this](CreepData&, float s) { speed = s; };
    return h;
  }
};

// Kind 7: two levels (health 100 and 200), both looks drawn as sprites.
std::shared_ptr<ScriptableCreep> MakeDefinition() {
  auto def = std::make_shared<ScriptableCreep>();
  def->prefabID = 7;
  def->creepVisual = {Visual::Sprites, Visual::Sprites};
  def->creepName = {"Goblin", "Grunt"};
  def->icon = {"icons/goblin", "icons/grunt"};
  def->size = 0.5f;
  for (int n = 1; n <= 2; ++n) {
    CreepLevel l(n);
    l.creepLevelName = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"Goblin", "Grunt"});
    l.animatorController = {"", ""};
    l.maxHealth = 100 * n;
    l.speed = 1.5f * static_cast<float>(n);
    l.rewardGold = 7;
    l.lifesLost = 2;
    l.skills->push_back(CreepSkills{SkillCreepType::Regen, 3});
    def->levels.push_back(l);
  }
  return def;
}

class CreepDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes().Register(0, "Match", [](engine::Scene&) {});
    engine.scenes().LoadScene(0);
    engine.Frame(1.0 / 60);
    def = MakeDefinition();
    match.creeps[7] = def;
    hooks = match.Hooks();
    prefab.name = "Creep";
    prefab.build = [this](engine::GameObject& root) {
      engine::GameObject* bar = engine::CreateObject("HealthBar", &root.transform());
      bar->transform().localScale = {2, 1, 1};
      engine::GameObject* bg = engine::CreateObject("HealthBarBackground", &root.transform());
      auto* c = root.AddComponent<CreepData>();
      c->SetHealthBar(bar, bg);
      c->match = hooks;
    };
  }

  // A pooled creep as the spawner makes one life: inactive, bound, activated.
  CreepData* Spawn(int32_t level = 1, bool alied = false) {
    engine::GameObject* go = engine::Instantiate(prefab);
    go->SetActive(false);
    auto* c = go->GetComponent<CreepData>();
    c->alied = alied;
    EXPECT_TRUE(c->SetCreep(level, 7));
    go->SetActive(true);
    return c;
  }

  engine::Engine engine;
  FakeMatch match;
  std::shared_ptr<CreepMatchHooks> hooks;
  std::shared_ptr<ScriptableCreep> def;
  engine::Prefab prefab;
};

TEST_F(CreepDataTest, EverySpawnGetsItsOwnCloneOfLevelsWhileSkillsStayShared) {
  CreepData* a = Spawn(2);
  CreepData* b = Spawn(2);
  EXPECT_EQ(a->currentLevelIndex, 1);
  EXPECT_EQ(a->CurrentHealth(), 200);
  EXPECT_FLOAT_EQ(match.speed, 3.0f);
  EXPECT_EQ(a->creepName, "Goblin");

  a->levels[1].maxHealth = 1;
  EXPECT_EQ(def->levels[1].maxHealth, 200);
  EXPECT_EQ(b->levels[1].maxHealth, 200);
  EXPECT_EQ(a->scriptableCreep->levels[1].maxHealth, 200);
  // The level-name list object tells one creep's life apart from every other.
  const auto* firstLife = a->levels[1].creepLevelName.get();
  EXPECT_NE(firstLife, b->levels[1].creepLevelName.get());
  EXPECT_NE(firstLife, def->levels[1].creepLevelName.get());
  // Skills are the asset's own list.
  EXPECT_EQ(a->levels[1].skills.get(), def->levels[1].skills.get());

  // The next life of the same object gets a new clone and full health again.
  a->gameObject()->SetActive(false);
  match.addon = 1;
  ASSERT_TRUE(a->SetCreep(2, 7));
  a->gameObject()->SetActive(true);
  EXPECT_NE(a->levels[1].creepLevelName.get(), firstLife);
  EXPECT_EQ(a->levels[1].maxHealth, 200);
  EXPECT_EQ(a->CurrentHealth(), 200);
  EXPECT_EQ(a->creepName, "Grunt");
  EXPECT_EQ(a->currentAddon, 1);
}

TEST_F(CreepDataTest, UnknownKindLevelOrLookIsLoggedAndRefused) {
  CreepData* c = Spawn(1);
  struct Case {
    int32_t level, kind, addon;
    const char* log;
  };
  for (const Case& k : {Case{1, 99, 0, "unknown creep kind 99"}, Case{0, 7, 0, "has no level 0"},
                        Case{3, 7, 0, "has no level 3"}, Case{-5, 7, 0, "has no level -5"},
                        Case{1, 7, 2, "has no look 2"}, Case{1, 7, -1, "has no look -1"}}) {
    SCOPED_TRACE(k.log);
    match.addon = k.addon;
    engine::LogCapture log;
    EXPECT_FALSE(c->SetCreep(k.level, k.kind));
    EXPECT_TRUE(log.Contains(k.log));
    // The object keeps its current binding.
    EXPECT_EQ(c->currentLevelIndex, 0);
    EXPECT_EQ(c->currentAddon, 0);
    EXPECT_EQ(c->levels.size(), 2u);
  }
}

TEST_F(CreepDataTest, HealthBarIsHiddenExactlyAtFullHealth) {
  CreepData* c = Spawn(1);
  EXPECT_FALSE(c->healthBar()->activeSelf());
  EXPECT_FALSE(c->healthBarBackground()->activeSelf());
  c->Hit(25);
  EXPECT_TRUE(c->healthBar()->activeSelf());
  EXPECT_TRUE(c->healthBarBackground()->activeSelf());
  // The width follows by the end of the frame, before drawing.
  engine.Frame(1.0 / 60);
  EXPECT_FLOAT_EQ(c->healthBar()->transform().localScale.x, 2 * 0.75f);
  c->CurrentHealth(150);  // above maxHealth, set directly
  EXPECT_TRUE(c->healthBar()->activeSelf());
  c->CurrentHealth(100);
  EXPECT_FALSE(c->healthBar()->activeSelf());
  // A creep that goes leaves its bar at its last width.
  c->Hit(60);
  c->Hit(40);
  EXPECT_FALSE(c->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(c->healthBar()->transform().localScale.x, 0);
}

TEST_F(CreepDataTest, ABarSetAnewIsShownOnTheNextChangeOfHealth) {
  CreepData* c = Spawn(1);
  c->Hit(10);
  ASSERT_TRUE(c->healthBar()->activeSelf());
  // New bar objects, inactive, while nothing is destroyed: the next change
  // of health (the bar's state unchanged for the old ones) still shows them.
  engine::GameObject* bar = engine::CreateObject("NewBar", &c->transform());
  engine::GameObject* bg = engine::CreateObject("NewBack", &c->transform());
  bar->SetActive(false);
  bg->SetActive(false);
  c->SetHealthBar(bar, bg);
  c->Hit(10);
  EXPECT_TRUE(bar->activeSelf());
  EXPECT_TRUE(bg->activeSelf());
  engine.Frame(1.0 / 60);
  EXPECT_FLOAT_EQ(bar->transform().localScale.x, 2 * 0.8f);
}

TEST_F(CreepDataTest, HitsNeverHealAndKillOnceWithOneRewardAndText) {
  match.rewardFactor = 1.5f;
  CreepData* c = Spawn(1);
  c->Hit(-30);
  c->Hit(-2.5f);
  EXPECT_EQ(c->CurrentHealth(), 100);

  c->Hit(99.5f);
  EXPECT_FALSE(c->dead);
  c->Hit(1);
  EXPECT_TRUE(c->dead);
  c->Hit(50);  // a second lethal hit on the same life
  EXPECT_EQ(match.gold, 10);  // 7 x 1.5 = 10.5 truncated
  EXPECT_EQ(match.texts, (std::vector<std::string>{"$10"}));
  EXPECT_EQ(match.deaths, 1);
  EXPECT_FALSE(c->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(c->transform().position().x, -100);

  // A creep that left the road at its end is no longer on the board: a late hit pays nothing.
  CreepData* d = Spawn(1);
  d->DieEndPath();
  d->Hit(500);
  EXPECT_FALSE(d->dead);
  EXPECT_EQ(match.gold, 10);
}

TEST_F(CreepDataTest, RewardGoesToTheDefenderAndTheTextOnlyWhenTheRoadIsOnView) {
  struct Case {
    bool alied, enemyCam, bot, gameOver;
    int64_t gold, botGold;
    bool shown;
  };
  const std::vector<Case> cases = {
      {false, false, false, false, 7, 0, true},   // own road, own view
      {false, true, false, false, 7, 0, false},   // own road, looking at the opponent's map
      {false, false, false, true, 7, 0, false},   // match over: paid, no text
      {true, true, false, false, 0, 0, true},     // opponent's road online: nobody paid locally
      {true, false, true, false, 0, 7, false},    // opponent's road in a bot room
      {true, true, true, false, 0, 7, true},
  };
  for (const Case& k : cases) {
    match = FakeMatch{};
    match.creeps[7] = def;
    match.enemyCam = k.enemyCam;
    match.bot = k.bot;
    match.gameOver = k.gameOver;
    CreepData* c = Spawn(1, k.alied);
    c->Hit(1000);
    SCOPED_TRACE(testing::Message() << k.alied << k.enemyCam << k.bot << k.gameOver);
    EXPECT_EQ(match.gold, k.gold);
    EXPECT_EQ(match.botGold, k.botGold);
    EXPECT_EQ(match.texts.size(), k.shown ? 1u : 0u);
    EXPECT_EQ(match.deaths, k.shown ? 1 : 0);
  }
}

TEST_F(CreepDataTest, RegenHealsOnlyBelowMaxAndStopsAtIt) {
  CreepData* c = Spawn(1);
  c->CurrentHealth(95);
  c->Regen(10);
  EXPECT_EQ(c->CurrentHealth(), 100);
  c->Regen(10);
  EXPECT_EQ(c->CurrentHealth(), 100);
  c->CurrentHealth(120);
  c->Regen(10);
  EXPECT_EQ(c->CurrentHealth(), 120);  // above max: untouched, not lowered
}

TEST_F(CreepDataTest, RoadEndTakesTheDefendersLivesOnce) {
  struct Case {
    bool alied, bot, enemyCam;
    int32_t lives, enemyLives, enemyLivesSeen;
    int sounds;
  };
  for (const Case& k : {Case{false, false, false, 18, 20, 20, 1}, Case{false, true, true, 18, 20, 20, 0},
                        Case{true, false, true, 20, 20, 18, 1}, Case{true, true, false, 20, 18, 20, 0}}) {
    match = FakeMatch{};
    match.creeps[7] = def;
    match.bot = k.bot;
    match.enemyCam = k.enemyCam;
    CreepData* c = Spawn(1, k.alied);
    c->DieEndPath();
    c->DieEndPath();  // a second report of the same life
    SCOPED_TRACE(testing::Message() << k.alied << k.bot << k.enemyCam);
    EXPECT_EQ(match.lives, k.lives);
    EXPECT_EQ(match.enemyLives, k.enemyLives);
    EXPECT_EQ(match.enemyLivesSeen, k.enemyLivesSeen);
    EXPECT_EQ(match.lifeSounds, k.sounds);
    EXPECT_EQ(match.removedFromList, 1);
    EXPECT_FALSE(c->dead);
    EXPECT_FALSE(c->gameObject()->activeSelf());
    EXPECT_EQ(match.gold + match.botGold, 0);
  }
  // A killed creep never reaches the end.
  CreepData* d = Spawn(1);
  d->Hit(100);
  d->DieEndPath();
  EXPECT_EQ(match.lives, 20);
}

TEST_F(CreepDataTest, ScaleFollowsTheMapKindOnceBeforeTheFirstFrame) {
  for (auto [type, size] : {std::pair{TDType::Path, 1.0f}, std::pair{TDType::Maze, 1.4f}, std::pair{TDType::Front, 0.5f}}) {
    match.mapType = type;
    CreepData* c = Spawn(1);
    engine.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(c->size, size);
    EXPECT_FLOAT_EQ(c->transform().localScale.x, size);
  }
}

}  // namespace
