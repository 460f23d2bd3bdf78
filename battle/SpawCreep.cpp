/*
 * Runs the match's creep waves and the batches of creeps that players send. FixedUpdate is a state
 * machine over `running`, `nextGroup` and `nextWave`: it spawns a group creep by creep, waits,
 * then moves to the next group or wave, while a separate routine drains the two batch queues. Both
 * paths end in CreateCreep, which sets up a pooled object, adds it to its side's list and
 * registers a handler that takes it off again when it is disabled. Time, mode, gold, lists and
 * banners come through the `match` hooks. Init must supply the waves first.
 */
#include "battle/SpawCreep.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "battle/CharAnimationControl.h"
#include "battle/CreepData.h"
#include "battle/MoveCreep.h"
#include "battle/PathTD.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace td {

// ------------------------------------------------- EnemyDestructionDelegate

void EnemyDestructionDelegate::Add(engine::Behaviour* owner, Handler fn) {
  // The owner is stored twice: as the key that Remove compares, and as `alive`, which OnDisable
  // tests before calling the handler.
  enemyDelegate.push_back({owner, std::move(fn), owner});
}

void EnemyDestructionDelegate::Remove(const void* owner) {
  // Entries are blanked, not erased, because a handler may call this while OnDisable is walking
  // the list and erasing would shift the indexes under it. OnDisable sweeps the blanks out
  // afterwards.
  for (Entry& e : enemyDelegate)
    if (e.owner == owner) e.fn = nullptr;
}

void EnemyDestructionDelegate::OnDisable() {
  // Handlers may remove themselves (or others) while being called.
  const std::size_t n = enemyDelegate.size();
  // The count is fixed beforehand, so a handler added during the calls waits for the next disable.
  for (std::size_t i = 0; i < n && i < enemyDelegate.size(); ++i) {
    // Called through a copy: the handler may blank its own entry through Remove, or make the
    // vector reallocate through Add, while it is still running.
    Handler fn = enemyDelegate[i].fn;
    if (fn && enemyDelegate[i].alive) fn(gameObject());
  }
  std::erase_if(enemyDelegate, [](const Entry& e) { return !e.fn; });
}

// ------------------------------------------------------------------ set-up

void SpawCreep::Awake() {
  // One spawner holds the claim; a later one removes just its own component and leaves its object
  // in place.
  if (!Claim(this)) engine::Destroy(static_cast<engine::Component*>(this));
}

double SpawCreep::Now() const { return match.totalTime ? match.totalTime() : 0.0; }
// An unset hook counts as not playing, so no creep is made without it.
bool SpawCreep::Playing() const { return match.playing && match.playing(); }

void SpawCreep::InitPath() {
  if (Path1Player) Path1Player->Init();
  if (Path1Enemy) Path1Enemy->Init();
}

void SpawCreep::LoadWaveTimes() {
  if (currentWave < 0 || currentWave >= static_cast<int>(waves.size())) return;
  const Wave& w = waves[static_cast<std::size_t>(currentWave)];
  maxGroup = static_cast<int>(w.groups.size());
  if (w.groups.empty()) return;
  // The last group has no following group in its wave, so its interval serves as the pause before
  // the next wave. A missing or empty wave leaves the earlier times standing.
  waveInterval = w.groups.back().intervalNextGroup;
  groupInterval = w.groups.front().intervalNextGroup;
  spawnInterval = w.groups.front().spawnInterval;
}

void SpawCreep::Init(const std::vector<Wave>& waveSet) {
  // The first creep therefore comes one spawn interval after Init, not at once.
  lastSpawnTime = Now();
  InitPath();
  waves = waveSet;
  lastWave = lastCreepSpawned = lastGroup = false;
  currentWave = match.waveNumber ? match.waveNumber() : 0;
  currentGroup = 0;
  LoadWaveTimes();
  // A set whose first wave is already its last (a one-wave challenge) would
  // otherwise never reach its challenge end.
  lastWave = !waves.empty() && currentWave == static_cast<int>(waves.size()) - 1;
  if (match.updateCreepList) match.updateCreepList();
  // Stopped before starting, so a second Init does not leave two routines draining the same queues
  // at double pace.
  StopRoutine("QueueRoutine");
  StartRoutine(QueueRoutine(), "QueueRoutine");
}

