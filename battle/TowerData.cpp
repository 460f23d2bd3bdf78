/*
 * Builds a placed tower from its definition and runs its level changes, prices, upgrades and sale.
 * CopyData must run first, because it fills `levels` and finds the look points that SetSize and
 * SetLevel work on. Once Init has made the tower Active, SetLevel also triggers the combat
 * refresh. Upgrades charge LevelGold and end in SetLevel, and a sale refunds from sums of the same
 * LevelGold. With `isAlied` true the player's gold and food change and the send hooks run; with
 * false the step is replayed and only a bot's funds move.
 */
#include "battle/TowerData.h"

#include <algorithm>
#include <cmath>

#include "core/ConstantsTD.h"
#include "core/HookCalls.h"
#include "engine/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene.h"

namespace td {

namespace {


const TowerMatchHooks& NoHooks() {
  static const TowerMatchHooks none;
  return none;
}

// A missing parent or child gives an empty handle, so a tower whose look lacks a point still loads
// and MovePoint skips that point.
engine::Ref<engine::GameObject> Child(engine::GameObject* parent, const char* name) {
  if (!parent) return {};
  engine::Transform* t = parent->transform().Find(name);
  return t ? engine::Ref<engine::GameObject>(t->gameObject()) : engine::Ref<engine::GameObject>();
}

void MovePoint(const engine::Ref<engine::GameObject>& point, Vec2f pos) {
  if (engine::GameObject* p = point.get()) p->transform().localPosition = {pos.x, pos.y, 0};
}

}  // namespace

float TowerData::CostFactor() const {
  return ReadHook<float>((match ? *match : NoHooks()).towerCostFactor, 1.0f);
}

// The look children are found before SetLevel(0), which moves them. A new tower is still Inactive
// here, so that first SetLevel does not call towerUpdate. A null definition leaves the tower as it
// was.
bool TowerData::CopyData(const ScriptableTower* tower) {
  if (!tower) {
    engine::LogError("TowerData.CopyData: no tower definition.");
    return false;
  }
  scriptableTower = tower->ShallowCopy();
  const ScriptableTower& clone = *scriptableTower;
  prefabID = clone.prefabID;
  disabled = clone.disabled;
  towerName = clone.towerName;
  towerType = clone.towerType;
  towerVisual = clone.towerVisual;
  rotate = towerVisual != Visual::CharacterEditor;
  flip = towerVisual == Visual::CharacterEditor;
  originalSize = clone.size;
  description = clone.description;
  ultimateSkill = clone.ultimateSkill;
  ultimateSprite = clone.ultimateSprite;
  levels = clone.ShallowCopyLevel();

  visual = Child(gameObject(), "Animation");
  spellPoint = Child(visual.get(), "SpellPoint");
  firePoint1 = Child(visual.get(), "FirePoint1");
  firePoint2 = Child(visual.get(), "FirePoint2");
  firePoint3 = Child(visual.get(), "FirePoint3");
  if (engine::GameObject* v = visual.get()) visualSize = {v->transform().localScale.x, v->transform().localScale.y};

  SetParticles();
  SetLevel(0);
  return true;
}

void TowerData::SetParticles() {
  const TowerMatchHooks& hooks = match ? *match : NoHooks();
  auto make = [&](const TemplateRef& ref) -> engine::Ref<engine::GameObject> {
    if (ref.empty() || !hooks.instantiate || !gameObject()) return {};
    engine::GameObject* obj = hooks.instantiate(ref, &gameObject()->transform());
    if (obj) obj->SetActive(false);
    return obj;
  };
  particleUlt = make(scriptableTower->particleUlt);
  particleAura = make(scriptableTower->particleAura);
}

void TowerData::Init(int32_t id, bool isAlied) {
  instanceId = id;
  alied = isAlied;
  towerState = TowerState::Active;
  animationDelay = 0.25f;
}

Vec2f TowerData::size() const {
  const float g = ReadHook<float>((match ? *match : NoHooks()).generalSize, 1.0f);
  return {originalSize.x * g, originalSize.y * g};
}

engine::Vector3 TowerData::GetCenterPos() const {
  const Vec2f s = size();
  const engine::Vector3 p = gameObject() ? transform().position() : engine::Vector3{};
  return {p.x + s.x / 2, p.y + s.y / 2, 0};
}

// Each call adds to the level ranges again, so a second call would widen them twice. The look's
// scale is computed from the stored `visualSize`, not from the current scale, and does not build
// up.
void TowerData::SetSize() {
  const float g = ReadHook<float>((match ? *match : NoHooks()).generalSize, 1.0f);
  const Vec2f s = size();
  // Fifty range units for each whole cell of scaled width, the fraction dropped first:
  // `originalSize.x` 1 at grid factor 2 gives 2, so (2 * 100) >> 1 adds 100 to every level, while
  // a width of 1.5 adds 50.
  const int32_t widen = (static_cast<int32_t>(s.x) * 100) >> 1;
  for (TowerLevel& level : levels) level.range += widen;

  if (engine::GameObject* v = visual.get()) {
    engine::Transform& t = v->transform();
    t.localScale = {g * visualSize.x, g * visualSize.y, t.localScale.z};
    if (towerVisual == Visual::CharacterEditor)
      t.localPosition = {g * 1.0f, g * visualSize.y, t.localPosition.z};
    else
      t.localPosition = {g * 0.5f, g * 0.5f, t.localPosition.z};
  }
  for (const auto* p : {&particleUlt, &particleAura})
    if (engine::GameObject* obj = p->get()) obj->transform().localPosition = {s.x / 2, s.y / 2, 0};
  if (gameObject()) {
    if (auto* box = GetComponent<engine::BoxCollider2D>()) {
      box->SetSize({s.x, s.y});
      box->SetOffset({s.x / 2, s.y / 2});
    }
  }
}

// A bad index returns before anything changes, so the tower keeps its level. The new index is
// stored before the hooks run, so that a hook reading CurrentLevel sees the new level. Funds are
// not checked here; that is up to the caller.
bool TowerData::SetLevel(int32_t level) {
  if (level < 0 || level >= static_cast<int32_t>(levels.size())) {
    engine::LogWarning("TowerData.SetLevel: level " + std::to_string(level) + " of tower " +
                       std::to_string(prefabID) + " does not exist; ignored.");
    return false;
  }
  _currentLevelIndex = level;
  const TowerLevel& l = levels[static_cast<size_t>(level)];
  MovePoint(spellPoint, l.spellPointPos);
  MovePoint(firePoint1, l.firePoint1Pos);
  MovePoint(firePoint2, l.firePoint2Pos);
  MovePoint(firePoint3, l.firePoint3Pos);

  if (towerVisual == Visual::CharacterEditor) {
    // The default look goes on first and the equipped items' looks after it, or the defaults would
    // cover the items.
    if (l.defaults) CallHook(components.applyDefaultLook, *l.defaults);
    CallHook(components.refreshEquipmentCloth);
  } else if (towerVisual == Visual::Sprites) {
    if (engine::GameObject* v = visual.get())
      if (auto* r = v->GetComponent<engine::SpriteRenderer>())
        r->sprite = l.sprite.empty() ? nullptr : engine::LoadSprite(l.sprite);
  }
  // Runs last, so the combat refresh sees the new index, points and look. It is skipped before
  // Init and after a sale, when the state is not Active.
  if (towerState == TowerState::Active) CallHook(components.towerUpdate);
  return true;
}

const TowerLevel* TowerData::getNextLevel() const {
  const size_t next = static_cast<size_t>(_currentLevelIndex) + 1;
  return next < levels.size() ? &levels[next] : nullptr;
}

bool TowerData::HasType(TowerType t) const {
  return towerType && std::find(towerType->begin(), towerType->end(), t) != towerType->end();
}

int32_t TowerData::LevelGold(const TowerLevel& level, float towerCostFactor) {
  return static_cast<int32_t>(static_cast<float>(level.cost) * towerCostFactor);
}

// Compares before rounding, while LevelGold charges the whole part: cost 15 at factor 0.75 is
// 11.25, so 11 gold is refused, 12 is enough and 11 is taken.
bool TowerData::Affordable(const TowerLevel& level, float towerCostFactor, int64_t gold, int32_t food) {
  return static_cast<float>(gold) >= static_cast<float>(level.cost) * towerCostFactor && food >= level.food;
}

bool TowerData::CanUpgradeTower() const {
  const TowerLevel* next = getNextLevel();
  if (!next) return false;
  const TowerMatchHooks& h = match ? *match : NoHooks();
  return Affordable(*next, CostFactor(), ReadHook<int64_t>(h.gold, 0), ReadHook<int32_t>(h.food, 0));
}

bool TowerData::CanBuildTower() const {
  if (levels.empty()) return false;
  const TowerMatchHooks& h = match ? *match : NoHooks();
  return Affordable(levels[0], CostFactor(), ReadHook<int64_t>(h.gold, 0), ReadHook<int32_t>(h.food, 0));
}

// Moves one level up. The player's path must pass Affordable, then pays food and gold, sends the
// upgrade and only then changes level. The replay checks no funds and leaves the selection alone.
bool TowerData::UpgradeTower(bool isAlied) {
  // Index 4 is the last normal level and 5 the ultimate, so neither goes up this way; without this
  // test the replay could step from 4 into `levels[5]`.
  if (_currentLevelIndex > 3) return false;
  const TowerMatchHooks& h = match ? *match : NoHooks();
  const TowerLevel* next = getNextLevel();
  if (!isAlied) {
    if (!next) {
      engine::LogWarning("TowerData.UpgradeTower: tower " + std::to_string(instanceId) + " has no next level; ignored.");
      return false;
    }
    if (ReadHook<bool>(h.isBotRoom, false)) CallHook(h.addBotResources, -int64_t{LevelGold(*next, CostFactor())}, -next->food);
    SetLevel(_currentLevelIndex + 1);
    CallHook(h.playUpgradeTower);
    return true;
  }
  // Deselected first and selected again at the end, even when the upgrade is refused, so the
  // selection is made anew on the level the tower then has.
  CallHook(h.deselect);
  bool upgraded = false;
  const int32_t last = static_cast<int32_t>(levels.size()) - 1;
  if (next && _currentLevelIndex < last && _currentLevelIndex != 4 &&
      Affordable(*next, CostFactor(), ReadHook<int64_t>(h.gold, 0), ReadHook<int32_t>(h.food, 0))) {
    CallHook(h.setFood, ReadHook<int32_t>(h.food, 0) - next->food);
    CallHook(h.setGold, ReadHook<int64_t>(h.gold, 0) - LevelGold(*next, CostFactor()));
    CallHook(h.sendUpgrade, instanceId);
    SetLevel(_currentLevelIndex + 1);
    CallHook(h.playUpgradeTower);
    upgraded = true;
  }
  CallHook(h.selectTower, *this);
  return upgraded;
}

// Jumps straight to index 5, passing over 4. The player's tower must stand at exactly 3; the
// replay sets 5 from whatever level the copy has.
bool TowerData::UpgradeUltimate(bool isAlied) {
  const TowerMatchHooks& h = match ? *match : NoHooks();
  const bool hasUltimate = levels.size() > 5;
  if (!isAlied) {
    if (!hasUltimate) {
      engine::LogWarning("TowerData.UpgradeUltimate: tower " + std::to_string(instanceId) +
                         " has no ultimate level; ignored.");
      return false;
    }
    const TowerLevel& ult = levels[5];
    if (ReadHook<bool>(h.isBotRoom, false)) CallHook(h.addBotResources, -int64_t{LevelGold(ult, CostFactor())}, -ult.food);
    SetLevel(5);
    CallHook(h.playUpgradeTower);
    return true;
  }
  CallHook(h.deselect);
  bool upgraded = false;
  if (hasUltimate && _currentLevelIndex == 3 &&
      Affordable(levels[5], CostFactor(), ReadHook<int64_t>(h.gold, 0), ReadHook<int32_t>(h.food, 0))) {
    const TowerLevel& ult = levels[5];
    CallHook(h.setFood, ReadHook<int32_t>(h.food, 0) - ult.food);
    CallHook(h.setGold, ReadHook<int64_t>(h.gold, 0) - LevelGold(ult, CostFactor()));
    CallHook(h.sendUpgradeUltimate, instanceId);
    SetLevel(5);
    CallHook(h.playUpgradeTower);
    upgraded = true;
  }
  CallHook(h.selectTower, *this);
  return upgraded;
}

// Each level is cut to whole gold before adding, just as upgrades charge it: costs 5 and 5 at
// factor 0.5 give 2 + 2 = 4, not 5. An index past the end is clamped, and an empty list gives 0.
int32_t TowerData::LevelGoldUpTo(const std::vector<TowerLevel>& lv, int32_t index, float towerCostFactor) {
  const int32_t top = std::min(index, static_cast<int32_t>(lv.size()) - 1);
  int32_t sum = 0;
  for (int32_t k = 0; k <= top; ++k) {
    // With costs 10, 20, 30, 40, 50 and 100 at factor 1, index 5 sums to 200 and index 4 to 150.
    if (index == 5 && k == 4) continue;  // the ultimate replaces level 4, never bought
    sum += LevelGold(lv[static_cast<size_t>(k)], towerCostFactor);
  }
  return sum;
}

int32_t TowerData::LevelFoodUpTo(const std::vector<TowerLevel>& lv, int32_t index) {
  const int32_t top = std::min(index, static_cast<int32_t>(lv.size()) - 1);
  int32_t sum = 0;
  for (int32_t k = 0; k <= top; ++k) {
    if (index == 5 && k == 4) continue;
    sum += lv[static_cast<size_t>(k)].food;
  }
  return sum;
}

// Rounds once, on the sum: with both factors at 0.75, 10 item gold and 10 level gold give 7.5 +
// 7.5 = 15, where flooring each part would give 14.
int32_t TowerData::SellGold(int32_t levelGold, const EquippedItems& items) {
  int32_t itemGold = 0;
  for (const Item* item : items)
    if (item) itemGold += static_cast<int32_t>(item->gameStorePrice);
  const float total = ConstantsTD::FactorItemRefundGold * static_cast<float>(itemGold) +
                      ConstantsTD::FactorTowerRefundGold * static_cast<float>(levelGold);
  return static_cast<int32_t>(std::floor(total));
}

int32_t TowerData::GetTowerSellGold() const {
  const EquippedItems items = components.equipment ? components.equipment() : EquippedItems{};
  return SellGold(LevelGoldUpTo(levels, _currentLevelIndex, CostFactor()), items);
}

int32_t TowerData::GetTowerSellFood() const { return LevelFoodUpTo(levels, _currentLevelIndex); }

bool TowerData::SellTower(bool isAlied) {
  const TowerMatchHooks& h = match ? *match : NoHooks();
  if (ReadHook<bool>(h.isTutorial, false)) return false;
  // The object goes at the end of the frame; a second sale before then
  // (a repeated press or message) must not pay the refund twice.
  if (sold_) return false;
  sold_ = true;
  const bool freesFootprint = ReadHook<bool>(h.isMaze, false) && !HasType(TowerType::Mine);
  const engine::Vector3 position = gameObject() ? transform().position() : engine::Vector3{};
  if (isAlied) {
    // Computed once, so the floating text shows the very sum that was paid.
    const int32_t g = GetTowerSellGold();
    CallHook(h.setFood, ReadHook<int32_t>(h.food, 0) + GetTowerSellFood());
    CallHook(h.setGold, ReadHook<int64_t>(h.gold, 0) + g);
    CallHook(h.deselectTower);
    CallHook(h.sendSell, instanceId);
    CallHook(h.removeTower, *this, true);
    CallHook(h.playSellTower);
    CallHook(components.tryRemoveUltFromCount);
    if (freesFootprint) CallHook(h.unbuildTower, true, size(), position);
    CallHook(h.removeIndividualList, *this);
    // Set at once, because the object lives on until the frame ends and a SetLevel before then
    // must not call towerUpdate.
    towerState = TowerState::Inactive;
    CallHook(h.showFloatingText, "+ $" + std::to_string(g) + "!", position + engine::Vector3{0.5f, 0, 0},
         ConstantsTD::GoldColor, 1.0f, false);
    engine::Destroy(gameObject());
  } else {
    if (ReadHook<bool>(h.isBotRoom, false)) CallHook(h.addBotResources, int64_t{GetTowerSellGold()}, GetTowerSellFood());
    CallHook(h.removeTower, *this, false);
    if (freesFootprint) CallHook(h.unbuildTower, false, size(), position);
    towerState = TowerState::Inactive;
    engine::Destroy(gameObject());
    CallHook(h.playSellTower);
  }
  return true;
}

}  // namespace td
