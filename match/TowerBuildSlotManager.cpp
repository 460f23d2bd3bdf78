/*
 * Runs one build slot: it fills in picture and price from a tower definition, passes presses on to
 * the selection and tracks the charged ultimates of its tower kind. SetTower comes first, since it
 * stores the interface parts and wires both buttons. The UltimateCounters functions look up a slot
 * by tower kind and change its ultimateCount. When the count is zero, CheckLastTime takes the
 * recharge start from towerList, and a routine draws the overlay from it until a charge arrives or
 * no tower qualifies.
 */
#include "match/TowerBuildSlotManager.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "battle/TowerRuntime.h"
#include "battle/Ultimates.h"
#include "core/ConstantsTD.h"
#include "match/MatchManager.h"
#include "match/MenuGenerator.h"
#include "match/MatchUiHooks.h"

namespace td {
namespace {

TowerRuntime* RuntimeOf(const TowerData& tower) {
  engine::GameObject* go = tower.gameObject();
  return go ? go->GetComponent<TowerRuntime>() : nullptr;
}

void PlayClick() {
  CallHook(MatchUi().playClick);
}

}  // namespace

std::string TowerBuildSlotManager::PriceText(int32_t cost, float towerCostFactor) {
  const float price = static_cast<float>(cost) * towerCostFactor;
  char buf[64];
  // Fixed format without a precision writes the shortest digits that give the same float back, so
  // 70 x 1.5 shows "105" and 25 x 0.5 shows "12.5", with no trailing zeros.
  auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), price, std::chars_format::fixed);
  if (ec != std::errc()) return std::to_string(price);
  return std::string(buf, end);
}

void TowerBuildSlotManager::SetTower(const ScriptableTower& definition, TowerBuildSlot* slotParts) {
  slot = slotParts;
  towerId = 0;
  tower.reset();
  ultimateCount = 0;
  recentLastTime = 0;
  towerList.clear();
  // Puts the parts into a neutral state first, so a definition lacking an ultimate sprite or
  // levels doesn't keep the values of the kind shown before.
  if (slot) {
    if (slot->towerImage) slot->towerImage->color = ConstantsTD::FullAlpha;
    if (slot->goldLabel) slot->goldLabel->text = "0";
    if (slot->skillImage) slot->skillImage->sprite = nullptr;
    if (slot->skillCounter) slot->skillCounter->text = "x0";
    if (slot->skillBt) slot->skillBt->onClick.RemoveAllListeners();
  }

  towerId = definition.prefabID;
  tower = std::make_shared<ScriptableTower>(definition);
  // Without interface parts the slot still knows its tower kind; only the display and the button
  // wiring are left out.
  if (!slot) return;
  if (slot->towerImage) {
    slot->towerImage->sprite = nullptr;
    if (!tower->icon.empty()) slot->towerImage->SetSprite(tower->icon);
    slot->towerImage->color = ConstantsTD::WhiteColor;
  }
  MatchManager* mm = MatchManager::InstanceIfAny();
  // Outside a running match the price is shown unscaled.
  const float factor = mm ? mm->roomLevel.towerCostFactor : 1.f;
  if (slot->goldLabel && !tower->levels.empty()) slot->goldLabel->text = PriceText(tower->levels.front().cost, factor);
  if (slot->skillImage && !tower->ultimateSprite.empty()) slot->skillImage->SetSprite(tower->ultimateSprite);
  if (slot->skillBt) slot->skillBt->onClick.AddListener([this] { ClickSkillHandler(); });
  if (slot->towerBt) {
    // Old listeners go first, otherwise a second SetTower call would make one press select the
    // slot twice.
    slot->towerBt->onPointerDown.RemoveAllListeners();
    slot->towerBt->onPointerDown.AddListener([this] { OnBuildButtonDown(); });
  }
}

void TowerBuildSlotManager::UpdateThisButton() {
  MatchManager* mm = MatchManager::InstanceIfAny();
  if (!slot || !slot->towerBt) return;
  // Without a match or a tower the button is disabled, not left as it was.
  slot->towerBt->interactable = mm && tower && mm->CanBuildTower(*tower);
}

void TowerBuildSlotManager::OnBuildButtonDown() {
  MatchManager* mm = MatchManager::InstanceIfAny();
  // Asks the match again, because the button's interactable flag only holds the answer from the
  // last UpdateThisButton call.
  if (!mm || !tower || !mm->CanBuildTower(*tower)) return;
  if (selectTowerButton) selectTowerButton(*gameObject());
  PlayClick();
}

void TowerBuildSlotManager::ClickSkillHandler() {
  if (ultimateCount < 1) return;
  // Fires at most one ultimate per click, from the first charged tower in the list; dead
  // references and uncharged towers are passed over. The count isn't lowered here, as that is the
  // work of RemoveUltimateCount.
  for (const TowerRef& ref : towerList) {
    TowerData* t = ref.get();
    if (!t || !UltimateCounters::HasChargedSkill(*t)) continue;
    if (TowerRuntime* rt = RuntimeOf(*t)) Ultimates::ActiveUltimate(*rt);
    PlayClick();
    return;
  }
}

// ------------------------------------------------------------ display

void TowerBuildSlotManager::AddUltimateCount() {
  ++ultimateCount;
  UpdateSkillLabel();
}

void TowerBuildSlotManager::UpdateSkillLabel() {
  if (slot && slot->skillCounter) slot->skillCounter->text = "x" + std::to_string(ultimateCount);
}

void TowerBuildSlotManager::SetFill(float fill) {
  if (slot && slot->skillCooldown) slot->skillCooldown->fillAmount = std::clamp(fill, 0.f, 1.f);
}

