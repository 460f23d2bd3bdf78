#pragma once
// TowerData: the component on every placed tower of both sides (the player's
// own towers and the local copies of the opponent's). It holds the tower's
// private clone of its definition, its build-order number, side, state and
// current level, and the per-tower rules: moving to a level, fitting the tower
// to the board's grid factor, prices, the normal and ultimate upgrade, and
// selling with its refund.
//
// Clone rules: `scriptableTower` is the tower's own clone of the stored
// definition and `levels` a further private copy of the clone's levels, so
// writes to a placed tower's level data (range widening, skill flags) never
// reach the asset or another tower. The role list `towerType`, the record
// `ultimateSkill` (until a level's skills replace it), the level's look
// record and the projectile definitions stay shared by reference.
//
// The rules call into the running match (economy, selection, network
// senders, sounds, the platform, the build slots, floating texts) only
// through `TowerMatchHooks`, which the match supplies; the tower's own combat
// components reach it through `TowerComponentHooks`. Every hook is optional:
// an unset one does nothing (getters answer 0 / false, the cost factor 1), so
// each rule can run without a match.
//
// Other code keeps a tower as `TowerRef` (a weak handle): once a sold tower's
// object is destroyed the handle reads as empty.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/content/ItemDefinition.h"
#include "core/content/TowerDefinition.h"
#include "core/enums.h"
#include "engine/behaviour.h"
#include "engine/object.h"

namespace td {

class TowerData;
using TowerRef = engine::Ref<TowerData>;

// The six equipment slots of a tower: the level record of the item each slot
// holds, nullptr when empty.
using EquippedItems = std::array<const Item*, kItemSlotCount>;

// What the tower rules need of the running match, supplied by the match code
// (MatchManager, RoomManager, SelectManager, SparkManager, DragPlaceTower,
// the platforms and the floating texts). One instance serves every tower of
// the match; `alied` arguments tell the player's side (true) from the
// opponent's copy (false).
struct TowerMatchHooks {
  // The room level's tower-cost factor (1 when unset).
  std::function<float()> towerCostFactor;
  // The match's grid factor `MatchManager.generalSize`: 1 on Path maps, 2 on
  // Maze maps (1 when unset).
  std::function<float()> generalSize;
  // The map kind is Maze (the platform keeps the footprints).
  std::function<bool()> isMaze;
  // The chosen room's game mode is Tutorial (selling is refused).
  std::function<bool()> isTutorial;
  // The chosen room's network is Fake (a bot plays the opponent's side).
  std::function<bool()> isBotRoom;

  // The player's gold and food, and their setters (MatchManager's, which
  // refresh the labels that depend on them).
  std::function<int64_t()> gold;
  std::function<void(int64_t)> setGold;
  std::function<int32_t()> food;
  std::function<void(int32_t)> setFood;
  // Adds to the simulated opponent's gold and food (negative to pay).
  std::function<void(int64_t gold, int32_t food)> addBotResources;

  // SelectManager: Deselect, SelectTower(tower's object), DeselectTower.
  std::function<void()> deselect;
  std::function<void(TowerData&)> selectTower;
  std::function<void()> deselectTower;

  // SparkManager senders: they do nothing themselves unless the room is
  // online.
  std::function<void(int32_t instanceId)> sendUpgrade;
  std::function<void(int32_t instanceId)> sendUpgradeUltimate;
  std::function<void(int32_t instanceId)> sendSell;

  // DragPlaceTower: the upgrade and sell sounds, and taking the tower off its
  // build slot's list.
  std::function<void()> playUpgradeTower;
  std::function<void()> playSellTower;
  std::function<void(TowerData&)> removeIndividualList;

  // Removes the tower from `MatchManager.aliedTowers` (alied) or
  // `enemyTowers`.
  std::function<void(TowerData&, bool alied)> removeTower;
  // The side's platform frees the footprint (`PlatformTD.UnbuildTower`).
  std::function<void(bool alied, Vec2f size, engine::Vector3 position)> unbuildTower;

  // A floating text at a world position, in a colour, for `seconds`, with or
  // without its sound.
  std::function<void(const std::string& text, engine::Vector3 position, Color color, float seconds, bool sound)>
      showFloatingText;

