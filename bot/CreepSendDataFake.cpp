// The bot's send records: stock, unlock, costs, income and barracks levels.
#include <algorithm>
#include <limits>

#include "bot/FakePlayer.h"
#include "flow/AppManager.h"
#include "core/ResourcesManager.h"
#include "engine/log.h"
#include "match/MatchManager.h"

namespace td {

namespace {

MatchHooks* Match() {
  AppManager* app = AppManager::Instance();
  return app ? &app->match : nullptr;
}

int32_t WaveIndex() {
  MatchHooks* m = Match();
  return m && m->wave ? m->wave() : 0;
}

// have / each, truncated; a price of 0 or below sets no limit.
int64_t Affords(int64_t have, int64_t each) {
  return each > 0 ? have / each : std::numeric_limits<int32_t>::max();
}

// The barracks prices of the running match (its defaults without one).
int32_t BarrackPrice(int32_t level) {
  MatchManager* mm = MatchManager::InstanceIfAny();
  if (level == 1) return mm ? mm->goldBarrack2 : 1500;
  return mm ? mm->goldBarrack3 : 40000;
}

}  // namespace

// The bot's creepLevel counts from 1, so level 1 reads levels[0]. Null means no creep data, no bot
// or a level outside the list, and the callers treat it as nothing to stock or send.
const CreepLevel* CreepSendDataFake::CurrentLevel() const {
  FakePlayer* bot = FakePlayer::Instance();
  if (!creepData || !bot) return nullptr;
  const int32_t i = bot->creepLevel - 1;
  if (i < 0 || static_cast<size_t>(i) >= creepData->levels.size()) return nullptr;
  return &creepData->levels[static_cast<size_t>(i)];
}

// Returns false and leaves the record untouched for an id of 0 or below or an unknown kind.
bool CreepSendDataFake::StartThis(int32_t id) {
  if (id <= 0) return false;
  ResourcesManager* res = ResourcesManager::Instance();
  ScriptableCreep* def = res ? res->GetCreep(id) : nullptr;
  if (!def) {
    engine::LogWarning("Bot send record: unknown creep kind " + std::to_string(id) + " ignored");
    return false;
  }
  creepId = id;
  // The registry's list holds shared clones; keep the one it holds.
  for (const auto& c : res->creepList)
    if (c.get() == def) creepData = c;
  maxCanSend = 0;
  creepStock = 0;
  // Must be set before the unlock check, which returns at once for a record that has not started.
  // The creep data must be in place as well, because both calls below read the current level.
  started = true;
  CheckStockUnlock();
  StartStockRoutine();
  return true;
}

void CreepSendDataFake::CheckStockUnlock() {
  if (unlocked || !started) return;
  const CreepLevel* lv = CurrentLevel();
  if (!lv) return;
  // waveUnlock counts waves from 1 and the index from 0: a kind with waveUnlock 5 opens at index
  // 4.
  if (WaveIndex() >= lv->waveUnlock - 1) unlocked = true;
}

void CreepSendDataFake::StartStockRoutine() {
  if (FakePlayer* bot = FakePlayer::Instance()) bot->StartRoutine(bot->CheckStockRoutine(this), "CheckStockRoutine");
}

// Adds one unit per timeStock seconds and ends when the stock is full; a send or a level change
// starts it again. With timeStock 10, maxStock 3 and an unlocked kind, units arrive at 10, 20 and
// 30 seconds. The record must outlive the routine, which holds a plain pointer to it.
engine::Routine FakePlayer::CheckStockRoutine(CreepSendDataFake* record) {
  record->routineOn = true;
  const CreepLevel* lv = record->CurrentLevel();
  if (!lv) {
    record->routineOn = false;
    co_return;
  }
  co_await engine::WaitForSeconds(lv->timeStock);
  while (true) {
    // Read again after each wait, as the bot's level may have changed meanwhile.
    lv = record->CurrentLevel();
    if (!lv) break;
    if (record->unlocked) {
      if (record->creepStock < lv->maxStock) {
        ++record->creepStock;
        MatchHooks* m = Match();
        record->lastTimeStock = m && m->TotalTime ? m->TotalTime() : 0;
      }
      if (record->creepStock >= lv->maxStock) break;
    } else {
      // The tick that unlocks adds no unit; the first one comes a full wait later.
      record->CheckStockUnlock();
    }
    co_await engine::WaitForSeconds(lv->timeStock);
  }
  // Cleared on the way out, or later sends would believe restocking still runs and not restart it.
  record->routineOn = false;
}

int32_t CreepSendDataFake::UpdateMaxCanSend() {
  FakePlayer* bot = FakePlayer::Instance();
  const CreepLevel* lv = CurrentLevel();
  if (!bot || !lv) {
    maxCanSend = 0;
    return 0;
  }
  // The scarcest resource decides: 70 wood at 20 gives 3, 500 gold at 100 gives 5, a stock of 4
  // gives 4, so the result is 3. Debt in gold or wood can make it negative, which senders treat as
  // none.
  const int64_t n = std::min({Affords(bot->wood, lv->wood), Affords(bot->gold, lv->sentGold), int64_t{creepStock}});
  maxCanSend = static_cast<int32_t>(std::max<int64_t>(n, std::numeric_limits<int32_t>::min()));
  return maxCanSend;
}

// A request above the limit is cut down, not refused: asking for 10 with 3 possible sends 3 and
// returns true. Callers that need the number read the change in creepsSent.
bool CreepSendDataFake::SendCreepFunction(int32_t qtd, float timeSpaw) {
  FakePlayer* bot = FakePlayer::Instance();
  const CreepLevel* lv = CurrentLevel();
  if (!bot || !lv) return false;
  UpdateMaxCanSend();
  const int32_t n = std::min(qtd, maxCanSend);
  if (n < 1) return false;
  if (bot->gold < int64_t{n} * lv->sentGold || creepStock < n) return false;
  if (bot->wood < int64_t{n} * lv->wood) return false;
  creepStock -= n;
  bot->gold -= int64_t{n} * lv->sentGold;
  bot->wood -= n * lv->wood;
  bot->income += int64_t{n} * lv->income;
  bot->creepsSent += n;
  bot->SendCreepToPlayer(timeSpaw, n, creepId, bot->creepLevel);
  // Restocking ends at a full stock, so the units just taken need it started again unless it is
  // still running.
  if (!routineOn) StartStockRoutine();
  return true;
}

// Tests the wave index and the gold in hand. Level 1 needs index 10 or more, level 2 needs 20 or
// more, and other levels can't be raised.
bool CreepSendDataFake::CheckCanUpgradeBarrack() const {
  FakePlayer* bot = FakePlayer::Instance();
  if (!bot) return false;
  const int32_t wave = WaveIndex();
  if (bot->creepLevel == 1) return wave > 9 && bot->gold >= BarrackPrice(1);
  if (bot->creepLevel == 2) return wave >= 20 && bot->gold >= BarrackPrice(2);
  return false;
}

void CreepSendDataFake::UpgradeBarrack() {
  FakePlayer* bot = FakePlayer::Instance();
  if (!bot || !CheckCanUpgradeBarrack()) return;
  // Charged before the level rises, because the price is chosen by the level being left.
  bot->gold -= BarrackPrice(bot->creepLevel);
  ++bot->creepLevel;
}

// Call after the bot's level has risen: the unlock is judged anew by the new level's waveUnlock. A
// routine already running carries on and reads the new level at its next wake.
void CreepSendDataFake::UpgradeLevel() {
  creepStock = 0;
  unlocked = false;
  maxCanSend = 0;
  CheckStockUnlock();
  if (!routineOn) StartStockRoutine();
}

}  // namespace td