// -------------------------------------------------------------- wave steps

void SpawCreep::FixedUpdate() {
  // The match's end stops the waves for good: a group or wave waiting for its
  // turn neither starts nor pays its reward.
  if (match.gameOver && match.gameOver()) {
    // Clearing all three states leaves nothing to resume later.
    running = nextGroup = nextWave = false;
    return;
  }
  const double now = Now();
  if (running) {
    if (currentWave < 0 || currentWave >= static_cast<int>(waves.size())) return;
    const Wave& w = waves[static_cast<std::size_t>(currentWave)];
    if (currentGroup < 0 || currentGroup >= static_cast<int>(w.groups.size())) return;
    const GroupWave& g = w.groups[static_cast<std::size_t>(currentGroup)];
    // Two counters are at work: creepSpawned counts the whole wave against maxEnemies,
    // creepGroupSpawned the current group against its quantity. Reaching maxEnemies ends the wave
    // whatever group it is in.
    if (creepSpawned < w.maxEnemies) {
      if (now - lastSpawnTime >= spawnInterval && creepGroupSpawned < g.creepQuantity) {
        engine::LogInfo("Spawn Creep");
        CreateCreepWaveEnemy(currentWave, currentGroup, Path1Player);
        const GameNetwork net = match.network ? match.network() : GameNetwork::Singleplayer;
        const GameMode mode = match.mode ? match.mode() : GameMode::Training;
        // In these modes the wave is mirrored with an allied creep on the opponent's path in the
        // same step.
        if ((net == GameNetwork::Multiplayer || mode == GameMode::Tutorial || mode == GameMode::Fake))
          CreateCreepWaveAlied(currentWave, currentGroup, Path1Enemy);
        // At most one wave creep per side is made in a step; whether the group is complete is
        // tested on a later one.
        return;
      }
      if (creepGroupSpawned == g.creepQuantity) {
        running = false;
        nextGroup = true;
      }
    } else {
      engine::LogInfo("End Wave");
      const GameMode mode = match.mode ? match.mode() : GameMode::Training;
      // The last wave of a challenge has no next wave to pay its reward, so ChallengeEnd does it.
      // In other modes the last wave still goes through NextWave, which just clears the state.
      if (lastWave && currentGroup == static_cast<int>(w.groups.size()) - 1 && mode == GameMode::Challenge) {
        ChallengeEnd(w);
      } else {
        nextWave = true;
        running = false;
      }
    }
  } else if (nextGroup) {
    // The pause runs from the last spawn, with 0.05 s of tolerance. A creep made at 100.00 stores
    // 99.98, so a group interval of 5 is over at 104.93.
    if (now >= lastSpawnTime + groupInterval - 0.05) {
      engine::LogInfo("Next Group");
      NextGroup();
    }
  } else if (nextWave) {
    if (lastSpawnTime + waveInterval - 0.05 <= now) {
      engine::LogInfo("Next Wave");
      NextWave();
    }
  } else if (lastWave && lastCreepSpawned) {
    // Reached when no state is set and ChallengeEnd has run: the challenge is won once the enemy
    // list is empty or absent.
    const bool over = match.gameOver && match.gameOver();
    const GameMode mode = match.mode ? match.mode() : GameMode::Training;
    std::vector<MoveCreep*>* list = match.creepList ? match.creepList(false) : nullptr;
    if (!over && mode == GameMode::Challenge && (!list || list->empty()) && match.playerWinSingleplayer)
      match.playerWinSingleplayer();
  }
}

void SpawCreep::CreateCreepWaveEnemy(int wave, int group, PathTD* p) {
  // Returns before time and counters change, so the creep is still due when play resumes.
  if (!Playing()) return;
  // Set back by 0.02 s, so the next creep is due slightly early: one made at 10.00 with an
  // interval of 1 is followed from 10.98 on.
  lastSpawnTime = Now() - 0.02;
  const GroupWave& g = waves[static_cast<std::size_t>(wave)].groups[static_cast<std::size_t>(group)];
  CreateCreep(g.creepID, g.creepLevel, p, false, "EnemyCreep", "EnemyCreep" + std::to_string(creepSpawned));
  // The counters advance even if CreateCreep returned nothing, so a kind without a pool does not
  // hold up the wave.
  ++creepGroupSpawned;
  ++creepSpawned;
  ++totalCreepWave;
}