void TowerBuildSlotManager::SetDark() { SetFill(1); }
void TowerBuildSlotManager::ClearCooldown() { SetFill(0); }

void TowerBuildSlotManager::CheckLastTime() {
  // While charges remain the overlay needs no start time, so the stored one is left alone.
  if (ultimateCount == 0) recentLastTime = FindFirstTime();
}

float TowerBuildSlotManager::FindFirstTime() {
  float best = std::numeric_limits<float>::max();
  const TowerData* first = nullptr;
  for (const TowerRef& ref : towerList) {
    const TowerData* t = ref.get();
    // Index 5 is the ultimate level, the same test as in CheckActiveUltimateTower; the two must
    // agree, or the routine would run without a start time.
    if (!t || t->currentLevelIndex() != 5) continue;
    const TowerRuntime* rt = RuntimeOf(*t);
    const float last = rt ? rt->lastTimeUlt : 0.f;
    // The first candidate is taken whatever its time, later ones only when strictly earlier. Times
    // of 40 and 25 give 25, and on a tie the tower nearer the front of the list supplies the
    // cooldown.
    if (!first || last < best) {
      best = last;
      first = t;
    }
  }
  // With no tower at the ultimate level, or no ultimate skill on the chosen one, cooldownTime
  // keeps its former value.
  if (first && first->ultimateSkill) cooldownTime = first->ultimateSkill->cooldown;
  return first ? best : std::numeric_limits<float>::max();
}

bool TowerBuildSlotManager::CheckActiveUltimateTower() const {
  return std::any_of(towerList.begin(), towerList.end(), [](const TowerRef& r) {
    const TowerData* t = r.get();
    return t && t->currentLevelIndex() == 5;
  });
}

void TowerBuildSlotManager::StartUltCounter() { StartRoutine(UltCounterRoutine(), "UltCounter"); }

engine::Routine TowerBuildSlotManager::UltCounterRoutine() {
  while (true) {
    // A charge ends the routine without touching the overlay, which AddUltimateCount in
    // UltimateCounters has already cleared.
    if (ultimateCount != 0) co_return;
    // References to destroyed towers may remain in the list, so it counts as empty when none of
    // them resolves.
    if (std::none_of(towerList.begin(), towerList.end(), [](const TowerRef& r) { return r.get() != nullptr; })) {
      SetDark();
      co_return;
    }
    if (!CheckActiveUltimateTower()) co_return;
    MatchManager* mm = MatchManager::InstanceIfAny();
    // Has to be on the same clock as lastTimeUlt. With a start of 30, a cooldown of 20 and a
    // present time of 35, the fill is 1 - 5/20 = 0.75; once the cooldown is over, SetFill clamps
    // the negative result to 0.
    const float now = mm ? mm->TotalTime() : 0.f;
    // A cooldown of 0 gives an empty overlay (the recharge is due).
    SetFill(cooldownTime > 0 ? 1 - (now - recentLastTime) / cooldownTime : 0.f);
    co_await engine::WaitForSeconds(0.2f);
  }
}

// ------------------------------------------------------------ counters

namespace UltimateCounters {
namespace {

// Gives nullptr when there is no menu, and the operations below then do nothing.
TowerBuildSlotManager* SlotOf(int32_t towerID) {
  MenuGenerator* menu = MenuGenerator::InstanceIfAny();
  return menu ? menu->GetTowerBuildSlot(towerID) : nullptr;
}

}  // namespace

bool HasChargedSkill(const TowerData& tower) {
  const TowerRuntime* rt = RuntimeOf(tower);
  if (!rt || !rt->skills) return false;
  // One loaded skill is enough, so a tower adds at most one to the count however many of its
  // skills are charged.
  return std::any_of(rt->skills->begin(), rt->skills->end(), [](const Skills& s) { return s.loaded; });
}

void AddUltimateCount(MatchManager&, int32_t towerID) {
  TowerBuildSlotManager* s = SlotOf(towerID);
  if (!s) return;
  s->AddUltimateCount();
  s->ClearCooldown();
}

void AddUltimateCountLate(MatchManager&, int32_t towerID) {
  TowerBuildSlotManager* s = SlotOf(towerID);
  if (!s) return;
  s->UpdateSkillLabel();
  // The new ultimate is uncharged, so the count stays. With other charges ready the overlay is
  // left alone; otherwise the start time must be found before the routine starts, because the
  // routine reads it.
  if (s->ultimateCount == 0) {
    s->SetDark();
    s->CheckLastTime();
    s->StartUltCounter();
  }
}

void RemoveUltimateCount(MatchManager&, int32_t towerID, bool forced) {
  TowerBuildSlotManager* s = SlotOf(towerID);
  if (!s) return;
  // A removal never takes the count below 0 (the label would show "x-1").
  s->ultimateCount = std::max(0, s->ultimateCount - 1);
  s->UpdateSkillLabel();
  if (forced) {
    s->SetDark();
  } else {
    // If charges remain, CheckLastTime changes nothing and the routine ends at its first check, so
    // the recharge display starts only after the last charge is fired.
    s->CheckLastTime();
    s->StartUltCounter();
  }
}

void UpdateUltimateCounter(MatchManager& match) {
  MenuGenerator* menu = MenuGenerator::InstanceIfAny();
  if (!menu) return;
  // Every slot is zeroed before the recount, since AddUltimateCount only adds: two charged towers
  // of a kind shown as 2 would otherwise become 4.
  for (TowerBuildSlotManager* s : menu->towerSlotManagerPooler)
    if (s) s->ultimateCount = 0;
  for (TowerData* t : match.aliedTowers) {
    if (t && HasChargedSkill(*t)) AddUltimateCount(match, t->prefabID);
  }
}

}  // namespace UltimateCounters

}  // namespace td
