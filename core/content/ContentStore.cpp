/*
 * Reads the content database files under the asset root and keeps the parsed records in one shared
 * store. An accessor first calls CheckRoot, then on its first use reads its list file, parses the
 * files named there and keeps the outcome, even when that is nullptr. Problems gather in a local
 * error list, which Report then logs and moves into errors_. Projectiles are kept by path in a map
 * of their own, so BulletList and other callers of Bullet share one object per path. A change of
 * asset root or a call to Clear drops everything, and the next use reads again.
 */
#include "core/content/ContentStore.h"

#include <fstream>
#include <sstream>

#include "core/TranslateScript.h"
#include "core/content/BulletData.h"
#include "core/content/ContentParsers.h"
#include "core/content/CreepDefinition.h"
#include "core/content/ItemDefinition.h"
#include "core/content/MapData.h"
#include "core/content/RoomDefinition.h"
#include "core/content/TowerDefinition.h"
#include "core/content/WaveData.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/render/character_rig.h"

namespace td {

ContentStore& ContentStore::Get() {
  static ContentStore store;
  return store;
}

// The read flags must be reset together with the pointers: a flag left true beside a null pointer
// would make its accessor return nullptr without reading again. Callers that still hold a
// shared_ptr keep their old objects alive.
void ContentStore::Clear() {
  root_.clear();
  errors_.clear();
  towers_.reset();
  creeps_.reset();
  items_.reset();
  rooms_.reset();
  maps_.reset();
  waves_.reset();
  langs_.reset();
  bulletDB_.reset();
  bulletDBRead_ = false;
  rigRead_ = false;
  towersRead_ = creepsRead_ = itemsRead_ = roomsRead_ = mapsRead_ = wavesRead_ = langsRead_ = false;
  bullets_.clear();
}

// Runs first in the accessors, so records of a former asset root are not handed out under a new
// one. Clear empties root_ as well, so the new root has to be stored after it; in the other order
// the next call would see a difference and clear again.
void ContentStore::CheckRoot() {
  if (root_ != engine::assets::AssetRoot()) {
    Clear();
    root_ = engine::assets::AssetRoot();
  }
}

// The extension is appended, not substituted: "a/b.c" with ".png" looks for "a/b.c.png". A
// directory of that name does not count. The error_code overload turns a filesystem failure into
// "no such file" instead of an exception.
bool ContentStore::AssetExists(std::string_view path, std::initializer_list<std::string_view> extensions) {
  std::error_code ec;
  for (std::string_view ext : extensions) {
    std::filesystem::path p = engine::assets::AssetRoot() / (std::string(path) + std::string(ext));
    if (std::filesystem::is_regular_file(p, ec)) return true;
  }
  return false;
}

bool ContentStore::SpriteExists(std::string_view path) { return AssetExists(path, {".png", ".jpg", ".bmp"}); }
bool ContentStore::SoundExists(std::string_view path) { return AssetExists(path, {".wav", ".ogg", ".mp3"}); }

void ContentStore::Report(ContentErrors& sink) {
  for (ContentError& e : sink) {
    // Logged before the move, which may empty the error's strings.
    engine::LogError(e.Text());
    errors_.push_back(std::move(e));
  }
  sink.clear();
}

std::optional<Json> ContentStore::ReadJson(const std::string& path, const FileContext& from, const std::string& field) {
  if (!AssetExists(path, {".json"})) {
    from.Error(field, "asset \"" + path + "\" does not exist");
    return std::nullopt;
  }
  auto text = engine::assets::LoadText(path, {".json"});
  if (!text) {
    from.Error(field, "asset \"" + path + "\" is unreadable");
    return std::nullopt;
  }
  // The last argument turns parse exceptions off; bad text gives a discarded value, tested next.
  // Valid JSON that is not an object, such as [1], passes here, so callers test is_object
  // themselves.
  Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    from.Error(field, "asset \"" + path + "\" is not valid JSON");
    return std::nullopt;
  }
  return j;
}

