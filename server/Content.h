#pragma once
// What td-server knows of the game's content, read from its content folder
// at start: the online rooms (id, short code, casual or competitive, Path or
// Maze, friend room or not), the maps of each kind, and the ids of towers,
// creeps and items that the relay checks packets against.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace td::server {

struct OnlineRoom {
  int id = 0;
  std::string shortCode;
  bool competitive = false;
  bool maze = false;
  bool friendRoom = false;
  // The most lives a level of the room starts with.
  int startLives = 0;
  // The search kind the game sends as "td_type": 1 casual Path, 2 casual
  // Maze, 3 competitive Path, 4 competitive Maze.
  int tdType() const { return (competitive ? 3 : 1) + (maze ? 1 : 0); }
};

// A tower kind whose ultimate drops a life pickup.
struct LifePack {
  int lives = 0;            // the most one pickup gives
  double cooldown = 0;      // seconds of match time between two drops
};

struct Content {
  std::vector<OnlineRoom> rooms;
  std::vector<int> pathMaps, mazeMaps;
  // Map id -> its board's size in cells (x rightward from 0, y downward from 0).
  std::map<int, std::pair<int, int>> boards;
  std::set<int> towers, items;
  std::map<int, int> creepStock;  // creep kind -> the most of it one send may carry
  std::map<int, LifePack> lifePacks;  // tower kind -> its ultimate's life pickup

  const OnlineRoom* Room(int id) const;
  // The public room of a search kind (1..4); none for another number.
  const OnlineRoom* RoomOfType(int tdType) const;
  const std::vector<int>& Maps(const OnlineRoom& room) const { return room.maze ? mazeMaps : pathMaps; }
  // True when (x, y) lies on the board of `map`, in that board's own
  // coordinates, as the game places a tower's corner: 0 <= x < width and
  // -height < y <= 0. False for an unknown map.
  bool OnBoard(int map, double x, double y) const;

  // Reads the content folder; false with `error` when a file is missing or
  // malformed, or when it names no online room or no map of a kind.
  static bool Load(const std::string& dir, Content& out, std::string& error);
};

}  // namespace td::server
