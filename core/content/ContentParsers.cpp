/*
 * Fills the content records from parsed JSON, one parser for each kind of file. A parser reads the
 * identifying fields first and puts them in ctx.record, so that later errors name the record; then
 * come the other fields, the range checks, and the rules that tie fields together. Problems are
 * added to the context and reading goes on, so one pass can report many of them. The range checks
 * and rules work on values already in the record, so they must follow the reads, and most rules
 * stay quiet on a field that already has an error. Only the tower parser uses the store, to
 * resolve the projectiles its levels and skills refer to.
 */
#include "core/content/ContentParsers.h"

#include <algorithm>

#include "core/TranslateScript.h"
#include "core/content/ContentRanges.h"
#include "core/content/ContentStore.h"
#include "core/content/CreepDefinition.h"
#include "core/content/ItemDefinition.h"
#include "core/content/RoomDefinition.h"
#include "core/content/TowerDefinition.h"
#include "core/content/WaveData.h"

namespace td::content {
namespace {

constexpr auto Req = JsonReader::Required;
constexpr auto Opt = JsonReader::Optional;

// Label("tower", 3, "Archer") gives: tower 3 "Archer". With an empty name it gives just: tower 3.
std::string Label(const char* kind, int32_t id, const std::string& name) {
  return std::string(kind) + " " + std::to_string(id) + (name.empty() ? "" : " \"" + name + "\"");
}

// Checks the entries one by one, so an error names the exact one, such as icon[1]. Empty entries
// pass and keep their place in the list; a name without a file is reported but stays in the list
// too.
void ReadSpriteList(JsonReader& r, std::string_view key, std::vector<std::string>& out) {
  if (!r.Read(key, out)) return;
  for (size_t i = 0; i < out.size(); ++i)
    if (!out[i].empty() && !ContentStore::SpriteExists(out[i]))
      r.Context().Error(r.Field(key) + "[" + std::to_string(i) + "]", "sprite \"" + out[i] + "\" does not exist");
}

// Name and Collection are taken as written; unlike ReadSprite, this makes no check that a sprite
// file exists.
void ReadCharacterSprite(JsonReader& r, std::string_view key, CharacterSprite& out) {
  r.ReadObject(key, Opt, [&](JsonReader& s) {
    s.Read("Name", out.Name);
    s.Read("Collection", out.Collection);
    s.Read("Color", out.Color);
  });
}

// Leaves out untouched when the record has no "defaults", so a null pointer can stand for "none
// given". Code that uses the result has to test it, as the coverage count does.
void ReadCharacterDefaults(JsonReader& r, std::shared_ptr<CharacterDefaults>& out) {
  if (!r.Has("defaults")) return;
  auto d = std::make_shared<CharacterDefaults>();
  r.ReadObject("defaults", Opt, [&](JsonReader& s) {
    // Pairs each JSON key with the part it fills. A part added to CharacterDefaults needs a row
    // here, or it is not read from the file.
    const std::pair<const char*, CharacterSprite*> parts[] = {
        {"head", &d->head},       {"ears", &d->ears},     {"hair", &d->hair},         {"eyebrows", &d->eyebrows},
        {"eyes", &d->eyes},       {"mouth", &d->mouth},   {"beard", &d->beard},       {"body", &d->body},
        {"glasses", &d->glasses}, {"mask", &d->mask},     {"earrings", &d->earrings}, {"cape", &d->cape},
        {"back", &d->back},       {"armor", &d->armor},   {"helmet", &d->helmet},     {"shield", &d->shield},
        {"weapon", &d->weapon},   {"secundary", &d->secundary}};
    for (const auto& [name, part] : parts) ReadCharacterSprite(s, name, *part);
    s.Read("weaponType", d->weaponType);
  });
  out = d;
}

// Gives null when the key is absent, cannot be read or holds an empty path, so callers must test
// the result. The store receives the context and the full field path along with the projectile's
// path.
std::shared_ptr<BulletData> ReadBulletRef(JsonReader& r, std::string_view key, ContentStore& store) {
  std::string path;
  if (!r.Read(key, path) || path.empty()) return nullptr;
  return store.Bullet(path, r.Context(), r.Field(key));
}

// A level index into a resolved projectile's levels.
void CheckBulletLevel(JsonReader& r, const std::shared_ptr<BulletData>& b, std::string_view key, int32_t level) {
  // Levels are counted from 0: in a projectile with 3 levels, 2 passes and 3 is reported. Without
  // a projectile there is nothing to compare with, so the index is let through.
  if (b && (level < 0 || static_cast<size_t>(level) >= b->levels.size()))
    r.Error(key, "level " + std::to_string(level) + " does not exist in projectile \"" + b->assetPath + "\" (" +
                     std::to_string(b->levels.size()) + " levels)");
}

}  // namespace

void ReadSprite(JsonReader& r, std::string_view key, std::string& out) {
  // An empty name passes as "no sprite". A name without a file is reported, yet it still ends up
  // in out.
  if (r.Read(key, out) && !out.empty() && !ContentStore::SpriteExists(out))
    r.Error(key, "sprite \"" + out + "\" does not exist");
}

void ReadSound(JsonReader& r, std::string_view key, std::string& out) {
  if (r.Read(key, out) && !out.empty() && !ContentStore::SoundExists(out))
    r.Error(key, "sound \"" + out + "\" does not exist");
}

// The numbers a skill of a given kind acts on must be there: a count of at
// least one, a period above zero, a range whose ends are in order.
static void CheckSkillUse(JsonReader& r, const Skills& s) {
  // The HasError test avoids a second message for one field, because ReadSkill runs the range
  // table first. Pulses of -1 are reported there and skipped here; pulses of 0 pass the table and
  // are caught here.
  auto atLeastOne = [&](std::string_view key, int32_t v) {
    if (v < 1 && !r.HasError(key)) r.Error(key, "a " + std::string(EnumName(s.skilltype)) + " skill needs at least 1");
  };
  auto positive = [&](std::string_view key, float v) {
    // Written as !(v > 0) so that NaN is refused too; v <= 0 would let it through.
    if (!(v > 0) && !r.HasError(key)) r.Error(key, "a " + std::string(EnumName(s.skilltype)) + " skill needs more than 0");
  };
  auto ordered = [&](std::string_view minKey, int32_t min, std::string_view maxKey, int32_t max) {
    // Equal ends are fine. With a minimum of 4 and a maximum of 2 the error goes to the maximum's
    // key.
    if (min > max && !r.HasError(maxKey)) r.Error(maxKey, "is below " + std::string(minKey));
  };
  // One record type serves all kinds of skill, so the range table has to accept 0 in counts that a
  // kind does not use. This switch is stricter, but only on the fields that the skill's own kind
  // acts on.
  switch (s.skilltype) {
    case SkillType::Multishot: atLeastOne("multiShotTargets", s.multiShotTargets); break;
    case SkillType::Bounce: atLeastOne("bounceTargets", s.bounceTargets); break;
    case SkillType::LaserBeam: atLeastOne("targetsLaser", s.targetsLaser); break;
    // Shares the multiShotTargets count with Multishot, so a change to that field's meaning
    // touches both kinds.
    case SkillType::MagicHorn: atLeastOne("multiShotTargets", s.multiShotTargets); break;
    case SkillType::CircleFire:
      atLeastOne("pulses", s.pulses);
      positive("interval", s.interval);
      break;
    case SkillType::LifePack: ordered("minHealthGain", s.minHealthGain, "maxHealthGain", s.maxHealthGain); break;
    // With minShoots at least 1 and maxShoots not below it, maxShoots needs no test of its own.
    case SkillType::GorillaRage:
      atLeastOne("minShoots", s.minShoots);
      ordered("minShoots", s.minShoots, "maxShoots", s.maxShoots);
      break;
    default: break;
  }
  // Launchers fire and ultimates reload on this period.
  if (SkillUsesBullet(s.skilltype) || static_cast<int>(s.skilltype) >= static_cast<int>(SkillType::CannonBomb))
    positive("cooldown", s.cooldown);
}

// Skills of towers and projectiles; `store` resolves projectile references
// (nullptr: projectile skills, which carry none).
static void ReadSkill(JsonReader& r, Skills& s, ContentStore* store) {
  // The one field required of any skill. The checks at the end choose by it which of the optional
  // values must be usable, so it has to be read before them.
  r.Read("skilltype", s.skilltype, Req);
  r.Read("AOE", s.AOE);
  r.Read("chance", s.chance);
  r.Read("cooldown", s.cooldown);
  r.Read("loaded", s.loaded);
  r.Read("duration", s.duration);
  r.Read("damage", s.damage);
  r.Read("critDamage", s.critDamage);
  r.Read("slowRatio", s.slowRatio);
  r.Read("slowDuration", s.slowDuration);
  r.Read("slowDamage", s.slowDamage);
  r.Read("poisonArmor", s.poisonArmor);
  r.Read("poisonSlow", s.poisonSlow);
  r.Read("poisonDuration", s.poisonDuration);
  r.Read("stunDuration", s.stunDuration);
  r.Read("stunDamage", s.stunDamage);
  r.Read("multiShotTargets", s.multiShotTargets);
  r.Read("multiShotDmgReduction", s.multiShotDmgReduction);
  r.Read("bounceTargets", s.bounceTargets);
  r.Read("bounceDmgReduction", s.bounceDmgReduction);
  r.Read("targetsLaser", s.targetsLaser);
  r.Read("swiftnessAmplification", s.swiftnessAmplification);
  r.Read("damageAmplification", s.damageAmplification);
  r.Read("rangeAmplification", s.rangeAmplification);
  r.Read("frenesiMultishot", s.frenesiMultishot);
  r.Read("dpsCreep", s.dpsCreep);
  r.Read("pulses", s.pulses);
  r.Read("interval", s.interval);
  r.Read("minHealthGain", s.minHealthGain);
  r.Read("maxHealthGain", s.maxHealthGain);
  r.Read("resourcetimeSpaw", s.resourcetimeSpaw);
  r.Read("resourceQtSpawn", s.resourceQtSpawn);
  r.Read("resourceValue", s.resourceValue);
  r.Read("resourceAOE", s.resourceAOE);
  r.Read("resourceLifeTime", s.resourceLifeTime);
  ReadSprite(r, "resourceSprite", s.resourceSprite);
  ReadSound(r, "resourceSpawnSound", s.resourceSpawnSound);
  ReadSound(r, "resourceGetSound", s.resourceGetSound);
  r.Read("magneticAOE", s.magneticAOE);
  r.Read("maxShoots", s.maxShoots);
  r.Read("minShoots", s.minShoots);
  r.Read("profitePercent", s.profitePercent);
  r.Read("maxResource", s.maxResource);
  // Read ahead of the projectile, because CheckBulletLevel below compares this index with the
  // levels of the resolved projectile.
  r.Read("bulletLevel", s.bulletLevel);
  if (store) {
    // Remembers whether the key was there at all. A null pointer could not tell an absent key from
    // a path that failed to resolve, and the second case should not also be told that a projectile
    // is missing.
    const bool given = r.Has("bulletData");
    s.bulletData = ReadBulletRef(r, "bulletData", *store);
    if (!given && SkillUsesBullet(s.skilltype))
      r.Error("bulletData", "a " + std::string(EnumName(s.skilltype)) + " skill needs a projectile");
    CheckBulletLevel(r, s.bulletData, "bulletLevel", s.bulletLevel);
  }
  // The range table goes first, since CheckSkillUse skips the fields that already have an error.
  content::CheckRanges(r, s);
  CheckSkillUse(r, s);
}

static void ReadSkills(JsonReader& r, std::string_view key, std::vector<Skills>& out, ContentStore* store) {
  // The store pointer is captured by value and may be null; ReadSkill then leaves bulletData
  // alone.
  r.ReadObjects<Skills>(key, out, Opt, [store](JsonReader& s, size_t, Skills& skill) { ReadSkill(s, skill, store); });
}

void ParseBullet(const Json& j, FileContext& ctx, BulletData& out) {
  JsonReader r(j, ctx, "");
  r.Read("prefabID", out.prefabID);
  r.Read("displayName", out.displayName);
  // Set before the levels are read, so that their errors carry the projectile's name. Both fields
  // are optional here, unlike in the other records with a prefabID and a name, except a language's
  // prefabID.
  ctx.record = Label("projectile", out.prefabID, out.displayName);
  r.ReadObjects<BulletLevel>("levels", out.levels, Req, [](JsonReader& l, size_t, BulletLevel& b) {
    l.Read("damage", b.damage);
    l.Read("attackType", b.attackType);
    l.Read("weaponType", b.weaponType);
    l.Read("distanceTravel", b.distanceTravel);
    l.Read("targets", b.targets);
    l.Read("speedBulet", b.speedBulet);
    l.Read("bulletArea", b.bulletArea);
    l.Read("slowBullet", b.slowBullet);
    l.Read("trail", b.trail);
    l.Read("trailPrefab", b.trailPrefab);
    ReadSprite(l, "bulletSprite", b.bulletSprite);
    ReadSound(l, "bulletSound", b.bulletSound);
    l.Read("animationExplode", b.animationExplode);
    ReadSound(l, "explosionSound", b.explosionSound);
    l.Read("explosionAnimator", b.explosionAnimator);
    // The null store means that a projectile's skill cannot pull in another projectile, so
    // resolving one never leads to a chain or a loop of them.
    ReadSkills(l, "skills", b.skills, nullptr);
    l.Read("fastPower", b.fastPower);
    l.Read("groupPower", b.groupPower);
    l.Read("groupPowerLength", b.groupPowerLength);
    l.Read("singlePower", b.singlePower);
    content::CheckRanges(l, b);
    // The range table accepts a speed of 0 because an Instant projectile does not fly. For the
    // other behaviours a speed of 0 is refused here, while a negative one has already been
    // reported by the table.
    if (b.weaponType != BulletBehaviour::Instant && !(b.speedBulet > 0) && !l.HasError("speedBulet"))
      l.Error("speedBulet", "a flying projectile needs a speed above 0");
  });
  // An absent "levels" is left to the required read above; this message is for a list that is
  // there but has nothing in it.
  if (out.levels.empty() && r.Has("levels")) r.Error("levels", "a projectile needs at least one level");
}

static void ReadTowerLevel(JsonReader& l, size_t index, TowerLevel& lv, ContentStore& store) {
  // The assignment replaces the whole record, so it must stay ahead of the first Read or it would
  // wipe what was read. The number passed starts at 0 for towers, whereas creep levels start at 1.
  lv = TowerLevel(static_cast<int>(index));
  l.Read("name", lv.name);
  l.Read("towerLevelName", lv.towerLevelName);
  ReadCharacterDefaults(l, lv.defaults);
  // Raw hands over the JSON value itself, because the length and the elements are checked by hand.
  // When the key is absent the level keeps the slots it was built with.
  if (const Json* slots = l.Raw("itemSlots")) {
    if (!slots->is_array() || slots->size() != kItemSlotCount) {
      l.Error("itemSlots", "expected an array of 6 bools (one per ItemCategory)");
    } else {
      // Elements are tested one at a time: a wrong one is reported with its index, such as
      // itemSlots[2], and the good ones around it are still stored.
      for (size_t i = 0; i < kItemSlotCount; ++i) {
        if (!(*slots)[i].is_boolean())
          l.Context().Error(l.Field("itemSlots") + "[" + std::to_string(i) + "]", "expected a bool, found " + JsonTypeName((*slots)[i]));
        else
          lv.itemSlots[i] = (*slots)[i].get<bool>();
      }
    }
  }
  // Passing the store lets these skills refer to projectiles, which the skills of a projectile
  // cannot do.
  ReadSkills(l, "skills", lv.skills, &store);
  l.Read("range", lv.range);
  l.Read("fireRate", lv.fireRate);
  l.Read("damage", lv.damage);
  l.Read("accuracy", lv.accuracy);
  l.Read("critChance", lv.critChance);
  l.Read("critDmg", lv.critDmg);
  l.Read("attackType", lv.attackType);
  l.Read("weaponType", lv.weaponType);
  l.Read("distanceTravel", lv.distanceTravel);
  l.Read("speedBulet", lv.speedBulet);
  l.Read("bulletArea", lv.bulletArea);
  l.Read("slowBullet", lv.slowBullet);
  l.Read("trail", lv.trail);
  l.Read("trailPrefab", lv.trailPrefab);
  l.Read("cost", lv.cost);
  l.Read("food", lv.food);
  l.Read("firePoints", lv.firePoints);
  l.Read("shoots", lv.shoots);
  l.Read("newBullet2", lv.newBullet2);
  l.Read("newBullet3", lv.newBullet3);
  lv.bullet2 = ReadBulletRef(l, "bullet2", store);
  lv.bullet3 = ReadBulletRef(l, "bullet3", store);
  l.Read("bullet2Level", lv.bullet2Level);
  l.Read("bullet3Level", lv.bullet3Level);
  // Looks for the key and not at the pointer, so a path that was given but did not resolve is not
  // reported as missing as well.
  if (lv.newBullet2 && !l.Has("bullet2")) l.Error("bullet2", "newBullet2 is set but no projectile is given");
  if (lv.newBullet3 && !l.Has("bullet3")) l.Error("bullet3", "newBullet3 is set but no projectile is given");
  // Done whatever the newBullet flags say, so a wrong index is found even on a level that has the
  // extra projectile switched off. Both the projectile and its level number must have been read by
  // now.
  CheckBulletLevel(l, lv.bullet2, "bullet2Level", lv.bullet2Level);
  CheckBulletLevel(l, lv.bullet3, "bullet3Level", lv.bullet3Level);
  l.Read("firePoint1Pos", lv.firePoint1Pos);
  l.Read("firePoint2Pos", lv.firePoint2Pos);
  l.Read("firePoint3Pos", lv.firePoint3Pos);
  l.Read("spellPointPos", lv.spellPointPos);
  ReadSprite(l, "bulletSprite", lv.bulletSprite);
  ReadSprite(l, "sprite", lv.sprite);
  ReadSound(l, "bulletSound", lv.bulletSound);
  ReadSound(l, "explosionSound", lv.explosionSound);
  l.Read("explosionAnimator", lv.explosionAnimator);
  l.Read("animationExplode", lv.animationExplode);
  l.Read("resourcetimeSpaw", lv.resourcetimeSpaw);
  l.Read("resourceQtSpawn", lv.resourceQtSpawn);
  l.Read("resourceValue", lv.resourceValue);
  l.Read("resourceAOE", lv.resourceAOE);
  l.Read("resourceLifeTime", lv.resourceLifeTime);
  ReadSprite(l, "resourceSprite", lv.resourceSprite);
  ReadSound(l, "resourceSpawnSound", lv.resourceSpawnSound);
  ReadSound(l, "resourceGetSound", lv.resourceGetSound);
  l.Read("magneticAOE", lv.magneticAOE);
  l.Read("rangeArea", lv.rangeArea);
  l.Read("fastPower", lv.fastPower);
  l.Read("groupPower", lv.groupPower);
  l.Read("groupPowerLength", lv.groupPowerLength);
  l.Read("singlePower", lv.singlePower);
  l.Read("rangeAreaFactor", lv.rangeAreaFactor);
  // The table reads the finished record, so this has to stay behind the last Read of the level.
  content::CheckRanges(l, lv);
}

void ParseTower(const Json& j, FileContext& ctx, ContentStore& store, ScriptableTower& out) {
  JsonReader r(j, ctx, "");
  r.Read("prefabID", out.prefabID, Req);
  r.Read("towerName", out.towerName, Req);
  ctx.record = Label("tower", out.prefabID, out.towerName);
  r.Read("disabled", out.disabled);
  std::vector<TowerType> roles;
  // Written through the pointer, so the caller's record must come with a list in place. The roles
  // go through a local first, and the old list stays if the read fails.
  if (r.Read("towerType", roles, Req)) *out.towerType = roles;
  r.Read("towerVisual", out.towerVisual, Req);
  r.Read("rotate", out.rotate);
  r.Read("size", out.size, Req);
  r.Read("description", out.description);
  ReadSprite(r, "icon", out.icon);
  // Created even for a tower whose file has no ultimate, so later code finds a Skills object and
  // not a null pointer.
  out.ultimateSkill = std::make_shared<Skills>();
  r.ReadObject("ultimateSkill", Opt, [&](JsonReader& s) { ReadSkill(s, *out.ultimateSkill, &store); });
  ReadSprite(r, "ultimateSprite", out.ultimateSprite);
  r.ReadObjects<TowerLevel>("levels", out.levels, Req,
                            [&store](JsonReader& l, size_t i, TowerLevel& lv) { ReadTowerLevel(l, i, lv, store); });
  r.Read("particleAura", out.particleAura);
  r.Read("particleUlt", out.particleUlt);
  // Covers only the tower's own numbers; the levels were checked one by one in ReadTowerLevel.
  content::CheckRanges(r, out);
  // A turret shoots: a shot every fireRate seconds, flying at speedBulet.
  const auto& kinds = *out.towerType;
  // A tower can have several roles and one Turret among them is enough. This has to wait until
  // here, because the rule needs both the roles and the levels.
  if (std::find(kinds.begin(), kinds.end(), TowerType::Turret) == kinds.end()) return;
  for (size_t i = 0; i < out.levels.size(); ++i) {
    const TowerLevel& lv = out.levels[i];
    // These checks run outside the level's reader, so the path is built by hand, for example
    // levels[2].fireRate. It must have the same form as the path of the level's own errors, or
    // HasError would not find them and the field would be reported twice.
    const std::string f = "levels[" + std::to_string(i) + "].";
    if (!(lv.fireRate > 0) && !r.HasError(f + "fireRate")) ctx.Error(f + "fireRate", "a Turret tower needs a fire rate above 0");
    // Instant shots may have a speed of 0, as they do not fly.
    if (lv.weaponType != BulletBehaviour::Instant && !(lv.speedBulet > 0) && !r.HasError(f + "speedBulet"))
      ctx.Error(f + "speedBulet", "a Turret tower's flying shots need a speed above 0");
  }
}

void ParseCreep(const Json& j, FileContext& ctx, ScriptableCreep& out) {
  JsonReader r(j, ctx, "");
  r.Read("prefabID", out.prefabID, Req);
  r.Read("creepName", out.creepName, Req);
  // The name is a list. The label takes element 1 when there is one, else element 0, else no name:
  // ["A", "B"] with id 7 gives creep 7 "B", and ["A"] gives creep 7 "A".
  ctx.record = Label("creep", out.prefabID, out.creepName.size() > 1 ? out.creepName[1] : (out.creepName.empty() ? std::string() : out.creepName[0]));
  r.Read("disabled", out.disabled);
  r.Read("addons", out.addons);
  r.Read("creepVisual", out.creepVisual, Req);
  ReadSpriteList(r, "icon", out.icon);
  r.Read("creepType", out.creepType);
  r.Read("description", out.description);
  r.Read("size", out.size);
  content::CheckRanges(r, out);
  r.ReadObjects<CreepLevel>("levels", out.levels, Req, [](JsonReader& l, size_t i, CreepLevel& lv) {
    // Replaces the whole record, so it comes before the reads. Creep levels are numbered from 1,
    // in line with a wave group's creepLevel, whose range also starts at 1.
    lv = CreepLevel(static_cast<int>(i) + 1);
    l.Read("name", lv.name);
    std::vector<std::string> names;
    // Both branches make a new list, so the pointer is set after this and levels do not share a
    // list.
    if (l.Read("creepLevelName", names)) lv.creepLevelName = std::make_shared<std::vector<std::string>>(names);
    else lv.creepLevelName = std::make_shared<std::vector<std::string>>();
    ReadSpriteList(l, "sprite", lv.sprite);
    l.Read("animatorController", lv.animatorController);
    l.Read("visualPrefab", lv.visualPrefab);
    l.Read("power", lv.power);
    l.Read("fastIndex", lv.fastIndex);
    l.Read("maxHealth", lv.maxHealth, Req);
    l.Read("speed", lv.speed, Req);
    l.Read("rewardGold", lv.rewardGold);
    l.Read("income", lv.income);
    l.Read("wood", lv.wood);
    l.Read("sentGold", lv.sentGold);
    l.Read("waveUnlock", lv.waveUnlock);
    l.Read("timeStock", lv.timeStock);
    l.Read("maxStock", lv.maxStock);
    l.Read("lifesLost", lv.lifesLost);
    l.Read("armorClass", lv.armorClass);
    l.Read("range", lv.range);
    // Collected in a local list and then moved into the one behind lv.skills, so that pointer must
    // be set by the time the level is built. A level without skills ends up with an empty list.
    std::vector<CreepSkills> skills;
    l.ReadObjects<CreepSkills>("skills", skills, Opt, [](JsonReader& s, size_t, CreepSkills& cs) {
      s.Read("skillCreeptype", cs.skillCreeptype, Req);
      s.Read("regenRate", cs.regenRate);
      s.Read("weaknessRate", cs.weaknessRate);
      s.Read("coldRate", cs.coldRate);
      s.Read("hasteRate", cs.hasteRate);
      s.Read("blindRate", cs.blindRate);
      s.Read("regenAuraRate", cs.regenAuraRate);
      s.Read("AOE", cs.AOE);
      content::CheckRanges(s, cs);
    });
    *lv.skills = std::move(skills);
    content::CheckRanges(l, lv);
  });
}

// Fills an existing bonus in place. Its range check sits here because the item's own table has no
// rows for the bonus objects.
static void ReadBonus(JsonReader& r, std::string_view key, BuffAttributes& b) {
  r.ReadObject(key, Opt, [&](JsonReader& s) {
    s.Read("type", b.type);
    s.Read("_absolute", b._absolute);
    s.Read("_percentage", b._percentage);
    content::CheckRanges(s, b);
  });
}

void ParseItem(const Json& j, FileContext& ctx, ScriptableItem& out) {
  JsonReader r(j, ctx, "");
  r.Read("itemId", out.itemId, Req);
  r.Read("displayName", out.displayName, Req);
  ctx.record = Label("item", out.itemId, out.displayName);
  // The category is required here and again in each level below; the coverage count uses this one.
  r.Read("category", out.category, Req);
  r.Read("weaponType", out.weaponType);
  r.ReadObjects<Item>("levels", out.levels, Req, [](JsonReader& l, size_t, Item& it) {
    l.Read("uniqueId", it.uniqueId);
    l.Read("itemId", it.itemId, Req);
    l.Read("level", it.level, Req);
    l.Read("hasOffset", it.hasOffset);
    l.Read("offset", it.offset);
    l.Read("blockPathfinder", it.blockPathfinder);
    l.Read("name", it.name);
    l.Read("permanentPrice", it.permanentPrice);
    l.Read("sellPrice", it.sellPrice);
    l.Read("gameStorePrice", it.gameStorePrice, Req);
    l.Read("changeCloth", it.changeCloth);
    ReadCharacterSprite(l, "primary", it.primary);
    ReadCharacterSprite(l, "secondary", it.secondary);
    l.Read("animation", it.animation);
    l.Read("animationFrames", it.animationFrames);
    l.Read("animationFps", it.animationFps);
    l.Read("category", it.category, Req);
    l.Read("weaponType", it.weaponType);
    l.Read("levelName", it.levelName);
    l.Read("minLevel", it.minLevel);
    l.Read("toolTip", it.toolTip);
    // Read into a local list first, then moved over the list that the item already points to,
    // which must exist.
    std::vector<std::string> sprites;
    ReadSpriteList(l, "sprites", sprites);
    *it.sprites = std::move(sprites);
    // Tests the list after the move, so an absent "sprites" key is reported here just like an
    // empty array.
    if (it.sprites->empty()) l.Error("sprites", "an item needs its icon (element 0)");
    l.Read("oneHanded", it.oneHanded);
    l.Read("attackType", it.attackType);
    // This and the bonuses below are dereferenced without a test, so a new Item has to arrive with
    // all of these objects already made.
    ReadBonus(l, "dmgBonus", *it.dmgBonus);
    ReadBonus(l, "fireRateBonus", *it.fireRateBonus);
    ReadBonus(l, "rangeBonus", *it.rangeBonus);
    ReadBonus(l, "accuracyBonus", *it.accuracyBonus);
    ReadBonus(l, "criticalRateBonus", *it.criticalRateBonus);
    ReadBonus(l, "criticalDmgBonus", *it.criticalDmgBonus);
    ReadBonus(l, "cooldownReducerBonus", *it.cooldownReducerBonus);
    ReadBonus(l, "magicDmgBonus", *it.magicDmgBonus);
    ReadBonus(l, "lifeBonus", *it.lifeBonus);
    ReadBonus(l, "goldBonus", *it.goldBonus);
    ReadBonus(l, "incomeBonus", *it.incomeBonus);
    l.Read("defenseBonus", it.defenseBonus);
    l.Read("armorBonus", it.armorBonus);
    l.Read("speedBonus", it.speedBonus);
    content::CheckRanges(l, it);
  });
}

void ParseRoom(const Json& j, FileContext& ctx, ScriptableRoom& out) {
  JsonReader r(j, ctx, "");
  r.Read("prefabID", out.prefabID, Req);
  r.Read("roomDefaultName", out.roomDefaultName, Req);
  ctx.record = Label("room", out.prefabID, out.roomDefaultName);
  ReadSprite(r, "roomSprite", out.roomSprite);
  r.Read("disabled", out.disabled);
  // Kept as a plain number: this parser is given no store, so it cannot look the map up. The same
  // goes for waveID in the levels.
  r.Read("mapID", out.mapID, Req);
  r.Read("maxPlayers", out.maxPlayers);
  r.Read("gameNetwork", out.gameNetwork, Req);
  r.Read("gameMode", out.gameMode, Req);
  r.Read("tdType", out.tdType, Req);
  r.Read("gameCategory", out.gameCategory);
  content::CheckRanges(r, out);
  r.ReadObjects<RoomLevel>("levels", out.levels, Req, [](JsonReader& l, size_t, RoomLevel& lv) {
    l.Read("gameLevel", lv.gameLevel, Req);
    l.Read("matchShortCode", lv.matchShortCode);
    l.Read("waveID", lv.waveID, Req);
    l.Read("maxTowers", lv.maxTowers);
    l.Read("maxLifes", lv.maxLifes);
    l.Read("startGold", lv.startGold);
    l.Read("startFood", lv.startFood);
    l.Read("startWood", lv.startWood);
    l.Read("startIncome", lv.startIncome);
    l.Read("incomeTime", lv.incomeTime);
    l.Read("rewardFactor", lv.rewardFactor);
    l.Read("towerCostFactor", lv.towerCostFactor);
    l.Read("incomeEnabled", lv.incomeEnabled);
    content::CheckRanges(l, lv);
  });
  // Reports a list that is present but empty; the required read above deals with an absent one.
  if (out.levels.empty() && r.Has("levels")) r.Error("levels", "a room needs at least one level");
}

void ParseWavePack(const Json& j, FileContext& ctx, WaveData& out) {
  JsonReader r(j, ctx, "");
  r.Read("prefabID", out.prefabID, Req);
  r.Read("wavePackName", out.wavePackName, Req);
  ctx.record = Label("wave pack", out.prefabID, out.wavePackName);
  r.Read("minimiseWaveStat", out.minimiseWaveStat);
  ReadSprite(r, "icon", out.icon);
  r.Read("wavePackDuration", out.wavePackDuration);
  content::CheckRanges(r, out);
  r.ReadObjects<Wave>("waves", out.waves, Req, [](JsonReader& w, size_t, Wave& wave) {
    w.Read("name", wave.name);
    w.Read("reward", wave.reward);
    w.Read("maxEnemies", wave.maxEnemies, Req);
    w.Read("duration", wave.duration);
    // The third layer of the file: pack, wave, group. Each layer has its own reader and its own
    // range check, so an error can be traced to one group, as in waves[3].groups[0].creepID.
    w.ReadObjects<GroupWave>("groups", wave.groups, Req, [](JsonReader& g, size_t, GroupWave& group) {
      g.Read("name", group.name);
      g.Read("road", group.road);
      // Stored as read; neither this parser nor the group's range table tests it.
      g.Read("creepID", group.creepID, Req);
      g.Read("creepLevel", group.creepLevel, Req);
      g.Read("spawnInterval", group.spawnInterval);
      g.Read("intervalNextGroup", group.intervalNextGroup);
      g.Read("creepQuantity", group.creepQuantity, Req);
      g.Read("totalTime", group.totalTime);
      content::CheckRanges(g, group);
    });
    // Checks the wave's own numbers only; its groups have been through their table by now.
    content::CheckRanges(w, wave);
  });
  if (out.waves.empty() && r.Has("waves")) r.Error("waves", "a wave pack needs at least one wave");
}

// Only validates. There is no record to fill, so the one result of a call is the errors it leaves
// in the context.
void ParseRigDescription(const Json& j, FileContext& ctx) {
  JsonReader r(j, ctx, "");
  r.AllowOtherFields();  // notes and anchors for the artist
  const Json* slots = r.Raw("slots");
  // A description without "slots" is accepted.
  if (!slots) return;
  if (!slots->is_object()) {
    r.Error("slots", "expected an object, found " + JsonTypeName(*slots));
    return;
  }
  // The slot names are not known in advance, so a second reader is opened on the "slots" object
  // and asked for each name found in it. Its base path makes errors start with "slots".
  JsonReader each(*slots, ctx, "slots");
  for (auto it = slots->begin(); it != slots->end(); ++it)
    each.ReadObject(it.key(), JsonReader::Required, [](JsonReader& slot) {
      slot.AllowOtherFields();
      // Dropped after the read, which is made only to have the value's form checked.
      Vec2f pivot;
      slot.Read("pivot", pivot);
    });
}

void ParseLanguage(const Json& j, FileContext& ctx, TranslateScript& out) {
  JsonReader r(j, ctx, "");
  r.Read("Name", out.Name, Req);
  // Named by the language's name and not by its number, which is optional.
  ctx.record = "language \"" + out.Name + "\"";
  r.Read("prefabID", out.prefabID);
  r.Read("languageTrans", out.languageTrans);
  // Index i joins the two arrays: the text for kTextKeyNames[i] lands in texts[i], so both must
  // keep the same order. As each key is required, a new text key needs an entry in each language
  // file.
  for (int i = 0; i < kTextKeyCount; ++i) {
    const std::string_view key = kTextKeyNames[static_cast<size_t>(i)];
    r.Read(key, out.texts[static_cast<size_t>(i)], Req);
  }
}

}  // namespace td::content