void SpawCreep::CreateCreepWaveAlied(int wave, int group, PathTD* p) {
  if (!Playing()) return;
  const GroupWave& g = waves[static_cast<std::size_t>(wave)].groups[static_cast<std::size_t>(group)];
  // Uses the counter that the enemy twin has already raised, so the first pair is EnemyCreep0 and
  // AliedCreep1. Time and counters are left alone here, or the wave would count each pair twice.
  CreateCreep(g.creepID, g.creepLevel, p, true, "AliedCreep", "AliedCreep" + std::to_string(creepSpawned));
}

void SpawCreep::NextGroup() {
  // creepSpawned is not reset, since it counts across the whole wave. lastSpawnTime stays too, so
  // the new group's first creep comes on the next step if its spawn interval has already passed
  // during the pause.
  creepGroupSpawned = 0;
  ++currentGroup;
  if (currentWave >= 0 && currentWave < static_cast<int>(waves.size())) {
    const Wave& w = waves[static_cast<std::size_t>(currentWave)];
    if (currentGroup < static_cast<int>(w.groups.size())) {
      groupInterval = w.groups[static_cast<std::size_t>(currentGroup)].intervalNextGroup;
      spawnInterval = w.groups[static_cast<std::size_t>(currentGroup)].spawnInterval;
    }
  }
  running = true;
  nextGroup = false;
}

std::string SpawCreep::RewardText(float reward) const {
  // A stream prints 50 as "50" and 12.5 as "12.5", where std::to_string would add zeros up to six
  // decimals.
  std::ostringstream s;
  s << reward;
  return s.str() + " " + (match.goldText ? match.goldText() : std::string("gold")) + "!";
}

void SpawCreep::NextWave() {
  // No wave follows the last one: the state is cleared and no reward is paid here.
  if (currentWave >= static_cast<int>(waves.size()) - 1) {
    nextWave = false;
    return;
  }
  // Tested before the index moves on, so this shows when the second wave is over.
  if (currentWave == 1 && match.showUpgradeText) match.showUpgradeText();
  creepGroupSpawned = creepSpawned = currentGroup = 0;
  const Wave& finished = waves[static_cast<std::size_t>(currentWave)];
  const float factor = match.rewardFactor ? match.rewardFactor() : 1.0f;
  const float reward = static_cast<float>(finished.reward) * factor;
  // The cast drops the fraction: a reward of 25 with factor 1.5 is 37.5 and pays 37.
  const int64_t gold = static_cast<int64_t>(reward);
  if (match.addGold) match.addGold(gold);
  const int wood = match.startWood ? match.startWood() : 0;
  // Wood is set back to the starting amount, not added to, so unspent wood does not pile up from
  // wave to wave.
  if (match.setWood) match.setWood(wood);
  if (match.network && match.network() == GameNetwork::Fake && match.botReward) match.botReward(gold, wood);
  if (match.setWaveNumber) match.setWaveNumber((match.waveNumber ? match.waveNumber() : currentWave) + 1);
  ++currentWave;
  if (!(match.gameOver && match.gameOver()) && match.showBanner) {
    // The index has already moved on and starts at 0, so the banner shows index + 1: after the
    // first wave it reads "Wave 2".
    const bool challenge = match.mode && match.mode() == GameMode::Challenge;
    if (challenge)
      match.showBanner("Wave " + std::to_string(currentWave + 1) + "\n+" + RewardText(reward));
    else
      match.showBanner("Wave " + std::to_string(currentWave + 1) + "!");
  }
  // Has to follow the index change. Until here waveInterval belonged to the finished wave, whose
  // pause has just ended.
  LoadWaveTimes();
  running = true;
  lastWave = currentWave == static_cast<int>(waves.size()) - 1;
  nextWave = false;
}

