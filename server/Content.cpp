#include "server/Content.h"

#include <algorithm>
#include <fstream>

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
    if (!name.is_string()) continue;
    json item;
    if (!ReadJson(dir + "/" + name.get<std::string>() + ".json", item, error)) return false;
    out.push_back(std::move(item));
  }
  return true;
}

int IntOf(const json& j, const char* key, int fallback = 0) {
  auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

std::string TextOf(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool Disabled(const json& j) {
  auto it = j.find("disabled");
  return it != j.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

const OnlineRoom* Content::Room(int id) const {
  for (const auto& r : rooms)
    if (r.id == id) return &r;
  return nullptr;
}

const OnlineRoom* Content::RoomOfType(int tdType) const {
  for (const auto& r : rooms)
    if (!r.friendRoom && r.tdType() == tdType) return &r;
  return nullptr;
}

bool Content::Load(const std::string& dir, Content& out, std::string& error) {
  out = Content{};
  std::vector<json> rooms, maps, towers, creeps, items;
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
    if (r.contains("levels") && r["levels"].is_array() && !r["levels"].empty())
      room.shortCode = TextOf(r["levels"][0], "matchShortCode");
    // A friend room is played by invitation only.
    room.friendRoom = room.shortCode.size() > 7 && room.shortCode.ends_with("_friend");
    if (room.id > 0 && !room.shortCode.empty()) out.rooms.push_back(room);
  }

  for (const auto& m : maps) {
    int id = 0;
    std::string type;
    bool disabled = false;
    if (m.contains("properties") && m["properties"].is_array())
      for (const auto& p : m["properties"]) {
        const std::string name = TextOf(p, "name");
        if (name == "mapID") id = IntOf(p, "value");
        if (name == "mapType") type = TextOf(p, "value");
        if (name == "disabled" && p.contains("value") && p["value"].is_boolean()) disabled = p["value"].get<bool>();
      }
    if (id <= 0 || disabled) continue;
    if (type == "Path") out.pathMaps.push_back(id);
    if (type == "Maze") out.mazeMaps.push_back(id);
  }
  std::sort(out.pathMaps.begin(), out.pathMaps.end());
  std::sort(out.mazeMaps.begin(), out.mazeMaps.end());

  for (const auto& t : towers)
    if (const int id = IntOf(t, "prefabID"); id > 0) out.towers.insert(id);
  for (const auto& c : creeps) {
    const int id = IntOf(c, "prefabID");
    if (id <= 0) continue;
    int stock = 0;
    if (c.contains("levels") && c["levels"].is_array())
      for (const auto& l : c["levels"]) stock = std::max(stock, IntOf(l, "maxStock"));
    out.creepStock[id] = stock > 0 ? stock : 1000;
  }
  for (const auto& i : items) {
    if (const int id = IntOf(i, "itemId"); id > 0) out.items.insert(id);
    if (i.contains("levels") && i["levels"].is_array())
      for (const auto& l : i["levels"])
        if (const int u = IntOf(l, "uniqueId"); u > 0) out.items.insert(u);
  }

  if (out.rooms.empty() || out.pathMaps.empty() || out.mazeMaps.empty()) {
    error = dir + " names no online room or no map of a kind";
    return false;
  }
  return true;
}

}  // namespace td::server
