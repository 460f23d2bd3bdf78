#pragma once
// The pre-match tower choice: a tower button adds its kind to the chosen
// towers and is marked while chosen; a deck slot shows one chosen kind and
// takes it out again when pressed.
#include <memory>

#include "core/content/TowerDefinition.h"
#include "engine/behaviour.h"

namespace td {

class TowerBt : public engine::Behaviour {
 public:
  std::shared_ptr<ScriptableTower> tower;
  bool selected = false;

  // Adds the kind to the chosen towers; on refusal plays the error cue.
  bool OnClick();
};

class TowerSlot : public engine::Behaviour {
 public:
  std::shared_ptr<ScriptableTower> tower;

  void SetTower(std::shared_ptr<ScriptableTower> t) { tower = std::move(t); }
  void ClearSlot() { tower.reset(); }
  bool empty() const { return !tower; }
  // Takes the slot's kind out of the chosen towers.
  void OnClick();
};

}  // namespace td
