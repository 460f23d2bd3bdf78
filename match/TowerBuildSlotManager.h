#pragma once
// Build slots: one per tower kind of the player's deck, in the build view of
// the build/send panel. A slot shows the kind's picture and price; pressing
// it selects the kind for placement. The same slot carries the kind's
// ultimate button: "x" + n charged ultimates of the player's towers of that
// kind, a cooldown overlay that empties while the earliest ultimate of the
// kind recharges, and a click that fires one charged ultimate.
//
// TowerBuildSlot holds the slot's interface parts, TowerBuildSlotManager its
// logic. The ultimate counts are kept by the four UltimateCounters
// operations at the end of this file.
//
// Overlay states: dark (nothing charged, recharging), empty with a count
// (charged ultimates ready), or dark with no routine (no tower of the kind at
// the ultimate level, or the forced removal of the last charged one).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/TowerData.h"
#include "core/content/TowerDefinition.h"
#include "engine/behaviour.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace td {

class MatchManager;

// The interface parts of one build slot (set by the slot template).
class TowerBuildSlot : public engine::Behaviour {
 public:
  engine::ui::Image* towerImage = nullptr;
  engine::ui::Text* goldLabel = nullptr;
  engine::ui::Button* towerBt = nullptr;
  engine::ui::Button* skillBt = nullptr;
  engine::ui::Image* skillImage = nullptr;
  engine::ui::Image* skillCooldown = nullptr;  // filled image, 0..1
  engine::ui::Text* skillCounter = nullptr;
};

class TowerBuildSlotManager : public engine::Behaviour {
 public:
  int32_t towerId = 0;
  std::shared_ptr<ScriptableTower> tower;  // shallow copy of the definition
  TowerBuildSlot* slot = nullptr;
  // The player's built towers of this kind, in build order (placement adds
  // and removes them).
  std::vector<TowerRef> towerList;
  int32_t ultimateCount = 0;
  float recentLastTime = 0;
  float cooldownTime = 0;

  // SelectManager.SelectTowerButton (the match scene sets it): the build
  // button of this slot becomes the chosen one.
  static inline std::function<void(engine::GameObject& buildButton)> selectTowerButton;

  void SetTower(const ScriptableTower& definition, TowerBuildSlot* slotParts);
  // Interactive exactly when MatchManager.CanBuildTower(tower).
  void UpdateThisButton();
  // The build button's pointer-down.
  void OnBuildButtonDown();
  // The ultimate button's click and the ultimate keys.
  void ClickSkillHandler();

  void AddUltimateCount();
  void UpdateSkillLabel();
  void SetDark();
  void ClearCooldown();
  void CheckLastTime();
  // Smallest lastTimeUlt of the towers at the ultimate level (largest float
  // without one); sets cooldownTime to that tower's ultimate cooldown.
  float FindFirstTime();
  bool CheckActiveUltimateTower() const;
  // Starts one cooldown routine; each call starts another.
  void StartUltCounter();

  // The price shown: first level's cost x the cost factor, single precision,
  // with its fraction when it has one.
  static std::string PriceText(int32_t cost, float towerCostFactor);

 private:
  engine::Routine UltCounterRoutine();
  void SetFill(float fill);
};

// The build-slot ultimate counts, as the match controller's operations
// (towerID: a tower kind; its slot is MenuGenerator.GetTowerBuildSlot).
namespace UltimateCounters {
// A player tower's ultimate became charged.
void AddUltimateCount(MatchManager& match, int32_t towerID);
// A player tower just received an ultimate that starts uncharged.
void AddUltimateCountLate(MatchManager& match, int32_t towerID);
// A charged ultimate was fired (forced false) or a tower with a charged
// ultimate was sold (forced true).
void RemoveUltimateCount(MatchManager& match, int32_t towerID, bool forced);
// Recounts every slot from the player's towers (after a tower was built).
void UpdateUltimateCounter(MatchManager& match);
// The tower's current level holds a charged skill.
bool HasChargedSkill(const TowerData& tower);
}  // namespace UltimateCounters

}  // namespace td