namespace {

// Reads a DB list file {"<listKey>": ["DB/...", ...]} and each listed file
// with `parse(json, ctx, record)`.
template <class Record, class Parse>
std::vector<std::shared_ptr<Record>> ReadList(ContentStore& store, const std::string& dbPath, const char* listKey,
                                              bool& found, Parse parse) {
  std::vector<std::shared_ptr<Record>> out;
  ContentErrors errors;
  // "DB/TowerDB" gives the record name "TowerDB": the slash is at 2 and substr starts at 3.
  // Without a slash, npos + 1 wraps to 0 and the whole path is used.
  FileContext dbCtx{dbPath, dbPath.substr(dbPath.rfind('/') + 1), &errors};
  FileContext none{dbPath, "content", &errors};
  auto db = store.ReadJson(dbPath, none, "(file)");
  // Tells that the list file was parsed, not that it lists something: a file of the wrong shape
  // yields an empty DB and an error, a missing one yields nullptr.
  found = db.has_value();
  if (db) {
    std::vector<std::string> paths;
    {
      JsonReader r(*db, dbCtx, "");
      if (!db->is_object()) dbCtx.Error("(file)", "expected an object");
      else r.Read(listKey, paths, JsonReader::Required);
    }
    for (size_t i = 0; i < paths.size(); ++i) {
      const std::string field = std::string(listKey) + "[" + std::to_string(i) + "]";
      auto j = store.ReadJson(paths[i], dbCtx, field);
      // A skipped file leaves no gap, so with entry 1 of three missing, entry 2 lands at index 1
      // of the result. Messages keep the index used in the list file.
      if (!j) continue;
      auto rec = std::make_shared<Record>();
      rec->assetPath = paths[i];
      FileContext ctx{paths[i], "content", &errors};
      if (!j->is_object()) {
        ctx.Error("(file)", "expected an object");
        continue;
      }
      // Errors found while parsing do not drop the record; it joins the list with what was filled
      // in.
      parse(*j, ctx, *rec);
      out.push_back(rec);
    }
  }
  store.Report(errors);
  return out;
}

}  // namespace

std::shared_ptr<TowerDB> ContentStore::Towers() {
  CheckRoot();
  if (!towersRead_) {
    // Set before reading, so a failed read is neither repeated nor reported again by later calls.
    // The other accessors do the same.
    towersRead_ = true;
    bool found = false;
    auto list = ReadList<ScriptableTower>(*this, "DB/TowerDB", "towerList", found,
                                          [this](const Json& j, FileContext& ctx, ScriptableTower& t) {
                                            content::ParseTower(j, ctx, *this, t);
                                          });
    if (found) {
      towers_ = std::make_shared<TowerDB>();
      towers_->towerList = std::move(list);
    }
  }
  return towers_;
}

std::shared_ptr<CreepDB> ContentStore::Creeps() {
  CheckRoot();
  if (!creepsRead_) {
    creepsRead_ = true;
    bool found = false;
    auto list = ReadList<ScriptableCreep>(*this, "DB/CreepDB", "creepList", found, content::ParseCreep);
    if (found) {
      creeps_ = std::make_shared<CreepDB>();
      creeps_->creepList = std::move(list);
    }
  }
  return creeps_;
}

std::shared_ptr<ItemDB> ContentStore::Items() {
  CheckRoot();
  if (!itemsRead_) {
    itemsRead_ = true;
    bool found = false;
    auto list = ReadList<ScriptableItem>(*this, "DB/ItemDB", "itemList", found, content::ParseItem);
    if (found) {
      items_ = std::make_shared<ItemDB>();
      items_->itemList = std::move(list);
    }
  }
  return items_;
}

std::shared_ptr<RoomDB> ContentStore::Rooms() {
  CheckRoot();
  if (!roomsRead_) {
    roomsRead_ = true;
    bool found = false;
    auto list = ReadList<ScriptableRoom>(*this, "DB/RoomDB", "roomList", found, content::ParseRoom);
    if (found) {
      rooms_ = std::make_shared<RoomDB>();
      rooms_->roomList = std::move(list);
    }
  }
  return rooms_;
}

std::shared_ptr<MapDB> ContentStore::Maps() {
  CheckRoot();
  if (!mapsRead_) {
    mapsRead_ = true;
    bool found = false;
    auto list = ReadList<MapData>(*this, "DB/MapDB", "mapList", found, content::ParseTiledMap);
    if (found) {
      maps_ = std::make_shared<MapDB>();
      maps_->mapList = std::move(list);
    }
  }
  return maps_;
}

