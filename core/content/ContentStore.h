#pragma once
// The stored content assets, read from their files once per asset root and
// kept for the run: the DB lists with their definitions, and the projectile
// definitions they reference (one object per file, shared by every reader).
// Readers clone what they change (the DB Load operations do).
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/content/ContentError.h"
#include "core/content/JsonReader.h"

namespace td {

struct TowerDB;
struct CreepDB;
struct ItemDB;
struct RoomDB;
struct MapDB;
struct WaveDB;
struct LangDB;
struct BulletData;
struct BulletDB;

class ContentStore {
 public:
  static ContentStore& Get();

  // Forgets every stored asset and error; the next use reads the files again.
  void Clear();

  // The DB assets; nullptr when the DB file is missing or unreadable.
  std::shared_ptr<TowerDB> Towers();
  std::shared_ptr<CreepDB> Creeps();
  std::shared_ptr<ItemDB> Items();
  std::shared_ptr<RoomDB> Rooms();
  std::shared_ptr<MapDB> Maps();
  std::shared_ptr<WaveDB> Waves();
  std::shared_ptr<LangDB> Langs();
  std::shared_ptr<BulletDB> BulletList();
  // Checks the character rig's description, when there is one (its errors
  // join Errors()).
  void CheckRigDescription();

  // The projectile definition stored at `path` ("DB/Bullets/Arrow"), read on
  // first use; nullptr when it is missing or broken (an error names `field`
  // of the referring record in `from`).
  std::shared_ptr<BulletData> Bullet(const std::string& path, const FileContext& from, const std::string& field);

  // Every problem met while reading, each once, in the order found. Each is
  // also written to the error log when found.
  const ContentErrors& Errors() const { return errors_; }

  // Checks for the files behind asset references (no log of their own).
  static bool AssetExists(std::string_view path, std::initializer_list<std::string_view> extensions);
  static bool SpriteExists(std::string_view path);
  static bool SoundExists(std::string_view path);

  // Parses the JSON asset `path`; nullopt (and an error on `from`'s record
  // and `field`) when missing or not valid JSON.
  std::optional<Json> ReadJson(const std::string& path, const FileContext& from, const std::string& field);
  // Takes the errors gathered in `sink` (logging each).
  void Report(ContentErrors& sink);

 private:
  ContentStore() = default;
  void CheckRoot();

  std::filesystem::path root_;
  ContentErrors errors_;
  std::shared_ptr<TowerDB> towers_;
  std::shared_ptr<CreepDB> creeps_;
  std::shared_ptr<ItemDB> items_;
  std::shared_ptr<RoomDB> rooms_;
  std::shared_ptr<MapDB> maps_;
  std::shared_ptr<WaveDB> waves_;
  std::shared_ptr<LangDB> langs_;
  std::shared_ptr<BulletDB> bulletDB_;
  bool bulletDBRead_ = false;
  bool rigRead_ = false;
  bool towersRead_ = false, creepsRead_ = false, itemsRead_ = false, roomsRead_ = false, mapsRead_ = false,
       wavesRead_ = false, langsRead_ = false;
  std::map<std::string, std::shared_ptr<BulletData>> bullets_;  // nullptr: known broken
};

}  // namespace td