void SpawCreep::ChallengeEnd(const Wave& w) {
  lastCreepSpawned = true;
  // With all states off, FixedUpdate falls through to its last branch, which waits for the enemy
  // creeps still on the board.
  running = nextGroup = nextWave = false;
  const float reward = static_cast<float>(w.reward) * (match.rewardFactor ? match.rewardFactor() : 1.0f);
  if (match.addGold) match.addGold(static_cast<int64_t>(reward));
  if (match.showBanner) match.showBanner("Survive and win!\n+" + RewardText(reward));
}

// --------------------------------------------------------------- creeps

MoveCreep* SpawCreep::CreateCreep(int creepId, int level, PathTD* p, bool alied, const std::string& tag,
                                  const std::string& name) {
  engine::GameObject* go = match.pooledCreep ? match.pooledCreep(creepId) : nullptr;
  if (!go) {
    engine::LogWarning("No creep pool for creep kind " + std::to_string(creepId));
    return nullptr;
  }
  auto* data = go->GetComponent<CreepData>();
  auto* move = go->GetComponent<MoveCreep>();
  if (!data || !move) {
    engine::LogWarning("Creep object without CreepData or MoveCreep: " + go->name);
    return nullptr;
  }
  go->tag = tag;
  // Side and tag are written before the creep is set up and activated, so code run by those calls
  // finds the new values and not those of the object's last use.
  data->alied = alied;
  // A refused level or kind leaves here before activation, so the creep joins no list and gets no
  // handler.
  if (!data->SetCreep(level, creepId)) return nullptr;
  go->name = name;
  data->instanceID = totalCreepCreated;
  move->Init(p);
  go->SetActive(true);
  if (CharAnimationControl* look = CharControl(*data)) look->Walk();
  ++totalCreepCreated;
  if (std::vector<MoveCreep*>* list = match.creepList ? match.creepList(alied) : nullptr) list->push_back(move);
  auto* del = go->GetComponent<EnemyDestructionDelegate>();
  // The delegate stays on the pooled object, so later uses find it and add just a handler.
  if (!del) del = go->AddComponent<EnemyDestructionDelegate>();
  if (alied)
    del->Add(this, [this](engine::GameObject* g) { OnAliedDestroyed(g); });
  else
    del->Add(this, [this](engine::GameObject* g) { OnEnemyDestroyed(g); });
  return move;
}

void SpawCreep::CreateCreepEnemy(int creepId, int level, PathTD* p) {
  if (!Playing()) return;
  // Received creeps have a name counter of their own and leave the wave's counters and
  // lastSpawnTime alone, so they do not delay or shorten a wave.
  CreateCreep(creepId, level, p, false, "EnemyCreep", "CreepReceived" + std::to_string(creepReceiveCreated));
  ++creepReceiveCreated;
}

void SpawCreep::CreateCreepAlied(int creepId, int level, PathTD* p) {
  if (!Playing()) return;
  CreateCreep(creepId, level, p, true, "AliedCreep", "CreepSent" + std::to_string(creepSentCreated));
  ++creepSentCreated;
}

namespace {

void RemoveFromList(std::vector<MoveCreep*>* list, engine::GameObject* enemy, const void* owner) {
  MoveCreep* move = enemy ? enemy->GetComponent<MoveCreep>() : nullptr;
  auto* del = enemy ? enemy->GetComponent<EnemyDestructionDelegate>() : nullptr;
  if (!list || !move || !del) {
    engine::LogInfo("NotFound");
    return;
  }
  // Runs from the creep's OnDisable. Dropping the handler along with the list entry matters
  // because the object is reused: CreateCreep adds a new handler each time, and old ones would
  // pile up.
  std::erase(*list, move);
  del->Remove(owner);
}

}  // namespace

void SpawCreep::OnEnemyDestroyed(engine::GameObject* enemy) {
  RemoveFromList(match.creepList ? match.creepList(false) : nullptr, enemy, this);
}

void SpawCreep::OnAliedDestroyed(engine::GameObject* enemy) {
  RemoveFromList(match.creepList ? match.creepList(true) : nullptr, enemy, this);
}

// ----------------------------------------------------------- sent batches