  // Instantiates an object template under `parent`; nullptr when unknown.
  std::function<engine::GameObject*(const TemplateRef&, engine::Transform* parent)> instantiate;
};

// What the tower rules need of the tower's own combat and look components
// (TowerRuntime and the rig character), which set these when they attach.
struct TowerComponentHooks {
  // `TowerRuntime.TowerUpdate()`: re-applies the current level's skills,
  // auras, equipment slots and routines, and refreshes every cached final
  // stat (including the critical rate and critical damage).
  std::function<void()> towerUpdate;
  // `TowerRuntime.RefreshEquipmentCloth()`: puts the equipped items' looks
  // back on a rig-drawn tower.
  std::function<void()> refreshEquipmentCloth;
  // `TowerRuntime.TryRemoveUltFromCount()`.
  std::function<void()> tryRemoveUltFromCount;
  // `TowerRuntime.equipment`: the item in each of the six slots.
  std::function<EquippedItems()> equipment;
  // Applies a level's default rig look (CharacterEditor towers).
  std::function<void(const CharacterDefaults&)> applyDefaultLook;
};

class TowerData : public engine::Behaviour {
 public:
  int32_t prefabID = 0;
  std::shared_ptr<ScriptableTower> scriptableTower;  // this tower's own clone
  bool disabled = false;
  std::string towerName;
  // Roles: the same list object as the definition's.
  std::shared_ptr<std::vector<TowerType>> towerType = std::make_shared<std::vector<TowerType>>();
  Visual towerVisual = Visual::Sprites;
  // The tower's own inactive instances of the definition's particle
  // templates (the templates stay on `scriptableTower`).
  engine::Ref<engine::GameObject> particleAura;
  engine::Ref<engine::GameObject> particleUlt;
  bool rotate = false;
  bool flip = false;
  Vec2f originalSize;             // footprint in cells at grid factor 1
  std::vector<TowerLevel> levels;  // private to this tower
  std::string description;
  std::shared_ptr<Skills> ultimateSkill;
  SpriteRef ultimateSprite;
  int32_t instanceId = 0;
  bool alied = false;
  TowerState towerState = TowerState::Inactive;
  float animationDelay = 0;
  Vec2f visualSize;
  // The child points of the look object; each point is the object's transform.
  engine::Ref<engine::GameObject> firePoint1, firePoint2, firePoint3, spellPoint;
  engine::Ref<engine::GameObject> visual;  // the child "Animation"

  std::shared_ptr<const TowerMatchHooks> match;
  TowerComponentHooks components;

  // --- making the tower ---
  // Makes the tower from a definition (clone, copy, look points, particles,
  // level 0). False (and a log line) without a definition.
  bool CopyData(const ScriptableTower* tower);
  void Init(int32_t id, bool isAlied);
  // Fits the tower to the grid factor; once per tower, after CopyData.
  void SetSize();
  // Moves to a level: points, look, and the level's skills when Active. An
  // index outside `levels` is logged and ignored (false).
  bool SetLevel(int32_t level);
  int32_t currentLevelIndex() const { return _currentLevelIndex; }
  void currentLevelIndex(int32_t level) { SetLevel(level); }
  void SetPlatform() {}

  // --- derived values ---
  // `originalSize` times the match's grid factor.
  Vec2f size() const;
  // Centre of the footprint (the position is its lower-left corner), z 0.
  engine::Vector3 GetCenterPos() const;
  TowerLevel& CurrentLevel() { return levels.at(static_cast<size_t>(_currentLevelIndex)); }
  const TowerLevel& CurrentLevel() const { return levels.at(static_cast<size_t>(_currentLevelIndex)); }
  // The next level, nullptr at the last entry of `levels`.
  const TowerLevel* getNextLevel() const;
  bool HasType(TowerType t) const;

  // --- prices ---
  // Whole part of cost x factor.
  static int32_t LevelGold(const TowerLevel& level, float towerCostFactor);
  // Gold (as a float) against the unrounded cost x factor, and food.
  static bool Affordable(const TowerLevel& level, float towerCostFactor, int64_t gold, int32_t food);
  // The player's funds cover the next level (false at the last level).
  bool CanUpgradeTower() const;
  // The player's funds cover level 0. No flow of the game calls it.
  bool CanBuildTower() const;

  // --- player actions (alied) and their replay on the opponent's copy ---
  // Each answers whether the tower moved to a new level or was sold.
  bool UpgradeTower(bool isAlied);
  bool UpgradeUltimate(bool isAlied);
  bool SellTower(bool isAlied);

  // --- refund ---
  // floor(0.75 x item gold + 0.75 x level gold), single precision.
  int32_t GetTowerSellGold() const;
  // Food of levels 0..current, without level 4 for an ultimate tower.
  int32_t GetTowerSellFood() const;
  // The same rules on given values (exposed for the bot and for tests).
  static int32_t LevelGoldUpTo(const std::vector<TowerLevel>& levels, int32_t index, float towerCostFactor);
  static int32_t LevelFoodUpTo(const std::vector<TowerLevel>& levels, int32_t index);
  static int32_t SellGold(int32_t levelGold, const EquippedItems& items);

 private:
  void SetParticles();
  float CostFactor() const;
  int32_t _currentLevelIndex = 0;
  bool sold_ = false;
};

}  // namespace td
