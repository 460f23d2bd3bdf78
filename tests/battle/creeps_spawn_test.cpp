// Wave spawning and the sent-creep queues: group quantities and spacing, the
// next group and next wave timing, mirrored creeps by room, the wave reward,
// the queues served every 0.1 s one creep per queue per beat, checks of
// received batches, and the end of a challenge.
#include "tests/battle/creeps_fixture.h"

namespace td::creeps_test {
namespace {

// The default kind 1 is the one SetUp registers, with a single level. spawnInterval spaces creeps
// inside the group, while next is the wait after its last creep, before the next group or wave.
GroupWave Group(int qty, float spawnInterval, float next, int kind = 1) {
  GroupWave g;
  g.creepID = kind;
  g.creepLevel = 1;
  g.creepQuantity = qty;
  g.spawnInterval = spawnInterval;
  g.intervalNextGroup = next;
  return g;
}

// Callers pass the sum of the group quantities as maxEnemies, such as 5 for groups of 3 and 2. The
// reward is the amount before the reward factor.
Wave MakeWave(std::vector<GroupWave> groups, int maxEnemies, int reward) {
  Wave w;
  w.groups = std::move(groups);
  w.maxEnemies = maxEnemies;
  w.reward = reward;
  return w;
}

class CreepSpawning : public CreepsFixture {
 protected:
  void SetUp() override {
    CreepsFixture::SetUp();
    // Speed 0 keeps creeps at the start of their road, so none reaches the end and leaves the
    // lists. The list sizes therefore count spawns, and positions tell which road a creep is on.
    AddKind({.id = 1, .speed = 0});
    player = Road({{0, 0, 0}, {50, 0, 0}});
    enemy = Road({{100, 100, 0}, {150, 100, 0}});
    spawner = Spawner();
    spawner->Path1Player = player;
    spawner->Path1Enemy = enemy;
  }
  // Runs until `list` holds n creeps (or `seconds` pass), noting spawn times.
  std::vector<double> RunUntil(std::vector<MoveCreep*>& list, std::size_t n, double seconds) {
    std::vector<double> times;
    // Creeps already in the list are not reported, and those that appear in the same step share
    // one time. On a timeout fewer times come back, so callers check the size before indexing.
    std::size_t seen = list.size();
    const double end = Now() + seconds;
    while (list.size() < n && Now() < end) {
      Step();
      while (seen < list.size()) {
        times.push_back(Now());
        ++seen;
      }
    }
    return times;
  }

