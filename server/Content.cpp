/*
 * Builds the server's tables of rooms, maps, towers, creeps and items from JSON files, and answers
 * lookups on them. Load reads five list files and the records they name, then keeps only the
 * fields needed, skipping records that are disabled or lack a usable id. The small readers above
 * it turn a missing or wrongly typed field into a default, so the filters in Load decide what such
 * a record means. An unreadable file, by contrast, fails the whole load.
 */
#include "server/Content.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace td::server {

namespace {

using nlohmann::json;

bool ReadJson(const std::string& file, json& out, std::string& error) {
  std::ifstream f(file);
  if (!f) {
    error = "cannot read " + file;
    return false;
  }
  // The false argument makes a syntax error yield a discarded value instead of an exception, which
  // the next check turns into an error text.
  out = json::parse(f, nullptr, false);
  if (out.is_discarded() || !out.is_object()) {
    error = file + " is not a JSON object";
    return false;
  }
  return true;
}

// The files a list file names ("DB/Rooms/Room01" -> DIR/DB/Rooms/Room01.json).
bool ReadList(const std::string& dir, const char* listFile, const char* key, std::vector<json>& out,
              std::string& error) {
  json list;
  if (!ReadJson(dir + "/" + listFile, list, error)) return false;
  if (!list.contains(key) || !list[key].is_array()) {
    error = std::string(listFile) + " has no " + key;
    return false;
  }
  for (const auto& name : list[key]) {
    // An entry that is not a string is passed over, while a named file that cannot be read fails
    // the list.
    if (!name.is_string()) continue;
    json item;
    if (!ReadJson(dir + "/" + name.get<std::string>() + ".json", item, error)) return false;
    out.push_back(std::move(item));
  }
  return true;
}

int IntOf(const json& j, const char* key, int fallback = 0) {
  // find on a value that is not an object gives end(), so a stray array element yields the
  // fallback. Only JSON integers count: 5.0 or "5" gives the fallback too.
  auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

std::string TextOf(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double NumberOf(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : 0;
}

// "26,15" -> (26, 15); (0, 0) for anything else.
std::pair<int, int> PairOf(const std::string& text) {
  int x = 0, y = 0;
  char comma = 0;
  std::istringstream in(text);
  // Extraction skips white space, so "26, 15" reads the same as "26,15".
  if (in >> x >> comma >> y && comma == ',') return {x, y};
  return {0, 0};
}

// The life pickup of a skill record: the game draws its lives from
// [minHealthGain, maxHealthGain), or takes minHealthGain when the range is empty.
void AddLifePack(const json& skill, LifePack& pack) {
  // Merges one skill into the pack, keeping the most generous figures seen: the largest gain and
  // the shorter cooldown.
  if (!skill.is_object() || TextOf(skill, "skilltype") != "LifePack") return;
  const int lo = IntOf(skill, "minHealthGain"), hi = IntOf(skill, "maxHealthGain");
  // The upper bound is exclusive: a minimum of 2 and a maximum of 5 give at most 4 lives, while 3
  // and 3 give 3.
  pack.lives = std::max(pack.lives, hi > lo ? hi - 1 : lo);
  const double cooldown = NumberOf(skill, "cooldown");
  // A cooldown of 0 in the pack means none was taken yet, so the first one is stored as it is; 20
  // followed by 15 leaves 15.
  pack.cooldown = pack.cooldown > 0 ? std::min(pack.cooldown, cooldown) : cooldown;
}

bool Disabled(const json& j) {
  auto it = j.find("disabled");
  return it != j.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

const OnlineRoom* Content::Room(int id) const {
  // The pointer returned leads into the rooms vector, so it holds only until that vector changes
  // or the content is loaded again. The first match wins if an id occurs twice.
  for (const auto& r : rooms)
    if (r.id == id) return &r;
  return nullptr;
}

bool Content::OnBoard(int map, double x, double y) const {
  // Maps without a usable size have no entry here either, so every position on them is refused.
  auto it = boards.find(map);
  if (it == boards.end()) return false;
  // On a 26 by 15 board, (25.5, -14.5) is inside, while (26, 0) and (0, -15) are just outside. A
  // NaN coordinate fails the comparisons and is refused.
  return x >= 0 && x < it->second.first && y <= 0 && y > -it->second.second;
}

const OnlineRoom* Content::RoomOfType(int tdType) const {
  for (const auto& r : rooms)
    if (!r.friendRoom && r.tdType() == tdType) return &r;
  return nullptr;
}

bool Content::Load(const std::string& dir, Content& out, std::string& error) {
  // The old content is cleared before anything is read, so a failed load leaves it empty or partly
  // filled. To keep working content during a reload, load into a separate object.
  out = Content{};
  std::vector<json> rooms, maps, towers, creeps, items;
  // The chain stops at the first list that fails, so the error text names that one.
  if (!ReadList(dir, "DB/RoomDB.json", "roomList", rooms, error) ||
      !ReadList(dir, "DB/MapDB.json", "mapList", maps, error) ||
      !ReadList(dir, "DB/TowerDB.json", "towerList", towers, error) ||
      !ReadList(dir, "DB/CreepDB.json", "creepList", creeps, error) ||
      !ReadList(dir, "DB/ItemDB.json", "itemList", items, error))
    return false;

  for (const auto& r : rooms) {
    if (Disabled(r) || TextOf(r, "gameNetwork") != "Multiplayer") continue;
    const std::string mode = TextOf(r, "gameMode");
    if (mode != "Casual" && mode != "Competitive") continue;
    OnlineRoom room;
    room.id = IntOf(r, "prefabID");
    room.competitive = mode == "Competitive";
    room.maze = TextOf(r, "tdType") == "Maze";
    if (r.contains("levels") && r["levels"].is_array() && !r["levels"].empty()) {
      room.shortCode = TextOf(r["levels"][0], "matchShortCode");
      // The code comes from the first level but the lives from all of them: levels with 20 and 30
      // lives give 30.
      for (const auto& l : r["levels"]) room.startLives = std::max(room.startLives, IntOf(l, "maxLifes"));
    }
    // A friend room is played by invitation only.
    room.friendRoom = room.shortCode.size() > 7 && room.shortCode.ends_with("_friend");
    // A missing prefabID reads as 0, so a room without an id or without a short code is left out.
    if (room.id > 0 && !room.shortCode.empty()) out.rooms.push_back(room);
  }

  for (const auto& m : maps) {
    // A map keeps its data as a list of name and value pairs in no fixed order, so they are
    // gathered first and judged after the loop.
    int id = 0;
    std::string type;
    std::pair<int, int> dimension;
    bool disabled = false;
    if (m.contains("properties") && m["properties"].is_array())
      for (const auto& p : m["properties"]) {
        const std::string name = TextOf(p, "name");
        if (name == "mapID") id = IntOf(p, "value");
        if (name == "mapType") type = TextOf(p, "value");
        // "x,y", or the two halves as their own properties.
        if (name == "dimension") dimension = PairOf(TextOf(p, "value"));
        if (name == "dimensionX") dimension.first = IntOf(p, "value");
        if (name == "dimensionY") dimension.second = IntOf(p, "value");
        if (name == "disabled" && p.contains("value") && p["value"].is_boolean()) disabled = p["value"].get<bool>();
      }
    if (id <= 0 || disabled) continue;
    // A map without a size still enters the lists below, but OnBoard is false for it.
    if (dimension.first > 0 && dimension.second > 0) out.boards[id] = dimension;
    if (type == "Path") out.pathMaps.push_back(id);
    if (type == "Maze") out.mazeMaps.push_back(id);
  }
  // Sorted so that the order of the ids does not depend on the order in the list file.
  std::sort(out.pathMaps.begin(), out.pathMaps.end());
  std::sort(out.mazeMaps.begin(), out.mazeMaps.end());

  for (const auto& t : towers) {
    const int id = IntOf(t, "prefabID");
    if (id <= 0) continue;
    out.towers.insert(id);
    // The ultimate's record: the tower's own, and the skill of the level that
    // gives it, which is the one the game fires.
    LifePack pack;
    if (t.contains("ultimateSkill")) AddLifePack(t["ultimateSkill"], pack);
    if (t.contains("levels") && t["levels"].is_array())
      for (const auto& l : t["levels"])
        if (l.contains("skills") && l["skills"].is_array())
          for (const auto& s : l["skills"]) AddLifePack(s, pack);
    // Only towers with a pickup get an entry, so absence from lifePacks means the tower gives no
    // lives.
    if (pack.lives > 0) out.lifePacks[id] = pack;
  }
  for (const auto& c : creeps) {
    const int id = IntOf(c, "prefabID");
    if (id <= 0) continue;
    int stock = 0;
    if (c.contains("levels") && c["levels"].is_array())
      for (const auto& l : c["levels"]) stock = std::max(stock, IntOf(l, "maxStock"));
    // The largest maxStock of the levels is the limit, so 5 and 8 give 8; a creep with no positive
    // value gets 1000.
    out.creepStock[id] = stock > 0 ? stock : 1000;
  }
  for (const auto& i : items) {
    // Item ids and the unique ids of their levels share one set, so a lookup accepts either.
    if (const int id = IntOf(i, "itemId"); id > 0) out.items.insert(id);
    if (i.contains("levels") && i["levels"].is_array())
      for (const auto& l : i["levels"])
        if (const int u = IntOf(l, "uniqueId"); u > 0) out.items.insert(u);
  }

  // Both map kinds are required because Maps picks one by the room's kind. Empty tower, creep or
  // item tables do not fail the load.
  if (out.rooms.empty() || out.pathMaps.empty() || out.mazeMaps.empty()) {
    error = dir + " names no online room or no map of a kind";
    return false;
  }
  return true;
}

}  // namespace td::server
