/*
 * Load fills the content lists, and the getters answer from them. Its steps run in dependency
 * order: the price order needs the item list, the map ranges need the map list, the current text
 * table needs the language list, and the reference check needs them all. The id look-ups share one
 * linear search and hand out plain pointers to entries the lists hold. CurrentText reaches the
 * same state through the singleton, so it yields an empty text until a language has been picked.
 */
#include "core/ResourcesManager.h"

#include "core/content/ContentStore.h"
#include "core/content/ContentValidation.h"
#include "engine/log.h"

namespace td {

float ItemSortPrice(const ScriptableItem& item) {
  return item.levels.empty() ? 0.0f : static_cast<float>(item.levels[0].gameStorePrice);
}

namespace {

// Insertion index for price v among `sorted` (n >= 2), by the shop's binary
// search: equal to the last goes after it, equal to the first goes before
// it, equal to a midpoint goes before that item.
size_t InsertIndex(const ItemList& sorted, float v) {
  auto price = [&](size_t i) { return ItemSortPrice(*sorted[i]); };
  const size_t n = sorted.size();
  float F = price(0), L = price(n - 1);
  // i and j bound the part still searched, and len stays j - i + 1. With prices 10, 20, 30, 40 and
  // v = 25, mid 1 (20) moves i to 1 and len to 3, mid 2 (30) moves j to 2 and len to 2, then mid 1
  // is below v with len < 3, so the result is 2.
  long len = static_cast<long>(n), i = 0, j = static_cast<long>(n) - 1;
  while (true) {
    // These two end tests can succeed on the first pass alone: later F is a price below v and L
    // one above it. So i + len equals n here, the end of the list.
    if (L <= v) return static_cast<size_t>(i + len);
    if (v <= F) return 0;
    const long mid = (i + j) / 2;
    const float m = price(static_cast<size_t>(mid));
    if (m < v) {
      if (len < 3) return static_cast<size_t>(mid + 1);
      // Needs the old i, so it must run before i moves.
      len = i + len - mid;
      i = mid;
      F = m;
    } else if (m == v) {
      return static_cast<size_t>(mid);
    } else {
      if (len < 3) return static_cast<size_t>(mid + 1);
      len = mid + 1 - i;
      j = mid;
      L = m;
    }
  }
}

}  // namespace

// Inserts the items one at a time, so `sorted` is ascending whenever InsertIndex searches it.
// Equal prices need not keep their input order: with 10, 20, 30 in place, another 20 meets
// midpoint 1 and lands before the earlier 20. Entries must not be null.
ItemList ResourcesManager::SortByPrice(const ItemList& items) {
  ItemList sorted;
  sorted.reserve(items.size());
  for (const auto& item : items) {
    const float v = ItemSortPrice(*item);
    if (sorted.empty()) {
      sorted.push_back(item);
    } else if (sorted.size() == 1) {
      // InsertIndex expects at least two entries, so a single one is compared here.
      if (ItemSortPrice(*sorted[0]) <= v) sorted.push_back(item);
      else sorted.insert(sorted.begin(), item);
    } else {
      const size_t at = std::min(InsertIndex(sorted, v), sorted.size());
      sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(at), item);
    }
  }
  return sorted;
}

bool ResourcesManager::ComputeMapRanges() {
  // The extreme start values make a kind without maps pass the overlap test below.
  maxMapsPath = std::numeric_limits<int32_t>::min();
  minMapsMaze = std::numeric_limits<int32_t>::max();
  for (const auto& map : mapList) {
    if (map->mapType == TDType::Maze && map->mapID < minMapsMaze) minMapsMaze = map->mapID;
    else if (map->mapType == TDType::Path && map->mapID > maxMapsPath) maxMapsPath = map->mapID;
  }
  // Highest Path id 5 with lowest Maze id 51 passes; Path 60 with Maze 51 fails.
  if (minMapsMaze < maxMapsPath) {
    engine::LogError("errrrorrrr");
    return false;
  }
  return true;
}

