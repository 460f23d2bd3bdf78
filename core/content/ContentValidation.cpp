/*
 * Checks loaded content for faults that show up only when records are compared with one another or
 * with the needs of their kind. ValidateReferences walks the lists of a filled ResourcesManager,
 * looks up maps, wave packs and creeps through it, and collects errors in a Checker without
 * changing the manager. A failed check does not end the walk, so one run can report many problems.
 * ValidateContent is the way in from nothing: it empties the store, loads a fresh manager and
 * returns the errors that loading left there.
 */
#include "core/content/ContentValidation.h"

#include <map>
#include <numeric>

#include "core/ResourcesManager.h"
#include "core/content/ContentStore.h"

namespace td {
namespace {

// Builds the record name used in messages: id 3 with the name Archer gives tower 3 "Archer", and
// an empty name gives just tower 3.
std::string Label(const char* kind, int32_t id, const std::string& name) {
  return std::string(kind) + " " + std::to_string(id) + (name.empty() ? "" : " \"" + name + "\"");
}

// Takes the second name when there are two or more, else the first, else none. The sizes are
// tested here because labels are also built for creeps whose name list is too short, which is
// itself one of the reported errors.
std::string CreepLabel(const ScriptableCreep& c) {
  const std::string name = c.creepName.size() > 1 ? c.creepName[1] : (c.creepName.empty() ? "" : c.creepName[0]);
  return Label("creep", c.prefabID, name);
}

struct Checker {
  ContentErrors out;
  void Error(const std::string& file, const std::string& record, const std::string& field, const std::string& msg) {
    out.push_back({file, record, field, msg});
  }

