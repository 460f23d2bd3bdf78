#pragma once
// Reading of each kind of content file into its records. Problems go to the
// FileContext's error list; the store reports them.
#include <memory>

#include "core/content/JsonReader.h"

namespace td {

class ContentStore;
struct ScriptableTower;
struct ScriptableCreep;
struct ScriptableItem;
struct ScriptableRoom;
struct WaveData;
struct TranslateScript;
struct BulletData;
struct MapData;

namespace content {

void ParseTower(const Json& j, FileContext& ctx, ContentStore& store, ScriptableTower& out);
void ParseCreep(const Json& j, FileContext& ctx, ScriptableCreep& out);
void ParseItem(const Json& j, FileContext& ctx, ScriptableItem& out);
void ParseRoom(const Json& j, FileContext& ctx, ScriptableRoom& out);
void ParseWavePack(const Json& j, FileContext& ctx, WaveData& out);
void ParseLanguage(const Json& j, FileContext& ctx, TranslateScript& out);
void ParseBullet(const Json& j, FileContext& ctx, BulletData& out);
// The character rig's description (the pivots of its parts' slots).
void ParseRigDescription(const Json& j, FileContext& ctx);
// A Tiled map file (orthogonal, JSON).
void ParseTiledMap(const Json& j, FileContext& ctx, MapData& out);

// Reads a sprite or sound reference and checks that its file exists.
void ReadSprite(JsonReader& r, std::string_view key, std::string& out);
void ReadSound(JsonReader& r, std::string_view key, std::string& out);

}  // namespace content
}  // namespace td