  PathTD* player = nullptr;
  PathTD* enemy = nullptr;
  SpawCreep* spawner = nullptr;
};

TEST_F(CreepSpawning, GroupsSpawnTheirQuantitiesWithTheirSpacingThenTheNextWave) {
  const double t0 = Now();
  spawner->Init({MakeWave({Group(3, 0.5f, 1.0f), Group(2, 0.3f, 2.0f)}, 5, 10), MakeWave({Group(1, 0.2f, 1.0f)}, 1, 10)});
  spawner->running = true;
  std::vector<double> t = RunUntil(enemiesInMap, 5, 10);
  ASSERT_EQ(t.size(), 5u);
  EXPECT_NEAR(t[0] - t0, 0.5, 0.021);
  // The first creep waits the full 0.5 s, later ones one physics step less: 0.5 - 0.02 = 0.48, and
  // 0.28 in the group with 0.3. The tolerance is about one step.
  EXPECT_NEAR(t[1] - t[0], 0.48, 0.021);
  EXPECT_NEAR(t[2] - t[1], 0.48, 0.021);
  // The next group starts groupInterval - 0.07 s after the last creep; its
  // first creep comes on a following physics step.
  EXPECT_GE(t[3] - t[2], 1.0 - 0.07 - 1e-6);
  EXPECT_LE(t[3] - t[2], 1.0 - 0.07 + 0.041);
  EXPECT_NEAR(t[4] - t[3], 0.28, 0.021);
  EXPECT_EQ(gold, 0);  // paid when the next wave starts
  std::vector<double> t2 = RunUntil(enemiesInMap, 6, 10);
  ASSERT_EQ(t2.size(), 1u);
  // The last group's intervalNextGroup also separates the waves, with the same 0.07 s taken off.
  EXPECT_GE(t2[0] - t[4], 2.0 - 0.07 - 1e-6);
  EXPECT_LE(t2[0] - t[4], 2.0 - 0.07 + 0.041);
  EXPECT_EQ(gold, 15);  // 10 x reward factor 1.5
  EXPECT_EQ(wood, 4);
  // The wave counter starts at 0 while the banner counts from 1. The single banner also shows that
  // the first wave starts without one.
  EXPECT_EQ(wave, 1);
  EXPECT_EQ(banners, std::vector<std::string>{"Wave 2!"});
  EXPECT_TRUE(spawner->lastWave);
  Step(300);  // after the last wave no further reward
  EXPECT_EQ(gold, 15);
  EXPECT_EQ(enemiesInMap.size(), 6u);
  EXPECT_TRUE(aliedInMap.empty());  // a training room has no opponent board
  EXPECT_EQ(enemiesInMap[4]->gameObject()->name, "EnemyCreep4");
}

struct MirrorCase {
  GameNetwork network;
  GameMode mode;
  bool mirrored;
};

TEST_F(CreepSpawning, WaveCreepsAreMirroredOnTheOpponentsRoadByRoom) {
  const MirrorCase cases[] = {
      {GameNetwork::Singleplayer, GameMode::Training, false},
      {GameNetwork::Multiplayer, GameMode::Competitive, true},
      {GameNetwork::Fake, GameMode::Fake, true},
      {GameNetwork::Singleplayer, GameMode::Tutorial, true},
  };
  for (const MirrorCase& k : cases) {
    network = k.network;
    mode = k.mode;
    enemiesInMap.clear();
    aliedInMap.clear();
    // The counters feed the creep names, so each case has to start from zero for the first mirror
    // to be AliedCreep1 again.
    spawner->creepSpawned = spawner->creepGroupSpawned = 0;
    spawner->Init({MakeWave({Group(2, 0.1f, 1.0f)}, 2, 0)});
    spawner->running = true;
    RunUntil(enemiesInMap, 2, 2);
    Step();
    ASSERT_EQ(enemiesInMap.size(), 2u);
    ASSERT_EQ(aliedInMap.size(), k.mirrored ? 2u : 0u) << static_cast<int>(k.mode);
    if (!k.mirrored) continue;
    // The mirror of creep n carries n + 1 and walks the opponent's road.
    EXPECT_EQ(aliedInMap[0]->gameObject()->name, "AliedCreep1");
    EXPECT_EQ(aliedInMap[0]->gameObject()->tag, "AliedCreep");
    EXPECT_TRUE(aliedInMap[0]->creepData->alied);
    EXPECT_NEAR(aliedInMap[0]->position().x, 100, 1e-4f);
    EXPECT_NEAR(aliedInMap[0]->position().y, 100, 1e-4f);
  }
}

TEST_F(CreepSpawning, InstanceIdsCountEverySpawnOnBothRoads) {
  network = GameNetwork::Multiplayer;
  spawner->Init({MakeWave({Group(2, 0.1f, 1.0f)}, 2, 0)});
  spawner->running = true;
  // The arguments are interval, quantity, kind and level. This one sent creep joins two wave
  // creeps and their two mirrors, which makes the five ids 0 to 4.
  spawner->ReceiveCreepAlied(0, 1, 1, 1);
  RunUntil(enemiesInMap, 2, 2);
  std::vector<int> ids;
  for (const auto* list : {&enemiesInMap, &aliedInMap})
    for (MoveCreep* m : *list) ids.push_back(m->creepData->instanceID);
  // Sorting removes the spawn order between the boards, so the check is for distinct ids without
  // gaps.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(CreepSpawning, QueuesServeOneCreepPerQueuePerBeatInArrivalOrder) {
  spawner->Init({});
  ASSERT_TRUE(spawner->ReceiveCreepAlied(0, 3, 1, 1));
  ASSERT_TRUE(spawner->ReceiveCreepEnemy(0, 3, 1, 1));
  std::vector<double> t = RunUntil(aliedInMap, 3, 2);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_NEAR(t[1] - t[0], 0.1, 0.021);
  EXPECT_NEAR(t[2] - t[1], 0.1, 0.021);
  // Both queues are served on the same beat, so the enemy list is full as soon as the other one
  // is.
  EXPECT_EQ(enemiesInMap.size(), 3u);
  EXPECT_TRUE(spawner->creepSpawListAlied.empty());
  EXPECT_EQ(aliedInMap[2]->gameObject()->name, "CreepSent2");

  // Two batches queued 0.05 s apart: the second waits for the first to empty.
  enemiesInMap.clear();
  spawner->ReceiveCreepEnemy(0.45f, 2, 1, 1);
  Step(2);
  spawner->ReceiveCreepEnemy(0.45f, 2, 1, 1);
  std::vector<double> e = RunUntil(enemiesInMap, 4, 5);
  ASSERT_EQ(e.size(), 4u);
  // An interval of 0.45 s is only noticed on a 0.1 s beat and so becomes 0.5. The gap between the
  // batches is the same, whereas batches counted down side by side would put their creeps close
  // together.
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(e[i] - e[i - 1], 0.5, 0.021) << i;
  // Clearing the list does not reset the received count: three earlier creeps and these four make
  // the last one number 6, counted from 0.
  EXPECT_EQ(enemiesInMap[3]->gameObject()->name, "CreepReceived6");
}

TEST_F(CreepSpawning, ReceivedBatchesWithUnknownValuesAreLoggedAndIgnored) {
  spawner->Init({});
  engine::LogCapture log;
  EXPECT_FALSE(spawner->ReceiveCreepEnemy(0.5f, 2, 99, 1));   // unknown kind
  EXPECT_FALSE(spawner->ReceiveCreepEnemy(0.5f, 2, 1, 2));    // kind has one level
  EXPECT_FALSE(spawner->ReceiveCreepEnemy(0.5f, 2, 1, 0));
  EXPECT_FALSE(spawner->ReceiveCreepEnemy(0.5f, 0, 1, 1));
  // NaN compares false with everything, so a plain test for a negative interval would let it
  // through.
  EXPECT_FALSE(spawner->ReceiveCreepAlied(std::nanf(""), 1, 1, 1));
  EXPECT_FALSE(spawner->ReceiveCreepAlied(-1.0f, 1, 1, 1));
  EXPECT_EQ(log.Count("Creep batch ignored"), 6);
  EXPECT_TRUE(spawner->creepSpawListEnemy.empty());
  EXPECT_TRUE(spawner->creepSpawListAlied.empty());
}

TEST_F(CreepSpawning, OutsidePlayQueuedCreepsAreCountedOffAndWaveCreepsWait) {
  playing = false;
  spawner->Init({MakeWave({Group(1, 0.1f, 1.0f)}, 1, 0)});
  spawner->running = true;
  spawner->ReceiveCreepEnemy(0, 2, 1, 1);
  // 20 steps are 0.4 s, long past the wave creep's 0.1 s, so it is due as soon as play resumes.
  // The one creep found then is the wave's, because the two queued ones were used up without
  // spawning.
  Step(20);
  EXPECT_TRUE(spawner->creepSpawListEnemy.empty());
  EXPECT_TRUE(enemiesInMap.empty());
  playing = true;
  Step();
  EXPECT_EQ(enemiesInMap.size(), 1u);
}

TEST_F(CreepSpawning, ChallengeIsWonOnceTheLastWavesCreepsAreGone) {
  mode = GameMode::Challenge;
  for (int waves : {1, 2}) {
    wins = 0;
    gold = 0;
    wave = 0;
    banners.clear();
    enemiesInMap.clear();
    std::vector<Wave> set;
    for (int i = 0; i < waves; ++i) set.push_back(MakeWave({Group(2, 0.1f, 0.5f)}, 2, 10));
    spawner->creepSpawned = spawner->creepGroupSpawned = 0;
    // The spawner is reused for the second round. A lastCreepSpawned left true by the first would
    // satisfy the check below before the new waves had finished.
    spawner->lastCreepSpawned = spawner->nextWave = spawner->nextGroup = false;
    spawner->Init(set);
    spawner->running = true;
    RunUntil(enemiesInMap, static_cast<std::size_t>(2 * waves), 5);
    Step(5);
    EXPECT_TRUE(spawner->lastCreepSpawned) << waves;
    // Spawning the last creep is not enough for a win while creeps are still on the board.
    EXPECT_EQ(wins, 0);
    EXPECT_EQ(banners.back(), "Survive and win!\n+15 gold!");
    // Die takes the creep out of enemiesInMap, so the loop runs over a copy to keep its iterators
    // valid.
    std::vector<MoveCreep*> left = enemiesInMap;
    for (MoveCreep* m : left) m->creepData->Die();
    EXPECT_TRUE(enemiesInMap.empty());
    Step();
    EXPECT_EQ(wins, 1) << waves;
    // Here the last wave is paid as well, so two waves give 30. In the training room above, the
    // last wave brought nothing.
    EXPECT_EQ(gold, 15 * waves);
  }
}

TEST_F(CreepsFixture, DestructionHandlersOfOwnersAlreadyGoneAreNotCalled) {
  // A scene unloading takes its objects in any order: a spawner may go
  // before the creeps it watches.
  engine::Scene* scene = engine.scenes().active();
  engine::GameObject* creep = scene->CreateObject("creep");
  auto* del = creep->AddComponent<EnemyDestructionDelegate>();
  engine::GameObject* kept = scene->CreateObject("kept");
  engine::GameObject* gone = scene->CreateObject("gone");
  int keptCalls = 0, goneCalls = 0;
  del->Add(kept->AddComponent<RangeCreep>(), [&](engine::GameObject*) { ++keptCalls; });
  del->Add(gone->AddComponent<RangeCreep>(), [&](engine::GameObject*) { ++goneCalls; });
  engine::Destroy(gone);
  // The step lets the destruction of the owner complete before the creep is switched off, which is
  // what calls the handlers.
  Step();
  creep->SetActive(false);
  EXPECT_EQ(keptCalls, 1);
  EXPECT_EQ(goneCalls, 0);
}

}  // namespace
}  // namespace td::creeps_test
