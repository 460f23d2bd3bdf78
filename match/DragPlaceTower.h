#pragma once
// DragPlaceTower: the match scene's placement manager, building side.
//
// - The player's tower: the placement preview `newTower` becomes a real tower
//   (BuildAlliedTower): it is paid (gold truncated from cost x the room's cost
//   factor, food), tagged "Tower", sent to the opponent (op 20, position in the
//   sender's own map coordinates, tower kind), numbered by build order on the
//   player's side, set in play, registered with its build slot, with
//   MatchManager.aliedTowers and with the player's platform (which re-routes a
//   maze).
// - The opponent's towers are rebuilt from the opponent's messages
//   (ReceiveTower adds the map displacement `desl_enemy`) or by the bot
//   (BuildEnemyTower), numbered by build order on the opponent's side, so
//   that later upgrade, sell and ultimate messages name them by that number.
// - Every message of the opponent is checked before it acts: an unknown tower
//   kind, a position off the opponent's map, a number that names no opponent
//   tower, or an action the tower cannot take at its level is ignored with a
//   log line.
//
// When the object starts it fills the DragPlaceTower entries of the match
// hooks (core/MatchHooks.h) and the tower, ultimate and drop hooks that every
// tower of the match shares; it clears them when it goes.
//
// The preview side (match/DragPlacePreview.cpp): the placement preview
// `newTower`, a temporary copy of the tower kind (tag "Temporary", Inactive)
// that snaps to the build grid, carries one status cell per footprint cell
// (green where a tower may stand, red where not) and shows its range circle.
// A cell is green when a circle of radius 0.49 around its centre meets the
// build grid ("Grid") and no road ("Path"), own tower ("Tower") or obstacle
// ("Obstacle"); on a maze platform the whole footprint turns red when it
// would close the creeps' last route. The circle shown is wider than the
// built tower's range by half the footprint width: the footprint allowance
// is added once by TowerData.SetSize and once more for the preview.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "core/content/TowerDefinition.h"
#include "core/enums.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/singleton.h"

