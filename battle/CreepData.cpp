/*
 * Carries a pooled creep through one life: binding to a kind and level, health and its bar, and an
 * ending that pays gold or costs lives. SetCreep checks the request, SetCreepData rebuilds the
 * private clone and level list, and the look is then switched on. OnEnable fills the health from
 * the bound level, so binding has to come before the object is activated. Damage and healing both
 * end in SetHealth, which shows or hides the bar at once but leaves its width to PlaceBarWidth.
 * Die and DieEndPath report through the match hooks and deactivate the object last.
 */
#include "battle/CreepData.h"

#include <algorithm>

#include "core/ConstantsTD.h"
#include "core/HookCalls.h"
#include "engine/log.h"
#include "engine/render/animator.h"
#include "engine/render/renderable.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene.h"

namespace td {

namespace {


// Stands in for an unset `match`, so callers can use one reference without a null test. The object
// is static, which keeps that reference valid after the call.
const CreepMatchHooks& NoHooks() {
  static const CreepMatchHooks none;
  return none;
}

// The comparison is signed, so a negative index is refused instead of wrapping to a huge size_t.
template <class T>
bool HasEntry(const std::vector<T>& list, int32_t i) {
  return i >= 0 && i < static_cast<int32_t>(list.size());
}

}  // namespace

// The cast drops the fraction: 15 gold at a factor of 1.5 is 22.5 and pays 22.
int32_t CreepData::Reward(const CreepLevel& level, float rewardFactor) {
  return static_cast<int32_t>(static_cast<float>(level.rewardGold) * rewardFactor);
}

// The checks all run before the first member is written, which is why a refusal leaves the object
// untouched. Keep new checks above the assignment to currentAddon.
bool CreepData::SetCreep(int32_t level, int32_t creepId) {
  const CreepMatchHooks& h = match ? *match : NoHooks();
  const ScriptableCreep* def = h.getCreep ? h.getCreep(creepId) : nullptr;
  if (!def) {
    engine::LogWarning("CreepData.SetCreep: unknown creep kind " + std::to_string(creepId) + "; spawn ignored.");
    return false;
  }
  // Levels count from 1 outside and from 0 in the list: level 3 reads entry 2, and level 0 becomes
  // -1, which HasEntry refuses.
  const int32_t index = level - 1;
  if (!HasEntry(def->levels, index)) {
    engine::LogWarning("CreepData.SetCreep: creep kind " + std::to_string(creepId) + " has no level " +
                       std::to_string(level) + "; spawn ignored.");
    return false;
  }
  const int32_t addon = ReadHook<int32_t>(h.creepAddon, 0);
  const CreepLevel& lv = def->levels[static_cast<size_t>(index)];
  // The look lists run in parallel and share the index `addon`, so each must reach that far. The
  // level itself must also have an entry in the one list its visual reads: animatorController for
  // Sprites, visualPrefab for the rest.
  bool lookOk = HasEntry(def->creepVisual, addon) && HasEntry(def->creepName, addon) && HasEntry(def->icon, addon);
  if (lookOk) {
    lookOk = def->creepVisual[static_cast<size_t>(addon)] == Visual::Sprites ? HasEntry(lv.animatorController, addon)
                                                                              : HasEntry(lv.visualPrefab, addon);
  }
  if (!lookOk) {
    engine::LogWarning("CreepData.SetCreep: creep kind " + std::to_string(creepId) + " has no look " +
                       std::to_string(addon) + "; spawn ignored.");
    return false;
  }

  // Has to be set before SetCreepData, which picks the visual, name and icon by it. The level
  // index follows once the new levels are in place; it was checked against a list of the same
  // length, so currentLevel() cannot throw.
  currentAddon = addon;
  SetCreepData(*def);
  currentLevelIndex = index;
  maxHealthLevel_ = nullptr;
  const CreepLevel& cur = currentLevel();

  if (creepVisual == Visual::Sprites) {
    if (auto* s = spriteRenderer.get()) s->SetEnabled(true);
    if (auto* a = animator.get()) {
      a->SetEnabled(true);
      if (h.animatorController) a->SetController(h.animatorController(cur.animatorController[static_cast<size_t>(addon)]));
    }
    return true;
  }
  if (auto* s = spriteRenderer.get()) s->SetEnabled(false);
  if (auto* a = animator.get()) a->SetEnabled(false);
  const TemplateRef& look = cur.visualPrefab[static_cast<size_t>(addon)];
  // A look object made from the same template is kept for the next life. For another template it
  // is destroyed and the reference emptied, which lets the next step build the new one.
  if (prefabAnim && prefabAnimTemplate_ != look) {
    engine::Destroy(prefabAnim.get());
    prefabAnim.reset();
  }
  if (!prefabAnim && h.instantiate) {
    engine::Transform* parent = prefabTransform ? &prefabTransform->transform() : &transform();
    prefabAnim = h.instantiate(look, parent);
    prefabAnimTemplate_ = look;
  }
  if (engine::GameObject* obj = prefabAnim.get()) {
    prefabAnimator = obj->GetComponentInChildren<engine::Animator>(true);
    entityRenderer = obj->GetComponentInChildren<engine::Renderable>(true);
    // The engine has no sorting-group component: the look's renderers take
    // the group's layer themselves.
    std::vector<engine::Renderable*> parts;
    obj->GetComponentsInChildren<engine::Renderable>(parts, true);
    for (engine::Renderable* r : parts) r->SetSortingLayer("Tower");
  }
  if (engine::GameObject* p = prefabTransform.get()) p->transform().localScale = {0.3f, 0.3f, 1};
  return true;
}

namespace {

using NameList = std::vector<std::string>;

// `to` becomes a copy of `from` with its own level-name list, as
// CreepLevel::ShallowCopy gives, without touching the heap once warm: the
// strings and lists assign into the storage they already have, and the name
// list is `spare` (refilled) unless someone else still holds it, so it is
// never the list `to` had in the life before.
void CopyLevelInto(CreepLevel& to, const CreepLevel& from, std::shared_ptr<NameList>& spare) {
  // Taken out before the assignment, which overwrites this pointer with the list `from` holds and
  // would let go of the old one.
  std::shared_ptr<NameList> previous = std::move(to.creepLevelName);
  to = from;
  if (!spare || spare.use_count() > 1) spare = std::make_shared<NameList>();
  // A level without names ends up with an empty list of its own, not a null pointer.
  if (from.creepLevelName)
    *spare = *from.creepLevelName;
  else
    spare->clear();
  // The two lists trade places with each copy: if `to` held A and the spare was B, `to` leaves
  // with B and A waits for the next life.
  to.creepLevelName = std::move(spare);
  spare = std::move(previous);
}

void CopyLevelsInto(std::vector<CreepLevel>& to, const std::vector<CreepLevel>& from,
                    std::vector<std::shared_ptr<NameList>>& spares) {
  to.resize(from.size());
  // The spares only grow, so a life with fewer levels does not throw away the lists kept for the
  // higher ones.
  if (spares.size() < from.size()) spares.resize(from.size());
  for (std::size_t i = 0; i < from.size(); ++i) CopyLevelInto(to[i], from[i], spares[i]);
}

}  // namespace

void CreepData::SetCreepData(const ScriptableCreep& sc) {
  // This life's clone of the definition (ScriptableCreep::ShallowCopy, then
  // CreepData::ShallowCopyLevel), built in the objects of the life before
  // when nobody else holds them.
  if (!scriptableCreep || scriptableCreep.use_count() > 1) scriptableCreep = std::make_shared<ScriptableCreep>();
  ScriptableCreep& copy = *scriptableCreep;
  copy.prefabID = sc.prefabID;
  copy.disabled = sc.disabled;
  copy.addons = sc.addons;
  CopyLevelsInto(copy.levels, sc.levels, cloneNameSpares_);
  copy.creepVisual = sc.creepVisual;
  copy.icon = sc.icon;
  copy.creepName = sc.creepName;
  copy.creepType = sc.creepType;
  copy.description = sc.description;
  copy.size = sc.size;
  copy.assetPath = sc.assetPath;
  const ScriptableCreep& clone = copy;
  prefabID = clone.prefabID;
  CopyLevelsInto(levels, clone.levels, levelNameSpares_);
  maxHealthLevel_ = nullptr;  // the same storage may now hold another level
  creepType = clone.creepType;
  // SetCreep has already checked the index against these lists. For a direct caller, a list that
  // is too short leaves the member at its former value.
  const auto a = static_cast<size_t>(currentAddon);
  if (a < clone.creepVisual.size()) creepVisual = clone.creepVisual[a];
  if (a < clone.creepName.size()) creepName = clone.creepName[a];
  if (a < clone.icon.size()) icon = clone.icon[a];
  description = clone.description;
  size = clone.size;
}

void CreepData::SetHealth(float v, float maxHealth) {
  currentHealth = v;
  // The width is a share of the full bar: 30 of 120 health on a bar of scale 0.8 gives 0.2. A
  // maximum of 0 gives width 0 instead of a division by zero.
  barWidth_ = maxHealth > 0 ? originalScaleBar * v / maxHealth : 0.0f;
  barWidthPending_ = true;
  // Exact float comparison works here because Regen caps at this same maxHealth value, so a
  // complete heal meets it exactly and hides the bar.
  const bool show = v != maxHealth;
  if (barKnown_ && show == barShown_) return;
  if (engine::GameObject* bar = healthBar_.get()) bar->SetActive(show);
  if (engine::GameObject* bg = healthBarBackground_.get()) bg->SetActive(show);
  barShown_ = show;
  barKnown_ = true;
}

void CreepData::CurrentHealth(float v) { SetHealth(v, HasLevel() ? MaxHealth() : 0.0f); }

void CreepData::SetHealthBar(engine::GameObject* bar, engine::GameObject* background) {
  healthBar_ = bar;
  healthBarBackground_ = background;
  // Makes the next SetHealth set the new objects' visibility even if barShown_ already has the
  // wanted value.
  barKnown_ = false;
}

void CreepData::PlaceBarWidth() {
  if (!barWidthPending_) return;
  barWidthPending_ = false;
  if (engine::GameObject* bar = healthBar_.get()) {
    engine::Transform& t = bar->transform();
    t.localScale = {barWidth_, t.localScale.y, t.localScale.z};
  }
}

void CreepData::LateUpdate() { PlaceBarWidth(); }

void CreepData::OnDisable() { PlaceBarWidth(); }

void CreepData::Hit(int32_t dmg, engine::GameObject* target) { Hit(static_cast<float>(dmg), target); }

// Die runs inside this call, so the object may be inactive when Hit returns. A caller with more
// work to do must test for that, as MoveCreep::FixedUpdate does.
void CreepData::Hit(float dmg, engine::GameObject* target) {
  if (!gameObject()->activeInHierarchy()) return;
  CurrentHealth(currentHealth - std::max(dmg, 0.0f));
  if (currentHealth <= 0 && !dead) Die(target);
}

void CreepData::Regen(float regen, engine::GameObject* target) {
  if (!HasLevel()) return;
  const float maxHealth = MaxHealth();
  // The cap applies to the sum: 98 health plus 5 with a maximum of 100 gives 100.
  if (currentHealth < maxHealth) SetHealth(std::min(currentHealth + regen, maxHealth), maxHealth);
}

bool CreepData::RoadOnView() const {
  const bool enemyCam = ReadHook<bool>((match ? *match : NoHooks()).enemyCamOn, false);
  return alied ? enemyCam : !enemyCam;
}

void CreepData::Die(engine::GameObject* target) {
  const CreepMatchHooks& h = match ? *match : NoHooks();
  if (selected) CallHook(h.deselectCreep, *this);
  // Set before the gold is paid, so a hit arriving out of one of the later hooks cannot kill the
  // creep and pay for it again.
  dead = true;
  const int32_t r = HasLevel() ? Reward(currentLevel(), ReadHook<float>(h.rewardFactor, 1.0f)) : 0;
  if (!ReadHook<bool>(h.gameOver, false) && RoadOnView()) {
    CallHook(h.showFloatingText, "$" + std::to_string(r), transform().position(), ConstantsTD::GoldColor, 1.0f, false);
    CallHook(h.playCreepDie);
  }
  // Comes after the floating text has read the position; moved earlier, the reward would show at x
  // -100.
  transform().SetPosition({-100, 0, 0});
  if (!alied)
    CallHook(h.addGold, int64_t{r});
  else if (ReadHook<bool>(h.isBotRoom, false))
    CallHook(h.addBotGold, int64_t{r});
  gameObject()->SetActive(false);
}

// `dead` stays false on this ending. Deactivating the object is what turns away a second call.
void CreepData::DieEndPath() {
  if (dead || !gameObject()->activeInHierarchy()) return;
  const CreepMatchHooks& h = match ? *match : NoHooks();
  if (selected) CallHook(h.deselectCreep, *this);
  CallHook(h.removeFromEnemiesInMap, *this);
  // Once the match is decided a creep still on the road just leaves it: the
  // lives behind the end screen stay as the match ended them.
  const bool over = ReadHook<bool>(h.gameOver, false);
  if (!over) {
    if (RoadOnView()) CallHook(h.playLifeLost);
    const int32_t lost = HasLevel() ? currentLevel().lifesLost : 0;
    if (!alied)
      CallHook(h.takeLives, lost);
    else if (ReadHook<bool>(h.isBotRoom, false))
      CallHook(h.takeEnemyLives, lost);
    else
      CallHook(h.seeEnemyLives, lost);
  }
  gameObject()->SetActive(false);
}

// Builds fresh storage on each call through CreepLevel::ShallowCopy, unlike CopyLevelsInto, which
// refills what is there.
std::vector<CreepLevel> CreepData::ShallowCopyLevel() const {
  std::vector<CreepLevel> out;
  out.reserve(levels.size());
  for (const CreepLevel& l : levels) out.push_back(l.ShallowCopy());
  return out;
}

void CreepData::Awake() {
  // Takes the template's bar width as the full-health width. It must be read before PlaceBarWidth
  // first overwrites that scale.
  if (engine::GameObject* bar = healthBar_.get()) originalScaleBar = bar->transform().localScale.x;
}

void CreepData::OnEnable() {
  if (!HasLevel()) return;  // the pool's first build, before any SetCreep
  maxHealthLevel_ = nullptr;
  const CreepLevel& lv = currentLevel();
  // Health equal to the maximum also hides the bar for the start of the life.
  CurrentHealth(static_cast<float>(lv.maxHealth));
  CallHook((match ? *match : NoHooks()).setMoveSpeed, *this, lv.speed);
  dead = false;
}

void CreepData::Start() {
  const TDType type = ReadHook<TDType>((match ? *match : NoHooks()).mapType, TDType::Path);
  // Path and Maze maps override the definition's size; on another map kind the creep is scaled by
  // the size already held.
  if (type == TDType::Path) size = 1;
  else if (type == TDType::Maze) size = 1.4f;
  transform().localScale = {size, size, 1};
}

}  // namespace td
