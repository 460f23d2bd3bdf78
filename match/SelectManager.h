#pragma once
// SelectManager: what the player has selected in the match. At most one build
// slot (the tower kind about to be placed) and, independently, at most one
// object on the map: one of the player's own towers (tag "Tower") or a creep
// of either road ("EnemyCreep", "AliedCreep"). Selecting shows the object's
// information box and range circle, and for towers the in-map sell and
// upgrade buttons; deselecting hides them. Selecting a build slot clears the
// map selection.
//
//   map selection: Nothing -> Tower | Creep -> Nothing (selecting anew always
//                  passes through Nothing)
//   build slot:    none -> selected -> none
//
// A selected creep that dies or leaves its road, or a selected tower whose
// object has gone, is deselected on the next frame.
//
// Scene singleton: the first instance wins; a second destroys only itself.
#include <cstdint>
#include <vector>

#include "engine/behaviour.h"
#include "engine/object.h"
#include "engine/singleton.h"

namespace engine {
class Collider2D;
}

namespace td {

enum class SelectType : int32_t { Tower = 0, Creep = 1, Nothing = 2 };

class SelectManager : public engine::Behaviour, public engine::Singleton<SelectManager> {
 public:
  engine::Ref<engine::GameObject> towerButtonSelected;  // the build slot's object
  engine::Ref<engine::GameObject> objectSelected;       // tower or creep
  SelectType selectedType = SelectType::Nothing;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Toggles a build slot: a selected slot is deselected first; pressing the
  // selected slot again (same object name) ends there.
  void SelectTowerButton(engine::GameObject* towerButton);
  void SelectTowerButtonInternal(engine::GameObject* towerButton);
  void DeselectTowerButton();

  // The first hit tagged "Tower".
  void SelectTower(const std::vector<engine::Collider2D*>& hits);
  void SelectTower(engine::GameObject* selected);
  // The first hit tagged "EnemyCreep" or "AliedCreep", in hit order.
  void SelectCreep(const std::vector<engine::Collider2D*>& hits);
  void Deselect();
  void DeselectTower();
  void DeselectCreep();

  // The selected own tower's object, nullptr unless a tower is selected.
  engine::GameObject* SelectedTower() const;

 private:
  bool owner_ = false;
};

}  // namespace td
