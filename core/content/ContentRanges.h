#pragma once
// The range each number of a content record must lie in, checked on the
// record once it is read (so a default that was never written is checked
// too). Each field's range is declared once, in the tables of
// ContentRanges.cpp; a field that already has a reading error is skipped.
#include "core/content/JsonReader.h"

namespace td {

struct ScriptableTower;
struct TowerLevel;
struct Skills;
struct BulletLevel;
struct ScriptableCreep;
struct CreepLevel;
struct CreepSkills;
struct Item;
struct BuffAttributes;
struct ScriptableRoom;
struct RoomLevel;
struct WaveData;
struct Wave;
struct GroupWave;
struct MapData;
struct MapLayout;
struct MapTileset;

namespace content {

void CheckRanges(JsonReader& r, const ScriptableTower& rec);
void CheckRanges(JsonReader& r, const TowerLevel& rec);
void CheckRanges(JsonReader& r, const Skills& rec);
void CheckRanges(JsonReader& r, const BulletLevel& rec);
void CheckRanges(JsonReader& r, const ScriptableCreep& rec);
void CheckRanges(JsonReader& r, const CreepLevel& rec);
void CheckRanges(JsonReader& r, const CreepSkills& rec);
void CheckRanges(JsonReader& r, const Item& rec);
void CheckRanges(JsonReader& r, const BuffAttributes& rec);
void CheckRanges(JsonReader& r, const ScriptableRoom& rec);
void CheckRanges(JsonReader& r, const RoomLevel& rec);
void CheckRanges(JsonReader& r, const WaveData& rec);
void CheckRanges(JsonReader& r, const Wave& rec);
void CheckRanges(JsonReader& r, const GroupWave& rec);
// Map records: the Tiled map object and one of its tilesets.
void CheckRanges(JsonReader& r, const MapLayout& rec);
void CheckRanges(JsonReader& r, const MapTileset& rec);
// The map's own properties (keys "properties.<name>").
void CheckRanges(const FileContext& ctx, const MapData& rec);

}  // namespace content
}  // namespace td
