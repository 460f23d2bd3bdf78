#pragma once
// CreepData: the component on every creep object. Creep objects come from
// per-kind pools and are reused: each spawn binds the object to a kind and
// level through SetCreep, which gives the creep its own clone of the
// definition (private levels and look lists, the skill lists shared), its look
// for the chosen creep look, and its health. The component carries the rules
// of taking damage, healing, dying with a reward and reaching the road's end.
//
// `alied` marks a creep that walks the opponent's road (a mirrored wave creep
// or one the player sent): the opponent's towers fight it and it is worth gold
// to the opponent.
//
// The rules reach the running match (economy and lives, selection, the camera,
// the bot, sounds, floating texts, the content registry, look templates) only
// through `CreepMatchHooks`, which the match supplies; an unset hook does
// nothing (getters answer 0 / false, the reward factor 1).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/content/CreepDefinition.h"
#include "core/enums.h"
#include "engine/behaviour.h"
#include "engine/object.h"

namespace engine {
class Animator;
class AnimatorController;
class Renderable;
class SpriteRenderer;
}  // namespace engine

namespace td {

class CreepData;
class MoveCreep;

struct CreepMatchHooks {
  // `ResourcesManager.GetCreep`: the registry's definition, nullptr when unknown.
  std::function<const ScriptableCreep*(int32_t creepId)> getCreep;
  // `AppManager.creepAddon`: the chosen creep look (CreepAddons).
  std::function<int32_t()> creepAddon;
  // The map kind (sets the creep's scale once per object).
  std::function<TDType()> mapType;
  // The room level's reward factor (1 when unset).
  std::function<float()> rewardFactor;
  // `MatchManager.gameOver`.
  std::function<bool()> gameOver;
  // `CameraManager.areEnemyCamOn`: the main view shows the opponent's map.
  std::function<bool()> enemyCamOn;
  // The chosen room's network is Fake (a bot plays the opponent's side).
  std::function<bool()> isBotRoom;

  // The player's gold (+= reward) and the bot's gold, through their setters.
  std::function<void(int64_t)> addGold;
  std::function<void(int64_t)> addBotGold;
  // Takes lives through MatchManager's setters (which clamp and may end the
  // match): the player's lives, and `enemyLife` in a bot room.
  std::function<void(int32_t)> takeLives;
  std::function<void(int32_t)> takeEnemyLives;
  // Online: the lives a creep took on this client's copy of the opponent's
  // board (the opponent itself reports its real lives).
  std::function<void(int32_t)> seeEnemyLives;
  // Removes the creep's movement from `MatchManager.enemiesInMap`.
  std::function<void(CreepData&)> removeFromEnemiesInMap;
  // `SelectManager.DeselectCreep`.
  std::function<void(CreepData&)> deselectCreep;

  // The creep-death and life-lost sounds at volume 1.
  std::function<void()> playCreepDie;
  std::function<void()> playLifeLost;
  std::function<void(const std::string& text, engine::Vector3 position, Color color, float seconds, bool sound)>
      showFloatingText;

  // Look resources: an instance of a look template under `parent` (nullptr
  // when unknown), and an animation controller by reference.
  std::function<engine::GameObject*(const TemplateRef&, engine::Transform* parent)> instantiate;
  std::function<std::shared_ptr<const engine::AnimatorController>(const AnimatorRef&)> animatorController;
  // `MoveCreep`: gives the movement component its walking speed.
  std::function<void(CreepData&, float speed)> setMoveSpeed;
};

class CreepData final : public engine::Behaviour {
  // The health rules of every step read these: declared first, together,
  // on the line after the behaviour's own, so that a step's healing or
  // damage reads that one line; only showing or hiding the bar reads its
  // handles, on the next line.
  alignas(64) float currentHealth = 0;
  mutable float maxHealth_ = 0;
  // The current level's maxHealth as last read and the level entry it was
  // read from: every step's healing compares against it, and the levels sit
  // in storage of their own. A bound creep's levels are its own clone, not
  // written in place during a life; binding and each new life read it anew.
  mutable const CreepLevel* maxHealthLevel_ = nullptr;

 public:
  int32_t currentLevelIndex = 0;
  float originalScaleBar = 1;
  std::vector<CreepLevel> levels;
  bool dead = false;

