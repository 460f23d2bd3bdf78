#pragma once
// Creep definitions: a kind's role, its looks per creep look (index
// CreepAddons) and its levels (index = creep level - 1).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/content/ContentTypes.h"

namespace td {

struct CreepSkills {
  SkillCreepType skillCreeptype = SkillCreepType::ImuneSlow;
  int32_t regenRate = 0;
  int32_t weaknessRate = 0;
  int32_t coldRate = 0;
  int32_t hasteRate = 0;
  int32_t blindRate = 0;
  int32_t regenAuraRate = 0;
  int32_t AOE = 0;

  bool operator==(const CreepSkills&) const = default;
};

struct CreepLevel {
  std::string name = "Level ";
  // Level name per look. The list object identifies one creep's level in one
  // life: every clone gets its own list object.
  std::shared_ptr<std::vector<std::string>> creepLevelName;
  std::vector<SpriteRef> sprite;
  std::vector<AnimatorRef> animatorController;
  std::vector<TemplateRef> visualPrefab;
  float power = 0;
  float fastIndex = 0;
  int32_t maxHealth = 0;
  float speed = 0;
  int32_t rewardGold = 0;
  int32_t income = 0;
  int32_t wood = 1;
  int32_t sentGold = 0;
  int32_t waveUnlock = 0;
  float timeStock = 0;
  int32_t maxStock = 0;
  int32_t lifesLost = 1;
  ArmorType armorClass = ArmorType::Fortified;
  int32_t range = 10;
  // Shared with the asset and every clone (list and records).
  std::shared_ptr<std::vector<CreepSkills>> skills;

  CreepLevel() = default;
  explicit CreepLevel(int n)
      : name("Level " + std::to_string(n)), skills(std::make_shared<std::vector<CreepSkills>>()) {}

  // Member-wise copy with new look lists (a new `creepLevelName` object);
  // `skills` stays shared.
  CreepLevel ShallowCopy() const;
  // Rating for the simulated opponent: `power` and `fastIndex`.
  void SetPower();
  const CreepSkills* FirstSkill(SkillCreepType type) const;
};

struct ScriptableCreep {
  int32_t prefabID = 0;
  bool disabled = false;
  int32_t addons = 1;
  std::vector<CreepLevel> levels;
  std::vector<Visual> creepVisual;
  std::vector<SpriteRef> icon;
  std::vector<std::string> creepName;
  CreepType creepType = CreepType::Normal;
  std::string description;
  float size = 0;
  std::string assetPath;

  std::shared_ptr<ScriptableCreep> ShallowCopy() const;
  std::vector<CreepLevel> ShallowCopyLevel() const;
};

using CreepList = std::vector<std::shared_ptr<ScriptableCreep>>;

struct CreepDB {
  CreepList creepList;
  CreepList creepListCopy;

  static CreepList Load();
  static std::shared_ptr<CreepDB> LoadDB();
  static void CopyList(CreepList& copy, const CreepList& list);
};

}  // namespace td
