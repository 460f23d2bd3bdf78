// The bot's decision step: it rates both sides, decides whether its defence
// lacks something, and then builds a new tower, upgrades one of its towers,
// or sends creeps onto the player's road by its strategy.
#include <algorithm>
#include <array>

#include "battle/MoveCreep.h"
#include "battle/CreepData.h"
#include "battle/PlatformTD.h"
#include "battle/SpawCreep.h"
#include "battle/TowerData.h"
#include "bot/FakeChoice.h"
#include "bot/FakePlayer.h"
#include "flow/AppManager.h"
#include "core/RandomEvents.h"
#include "core/ResourcesManager.h"
#include "engine/log.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"

namespace td {

namespace {

// The creep kinds of the fast and the regenerating batches.
constexpr int32_t kFastKind = 5;
constexpr int32_t kRegenKind = 8;

// The match's wave index and the bot's lives, as the match reports them.
int32_t WaveIndex() {
  AppManager* app = AppManager::InstanceIfAny();
  return app && app->match.wave ? app->match.wave() : 0;
}

int32_t BotLives() {
  AppManager* app = AppManager::InstanceIfAny();
  return app && app->match.enemyLife ? app->match.enemyLife() : 0;
}

const CreepLevel* LevelOf(const CreepData* c) {
  // Null for a missing creep or an index outside its levels; the sums then skip that entry.
  if (!c || c->currentLevelIndex < 0 || static_cast<size_t>(c->currentLevelIndex) >= c->levels.size()) return nullptr;
  return &c->levels[static_cast<size_t>(c->currentLevelIndex)];
}

const TowerLevel* LevelOf(const TowerData* t) {
  if (!t || t->currentLevelIndex() < 0 || static_cast<size_t>(t->currentLevelIndex()) >= t->levels.size()) return nullptr;
  return &t->levels[static_cast<size_t>(t->currentLevelIndex())];
}

// Sums of the towers' ratings at their current levels.
void TowerSums(const std::vector<TowerData*>& list, float& single, float& group, float& length, float& fast) {
  single = group = length = fast = 0;
  for (const TowerData* t : list) {
    const TowerLevel* lv = LevelOf(t);
    if (!lv) continue;
    single += lv->singlePower;
    group += lv->groupPower;
    length += lv->groupPowerLength;
    fast += lv->fastPower;
  }
}

// The creeps' ratings: the largest power, the sum of powers, the count and
// the sum of powers of the fast ones.
void CreepSums(const std::vector<MoveCreep*>& list, float& single, float& group, float& length, float& fast) {
  // Outputs are cleared first, so an empty list rates 0. Powers 5, 9 and 4, with the 4 fast, give
  // single 9, group 18, length 3 and fast 4.
  single = group = length = fast = 0;
  for (const MoveCreep* m : list) {
    const CreepLevel* lv = LevelOf(m ? m->creepData : nullptr);
    if (!lv) continue;
    single = std::max(single, lv->power);
    group += lv->power;
    length += 1;
    if (lv->fastIndex == 1) fast += lv->power;
  }
}

}  // namespace

// One step takes one path: build, upgrade, send or wait. The ratings come first because the need
// tests and the plan read them. The cell is drawn before the need is known, so a step that builds
// nothing can still use up a random number.
void FakePlayer::DecisionStep() {
  ++decisionSteps;
  GetPowers();
  const FakeCell cell = GetNewTowerPos();
  const FakePlan plan = CheckBuildOrUpgrade(cell.x);
  FakeDecision d;
  d.action = "wait";
  if (plan.newTower == true) {
    // The plan is recorded with "wait" first, so a build that fails still shows in lastDecision
    // what was tried.
    d = {"wait", plan.id, plan.level, cell, 0};
    if (TowerData* built = PlaceTower(cell, plan.id)) {
      d.action = "build";
      // A new tower starts at level index 0, so a planned level of 2 means two upgrades. Each one
      // checks gold and food itself, and the step counts as a build even if they fail.
      for (int32_t i = 0; i < plan.level; ++i) UpgradeTower(built->instanceId);
    }
  } else if (plan.newTower == false) {
    d = {"wait", plan.id, plan.level, {}, 0};
    MatchManager* mm = MatchManager::InstanceIfAny();
    const TowerData* t = mm ? mm->GetEnemyTower(plan.id) : nullptr;
    // From current level 1 to planned level 3 this makes two attempts, and one success is enough
    // for "upgrade". If the tower is gone, the loop starts at its end and the action stays "wait".
    for (int32_t i = t ? t->currentLevelIndex() : plan.level; i < plan.level; ++i)
      if (UpgradeTower(plan.id)) d.action = "upgrade";
  } else if (!CheckNeedTower({})) {
    d.action = "send";
    d.sent = SendCreepDecision();
  }
  lastDecision = d;
}

void FakePlayer::GetPowers() {
  MatchManager* mm = MatchManager::InstanceIfAny();
  static const std::vector<TowerData*> kNoTowers;
  static const std::vector<MoveCreep*> kNoCreeps;
  // The match names the sides from the player's view: its aliedTowers are the enemy towers here,
  // and its enemyTowers belong to the bot. Swapping the lists would make the bot rate the wrong
  // defence.
  TowerSums(mm ? mm->aliedTowers : kNoTowers, enemySinglePower, enemyGroupPower, enemyGroupPowerLength,
            enemyFastPower);
  TowerSums(mm ? mm->enemyTowers : kNoTowers, singlePower, groupPower, groupPowerLength, fastPower);
  CreepSums(mm ? mm->enemiesInMap : kNoCreeps, enemyCreepSinglePower, enemyCreepGroupPower, enemyCreepGroupLength,
            enemyCreepFastPower);
  CreepSums(mm ? mm->aliedInMap : kNoCreeps, creepSinglePower, creepGroupPower, creepGroupLength, creepFastPower);
}

// Compares the creep ratings with the bot's tower ratings plus the extras in x. With singleFactor
// 2, creep power 120 exceeds 2 * 50, a shortage; an extra 15 makes it 130 and ends it. The flags
// are set but not cleared, so the caller starts them at false. The return value is true just when
// all three shortages hold; a lone one shows in its flag.
bool FakePlayer::CheckNeedTower(const FakePowers& x, bool* single, bool* fast, bool* group) const {
  const bool s = creepSinglePower > singleFactor * (singlePower + x.single);
  // A group shortage takes both tests: too many creeps for the towers' group length and too much
  // summed power.
  const bool g = creepGroupLength > groupLengthFactor * (groupPowerLength + x.groupLength) &&
                 creepGroupPower > groupPowerFactor * (groupPower + x.group);
  const bool f = creepFastPower > fastPower + x.fast;
  if (single && s) *single = true;
  if (group && g) *group = true;
  if (fast && f) *fast = true;
  return s && g && f;
}

bool FakePlayer::CheckNeedTower(const FakePowers& x) const { return CheckNeedTower(x, nullptr, nullptr, nullptr); }

// Draws from the best cells while there are some, then the middle ones, then the bad ones. The
// upper bound of the draw is excluded, so the list size is a valid limit.
FakeCell FakePlayer::GetNewTowerPos() {
  for (const auto* list : {&bestTowerBuildPos, &midTowerBuildPos, &badTowerBuildPos})
    if (!list->empty()) return (*list)[static_cast<size_t>(RandomEvents::Range(0, static_cast<int32_t>(list->size())))];
  return {};
}

FakePlan FakePlayer::CheckBuildOrUpgrade(int32_t randomPos) const {
  bool single = false, fast = false, group = false;
  CheckNeedTower({}, &single, &fast, &group);
  // A tower is planned just when at least 1 food is left and some shortage was found; otherwise
  // newTower stays unset and the step goes on to sending or waiting.
  if (food >= 1 && (single || fast || group)) return GetBestTowerId(group, fast, single, randomPos);
  return {-1, 0, std::nullopt};
}

FakePlan FakePlayer::GetBestTowerId(bool group, bool fast, bool single, int32_t randomPos) const {
  (void)single;  // the single need is the score's fallback
  const FakeStrategy& k = Strategy();
  MatchManager* mm = MatchManager::InstanceIfAny();
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  // The input holds pointers to level lists owned by the registry and the towers, so it is used
  // for this one choice and not kept.
  FakeChoiceInput in;
  in.group = group;
  in.fast = fast;
  // The drawn cell's x tells whether there is a cell: below 1, new towers are left out and
  // upgrades alone are considered.
  in.cellDrawn = randomPos >= 1;
  in.wave = WaveIndex();
  // Budgets look ahead by some income: 500 gold, income 100 and newTowerIncome 2 give 700. A plan
  // may thus cost more than the gold in hand, which is why placing and upgrading check it again.
  in.newTowerBudget = static_cast<double>(gold) + static_cast<double>(k.newTowerIncome) * static_cast<double>(income);
  in.upgradeBudget = static_cast<double>(gold) + static_cast<double>(k.upgradeIncome) * static_cast<double>(income);
  if (res)
    for (int32_t kind : towers)
      if (const ScriptableTower* def = res->GetTower(kind)) in.kinds.push_back({kind, &def->levels});
  if (mm)
    for (const TowerData* t : mm->enemyTowers)
      if (t) in.built.push_back({t->instanceId, t->currentLevelIndex(), &t->levels});
  in.allNeedsMet = [this](const FakePowers& x) { return CheckNeedTower(x); };
  return ChooseTower(in);
}

// Removes the cells under a tower from the free lists. A footprint larger than one cell must be
// wholly free: 2 by 2 at (4, 6) needs (4, 6), (4, 7), (5, 6) and (5, 7). If one is missing, it
// returns false with the lists unchanged.
bool FakePlayer::TakeFootprint(FakeCell cell, int32_t width, int32_t height) {
  const std::array lists{&bestTowerBuildPos, &midTowerBuildPos, &badTowerBuildPos};
  auto find = [&](FakeCell c) -> std::pair<std::vector<FakeCell>*, std::vector<FakeCell>::iterator> {
    for (auto* list : lists)
      if (auto it = std::find(list->begin(), list->end(), c); it != list->end()) return {list, it};
    return {nullptr, {}};
  };
  if (width > 1 || height > 1)
    for (int32_t i = 0; i < width; ++i)
      for (int32_t j = 0; j < height; ++j)
        if (!find({cell.x + i, cell.y + j}).first) return false;
  // A width or height of 0 still takes one cell. For a single cell nothing was tested above, so
  // one that is already gone is passed over and the result is true.
  for (int32_t i = 0; i < std::max(width, 1); ++i)
    for (int32_t j = 0; j < std::max(height, 1); ++j)
      if (auto [list, it] = find({cell.x + i, cell.y + j}); list) list->erase(it);
  return true;
}

TowerData* FakePlayer::PlaceTower(FakeCell cell, int32_t prefabId) {
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  MatchManager* mm = MatchManager::InstanceIfAny();
  DragPlaceTower* place = DragPlaceTower::InstanceIfAny();
  const ScriptableTower* def = res ? res->GetTower(prefabId) : nullptr;
  if (!def || def->levels.empty() || !mm || !place) return nullptr;
  const TowerLevel& first = def->levels.front();
  // The scaled cost is truncated: 75 at a factor of 0.5 asks for 37 gold.
  const auto cost = static_cast<int64_t>(static_cast<float>(first.cost) * mm->roomLevel.towerCostFactor);
  if (gold < cost || food < first.food) return nullptr;
  const engine::Vector3 pos{static_cast<float>(cell.x), static_cast<float>(cell.y), 0};
  // On a Maze map a tower's footprint is larger than a cell, and a tower that
  // would close every route is not built: the cell is given up.
  const auto w = static_cast<int32_t>(def->size.x * mm->generalSize);
  // Truncated to whole cells: a size of 1 at generalSize 2.5 covers 2.
  const auto h = static_cast<int32_t>(def->size.y * mm->generalSize);
  SpawCreep* spawner = SpawCreep::InstanceIfAny();
  PlatformTD* platform = spawner ? spawner->platformEnemy : nullptr;
  // Tested before the footprint is taken, so a refused tower costs one cell and not its whole
  // area.
  const bool blocks = platform && platform->IsWalkable() &&
                      platform->CheckForBlock(pos, {static_cast<float>(w), static_cast<float>(h)});
  if (blocks) {
    TakeFootprint(cell, 1, 1);
    return nullptr;
  }
  if (!TakeFootprint(cell, w, h)) {
    // The failed call removed nothing, so the anchor cell is dropped here; otherwise later steps
    // could draw it again and fail the same way.
    TakeFootprint(cell, 1, 1);
    return nullptr;
  }
  TowerData* built = place->BuildEnemyTower(prefabId, pos);
  if (built) ++towersBuilt;
  return built;
}

bool FakePlayer::UpgradeTower(int32_t instanceId) {
  MatchManager* mm = MatchManager::InstanceIfAny();
  TowerData* t = mm ? mm->GetEnemyTower(instanceId) : nullptr;
  if (!t) return false;
  const int32_t c = t->currentLevelIndex();
  // The last level has no successor, and index 4 is refused even in a longer list. With five
  // levels, index 3 can still rise and index 4 can't.
  if (c < 0 || c >= static_cast<int32_t>(t->levels.size()) - 1 || c == 4) return false;
  const TowerLevel& next = t->levels[static_cast<size_t>(c + 1)];
  // Compared without rounding: a cost of 75 at a factor of 0.5 needs 38 whole gold.
  if (static_cast<double>(gold) < static_cast<double>(mm->roomLevel.towerCostFactor) * next.cost || food < next.food)
    return false;
  if (!t->UpgradeTower(false)) return false;
  ++upgradesMade;
  return true;
}

int32_t FakePlayer::SendCreepDecision() {
  if (dying > 15) return 0;
  // Comes before the roll, so the barracks can rise even in a step whose roll then holds the
  // creeps back.
  TryUpdateBarracks();
  const int32_t roll = RandomEvents::Range(0, 100);
  const FakeCreepStep step = PlanCreepStep(Strategy(), WaveIndex(), roll, BotLives(), groupPower);
  if (step.stop) return 0;
  int32_t sent = 0;
  if (step.fast) {
    // These batches keep no gold back and go first. The batches after them work out their limits
    // from what is left.
    sent += SendFastCreep(0, 1.0f);
    sent += SendRegenCreep(0, 1.0f);
  }
  sent += step.weak ? SendWeakCreeps(step.keep, 0.2f) : SendBestCreeps(step.keep, 0.2f);
  return sent;
}

void FakePlayer::TryUpdateBarracks() {
  // The upgrade is a method of the records, so at least one must exist; the first serves, since
  // the upgrade changes the bot's gold and level and nothing in the record.
  if (creepSendDataList.empty()) return;
  const int32_t wave = WaveIndex();
  // Stricter than the barracks' own test: level 1 waits for wave index 16 and an income above
  // 2000, and UpgradeBarrack then still asks for the gold.
  const bool due = (creepLevel == 1 && wave >= 16 && income > 2000) || (creepLevel == 2 && wave >= 41 && income > 40000);
  if (!due) return;
  const int32_t before = creepLevel;
  creepSendDataList.front()->UpgradeBarrack();
  // The level tells whether the upgrade was paid for. If so, every record drops the stock and
  // unlock of the former level.
  if (creepLevel != before)
    for (auto& record : creepSendDataList) record->UpgradeLevel();
}

int32_t FakePlayer::GetMaxCanSendKeepGold(int64_t keepGold, int32_t creepId) const {
  const CreepSendDataFake* record = Record(creepId);
  const CreepLevel* lv = record ? record->CurrentLevel() : nullptr;
  // A kind without a gold price gives 0, so the batches don't send it.
  if (!lv || lv->sentGold <= 0) return 0;
  // Negative when the gold is below the reserve: 300 gold, 500 kept and a price of 100 give -2,
  // which SendBatch takes as nothing to send.
  const int64_t n = (gold - keepGold) / lv->sentGold;
  return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

int32_t FakePlayer::SendBatch(CreepSendDataFake* record, int64_t keepGold, float timeSpawn) {
  if (!record) return 0;
  // Stock and prices set one limit, the reserve the other. As the count is rounded down, a batch
  // doesn't pull the gold below keepGold.
  const int32_t n = std::min(record->UpdateMaxCanSend(), GetMaxCanSendKeepGold(keepGold, record->creepId));
  if (n <= 0) return 0;
  // The difference in the running total reports what was really sent, and 0 if the send was
  // refused.
  const int32_t before = creepsSent;
  SendCreep(record->creepId, n, timeSpawn);
  return creepsSent - before;
}

int32_t FakePlayer::SendFastCreep(int64_t keepGold, float timeSpawn) {
  return SendBatch(Record(kFastKind), keepGold, timeSpawn);
}

int32_t FakePlayer::SendRegenCreep(int64_t keepGold, float timeSpawn) {
  return SendBatch(Record(kRegenKind), keepGold, timeSpawn);
}

int32_t FakePlayer::SendWeakCreeps(int64_t keepGold, float timeSpawn) {
  int32_t sent = 0;
  // Goes from the front of the list, so earlier records get the gold first. Each batch measures
  // the reserve against the gold then left, so it holds for all batches together.
  for (size_t i = 0; i < creepSendDataList.size(); ++i) {
    CreepSendDataFake* r = creepSendDataList[i].get();
    if (r->creepData && r->creepData->creepType == CreepType::Normal) sent += SendBatch(r, keepGold, timeSpawn);
  }
  return sent;
}

int32_t FakePlayer::SendBestCreeps(int64_t keepGold, float timeSpawn) {
  int32_t sent = 0;
  // Goes from the back, so later records get the gold first. The index is tested before it is
  // lowered: three records are visited as 2, 1, 0, and an empty list is skipped.
  for (size_t i = creepSendDataList.size(); i-- > 0;)
    if (CreepSendDataFake* r = creepSendDataList[i].get(); r->creepData && r->creepData->creepType == CreepType::Normal)
      sent += SendBatch(r, keepGold, timeSpawn);
  return sent;
}

bool FakePlayer::SendCreep(int32_t creepId, int32_t qtd, float timeSpaw) {
  CreepSendDataFake* record = Record(creepId);
  return record && record->SendCreepFunction(qtd, timeSpaw);
}

// The list keeps ownership; the pointer is null for a kind without a record, which the senders
// check.
CreepSendDataFake* FakePlayer::Record(int32_t creepId) const {
  for (const auto& r : creepSendDataList)
    if (r->creepId == creepId) return r.get();
  return nullptr;
}

}  // namespace td
