/*
 * Makes working copies of the loaded creeps, so that changing a copied level's own values leaves
 * the loaded records alone. Load runs the chain from database to list to creep to level. The skill
 * records stay shared all along it, and the power rating reads them in place.
 */
#include "core/content/CreepDefinition.h"

#include "core/content/ContentStore.h"

namespace td {

CreepLevel CreepLevel::ShallowCopy() const {
  CreepLevel copy = *this;
  // The member-wise copy still points at the source's name list; a missing list becomes an empty
  // one, so a clone's is never null.
  copy.creepLevelName = creepLevelName ? std::make_shared<std::vector<std::string>>(*creepLevelName)
                                       : std::make_shared<std::vector<std::string>>();
  return copy;  // the look lists are held by value, so they are new lists already
}

// The result points into the shared skill list, so adding records to that list can invalidate it.
const CreepSkills* CreepLevel::FirstSkill(SkillCreepType type) const {
  if (!skills) return nullptr;
  for (const CreepSkills& s : *skills)
    if (s.skillCreeptype == type) return &s;
  return nullptr;
}

// Health 100, regenRate 4, speed 2 and hasteRate 50 give (100 + 20) * 3 = 360; the hasted speed 3
// exceeds 2.5, so fastIndex is 1.
void CreepLevel::SetPower() {
  power = static_cast<float>(maxHealth);
  if (const CreepSkills* r = FirstSkill(SkillCreepType::Regen)) power += 5.0f * static_cast<float>(r->regenRate);
  float s = speed;
  if (const CreepSkills* h = FirstSkill(SkillCreepType::Haste)) s *= 1.0f + static_cast<float>(h->hasteRate) / 100.0f;
  power = s * power;
  fastIndex = s > 2.5f ? 1.0f : 0.0f;
}

std::vector<CreepLevel> ScriptableCreep::ShallowCopyLevel() const {
  std::vector<CreepLevel> out;
  out.reserve(levels.size());
  for (const CreepLevel& lv : levels) out.push_back(lv.ShallowCopy());
  return out;
}

std::shared_ptr<ScriptableCreep> ScriptableCreep::ShallowCopy() const {
  auto copy = std::make_shared<ScriptableCreep>();
  copy->prefabID = prefabID;
  copy->disabled = disabled;
  copy->addons = addons;
  copy->levels = ShallowCopyLevel();
  copy->creepVisual = creepVisual;
  copy->icon = icon;
  copy->creepName = creepName;
  copy->creepType = creepType;
  copy->description = description;
  copy->size = size;
  copy->assetPath = assetPath;
  return copy;
}

void CreepDB::CopyList(CreepList& copy, const CreepList& list) {
  CreepList out;
  out.reserve(list.size());
  for (const auto& c : list) out.push_back(c->ShallowCopy());
  copy = std::move(out);
}

std::shared_ptr<CreepDB> CreepDB::LoadDB() { return ContentStore::Get().Creeps(); }

CreepList CreepDB::Load() {
  auto db = LoadDB();
  if (!db) return {};
  // Each call replaces the kept copies, while lists returned earlier keep their own creeps alive.
  // The returned list shares its creeps with creepListCopy.
  CopyList(db->creepListCopy, db->creepList);
  return db->creepListCopy;
}

}  // namespace td