void ResourcesManager::Load(const std::string& languagePref) {
  itemList = ItemDB::Load();
  itemListSortedGold = SortByPrice(itemList);
  roomList = RoomDB::Load();
  towerList = TowerDB::Load();
  mapList = MapDB::Load();
  waveList = WaveDB::Load();
  creepList = CreepDB::Load();
  ComputeMapRanges();
  langList = LangDB::Load();
  SetLanguage(languagePref);
  assets.FillSounds();
  // The projectile list is read for its check only: the game reaches
  // projectiles through the towers that name them.
  ContentStore::Get().BulletList();
  ContentStore::Get().CheckRigDescription();

  // Taken after the loads and both checks above, so that whatever they recorded in the store is
  // included. The assignment drops the errors of an earlier Load.
  contentErrors = ContentStore::Get().Errors();
  ContentErrors crossChecks = ValidateReferences(*this);
  for (const ContentError& e : crossChecks) engine::LogError(e.Text());
  contentErrors.insert(contentErrors.end(), crossChecks.begin(), crossChecks.end());
}

// currentLang points into a table held by langList, so it has to be picked again whenever langList
// is replaced.
void ResourcesManager::SetLanguage(const std::string& languagePref) { currentLang = ChooseLanguage(langList, languagePref); }

namespace {
// With duplicate ids the entry earliest in the list wins. The pointer is not owning and lasts only
// as long as the entry does.
template <class List, class Key>
auto FindFirst(const List& list, Key key) -> decltype(list.front().get()) {
  for (const auto& e : list)
    if (key(*e)) return e.get();
  return nullptr;
}
}  // namespace

ScriptableItem* ResourcesManager::GetItem(int32_t id) const {
  return FindFirst(itemList, [id](const ScriptableItem& e) { return e.itemId == id; });
}
ScriptableTower* ResourcesManager::GetTower(int32_t id) const {
  return FindFirst(towerList, [id](const ScriptableTower& e) { return e.prefabID == id; });
}
MapData* ResourcesManager::GetMap(int32_t id) const {
  return FindFirst(mapList, [id](const MapData& e) { return e.mapID == id; });
}
ScriptableRoom* ResourcesManager::GetRoom(int32_t id) const {
  return FindFirst(roomList, [id](const ScriptableRoom& e) { return e.prefabID == id; });
}
WaveData* ResourcesManager::GetWave(int32_t id) const {
  return FindFirst(waveList, [id](const WaveData& e) { return e.prefabID == id; });
}
ScriptableCreep* ResourcesManager::GetCreep(int32_t id) const {
  return FindFirst(creepList, [id](const ScriptableCreep& e) { return e.prefabID == id; });
}

TemplateRef ResourcesManager::GetTowerPrefab(int32_t towerId) const {
  const ScriptableTower* t = GetTower(towerId);
  if (!t) return {};
  if (t->towerVisual == Visual::Sprites) return assets.towerPrefab;
  if (t->towerVisual == Visual::CharacterEditor) return assets.towerHeroPrefab;
  return {};
}

TemplateRef ResourcesManager::GetCreepPrefab(int32_t creepId) const {
  const ScriptableCreep* c = GetCreep(creepId);
  // The first look alone decides the template, so the empty test must come before index 0 is read.
  if (!c || c->creepVisual.empty()) return {};
  if (c->creepVisual[0] == Visual::Sprites) return assets.creepPrefab;
  if (c->creepVisual[0] == Visual::CharacterEditor) return assets.creepHeroPrefab;
  return {};
}

SpriteRef ResourcesManager::GetLevelImage(GameLevel level) const {
  switch (level) {
    case GameLevel::Normal: return assets.normalImg;
    case GameLevel::Hard: return assets.hardImg;
    case GameLevel::Insane: return assets.insaneImg;
    case GameLevel::Endless: return assets.endlessImg;
    case GameLevel::Sandbox: return assets.sandBoxImg;
    default: return assets.easyImg;
  }
}

std::string ResourcesManager::GetLevelName(GameLevel level) const {
  if (!currentLang) return {};
  switch (level) {
    case GameLevel::Normal: return currentLang->Get(TextKey::normal);
    case GameLevel::Hard: return currentLang->Get(TextKey::hard);
    case GameLevel::Insane: return currentLang->Get(TextKey::insane);
    case GameLevel::Endless: return currentLang->Get(TextKey::endless);
    case GameLevel::Sandbox: return currentLang->Get(TextKey::sandbox);
    default: return currentLang->Get(TextKey::easy);
  }
}

const std::string& CurrentText(TextKey key) {
  // Static, so that the returned reference stays valid after the call. A reference taken from a
  // table keeps showing that language after a switch; read the text again instead of holding it.
  static const std::string empty;
  ResourcesManager* res = ResourcesManager::Instance();
  return res && res->currentLang ? res->currentLang->Get(key) : empty;
}

}  // namespace td