bool SpawCreep::ValidBatch(float timeSpaw, int quantity, int creepID, int level) const {
  // Without the hook the level count is 0 and every batch is refused as an unknown kind. Levels
  // run from 1 to this count.
  const int levels = match.creepLevelCount ? match.creepLevelCount(creepID) : 0;
  const char* why = nullptr;
  if (levels <= 0)
    why = "unknown creep kind";
  else if (level < 1 || level > levels)
    why = "creep level out of range";
  else if (quantity < 1)
    why = "quantity below 1";
  else if (!std::isfinite(timeSpaw) || timeSpaw < 0)
    why = "bad spawn interval";
  if (!why) return true;
  engine::LogWarning(std::string("Creep batch ignored (") + why + "): kind " + std::to_string(creepID) + ", level " +
                     std::to_string(level) + ", quantity " + std::to_string(quantity));
  return false;
}

bool SpawCreep::ReceiveCreepEnemy(float timeSpaw, int quantity, int creepID, int level) {
  if (!ValidBatch(timeSpaw, quantity, creepID, level)) return false;
  // Batches are served in order of arrival; a later one waits until the one in front is used up.
  creepSpawListEnemy.push_back({creepID, quantity, level, timeSpaw});
  return true;
}

bool SpawCreep::ReceiveCreepAlied(float timeSpaw, int quantity, int creepID, int level) {
  if (!ValidBatch(timeSpaw, quantity, creepID, level)) return false;
  creepSpawListAlied.push_back({creepID, quantity, level, timeSpaw});
  return true;
}

void SpawCreep::ReadCreepSpawListAlied() {
  if (creepSpawListAlied.empty()) return;
  CreepTransaction& h = creepSpawListAlied.front();
  const double now = Now();
  // One creep per call at most, and calls come about every 0.1 s, so intervals round up to that
  // beat: 0.25 s gives a creep about every 0.3 s.
  if (now - lastSpawnTimeReceiveAlied > h.intervalSpaw) {
    CreateCreepAlied(h.creepId, h.creepLevel, Path1Enemy);
    lastSpawnTimeReceiveAlied = now;
    --h.quantity;
    if (match.changeQuantityCreepList) match.changeQuantityCreepList(h.quantity);
  }
  // `h` refers to the front entry, so it is read for the last time here, before the erase ends its
  // life.
  if (h.quantity <= 0) {
    creepSpawListAlied.erase(creepSpawListAlied.begin());
    if (match.updateCreepList) match.updateCreepList();
  }
}

void SpawCreep::ReadCreepSpawListEnemy() {
  if (creepSpawListEnemy.empty()) return;
  CreepTransaction& h = creepSpawListEnemy.front();
  const double now = Now();
  // This queue keeps its own last spawn time, so the two sides do not slow each other down.
  if (now - lastSpawnTimeReceiveEnemy > h.intervalSpaw) {
    CreateCreepEnemy(h.creepId, h.creepLevel, Path1Player);
    lastSpawnTimeReceiveEnemy = now;
    --h.quantity;
  }
  if (h.quantity <= 0) creepSpawListEnemy.erase(creepSpawListEnemy.begin());
}

engine::Routine SpawCreep::QueueRoutine() {
  while (true) {
    // The loop has no end of its own; it runs until Init replaces it or its owner stops it. The
    // wave states do not affect it, so sent creeps also come during pauses between waves.
    co_await engine::WaitForSeconds(0.1f);
    ReadCreepSpawListAlied();
    ReadCreepSpawListEnemy();
  }
}

// ------------------------------------------------------------------- dump

std::vector<SpawCreep::CreepView> SpawCreep::BoardCreeps(bool alied) const {
  std::vector<CreepView> out;
  std::vector<MoveCreep*>* list = match.creepList ? match.creepList(alied) : nullptr;
  if (!list) return out;
  for (const MoveCreep* m : *list) {
    // Entries without a creep or its data are left out, so the result can be shorter than the
    // list.
    if (!m || !m->creepData) continue;
    CreepView v;
    v.kind = m->creepData->prefabID;
    // The index starts at 0 and levels are shown from 1, as in the batches: index 2 is level 3.
    v.level = m->creepData->currentLevelIndex + 1;
    v.health = m->creepData->CurrentHealth();
    const engine::Vector3 p = m->position();
    v.x = p.x;
    v.y = p.y;
    v.distToEnd = m->distFromDestination;
    out.push_back(v);
  }
  return out;
}

}  // namespace td
