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
  // The search kind the game sends as "td_type": 1 casual Path, 2 casual
  // Maze, 3 competitive Path, 4 competitive Maze.
  int tdType() const { return (competitive ? 3 : 1) + (maze ? 1 : 0); }
};

struct Content {
  std::vector<OnlineRoom> rooms;
  std::vector<int> pathMaps, mazeMaps;
  std::set<int> towers, items;
  std::map<int, int> creepStock;  // creep kind -> the most of it one send may carry

  const OnlineRoom* Room(int id) const;
  // The public room of a search kind (1..4); none for another number.
  const OnlineRoom* RoomOfType(int tdType) const;
  const std::vector<int>& Maps(const OnlineRoom& room) const { return room.maze ? mazeMaps : pathMaps; }

  // Reads the content folder; false with `error` when a file is missing or
  // malformed, or when it names no online room or no map of a kind.
  static bool Load(const std::string& dir, Content& out, std::string& error);
};

}  // namespace td::server