  // Reports the later records whose key repeats an earlier one's.
  template <class List, class Key, class LabelFn>
  void Unique(const List& list, const char* field, Key key, LabelFn label) {
    // Maps each key to the file that used it first. The decltype takes just the key's type;
    // list.front() is not evaluated there.
    std::map<decltype(key(*list.front())), std::string> seen;
    for (const auto& e : list) {
      auto k = key(*e);
      // emplace leaves an existing entry alone, so with three records of id 7 the second and the
      // third are both reported against the first one's file.
      auto [it, fresh] = seen.emplace(k, e->assetPath);
      if (!fresh) Error(e->assetPath, label(*e), field, "duplicate id (also used by " + it->second + ")");
    }
  }
};

// Depends on the order of SkillType: CannonBomb and whatever has a higher value counts as
// ultimate. A new ordinary skill has to get a value below CannonBomb.
bool IsUltimate(SkillType t) { return static_cast<int>(t) >= static_cast<int>(SkillType::CannonBomb); }

}  // namespace

// The manager's lists must be filled beforehand, since both the loops and the lookups read them.
// List entries are dereferenced without a null test, so they must not be null.
ContentErrors ValidateReferences(const ResourcesManager& rm) {
  Checker c;
  auto towerLabel = [](const ScriptableTower& t) { return Label("tower", t.prefabID, t.towerName); };
  auto itemLabel = [](const ScriptableItem& i) { return Label("item", i.itemId, i.displayName); };
  auto roomLabel = [](const ScriptableRoom& r) { return Label("room", r.prefabID, r.roomDefaultName); };
  auto mapLabel = [](const MapData& m) { return Label("map", m.mapID, m.mapName); };
  auto waveLabel = [](const WaveData& w) { return Label("wave pack", w.prefabID, w.wavePackName); };

  if (!rm.towerList.empty()) c.Unique(rm.towerList, "prefabID", [](const ScriptableTower& t) { return t.prefabID; }, towerLabel);
  if (!rm.creepList.empty()) c.Unique(rm.creepList, "prefabID", [](const ScriptableCreep& e) { return e.prefabID; }, CreepLabel);
  if (!rm.itemList.empty()) c.Unique(rm.itemList, "itemId", [](const ScriptableItem& e) { return e.itemId; }, itemLabel);
  if (!rm.roomList.empty()) c.Unique(rm.roomList, "prefabID", [](const ScriptableRoom& e) { return e.prefabID; }, roomLabel);
  if (!rm.mapList.empty()) c.Unique(rm.mapList, "properties.mapID", [](const MapData& e) { return e.mapID; }, mapLabel);
  if (!rm.waveList.empty()) c.Unique(rm.waveList, "prefabID", [](const WaveData& e) { return e.prefabID; }, waveLabel);
  if (!rm.langList.empty())
    c.Unique(rm.langList, "Name", [](const TranslateScript& e) { return e.Name; },
             [](const TranslateScript& l) { return "language \"" + l.Name + "\""; });

  for (const auto& t : rm.towerList) {
    if (t->levels.size() != kTowerLevelCount)
      c.Error(t->assetPath, towerLabel(*t), "levels",
              "a tower needs exactly 6 levels, found " + std::to_string(t->levels.size()));
    for (size_t i = 0; i < t->levels.size(); ++i) {
      const TowerLevel& lv = t->levels[i];
      const std::string f = "levels[" + std::to_string(i) + "]";
      if (t->towerVisual == Visual::Sprites && lv.sprite.empty())
        c.Error(t->assetPath, towerLabel(*t), f + ".sprite", "a Sprites tower needs a picture at every level");
      // The remaining checks in this loop concern the default look, which is required just for
      // CharacterEditor towers.
      if (t->towerVisual != Visual::CharacterEditor) continue;
      // The order matters: defaults is dereferenced once it is known to exist. The chain gives at
      // most one message per level, so a missing second weapon is not mentioned while the first is
      // missing too.
      if (!lv.defaults) {
        c.Error(t->assetPath, towerLabel(*t), f + ".defaults", "a CharacterEditor tower needs a default look at every level");
      } else if (lv.defaults->weapon.Name.empty()) {
        c.Error(t->assetPath, towerLabel(*t), f + ".defaults.weapon.Name", "the default look must name a weapon");
      } else if (lv.defaults->weaponType == WeaponType::MeleePaired && lv.defaults->secundary.Name.empty()) {
        c.Error(t->assetPath, towerLabel(*t), f + ".defaults.secundary.Name", "a MeleePaired look must name its second weapon");
      }
    }
    // The level count is tested again because index 5 is read next, and a tower with a wrong count
    // is reported above but still gets here.
    if (t->levels.size() == kTowerLevelCount) {
      const auto& ult = t->levels[5].skills;
      // none_of is true for an empty list, so an ultimate level without skills is reported as
      // well.
      if (std::none_of(ult.begin(), ult.end(), [](const Skills& s) { return IsUltimate(s.skilltype); }))
        c.Error(t->assetPath, towerLabel(*t), "levels[5].skills", "the ultimate level has no ultimate skill");
    }
  }

  for (const auto& cr : rm.creepList) {
    const std::string label = CreepLabel(*cr);
    // The look count comes from the CreepAddons enum, and a look's value is its index in the
    // per-look lists. More entries than looks are accepted.
    const size_t looks = EnumCount<CreepAddons>();
    if (cr->creepVisual.size() < looks) c.Error(cr->assetPath, label, "creepVisual", "needs one entry per creep look (Fantasy, Default)");
    if (cr->icon.size() < looks) c.Error(cr->assetPath, label, "icon", "needs one entry per creep look (Fantasy, Default)");
    if (cr->creepName.size() < looks) c.Error(cr->assetPath, label, "creepName", "needs one entry per creep look (Fantasy, Default)");
    if (cr->levels.size() < 3)
      c.Error(cr->assetPath, label, "levels", "needs a level for each barracks level 1 to 3, found " + std::to_string(cr->levels.size()));
    for (size_t i = 0; i < cr->levels.size(); ++i) {
      const CreepLevel& lv = cr->levels[i];
      const std::string f = "levels[" + std::to_string(i) + "]";
      // The null test has to come before the size is read.
      if (!lv.creepLevelName || lv.creepLevelName->size() < looks)
        c.Error(cr->assetPath, label, f + ".creepLevelName", "needs one entry per creep look (Fantasy, Default)");
      if (lv.sprite.size() < looks) c.Error(cr->assetPath, label, f + ".sprite", "needs one entry per creep look (Fantasy, Default)");
      // Bounded by creepVisual too, because a list that is too short has been reported but is
      // still walked here.
      for (size_t look = 0; look < looks && look < cr->creepVisual.size(); ++look) {
        const bool sprites = cr->creepVisual[look] == Visual::Sprites;
        // The way a look is drawn decides which list must reach it: Sprites needs
        // animatorController, other visuals need visualPrefab. If look 1 is Sprites and there is
        // one controller, 1 <= 1 holds and the error names .animatorController. An entry that is
        // present but empty passes.
        const auto& list = sprites ? lv.animatorController : lv.visualPrefab;
        if (list.size() <= look)
          c.Error(cr->assetPath, label, f + (sprites ? ".animatorController" : ".visualPrefab"),
                  "needs an entry for look " + std::string(EnumName(static_cast<CreepAddons>(look))) + " (drawn as " +
                      std::string(EnumName(cr->creepVisual[look])) + ")");
      }
    }
  }

  for (const auto& it : rm.itemList) {
    const std::string label = itemLabel(*it);
    if (it->levels.empty()) c.Error(it->assetPath, label, "levels", "an item needs at least one level");
    for (size_t i = 0; i < it->levels.size(); ++i) {
      const Item& lv = it->levels[i];
      const std::string f = "levels[" + std::to_string(i) + "]";
      // Item levels repeat the id and category of their item, and the copies must agree.
      if (lv.itemId != it->itemId)
        c.Error(it->assetPath, label, f + ".itemId", "is " + std::to_string(lv.itemId) + ", the item's id is " + std::to_string(it->itemId));
      // Item levels count from 0, so levels[2] must carry level 2. Creep levels in waves count
      // from 1.
      if (lv.level != static_cast<int32_t>(i))
        c.Error(it->assetPath, label, f + ".level", "must equal its index " + std::to_string(i));
      if (lv.category != it->category)
        c.Error(it->assetPath, label, f + ".category", "differs from the item's category " + std::string(EnumName(it->category)));
      const auto bonuses = lv.GetAttributes();
      for (size_t b = 0; b < bonuses.size(); ++b) {
        // The position in GetAttributes stands for the BuffType value, so the bonus at index b
        // must carry type b. Changing the order of one without the other makes these checks fail.
        const auto expected = static_cast<BuffType>(b);
        if (bonuses[b]->type != expected)
          c.Error(it->assetPath, label, f + "." + std::string(EnumName(expected)) + ".type",
                  "must be " + std::string(EnumName(expected)) + ", found " + std::string(EnumName(bonuses[b]->type)));
      }
    }
  }

  for (const auto& r : rm.roomList) {
    const std::string label = roomLabel(*r);
    // The map's type is compared only when the map was found.
    const MapData* map = rm.GetMap(r->mapID);
    if (!map) c.Error(r->assetPath, label, "mapID", "map " + std::to_string(r->mapID) + " does not exist");
    else if (map->mapType != r->tdType)
      c.Error(r->assetPath, label, "tdType", "is " + std::string(EnumName(r->tdType)) + " but map " + std::to_string(r->mapID) +
                                                 " is " + std::string(EnumName(map->mapType)));
    if (r->levels.empty()) c.Error(r->assetPath, label, "levels", "a room needs at least one level");
    for (size_t i = 0; i < r->levels.size(); ++i) {
      const RoomLevel& lv = r->levels[i];
      const std::string f = "levels[" + std::to_string(i) + "]";
      if (!rm.GetWave(lv.waveID))
        c.Error(r->assetPath, label, f + ".waveID", "wave pack " + std::to_string(lv.waveID) + " does not exist");
      // The lower bound is tested first, so the cast sees positive values. With 12 tower kinds, 1
      // to 12 is accepted; with no tower loaded, every room level is reported.
      if (lv.maxTowers < 1 || static_cast<size_t>(lv.maxTowers) > rm.towerList.size())
        c.Error(r->assetPath, label, f + ".maxTowers",
                "must be 1 to the number of tower kinds (" + std::to_string(rm.towerList.size()) + ")");
    }
  }

  for (const auto& w : rm.waveList) {
    const std::string label = waveLabel(*w);
    for (size_t i = 0; i < w->waves.size(); ++i) {
      const Wave& wave = w->waves[i];
      const std::string f = "waves[" + std::to_string(i) + "]";
      // Summed in 64 bits so that large groups do not overflow the total before it is compared.
      int64_t total = 0;
      for (size_t g = 0; g < wave.groups.size(); ++g) {
        const GroupWave& group = wave.groups[g];
        const std::string gf = f + ".groups[" + std::to_string(g) + "]";
        // Added before the creep is looked up, so a group with an unknown creep still counts and
        // does not cause a second error at maxEnemies.
        total += group.creepQuantity;
        const ScriptableCreep* creep = rm.GetCreep(group.creepID);
        // A creep must exist before its level can be judged. Levels count from 1 here: for a creep
        // with 3 levels, 1 to 3 pass, while 0 and 4 are reported.
        if (!creep) {
          c.Error(w->assetPath, label, gf + ".creepID", "creep " + std::to_string(group.creepID) + " does not exist");
        } else if (group.creepLevel < 1 || static_cast<size_t>(group.creepLevel) > creep->levels.size()) {
          c.Error(w->assetPath, label, gf + ".creepLevel",
                  "creep " + std::to_string(group.creepID) + " has no level " + std::to_string(group.creepLevel) + " (it has " +
                      std::to_string(creep->levels.size()) + ")");
        }
        if (group.creepQuantity < 1) c.Error(w->assetPath, label, gf + ".creepQuantity", "must be at least 1");
      }
      // Needs an exact match: groups of 5 and 7 require maxEnemies 12, and a wave without groups
      // requires 0.
      if (total != wave.maxEnemies)
        c.Error(w->assetPath, label, f + ".maxEnemies",
                "is " + std::to_string(wave.maxEnemies) + " but the groups add up to " + std::to_string(total));
    }
  }

  for (const auto& m : rm.mapList) {
    if (m->dimension.x <= 0 || m->dimension.y <= 0)
      c.Error(m->assetPath, mapLabel(*m), "properties.dimension", "must be positive");
  }

  // The shared clips are played without a test for a missing name.
  for (const SharedAssets::SoundField& f : SharedAssets::SoundFields())
    if ((rm.assets.*f.ref).empty()) c.Error("Sounds", "shared sound clips", f.name, "names no sound file");

  // An empty language list is passed over here; the table named "English" is demanded once at
  // least one language was loaded. The name must match exactly, case included.
  if (!rm.langList.empty() && !std::any_of(rm.langList.begin(), rm.langList.end(),
                                           [](const auto& l) { return l->Name == "English"; }))
    c.Error("DB/LangDB", "LangDB", "langList", "the content must carry a table named \"English\"");
  return c.out;
}

// Clearing first makes the load read the files again and removes errors kept from earlier reads.
// The store is shared, so later callers get the newly read objects, while the manager lives just
// for this call.
ContentErrors ValidateContent() {
  ContentStore::Get().Clear();
  ResourcesManager rm;
  rm.Load("English");
  return rm.contentErrors;
}

}  // namespace td
