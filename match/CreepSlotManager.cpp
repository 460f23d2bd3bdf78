/*
 * Runs one send slot from match set-up to the queued batch. SetCreepSlot binds the kind and starts
 * a coroutine that turns waiting time into creepStock; a click runs SendCreepFunction, which
 * spends, queues and restarts that coroutine. Definition data is read through CurrentLevel at the
 * time of use, so a barracks change takes effect without rebinding. The routineOn flag keeps
 * StartStockRoutine from launching a second coroutine, and it must be cleared on each exit of the
 * coroutine or stock would stop growing. UpdateCreepSlot redraws labels and button from the
 * current state but spends nothing.
 */
#include "match/CreepSlotManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/ObjectPooler.h"
#include "battle/SpawCreep.h"
#include "flow/AppManager.h"
#include "core/AudioManager.h"
#include "core/ConstantsTD.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "engine/audio/audio.h"
#include "engine/scene.h"
#include "match/MatchManager.h"
#include "match/MenuGenerator.h"
#include "match/MatchBotHooks.h"
#include "match/MatchNetHooks.h"
#include "match/MatchUiHooks.h"

namespace td {
namespace {

// Index of the art set that ShowPicture uses for the visual kind, the sprite and the template
// alike; 0 without an app manager.
int32_t CreepAddon() {
  AppManager* app = AppManager::InstanceIfAny();
  return app ? app->creepAddon : 0;
}

// Bounds-checked lookup that gives nullptr instead of reading outside the list. Callers pass level
// - 1, so a level of 0 becomes -1 and is caught by the first test. The pointer refers into the
// list and lasts only as long as its element stays in place.
template <class L>
const typename L::value_type* Entry(const L& list, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return &list[static_cast<size_t>(index)];
}

// The match's own room takes precedence over the room manager's; with neither, the mode counts as
// Training.
GameMode RoomMode(const MatchManager* mm) {
  if (mm && mm->room) return mm->room->gameMode;
  RoomManager* rm = RoomManager::InstanceIfAny();
  return rm && rm->room ? rm->room->gameMode : GameMode::Training;
}

}  // namespace

// ------------------------------------------------------------ queue row

void CreepListSend::SetCreep(int32_t creepID, int32_t level) {
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  const ScriptableCreep* def = res ? res->GetCreep(creepID) : nullptr;
  if (!def || !icon) return;
  // A missing level or empty sprite reference leaves the icon as it was.
  const CreepLevel* lv = Entry(def->levels, level - 1);
  if (lv && !lv->sprite.empty() && !lv->sprite.front().empty()) icon->SetSprite(lv->sprite.front());
}

void CreepListSend::SetQuantity(int32_t quantity) {
  if (quantityLabel) quantityLabel->text = std::to_string(quantity);
}

// ------------------------------------------------------------ set-up

const CreepLevel* CreepSlotManager::CurrentLevel() const {
  // With no match manager, barracks level 1 is used, so the slot can still show its first level.
  // Levels are 1-based and the list 0-based: level 3 reads entry 2.
  if (!creepData) return nullptr;
  MatchManager* mm = MatchManager::InstanceIfAny();
  const int32_t level = mm ? mm->creepLevel() : 1;
  return Entry(creepData->levels, level - 1);
}

void CreepSlotManager::SetLabel(engine::ui::Text* label, const std::string& text) {
  if (label) label->text = text;
}

void CreepSlotManager::SetCreepSlot(const ScriptableCreep& creep, CreepSlot* slotParts) {
  slot = slotParts;
  // Clears labels and counters first, so nothing of an earlier kind remains if a lookup below
  // finds nothing.
  if (slot) {
    SetLabel(slot->goldLabel, "0");
    SetLabel(slot->incomeLabel, "0");
    SetLabel(slot->stockLabel, "0");
    SetLabel(slot->maxLabel, "0");
  }
  creepData.reset();
  creepID = 0;
  creepPooler = nullptr;
  creepStock = 0;
  lastTimeStock = 0;
  varMaxSend = 0;
  maxCanSend = 0;
  unlocked = started = routineOn = false;

  // Must be set before CheckStockUnlock below, which returns at once while started is false.
  started = true;
  creepData = creep.ShallowCopy();
  creepID = creepData->prefabID;
  if (ObjectPoolerManager* pools = ObjectPoolerManager::InstanceIfAny()) {
    // The first pooler with a matching id is taken; without one creepPooler stays nullptr.
    for (const auto& p : pools->CreepPooler) {
      if (p && p->id == creepID) {
        creepPooler = p.get();
        break;
      }
    }
  }
  ShowPicture();
  if (const CreepLevel* lv = CurrentLevel(); lv && slot) {
    SetLabel(slot->goldLabel, std::to_string(lv->sentGold));
    SetLabel(slot->incomeLabel, std::to_string(lv->income));
  }
  creepStock = 0;
  maxCanSend = 0;
  if (slot) SetLabel(slot->stockLabel, "0");
  // Test the unlock before the coroutine starts, so a kind open from the current wave can gain
  // stock after its first wait.
  CheckStockUnlock();
  StartStockRoutine();
  if (slot && slot->bt) {
    // Dropping earlier listeners keeps a repeated set-up from sending twice per click. The lambda
    // holds this, so the manager must outlive the button's listener.
    slot->bt->onClick.RemoveAllListeners();
    slot->bt->onClick.AddListener([this] { SendCreepFunction(); });
  }
  RoomManager* rm = RoomManager::InstanceIfAny();
  if (rm && rm->fakePlayer)
    CallHook(MatchBot().addCreepSendData, creepID);
}

void CreepSlotManager::ShowPicture() {
  if (!slot || !creepData) return;
  const CreepLevel* lv = CurrentLevel();
  const int32_t addon = CreepAddon();
  // The addon index has to exist in creepVisual as well as in the sprite or template list;
  // otherwise the picture is left alone.
  const Visual* visual = Entry(creepData->creepVisual, addon);
  if (!lv || !visual) return;
  switch (*visual) {
    case Visual::Sprites:
    case Visual::NoAnim:
      if (const SpriteRef* s = Entry(lv->sprite, addon); s && !s->empty() && slot->image)
        if (auto* img = slot->image->GetComponent<engine::ui::Image>()) img->SetSprite(*s);
      break;
    case Visual::CraftPix: {
      // Remove the earlier figure first, or a barracks change would stack a new one on top of it.
      if (slot->animPrefab) {
        engine::Destroy(slot->animPrefab);
        slot->animPrefab = nullptr;
      }
      const TemplateRef* look = Entry(lv->visualPrefab, addon);
      if (!look || !instantiateLook || !slot->image) break;
      engine::GameObject* figure = instantiateLook(*look, &slot->image->transform());
      if (!figure) break;
      slot->animPrefab = figure;
      figure->transform().localScale = {6, 6, 1};
      figure->transform().localPosition = {-2, -17, 0};
      break;
    }
    case Visual::CharacterEditor: break;
  }
}

// ------------------------------------------------------------ stock

void CreepSlotManager::CheckStockUnlock() {
  // Unlocking is one-way here; only SetCreepSlot and UpgradeLevel lock the slot again.
  if (unlocked || !started) return;
  const CreepLevel* lv = CurrentLevel();
  MatchManager* mm = MatchManager::InstanceIfAny();
  if (!lv || !mm) return;
  const int32_t w = mm->WaveNumber();
  const int32_t u = lv->waveUnlock;
  // With waveUnlock 5 the kind opens at wave number 4, since 4 >= 5 - 1. In the tutorial it opens
  // one wave sooner, at 3, since 3 + 1 >= 4.
  if (RoomMode(mm) == GameMode::Tutorial)
    unlocked = w + 1 >= u - 1;
  else
    unlocked = w >= u - 1;
}

void CreepSlotManager::StartStockRoutine() {
  // Safe to call after each stock change: a running coroutine makes this a no-op.
  if (routineOn) return;
  routineOn = true;
  StartRoutine(StockRoutine(), "StockRoutine");
}

engine::Routine CreepSlotManager::StockRoutine() {
  routineOn = true;
  {
    // One full interval passes before the first unit, so a new slot starts at 0 stock.
    const CreepLevel* lv = CurrentLevel();
    co_await engine::WaitForSeconds(lv ? lv->timeStock : 0.f);
  }
  while (true) {
    // Fetched again on each pass, so new limits and intervals apply after a barracks change once
    // the current wait has run out.
    const CreepLevel* lv = CurrentLevel();
    if (!lv) {
      routineOn = false;
      co_return;
    }
    // While locked the loop keeps waiting without adding stock. It does not test the wave itself;
    // CheckStockUnlock sets the flag from outside.
    if (unlocked) {
      if (creepStock < lv->maxStock) {
        ++creepStock;
        if (slot) SetLabel(slot->stockLabel, std::to_string(creepStock));
        if (MatchManager* mm = MatchManager::InstanceIfAny()) lastTimeStock = mm->TotalTime();
        // The new unit can make a larger quantity sendable, so labels and button are refreshed.
        UpdateCreepSlot();
      }
      // A full slot ends the coroutine. SendCreepFunction and UpgradeLevel lower the stock and
      // must start it again.
      if (creepStock >= lv->maxStock) {
        routineOn = false;
        co_return;
      }
    }
    co_await engine::WaitForSeconds(lv->timeStock);
  }
}

// ------------------------------------------------------------ quantity

void CreepSlotManager::GetMaxCanSend() {
  const CreepLevel* lv = CurrentLevel();
  MatchManager* mm = MatchManager::InstanceIfAny();
  if (!lv || !mm) {
    maxCanSend = 0;
    return;
  }
  // Takes the smallest bound: stock 8, wood 30 at 10 each and gold 500 at 100 each give min(8, 3,
  // 5) = 3. Division rounds down, so a remainder buys nothing.
  int64_t q = creepStock;
  // A price of 0 puts no bound on the quantity.
  if (lv->wood != 0) q = std::min<int64_t>(q, mm->Wood() / lv->wood);
  if (lv->sentGold != 0) q = std::min<int64_t>(q, mm->Gold() / static_cast<int64_t>(lv->sentGold));
  maxCanSend = static_cast<int32_t>(q);
}

int32_t CreepSlotManager::GetSendQtd() {
  MenuGenerator* menu = MenuGenerator::InstanceIfAny();
  const int32_t mode = menu ? menu->creepQuantity : 1;
  // A fixed panel quantity is returned as is, even if it exceeds stock or funds; callers must test
  // it. Only mode -1 recomputes maxCanSend.
  if (mode != -1) return mode;
  GetMaxCanSend();
  return maxCanSend;
}

void CreepSlotManager::UpdateCreepSlot() {
  CheckStockUnlock();
  const CreepLevel* lv = CurrentLevel();
  MatchManager* mm = MatchManager::InstanceIfAny();
  if (!lv || !mm || !slot) return;
  const int64_t q = GetSendQtd();
  SetLabel(slot->goldLabel, std::to_string(q * lv->sentGold));
  SetLabel(slot->incomeLabel, std::to_string(q * lv->income));
  SetLabel(slot->maxLabel, "x" + std::to_string(q));
  // With nothing to send, the labels show the price and income of a single creep instead of 0, and
  // the button is off.
  if (q <= 0) {
    if (slot->bt) slot->bt->interactable = false;
    SetLabel(slot->goldLabel, std::to_string(lv->sentGold));
    SetLabel(slot->incomeLabel, std::to_string(lv->income));
    SetLabel(slot->maxLabel, "x0");
    return;
  }
  const bool goldOk = static_cast<float>(q * lv->sentGold) <= static_cast<float>(mm->Gold());
  const bool woodOk = static_cast<float>(q * lv->wood) <= static_cast<float>(mm->Wood());
  if (slot->bt) slot->bt->interactable = goldOk && woodOk && creepStock >= q;
}

// ------------------------------------------------------------ send

void CreepSlotManager::SendCreepFunction() {
  MenuGenerator* menu = MenuGenerator::InstanceIfAny();
  MatchManager* mm = MatchManager::InstanceIfAny();
  const CreepLevel* lv = CurrentLevel();
  if (!mm || !lv) return;
  const float s = menu ? menu->timeSpawCreep : 0.2f;
  // Computed afresh at the click, since gold, wood or stock may have changed since the button was
  // drawn.
  const int32_t q = GetSendQtd();
  SpawCreep* spawn = SpawCreep::InstanceIfAny();
  // Six waiting batches fill the outgoing queue. A further click only calls the playPrevious hook
  // and costs nothing.
  if (spawn && spawn->creepSpawListAlied.size() >= 6) {
    CallHook(MatchUi().playPrevious);
    return;
  }
  // Totals are widened to 64 bits before multiplying, so a large quantity times price does not
  // overflow 32 bits.
  const int64_t gold = static_cast<int64_t>(q) * lv->sentGold;
  const int64_t wood = static_cast<int64_t>(q) * lv->wood;
  const int64_t income = static_cast<int64_t>(q) * lv->income;
  // All conditions are tested before the first change, so a refused send leaves gold, wood, income
  // and stock untouched.
  if (q <= 0 || mm->Gold() < gold || creepStock < q || mm->Wood() < wood) return;
  const int32_t level = mm->creepLevel();
  CallHook(MatchNet().sendCreep, s, q, creepID, level);
  mm->SetGold(mm->Gold() - gold);
  mm->SetWood(static_cast<int32_t>(mm->Wood() - wood));
  mm->SetIncome(mm->Income() + income);
  creepStock -= q;
  if (slot) SetLabel(slot->stockLabel, std::to_string(creepStock));

  if (AudioManager* audio = AudioManager::InstanceIfAny()) {
    ResourcesManager* res = ResourcesManager::InstanceIfAny();
    const engine::AudioClip* clip = res ? engine::LoadAudioClip(res->assets.incomeSound) : nullptr;
    const engine::Vector3 at = slot && slot->bt ? slot->bt->transform().position() : engine::Vector3{};
    // The sign comes from the text, so the amount is made positive: 3 creeps at income -2 show "-
    // $6".
    if (lv->income >= 0)
      audio->PlaySoundAnimation(clip, "+ $" + std::to_string(income), 1, at, ConstantsTD::GreenColor, 1);
    else
      audio->PlaySoundAnimation(clip, "- $" + std::to_string(std::llabs(income)), 1, at, ConstantsTD::RedColor, 1);
  }

  const GameMode mode = RoomMode(mm);
  const GameNetwork network = mm->room ? mm->room->gameNetwork : GameNetwork::Singleplayer;
  if (spawn) {
    if (mode == GameMode::Training)
      spawn->ReceiveCreepEnemy(s, q, creepID, level);
    else if (mode == GameMode::Tutorial && network == GameNetwork::Singleplayer)
      // Any other network has already queued the batch through the sender.
      spawn->ReceiveCreepAlied(s, q, creepID, level);
    if (spawn->match.updateCreepList) spawn->match.updateCreepList();
  }
  // Runs after the spending so the labels reflect what is left. The restart matters when the slot
  // was full, because its coroutine had ended.
  UpdateCreepSlot();
  StartStockRoutine();
  CallHook(MatchUi().playClick);
}

// ------------------------------------------------------------ barracks

void CreepSlotManager::UpgradeLevel() {
  // CurrentLevel already yields the new barracks level here. Stock and unlock flag are cleared
  // before CheckStockUnlock, which would otherwise return early on a slot already unlocked.
  ShowPicture();
  creepStock = 0;
  unlocked = false;
  maxCanSend = 0;
  if (slot) SetLabel(slot->stockLabel, "0");
  CheckStockUnlock();
  UpdateCreepSlot();
  StartStockRoutine();
}

}  // namespace td