std::shared_ptr<WaveDB> ContentStore::Waves() {
  CheckRoot();
  if (!wavesRead_) {
    wavesRead_ = true;
    bool found = false;
    auto list = ReadList<WaveData>(*this, "DB/WaveDB", "waveList", found, content::ParseWavePack);
    if (found) {
      waves_ = std::make_shared<WaveDB>();
      waves_->waveList = std::move(list);
    }
  }
  return waves_;
}

std::shared_ptr<LangDB> ContentStore::Langs() {
  CheckRoot();
  if (!langsRead_) {
    langsRead_ = true;
    bool found = false;
    auto list = ReadList<TranslateScript>(*this, "DB/LangDB", "langList", found, content::ParseLanguage);
    if (found) {
      langs_ = std::make_shared<LangDB>();
      langs_->langList = std::move(list);
    }
  }
  return langs_;
}

std::shared_ptr<BulletDB> ContentStore::BulletList() {
  CheckRoot();
  if (!bulletDBRead_) {
    bulletDBRead_ = true;
    ContentErrors errors;
    FileContext ctx{"DB/BulletDB", "BulletDB", &errors};
    if (auto j = ReadJson("DB/BulletDB", ctx, "(file)")) {
      bulletDB_ = std::make_shared<BulletDB>();
      std::vector<std::string> paths;
      {
        JsonReader r(*j, ctx, "");
        if (!j->is_object()) ctx.Error("(file)", "expected an object");
        else if (r.Read("bulletList", paths, JsonReader::Required) && paths.empty())
          ctx.Error("bulletList", "lists no projectile");
      }
      // A null projectile is left out of the list; the index in the field name still points to its
      // entry in the DB file.
      for (size_t i = 0; i < paths.size(); ++i)
        if (auto b = Bullet(paths[i], ctx, "bulletList[" + std::to_string(i) + "]")) bulletDB_->bulletList.push_back(b);
    }
    Report(errors);
  }
  return bulletDB_;
}

void ContentStore::CheckRigDescription() {
  CheckRoot();
  if (rigRead_) return;
  rigRead_ = true;
  const std::string path = engine::RigLibrary::kDescription;
  // Asked first because ReadJson would report the absent file as an error.
  if (!AssetExists(path, {".json"})) return;  // the parts keep their centres as pivots
  ContentErrors errors;
  FileContext ctx{path, "rig", &errors};
  if (auto j = ReadJson(path, ctx, "(file)")) {
    if (!j->is_object()) ctx.Error("(file)", "expected an object");
    else content::ParseRigDescription(*j, ctx);
  }
  Report(errors);
}

// Looks in the cache first, where a null entry means an earlier attempt failed. Two records naming
// the same missing file therefore both get an error, while a file with bad JSON is reported for
// the first one alone.
std::shared_ptr<BulletData> ContentStore::Bullet(const std::string& path, const FileContext& from,
                                                 const std::string& field) {
  CheckRoot();
  if (auto it = bullets_.find(path); it != bullets_.end()) {
    // A missing file is the referrer's fault; a broken one has its own message.
    if (!it->second && !AssetExists(path, {".json"})) from.Error(field, "asset \"" + path + "\" does not exist");
    return it->second;
  }
  // Stored ahead of the reading, so that each early return below leaves the path marked as failed.
  bullets_[path] = nullptr;
  auto j = ReadJson(path, from, field);
  if (!j) return nullptr;
  ContentErrors errors;
  FileContext ctx{path, "projectile", &errors};
  auto bullet = std::make_shared<BulletData>();
  bullet->assetPath = path;
  if (!j->is_object()) {
    ctx.Error("(file)", "expected an object");
  } else {
    content::ParseBullet(*j, ctx, *bullet);
  }
  const bool broken = !errors.empty();
  Report(errors);
  // Errors alone do not reject a projectile: one that still has a level is kept and shared. With
  // errors and no level, the null entry stays.
  if (broken && bullet->levels.empty()) return nullptr;
  bullets_[path] = bullet;
  return bullet;
}

}  // namespace td
