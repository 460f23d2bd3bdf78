#pragma once
// Creep sending: one send slot per creep kind in the send view of the
// build/send panel. A slot gains stock over scaled match time once its kind
// is unlocked by the wave count; a send spends gold and wood, takes stock,
// raises the player's income for good and queues a batch of creeps for the
// opponent's road.
//
// CreepSlot holds the slot's interface parts, CreepSlotManager its logic, and
// CreepListSend one row of the outgoing-queue list of the match interface.
//
// Slot states per barracks level: locked -> unlocked (by wave) -> stocking ->
// full (the stock routine ends) -> stocking again after a send; a barracks
// change takes the slot back to locked with no stock.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/content/CreepDefinition.h"
#include "engine/behaviour.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace td {

class ObjectPooler;

// The interface parts of one send slot (set by the slot template).
class CreepSlot : public engine::Behaviour {
 public:
  engine::GameObject* image = nullptr;  // carries the creep picture (an Image)
  engine::GameObject* gold = nullptr;   // the price display
  engine::GameObject* animPrefab = nullptr;  // animated figure, created at run time
  engine::ui::Text* goldLabel = nullptr;
  engine::ui::Text* incomeLabel = nullptr;
  engine::ui::Text* stockLabel = nullptr;
  engine::ui::Text* maxLabel = nullptr;
  engine::ui::Button* bt = nullptr;
};

// One row of the outgoing-queue list.
class CreepListSend : public engine::Behaviour {
 public:
  engine::ui::Image* icon = nullptr;
  engine::ui::Text* quantityLabel = nullptr;

  // The icon becomes the first sprite of level `level` (1-based) of the kind.
  void SetCreep(int32_t creepID, int32_t level);
  void SetQuantity(int32_t quantity);
};

class CreepSlotManager : public engine::Behaviour {
 public:
  std::shared_ptr<ScriptableCreep> creepData;  // shallow copy of the definition
  int32_t creepID = 0;
  ObjectPooler* creepPooler = nullptr;
  int32_t creepStock = 0;
  double lastTimeStock = 0;
  int32_t maxCanSend = 0;
  bool unlocked = false;
  bool started = false;
  bool routineOn = false;
  bool creepInit = false;
  int32_t varMaxSend = 0;
  CreepSlot* slot = nullptr;

  // Makes an animated look object from its template under a parent (the
  // match scene sets it); unset, animated looks show no figure.
  static inline std::function<engine::GameObject*(const TemplateRef&, engine::Transform* parent)> instantiateLook;

  // Gives the slot its creep kind (match set-up).
  void SetCreepSlot(const ScriptableCreep& creep, CreepSlot* slotParts);
  // The send button's click and the F1..F10 keys: makes every test itself.
  void SendCreepFunction();
  // Labels and button state for the current quantity, gold, wood and stock.
  void UpdateCreepSlot();
  // Unlocks the kind once the wave index reaches its level's unlock wave.
  void CheckStockUnlock();
  // The barracks level changed: new picture, no stock, locked again.
  void UpgradeLevel();
  // The panel's quantity, or the all-affordable quantity in mode -1.
  int32_t GetSendQtd();
  // Smallest of wood / level wood, gold / level gold and stock. A level
  // price of 0 does not limit the quantity.
  void GetMaxCanSend();

  // The level of the player's barracks level, nullptr when the kind has none.
  const CreepLevel* CurrentLevel() const;

 private:
  void ShowPicture();
  void StartStockRoutine();
  engine::Routine StockRoutine();
  void SetLabel(engine::ui::Text* label, const std::string& text);
};

}  // namespace td
