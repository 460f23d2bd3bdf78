/*
 * Counts how often the loaded content uses each enum member and prints the counts as a table. The
 * enums are declared first, which gives their members a row at 0; a walk over towers, projectiles,
 * creeps, items, rooms, maps and wave packs then raises the counts. A member that no record
 * mentions therefore still shows up, which is the point of the table. Rows leave the tally grouped
 * by enum in the order of declaration, then by value, and the formatter prints them in the order
 * it gets them.
 */
#include "core/content/ContentCoverage.h"

#include <cstdio>
#include <map>

#include "core/ResourcesManager.h"

namespace td {
namespace {

class Tally {
 public:
  // Indexing with [] creates a missing count at 0 and leaves an existing one alone. The loop casts
  // 0 to EnumCount - 1, so it covers an enum whose values run from 0 without gaps.
  template <class E>
  void Declare() {
    for (int i = 0; i < EnumCount<E>(); ++i) counts_[Key<E>(static_cast<E>(i))];
  }
  template <class E>
  void Use(E value) {
    ++counts_[Key<E>(value)];
  }
  std::vector<CoverageRow> Rows() const {
    std::vector<CoverageRow> rows;
    for (const auto& [k, n] : counts_) rows.push_back({k.type, k.member, n});
    return rows;
  }

 private:
  // Only order and value take part in the comparison; type and member are carried along for the
  // rows.
  struct K {
    int order;
    std::string type;
    int value;
    std::string member;
    bool operator<(const K& o) const { return order != o.order ? order < o.order : value < o.value; }
  };
  template <class E>
  K Key(E value) {
    const std::string type(EnumNames<E>::type);
    // The size is taken before the insertion, so the first enum gets 0 and the second 1. An enum
    // seen again keeps its number, since emplace does not overwrite.
    auto [it, fresh] = order_.emplace(type, static_cast<int>(order_.size()));
    return K{it->second, type, static_cast<int>(value), std::string(EnumName(value))};
  }
  std::map<std::string, int> order_;
  std::map<K, int> counts_;
};

void CountSkills(Tally& t, const std::vector<Skills>& skills) {
  for (const Skills& s : skills) t.Use(s.skilltype);
}

}  // namespace

std::vector<CoverageRow> ContentCoverage(const ResourcesManager& rm) {
  Tally t;
  t.Declare<TowerType>();
  t.Declare<Visual>();
  t.Declare<AttackType>();
  t.Declare<BulletBehaviour>();
  t.Declare<SkillType>();
  t.Declare<SkillCreepType>();
  t.Declare<CreepType>();
  t.Declare<ArmorType>();
  t.Declare<ItemCategory>();
  t.Declare<WeaponType>();
  t.Declare<BuffType>();
  t.Declare<GameMode>();
  t.Declare<GameNetwork>();
  t.Declare<TDType>();
  t.Declare<GameLevel>();
  t.Declare<GameCategory>();
  t.Declare<Road>();

  // Keyed by address, so a projectile shared by several skills or levels is counted once. The
  // address order does not reach the result, as the counts are only summed.
  std::map<const BulletData*, bool> bullets;
  auto bullet = [&](const std::shared_ptr<BulletData>& b) {
    if (b) bullets[b.get()] = true;
  };
  for (const auto& tower : rm.towerList) {
    for (TowerType type : *tower->towerType) t.Use(type);
    t.Use(tower->towerVisual);
    for (const TowerLevel& lv : tower->levels) {
      t.Use(lv.attackType);
      t.Use(lv.weaponType);
      CountSkills(t, lv.skills);
      for (const Skills& s : lv.skills) bullet(s.bulletData);
      // A second or third projectile counts only when its flag turns it on, even if the level
      // names one.
      if (lv.newBullet2) bullet(lv.bullet2);
      if (lv.newBullet3) bullet(lv.bullet3);
      if (lv.defaults) t.Use(lv.defaults->weaponType);
    }
  }
  for (const auto& [b, _] : bullets)
    for (const BulletLevel& lv : b->levels) {
      t.Use(lv.attackType);
      t.Use(lv.weaponType);
      CountSkills(t, lv.skills);
    }
  for (const auto& creep : rm.creepList) {
    for (Visual v : creep->creepVisual) t.Use(v);
    t.Use(creep->creepType);
    for (const CreepLevel& lv : creep->levels) {
      t.Use(lv.armorClass);
      if (lv.skills)
        for (const CreepSkills& s : *lv.skills) t.Use(s.skillCreeptype);
    }
  }
  for (const auto& item : rm.itemList) {
    t.Use(item->category);
    // Other categories hold a weaponType too, and counting it would make a weapon type look used.
    if (item->category == ItemCategory::Weapon) t.Use(item->weaponType);
    if (item->levels.empty()) continue;
    // A bonus has a type even when it gives nothing, so one with both parts at 0 is no use of that
    // type. Only the item's first level is looked at.
    for (const auto& bonus : item->levels[0].GetAttributes())
      if (bonus->_absolute != 0 || bonus->_percentage != 0) t.Use(bonus->type);
  }
  for (const auto& room : rm.roomList) {
    t.Use(room->gameMode);
    t.Use(room->gameNetwork);
    t.Use(room->tdType);
    t.Use(room->gameCategory);
    for (const RoomLevel& lv : room->levels) t.Use(lv.gameLevel);
  }
  for (const auto& map : rm.mapList) t.Use(map->mapType);
  for (const auto& pack : rm.waveList)
    for (const Wave& w : pack->waves)
      for (const GroupWave& g : w.groups) t.Use(g.road);
  return t.Rows();
}

std::string FormatCoverageTable(const std::vector<CoverageRow>& rows) {
  std::string out;
  char line[160];
  std::snprintf(line, sizeof line, "%-16s %-24s %6s\n", "enum", "member", "uses");
  out += line;
  out += std::string(48, '-') + "\n";
  int unused = 0;
  std::string unusedList;
  for (const CoverageRow& r : rows) {
    std::snprintf(line, sizeof line, "%-16s %-24s %6d%s\n", r.enumName.c_str(), r.member.c_str(), r.uses,
                  r.uses == 0 ? "  <- unused" : "");
    out += line;
    if (r.uses == 0) {
      ++unused;
      unusedList += " " + r.enumName + "." + r.member;
    }
  }
  out += std::string(48, '-') + "\n";
  // With 120 rows and 5 at zero this reads "115 of 120 members used; unused: ...". Each name in
  // unusedList brings its own leading space.
  out += std::to_string(rows.size() - static_cast<size_t>(unused)) + " of " + std::to_string(rows.size()) +
         " members used" + (unused ? "; unused:" + unusedList : "") + "\n";
  return out;
}

}  // namespace td