 private:
  bool barShown_ = false;
  // The bar's width for the health last set, not yet on the bar. Health
  // changes on most steps (healing, auras) and the bar is drawn once a
  // frame: the width reaches it at the end of the frame (LateUpdate) and
  // when this object goes (OnDisable). Showing and hiding stay immediate.
  bool barWidthPending_ = false;
  // The bar was shown or hidden (barShown_) since it was last set: a change
  // of health that leaves it as it is does not reach its objects. Only
  // CreepData shows and hides its bar.
  bool barKnown_ = false;
  float barWidth_ = 0;
  // maxHealth of the current level (HasLevel() holds).
  float MaxHealth() const {
    const CreepLevel* lv = &levels[static_cast<size_t>(currentLevelIndex)];
    if (lv != maxHealthLevel_) {
      maxHealthLevel_ = lv;
      maxHealth_ = static_cast<float>(lv->maxHealth);
    }
    return maxHealth_;
  }

 public:
  // The health bar and its background, set in the template.
  engine::GameObject* healthBar() const { return healthBar_.get(); }
  engine::GameObject* healthBarBackground() const { return healthBarBackground_.get(); }
  void SetHealthBar(engine::GameObject* bar, engine::GameObject* background);

 private:
  engine::Ref<engine::GameObject> healthBar_, healthBarBackground_;

 public:
  // This object's movement component, set when it wakes: the support auras
  // read it for every source creep on every recomputation, without a search
  // through the object's components.
  MoveCreep* movement = nullptr;
  int32_t prefabID = 0;
  int32_t instanceID = 0;
  std::shared_ptr<ScriptableCreep> scriptableCreep;  // this life's own clone
  CreepType creepType = CreepType::Normal;
  Visual creepVisual = Visual::Sprites;
  std::string creepName;
  SpriteRef icon;
  int32_t currentAddon = 0;
  std::string description;
  float size = 1;
  // The look object for looks other than Sprites, and its parts.
  engine::Ref<engine::GameObject> prefabAnim;
  engine::Ref<engine::Animator> prefabAnimator;
  engine::Ref<engine::GameObject> prefabTransform;  // parent of the look object (set in the template)
  engine::Ref<engine::Renderable> entityRenderer;
  // The built-in sprite look (set in the template).
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  bool selected = false;
  bool alied = false;

  std::shared_ptr<const CreepMatchHooks> match;

  // Binds the object to a kind and creep level (1-based) for the next life.
  // The values come from waves and from the opponent's messages: an unknown
  // kind, a level outside the kind's levels or a creep look without an entry
  // is logged and refused (false), and the object is left as it was.
  bool SetCreep(int32_t level, int32_t creepId);
  // Takes the kind's data: a new clone and its looks for `currentAddon`.
  void SetCreepData(const ScriptableCreep& sc);

  const CreepLevel& currentLevel() const { return levels.at(static_cast<size_t>(currentLevelIndex)); }
  bool HasLevel() const { return currentLevelIndex >= 0 && currentLevelIndex < static_cast<int32_t>(levels.size()); }

  float CurrentHealth() const { return currentHealth; }
  // Sets the health and redraws the bar (shown unless at `maxHealth`).
  void CurrentHealth(float v);

  // Damage: negative damage never heals, a dead creep is not killed twice,
  // and a creep that has left the board (its object inactive) takes no hits.
  void Hit(int32_t dmg, engine::GameObject* target = nullptr);
  void Hit(float dmg, engine::GameObject* target = nullptr);
  // Healing up to `maxHealth`, only while below it.
  void Regen(float regen, engine::GameObject* target = nullptr);
  void Die(engine::GameObject* target = nullptr);
  // The creep walked past its road's last point. Ignored for a creep that is
  // dead or already off the board.
  void DieEndPath();

  std::vector<CreepLevel> ShallowCopyLevel() const;

  // The reward: whole part of rewardGold x rewardFactor.
  static int32_t Reward(const CreepLevel& level, float rewardFactor);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  bool RoadOnView() const;
  void PlaceBarWidth();
  // CurrentHealth(v) with the level's maxHealth (0 without a level) already
  // at hand.
  void SetHealth(float v, float maxHealth);
  TemplateRef prefabAnimTemplate_;  // the template `prefabAnim` was made from
  // Level-name lists of the life before, refilled for the next one (see
  // SetCreepData): for `levels` and for the clone's levels.
  std::vector<std::shared_ptr<std::vector<std::string>>> levelNameSpares_, cloneNameSpares_;
};

}  // namespace td
