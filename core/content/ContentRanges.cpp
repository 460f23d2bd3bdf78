/*
 * Holds the allowed range of the numeric content fields in tables and checks records against them.
 * A table row joins a JSON key, a pointer to the member and two inclusive bounds; Check walks the
 * rows and the type of the member picks the matching Report. The CheckRanges overloads at the end
 * choose the table by record type, so a new limit is one more row, while a new record type needs a
 * table and an overload. Values are not clamped: one out of range stays in the record and an error
 * is added.
 */
#include "core/content/ContentRanges.h"

#include <cstdio>
#include <variant>

#include "core/content/CreepDefinition.h"
#include "core/content/ItemDefinition.h"
#include "core/content/MapData.h"
#include "core/content/RoomDefinition.h"
#include "core/content/TowerDefinition.h"
#include "core/content/WaveData.h"

namespace td::content {
namespace {

// Bounds shared by many fields.
constexpr double kAmount = 10'000'000;  // gold, health, damage, prices
// Stands apart from kAmount because ratings may grow a hundred times larger than gold or damage.
constexpr double kRating = 1.0e9;       // stored power ratings
constexpr double kReach = 100'000;      // hundredths of a unit (1000 units)
constexpr double kSeconds = 3600;
constexpr double kPercent = 100;
constexpr double kBonusPercent = 1000;  // amplifications and bonuses in percent
constexpr double kTargets = 50;         // creeps one shot or skill reaches
constexpr double kSpawns = 100;         // things made at once
constexpr double kLevelIndex = 100;
// Just under the largest finite float, about 3.4028e38. Used as an upper bound it refuses infinity
// and leaves practical values alone.
constexpr double kFloat = 3.4e38;
// The smallest time step that makes sense for a repeating timer.
constexpr double kTick = 0.01;

// The variant lets one table mix fields of different types. A member of a type not listed does not
// compile until the type is added here and, unless it has x and y, given a Report overload. Bounds
// are doubles, which hold each int32_t and float exactly.
template <class R>
struct Ranged {
  std::string_view key;
  std::variant<int32_t R::*, int64_t R::*, float R::*, Vec2f R::*, Vec2i R::*> member;
  double min, max;
};

// Ten significant digits keep common limits readable: 10000000 prints in full and 0.01 as 0.01,
// while 1.0e12 becomes 1e+12. The longest result fits well within the 32 bytes.
std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// Phrased as a test for passing, so NaN, which fails both comparisons, is reported as well. Both
// bounds are allowed values. A fireRate of 4000 gives "is 4000, must be 0 to 3600".
void Report(JsonReader& r, std::string_view key, double v, double min, double max) {
  if (v >= min && v <= max) return;
  r.Error(key, "is " + Number(v) + ", must be " + Number(min) + " to " + Number(max));
}
// The exact overloads for int32_t, int64_t and float are needed: without its own, an int32_t would
// convert equally well to several of the others and the call would be ambiguous.
void Report(JsonReader& r, std::string_view key, int32_t v, double min, double max) {
  Report(r, key, static_cast<double>(v), min, max);
}
// A double is exact for whole numbers up to 2^53, about 9.0e15. The widest bound used for whole
// amounts here is 1.0e12, so rounding cannot move a value across it.
void Report(JsonReader& r, std::string_view key, int64_t v, double min, double max) {
  Report(r, key, static_cast<double>(v), min, max);
}
void Report(JsonReader& r, std::string_view key, float v, double min, double max) {
  Report(r, key, static_cast<double>(v), min, max);
}
// Takes types with x and y parts, such as Vec2f and Vec2i. The requires clause keeps plain numbers
// out of this template. Both parts share the same bounds and one message covers them: [2, 5]
// against 1 to 4 gives "is [2, 5], each part must be 1 to 4".
template <class V>
  requires requires(V v) { v.x; v.y; }
void Report(JsonReader& r, std::string_view key, const V& v, double min, double max) {
  const double x = static_cast<double>(v.x), y = static_cast<double>(v.y);
  if (x >= min && x <= max && y >= min && y <= max) return;
  r.Error(key, "is [" + Number(x) + ", " + Number(y) + "], each part must be " + Number(min) + " to " + Number(max));
}

// Looks at the record and not at the JSON, so a field absent from the file is tested with the
// value the record already holds. Defaults must therefore lie inside these ranges too. N is
// deduced, so a table can grow without a count to keep up.
template <class R, size_t N>
void Check(JsonReader& r, const R& rec, const Ranged<R> (&table)[N]) {
  for (const Ranged<R>& f : table) {
    // A field that could not be read has an error already, and the record may not hold what the
    // file says, so a range message would only mislead.
    if (r.HasError(f.key)) continue;
    // visit passes the stored member pointer in its real type, so rec.*m has the type of the field
    // and overload resolution finds the right Report.
    std::visit([&](auto m) { Report(r, f.key, rec.*m, f.min, f.max); }, f.member);
  }
}

// Keys in these tables must be spelled like those the parsers read, odd spellings included;
// otherwise HasError misses earlier errors and messages name a field that the file does not have.
const Ranged<ScriptableTower> kTower[] = {
    {"prefabID", &ScriptableTower::prefabID, 0, 1'000'000},
    // Footprint in grid cells; the match allocates cells and colliders by it.
    {"size", &ScriptableTower::size, 1, 4},
};

// fireRate and speedBulet may be 0 here because not each tower shoots; ParseTower asks for more
// than 0 when Turret is among the roles. The firePoints limit of 3 matches the three firePoint
// positions below. critDmg goes up to 1000 * 10 = 10000 percent.
const Ranged<TowerLevel> kTowerLevel[] = {
    {"range", &TowerLevel::range, 1, kReach},
    {"fireRate", &TowerLevel::fireRate, 0, kSeconds},
    {"damage", &TowerLevel::damage, 0, kAmount},
    {"accuracy", &TowerLevel::accuracy, 0, kPercent},
    {"critChance", &TowerLevel::critChance, 0, kPercent},
    {"critDmg", &TowerLevel::critDmg, 0, kBonusPercent * 10},
    {"distanceTravel", &TowerLevel::distanceTravel, 0, kReach},
    {"speedBulet", &TowerLevel::speedBulet, 0, 1000},
    {"bulletArea", &TowerLevel::bulletArea, 1, kBonusPercent},
    {"cost", &TowerLevel::cost, 0, kAmount},
    {"food", &TowerLevel::food, 0, kAmount},
    {"firePoints", &TowerLevel::firePoints, 1, 3},
    {"shoots", &TowerLevel::shoots, 1, kTargets},
    {"bullet2Level", &TowerLevel::bullet2Level, 0, kLevelIndex},
    {"bullet3Level", &TowerLevel::bullet3Level, 0, kLevelIndex},
    {"firePoint1Pos", &TowerLevel::firePoint1Pos, -100, 100},
    {"firePoint2Pos", &TowerLevel::firePoint2Pos, -100, 100},
    {"firePoint3Pos", &TowerLevel::firePoint3Pos, -100, 100},
    {"spellPointPos", &TowerLevel::spellPointPos, -100, 100},
    {"resourcetimeSpaw", &TowerLevel::resourcetimeSpaw, 0.1, kSeconds},
    {"resourceQtSpawn", &TowerLevel::resourceQtSpawn, 0, kSpawns},
    {"resourceValue", &TowerLevel::resourceValue, 0, kAmount},
    {"resourceAOE", &TowerLevel::resourceAOE, 1, kBonusPercent},
    {"resourceLifeTime", &TowerLevel::resourceLifeTime, kTick, kSeconds},
    {"magneticAOE", &TowerLevel::magneticAOE, 0, kReach},
    {"rangeArea", &TowerLevel::rangeArea, 0, kRating},
    {"fastPower", &TowerLevel::fastPower, 0, kRating},
    {"groupPower", &TowerLevel::groupPower, 0, kRating},
    {"groupPowerLength", &TowerLevel::groupPowerLength, 0, kRating},
    {"singlePower", &TowerLevel::singlePower, 0, kRating},
    {"rangeAreaFactor", &TowerLevel::rangeAreaFactor, 0, 100},
};

// Applied to skills of any kind, so most minimums are 0: multiShotTargets of 0 is fine for a
// Bounce skill, and CheckSkillUse refuses it for Multishot. resourceAOE and resourceLifeTime have
// minimums above 0, which also bind skills that have no resource, so their defaults must satisfy
// them.
const Ranged<Skills> kSkill[] = {
    {"AOE", &Skills::AOE, 0, kReach},
    {"chance", &Skills::chance, 0, kPercent},
    {"cooldown", &Skills::cooldown, 0, kSeconds},
    {"duration", &Skills::duration, 0, kSeconds},
    {"damage", &Skills::damage, 0, kAmount},
    {"critDamage", &Skills::critDamage, 0, kBonusPercent * 10},
    {"slowRatio", &Skills::slowRatio, 0, kPercent},
    {"slowDuration", &Skills::slowDuration, 0, kSeconds},
    {"slowDamage", &Skills::slowDamage, 0, kAmount},
    {"poisonArmor", &Skills::poisonArmor, 0, kAmount},
    {"poisonSlow", &Skills::poisonSlow, 0, kPercent},
    {"poisonDuration", &Skills::poisonDuration, 0, kSeconds},
    {"stunDuration", &Skills::stunDuration, 0, kSeconds},
    {"stunDamage", &Skills::stunDamage, 0, kAmount},
    {"multiShotTargets", &Skills::multiShotTargets, 0, kTargets},
    {"multiShotDmgReduction", &Skills::multiShotDmgReduction, 0, kPercent},
    {"bounceTargets", &Skills::bounceTargets, 0, kTargets},
    {"bounceDmgReduction", &Skills::bounceDmgReduction, 0, kPercent},
    {"targetsLaser", &Skills::targetsLaser, 0, kTargets},
    {"swiftnessAmplification", &Skills::swiftnessAmplification, 0, kBonusPercent},
    {"damageAmplification", &Skills::damageAmplification, 0, kBonusPercent},
    {"rangeAmplification", &Skills::rangeAmplification, 0, kBonusPercent},
    {"dpsCreep", &Skills::dpsCreep, 0, kAmount},
    {"pulses", &Skills::pulses, 0, kSpawns},
    {"interval", &Skills::interval, 0, kSeconds},
    {"minHealthGain", &Skills::minHealthGain, 0, 10'000},
    {"maxHealthGain", &Skills::maxHealthGain, 0, 10'000},
    {"resourcetimeSpaw", &Skills::resourcetimeSpaw, 0, kSeconds},
    {"resourceQtSpawn", &Skills::resourceQtSpawn, 0, kSpawns},
    {"resourceValue", &Skills::resourceValue, 0, kAmount},
    {"resourceAOE", &Skills::resourceAOE, 1, kBonusPercent},
    {"resourceLifeTime", &Skills::resourceLifeTime, kTick, kSeconds},
    {"magneticAOE", &Skills::magneticAOE, 0, kReach},
    {"maxShoots", &Skills::maxShoots, 0, kSpawns},
    {"minShoots", &Skills::minShoots, 0, kSpawns},
    {"profitePercent", &Skills::profitePercent, 0, kPercent},
    {"maxResource", &Skills::maxResource, 0, kAmount},
    {"bulletLevel", &Skills::bulletLevel, 0, kLevelIndex},
};

// A speedBulet of 0 passes for the sake of Instant projectiles; ParseBullet refuses it for the
// flying ones.
const Ranged<BulletLevel> kBulletLevel[] = {
    {"damage", &BulletLevel::damage, 0, kAmount},
    {"distanceTravel", &BulletLevel::distanceTravel, 0, kReach},
    {"targets", &BulletLevel::targets, 1, kTargets},
    {"speedBulet", &BulletLevel::speedBulet, 0, 1000},
    {"bulletArea", &BulletLevel::bulletArea, 1, kBonusPercent},
    {"fastPower", &BulletLevel::fastPower, 0, kRating},
    {"groupPower", &BulletLevel::groupPower, 0, kRating},
    {"groupPowerLength", &BulletLevel::groupPowerLength, 0, kRating},
    {"singlePower", &BulletLevel::singlePower, 0, kRating},
};

// Only the fields of the creep itself; the numbers of its levels are in the next table, which is
// applied once per level.
const Ranged<ScriptableCreep> kCreep[] = {
    {"prefabID", &ScriptableCreep::prefabID, 0, 1'000'000},
    {"addons", &ScriptableCreep::addons, 0, 1'000},
    {"size", &ScriptableCreep::size, 0, 10},
};

// maxHealth, speed and timeStock have minimums above 0, so leaving them at 0 is an error, while
// rewards and costs may be 0.
const Ranged<CreepLevel> kCreepLevel[] = {
    {"power", &CreepLevel::power, 0, kRating},
    {"fastIndex", &CreepLevel::fastIndex, 0, 1},
    {"maxHealth", &CreepLevel::maxHealth, 1, kAmount},
    // World units per second.
    {"speed", &CreepLevel::speed, 0.01, 100},
    {"rewardGold", &CreepLevel::rewardGold, 0, kAmount},
    // Sending a creep may cost income.
    {"income", &CreepLevel::income, -kAmount, kAmount},
    {"wood", &CreepLevel::wood, 0, kAmount},
    {"sentGold", &CreepLevel::sentGold, 0, kAmount},
    {"waveUnlock", &CreepLevel::waveUnlock, 0, 10'000},
    // Seconds per stock unit: the stock grows in a loop waiting this long.
    {"timeStock", &CreepLevel::timeStock, 0.1, kSeconds},
    {"maxStock", &CreepLevel::maxStock, 0, 1'000},
    {"lifesLost", &CreepLevel::lifesLost, 0, 1'000'000},
    {"range", &CreepLevel::range, 0, kReach},
};

// The weakness, cold and blind rates stop at 100 percent, whereas hasteRate may reach 1000. The
// two regeneration rates are bounded as amounts and not as percentages.
const Ranged<CreepSkills> kCreepSkill[] = {
    {"regenRate", &CreepSkills::regenRate, 0, kAmount},
    {"weaknessRate", &CreepSkills::weaknessRate, 0, kPercent},
    {"coldRate", &CreepSkills::coldRate, 0, kPercent},
    {"hasteRate", &CreepSkills::hasteRate, 0, kBonusPercent},
    {"blindRate", &CreepSkills::blindRate, 0, kPercent},
    {"regenAuraRate", &CreepSkills::regenAuraRate, 0, kAmount},
    {"AOE", &CreepSkills::AOE, 0, kReach},
};

// The first two prices may go to 1.0e12, which is beyond an int32_t but exact in a double. The
// flat bonuses at the end may be negative; the bonus objects have a table of their own.
const Ranged<Item> kItem[] = {
    {"permanentPrice", &Item::permanentPrice, 0, 1.0e12},
    {"sellPrice", &Item::sellPrice, 0, 1.0e12},
    {"gameStorePrice", &Item::gameStorePrice, 0, kAmount},
    {"animationFrames", &Item::animationFrames, 0, 1'000},
    {"animationFps", &Item::animationFps, 0, 1'000},
    {"minLevel", &Item::minLevel, 0, 1'000},
    {"defenseBonus", &Item::defenseBonus, -kAmount, kAmount},
    {"armorBonus", &Item::armorBonus, -kAmount, kAmount},
    {"speedBonus", &Item::speedBonus, -kAmount, kAmount},
};

// A bonus may also be a malus.
const Ranged<BuffAttributes> kBonus[] = {
    {"_absolute", &BuffAttributes::_absolute, -kAmount, kAmount},
    {"_percentage", &BuffAttributes::_percentage, -kBonusPercent, kBonusPercent},
};

const Ranged<ScriptableRoom> kRoom[] = {
    {"prefabID", &ScriptableRoom::prefabID, 0, 1'000'000},
    {"maxPlayers", &ScriptableRoom::maxPlayers, 1, 16},
};

// rewardFactor may be 0, which leaves a room without rewards from it, but towerCostFactor has to
// stay above 0.
const Ranged<RoomLevel> kRoomLevel[] = {
    // A match ends when a side has no lives left.
    {"maxLifes", &RoomLevel::maxLifes, 1, 1'000'000},
    {"startGold", &RoomLevel::startGold, 0, kAmount},
    {"startFood", &RoomLevel::startFood, 0, kAmount},
    {"startWood", &RoomLevel::startWood, 0, kAmount},
    {"startIncome", &RoomLevel::startIncome, 0, kAmount},
    {"incomeTime", &RoomLevel::incomeTime, 0.1, kSeconds},
    {"rewardFactor", &RoomLevel::rewardFactor, 0, 100},
    {"towerCostFactor", &RoomLevel::towerCostFactor, 0.01, 100},
};

// The duration has no practical upper limit; the row is there to refuse negative values, infinity
// and NaN.
const Ranged<WaveData> kWavePack[] = {
    {"prefabID", &WaveData::prefabID, 0, 1'000'000},
    {"wavePackDuration", &WaveData::wavePackDuration, 0, kFloat},
};

// The longest duration is 3600 * 24 = 86400 seconds, one day.
const Ranged<Wave> kWave[] = {
    {"reward", &Wave::reward, 0, kAmount},
    {"maxEnemies", &Wave::maxEnemies, 1, 10'000},
    {"duration", &Wave::duration, 0, kSeconds * 24},
};

// creepLevel starts at 1 because ParseCreep numbers levels from 1. Its upper bound is a general
// one and does not depend on how many levels the chosen creep has.
const Ranged<GroupWave> kGroup[] = {
    {"creepLevel", &GroupWave::creepLevel, 1, kLevelIndex},
    // The spawner waits this long between two creeps of the group.
    {"spawnInterval", &GroupWave::spawnInterval, kTick, kSeconds},
    {"intervalNextGroup", &GroupWave::intervalNextGroup, 0, kSeconds},
    {"creepQuantity", &GroupWave::creepQuantity, 1, 10'000},
    {"totalTime", &GroupWave::totalTime, 0, kSeconds * 24},
};

// Tiled's map object: its size in tiles and pixels per tile.
const Ranged<MapLayout> kMapLayout[] = {
    {"width", &MapLayout::width, 1, 1'000},
    {"height", &MapLayout::height, 1, 1'000},
    {"tilewidth", &MapLayout::tileWidth, 1, 1'024},
    {"tileheight", &MapLayout::tileHeight, 1, 1'024},
};

// Tile ids are cut from the sheet by these: index / columns * tile height.
const Ranged<MapTileset> kTileset[] = {
    {"firstgid", &MapTileset::firstgid, 1, 1 << 24},
    {"tilewidth", &MapTileset::tileWidth, 1, 1'024},
    {"tileheight", &MapTileset::tileHeight, 1, 1'024},
    {"columns", &MapTileset::columns, 1, 4'096},
    {"tilecount", &MapTileset::tileCount, 1, 65'536},
};

// The map's custom properties, in board cells.
const Ranged<MapData> kMap[] = {
    {"mapID", &MapData::mapID, 0, 1'000'000},
    {"gridSize", &MapData::gridSize, 1, 16},
    {"dimension", &MapData::dimension, 1, 200},
    {"firstPos", &MapData::firstPos, -1'000, 1'000},
};

}  // namespace

// The record's type selects the overload and with it the table, so parsers need not name a table,
// and Ranged and the tables can stay private to this file.
void CheckRanges(JsonReader& r, const ScriptableTower& rec) { Check(r, rec, kTower); }
void CheckRanges(JsonReader& r, const TowerLevel& rec) { Check(r, rec, kTowerLevel); }
void CheckRanges(JsonReader& r, const Skills& rec) { Check(r, rec, kSkill); }
void CheckRanges(JsonReader& r, const BulletLevel& rec) { Check(r, rec, kBulletLevel); }
void CheckRanges(JsonReader& r, const ScriptableCreep& rec) { Check(r, rec, kCreep); }
void CheckRanges(JsonReader& r, const CreepLevel& rec) { Check(r, rec, kCreepLevel); }
void CheckRanges(JsonReader& r, const CreepSkills& rec) { Check(r, rec, kCreepSkill); }
void CheckRanges(JsonReader& r, const Item& rec) { Check(r, rec, kItem); }
void CheckRanges(JsonReader& r, const BuffAttributes& rec) { Check(r, rec, kBonus); }
void CheckRanges(JsonReader& r, const ScriptableRoom& rec) { Check(r, rec, kRoom); }
void CheckRanges(JsonReader& r, const RoomLevel& rec) { Check(r, rec, kRoomLevel); }
void CheckRanges(JsonReader& r, const WaveData& rec) { Check(r, rec, kWavePack); }
void CheckRanges(JsonReader& r, const Wave& rec) { Check(r, rec, kWave); }
void CheckRanges(JsonReader& r, const GroupWave& rec) { Check(r, rec, kGroup); }
void CheckRanges(JsonReader& r, const MapLayout& rec) { Check(r, rec, kMapLayout); }
void CheckRanges(JsonReader& r, const MapTileset& rec) { Check(r, rec, kTileset); }

// Takes a context where the others take a reader, so it opens a reader of its own. That reader
// serves only to look up and report errors, under the path "properties", for example for gridSize;
// the values come from rec.
void CheckRanges(const FileContext& ctx, const MapData& rec) {
  // An empty object is enough, as Check reads nothing from the JSON. Being static, it is built
  // once and outlives each reader opened on it.
  static const Json kNone = Json::object();
  JsonReader r(kNone, ctx, "properties");
  Check(r, rec, kMap);
}

}  // namespace td::content