namespace engine {
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace td {

class MatchManager;
class PlatformTD;

// What building needs of match parts that have no operation of their own
// yet; an unset entry does nothing (answers none).
struct DragPlaceHooks {
  // The definition of a tower kind; unset: ResourcesManager.GetTower.
  std::function<const ScriptableTower*(int32_t prefabID)> getTower;
  // The map's dimension (world units); unset: the tower hooks' mapDimension.
  std::function<Vec2f()> mapDimension;
  // The object template of a tower kind; unset: DragPlaceTower::TowerTemplate.
  std::function<engine::Prefab(int32_t prefabID)> towerTemplate;
  // The placed tower told to the opponent; unset: MatchNet().sendTower.
  std::function<void(float x, float y, int32_t prefabID)> sendTower;
  // MatchManager.UpdateUltimateCounter, AddUltimateCount,
  // AddUltimateCountLate and RemoveUltimateCount (build-slot counts).
  std::function<void()> updateUltimateCounter;
  std::function<void(int32_t prefabID)> addUltimateCount;
  std::function<void(int32_t prefabID)> addUltimateCountLate;
  std::function<void(int32_t prefabID, bool forced)> removeUltimateCount;
  // MenuGenerator.GetTowerBuildSlot(prefabID).towerList add / remove.
  std::function<void(TowerData&)> addIndividualList;
  std::function<void(TowerData&)> removeIndividualList;
  // The platform of a side; unset: SpawCreep's platformPlayer / platformEnemy.
  std::function<PlatformTD*(bool alied)> platform;
  // SelectManager.
  std::function<void()> deselect;
  std::function<void(TowerData&)> selectTower;
  std::function<void()> deselectTower;
  std::function<bool(TowerData&)> isSelected;
  // The rig's sorting order (Character.SetLayer) of a CharacterEditor tower.
  std::function<void(TowerData&, int order)> setCharacterLayer;
  // Fills a "TowerStatus" object with the footprint's status cells in a
  // colour; unset: CreateTowerStatusChild (the preview's cell layout).
  std::function<void(engine::GameObject& status, TowerData&, Color)> fillStatusCells;
};

class DragPlaceTower : public engine::Behaviour, public engine::Singleton<DragPlaceTower> {
 public:
  // --- editor fields ---
  engine::Transform* AliedTowerParent = nullptr;
  engine::Transform* EnemyTowerParent = nullptr;
  engine::Prefab StatusChild;
  bool circle = false;

  // --- state ---
  engine::Ref<engine::GameObject> newTower;        // preview, or the tower last built from it
  engine::Ref<engine::GameObject> newTowerStatus;  // the preview's "TowerStatus" child
  int32_t range = 0;
  float ray_x = 0, ray_y = 0;
  bool grid = true;
  int32_t towerAliedCont = 1;
  int32_t towerEnemyCont = 1;
  InputMode inputMode = InputMode::Mouse;
  static constexpr float gridSize = 1.0f;
  inline static BuildInfo buildInfo;

  DragPlaceHooks hooks;
  // Shared by every tower this object builds; made in Awake with the real
  // managers behind them, and open to the match to complete.
  std::shared_ptr<TowerMatchHooks> towerHooks;
  std::shared_ptr<TowerRuntimeHooks> runtimeHooks;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // --- platforms ---
  // Formats both build platforms and sets them up, once per match.
  void InitPlatform();
  // Fits a platform's scale to whole cells (halves to even, at least one
  // cell each way); its grid picture shows one tile per cell.
  static void FormatPlatform(engine::Transform& platformT);
  // Local scale times the local scales of all ancestors.
  static engine::Vector3 GetWorldScale(const engine::Transform& t);

  // --- the placement preview (DragPlacePreview.cpp) ---
  // The preview of a tower kind at a world position, kept in `newTower`:
  // named "T" + kind + "_" + towerAliedCont, tag "Temporary", Inactive,
  // sized, with its status cells and its range circle. An earlier preview
  // still standing is discarded first. The tutorial follows it with
  // BuildAlliedTower.
  engine::GameObject* InstantiateTower(const ScriptableTower& tower, engine::Vector3 position);
  // Snaps the preview to the cell under the point (grid on), else places it
  // there unsnapped.
  void CheckTowerPosition(engine::Vector3 mousePositionWorld);
  void NewPositionGrid(engine::Vector3 mousePositionWorld);
  void PositionNoGrid(engine::Vector3 mousePositionWorld);
  // The step move: at most one cell per axis per call, when the point is
  // more than one unit (strictly) from `lastClick`, which follows the step.
  void MoveNewTower(engine::Vector3 clickPoint, engine::Vector3& lastClick);
  // To the cell of a point (grid on), else unsnapped.
  void MoveNewTower(engine::Vector2 newLocation);
  void MoveTower(engine::Vector3 add);
  // The cell test of every footprint cell, then the path-block test.
  void CreateRay();
  // On a walkable (maze) player platform: all cells red when the footprint
  // would cut every route.
  void CheckPathBlock();
  // Every sprite under the status object is GreenAlpha (true when none).
  bool CheckTowerStatus();
  void PaintTowerStatus(Color color);
  // The cell named "status" + x + "." + y; nothing when there is none.
  void PaintTowerStatus(Color color, int pos_x, int pos_y);
  static void PaintTowerStatusBlack(engine::GameObject* parent);
  // "nothing" / zero without a preview.
  std::string GetNewTowerName() const;
  engine::Vector3 GetNewTowerPosition() const;
  Vec2f GetNewTowerSize() const;
  // False when a circle of radius 0.49 around a point meets an "Obstacle".
  bool CanBuild(const std::vector<engine::Vector2>& pos) const;
  // One status cell per footprint cell (none in the single-circle variant),
  // named "status" + i + "." + j at local (i, j).
  void CreateTowerStatusChild(TowerData& towerData, engine::GameObject& statusParent);
  // Builds the preview when every cell is green, else discards it; answers
  // whether a tower was built.
  bool EndDragTower(const ScriptableTower& towerPrefab);
  // The default status cell: a white square sprite covering the unit square
  // from the cell's own origin, tinted by the cell colours.
  static engine::Prefab StatusCellTemplate();

  // --- the player's towers ---
  // Turns the preview into the player's tower; false when refused (the
  // preview is discarded) or when there is no preview.
  bool BuildAlliedTower(const ScriptableTower& tower);
  // Destroys a preview still tagged "Temporary".
  void CancelBuild();
  bool CanBuildTower(const ScriptableTower& tower) const;
  bool canUpgradeTower(engine::GameObject* towerPrefab) const;

  // --- the opponent's towers ---
  // Builds an opponent tower of a kind at a world position on the opponent's
  // map; nullptr for an unknown kind.
  TowerData* BuildEnemyTower(int32_t towerId, engine::Vector3 position);
  // The opponent's messages (position in the opponent's own map coordinates;
  // numbers are the opponent's build-order numbers). Each answers whether it
  // acted.
  bool ReceiveTower(engine::Vector2 position, int32_t prefabID);
  bool ReceiveUpgrade(int32_t instanceID);
  bool ReceiveUpgradeUltimate(int32_t instanceID);
  bool ReceiveSell(int32_t instanceID);
  bool UseUltimate(int32_t instanceID);

  // --- registration, buffs, looks, sounds ---
  void AddIndividualList(TowerData& tower);
  void RemoveIndividualList(TowerData& tower);
  void CheckSupportTowers(bool alied);
  void PostCreateTower(engine::GameObject& tower, TowerData& towerData);
  void PlayPlaceTower();
  void PlaySellTower();
  void PlayUpgradeTower();

  // The default tower object: TowerData, TowerRuntime, TowerAttack,
  // TowerSellDelegate, a box collider, and the look child "Animation" with
  // "SpellPoint", "FirePoint1", "FirePoint2" and "FirePoint3".
  static engine::Prefab TowerTemplate();
  // Gold charged for a tower level: cost x factor in float, truncated.
  static int32_t BuildPrice(const TowerLevel& level, float towerCostFactor);

 private:
  void InstallMatchHooks();
  void InstallTowerHooks();
  void InstallSharedHooks();
  void ClearSharedHooks();
  PlatformTD* Platform(bool alied) const;
  engine::GameObject* CreateTower(int32_t prefabID, engine::Vector3 position, engine::Transform* parent);
  // The opponent tower a message names, nullptr (and a log line) when none.
  TowerData* MessageTower(int32_t instanceID, const char* what) const;
  void PlayClip(const SoundRef& clip);
  // The preview's cells by footprint index (i * h + j), for the cell test.
  std::vector<engine::Ref<engine::SpriteRenderer>> previewCells_;
  int previewCellsH_ = 0;
  std::vector<engine::Collider2D*> castScratch_;
  std::vector<engine::SpriteRenderer*> spriteScratch_;
  bool owner_ = false;
};

}  // namespace td
