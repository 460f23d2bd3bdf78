// Reading of Tiled map files (orthogonal, JSON) into MapData: the map-level
// custom properties give the MapData fields; the layers give the tiles, the
// road "Road1" (point objects ordered by their int property "index"), the
// build platform (first rectangle of layer "Platform") and the colliders
// (rectangles of layer "Colliders", tagged by their Tiled type or class).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "core/content/ContentParsers.h"
#include "core/content/ContentRanges.h"
#include "core/content/ContentStore.h"
#include "core/content/MapData.h"

namespace td::content {
namespace {

// `value` points into the parsed JSON, which must outlive this entry. `used` is set by
// MapProperties::Take and decides whether the name is reported as unknown.
struct Property {
  const Json* value = nullptr;
  bool used = false;
};

// Tiled "properties": [{"name", "type", "value"}, ...].
std::map<std::string, Property> ReadProperties(const Json& owner, const FileContext& ctx, const std::string& field) {
  std::map<std::string, Property> props;
  auto it = owner.find("properties");
  if (it == owner.end()) return props;
  if (!it->is_array()) {
    ctx.Error(field, "expected an array of Tiled properties");
    return props;
  }
  for (const Json& p : *it) {
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("value")) {
      ctx.Error(field, "malformed Tiled property");
      continue;
    }
    // A name listed twice keeps its last value.
    props[p["name"].get<std::string>()] = Property{&p["value"], false};
  }
  return props;
}

// Leaves `out` untouched on failure, so the caller's default survives a bad value.
bool IntFrom(const Json& v, int32_t& out) {
  if (!v.is_number() || !FitsInt32(v.get<double>())) return false;
  out = static_cast<int32_t>(v.get<double>());
  return true;
}

// "x,y" or "x, y" of integers.
bool PairFrom(const Json& v, Vec2i& out) {
  if (!v.is_string()) return false;
  const std::string s = v.get<std::string>();
  const auto comma = s.find(',');
  if (comma == std::string::npos) return false;
  // std::stod throws on text without a number and on values out of double's range; both count as a
  // malformed pair.
  try {
    size_t used1 = 0, used2 = 0;
    const std::string a = s.substr(0, comma), b = s.substr(comma + 1);
    const double x = std::stod(a, &used1), y = std::stod(b, &used2);
    // stod stops at the first character it can't use, so what follows must be spaces only. "3,4,5"
    // splits at the first comma, and the leftover ",5" after the 4 makes it fail.
    auto rest = [](const std::string& t, size_t used) { return t.find_first_not_of(' ', used) != std::string::npos; };
    if (rest(a, used1) || rest(b, used2) || !FitsInt32(x) || !FitsInt32(y)) return false;
    out = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
    return true;
  } catch (...) {
    return false;
  }
}

// Hands out the map-level properties by name and remembers which were asked for. What nobody took
// is reported on destruction, so a misspelt optional property doesn't pass silently. Every known
// property must therefore be taken while the object lives, whether or not its value turns out
// valid.
class MapProperties {
 public:
  MapProperties(const Json& map, const FileContext& ctx) : ctx_(ctx), props_(ReadProperties(map, ctx, "properties")) {}
  ~MapProperties() {
    for (const auto& [name, p] : props_)
      if (!p.used) ctx_.Error("properties." + name, "unknown map property");
  }
  // Marks the property as used even if its value is later rejected, so a wrong type gives one
  // message and not a second one about an unknown name.
  const Json* Take(const std::string& name) {
    auto it = props_.find(name);
    if (it == props_.end()) return nullptr;
    it->second.used = true;
    return it->second.value;
  }
  void Int(const std::string& name, int32_t& out, bool required) {
    const Json* v = Take(name);
    if (!v) {
      if (required) ctx_.Error("properties." + name, "missing required map property");
      return;
    }
    if (!IntFrom(*v, out)) ctx_.Error("properties." + name, "expected an int property");
  }
  void Bool(const std::string& name, bool& out) {
    if (const Json* v = Take(name)) {
      if (v->is_boolean()) out = v->get<bool>();
      else ctx_.Error("properties." + name, "expected a bool property");
    }
  }
  bool String(const std::string& name, std::string& out, bool required) {
    const Json* v = Take(name);
    if (!v) {
      if (required) ctx_.Error("properties." + name, "missing required map property");
      return false;
    }
    if (!v->is_string()) {
      ctx_.Error("properties." + name, "expected a string property");
      return false;
    }
    out = v->get<std::string>();
    return true;
  }
  // `name` as "x,y", or the pair nameX / nameY.
  void Pair(const std::string& name, Vec2i& out) {
    if (const Json* v = Take(name)) {
      if (!PairFrom(*v, out)) ctx_.Error("properties." + name, "expected a string \"x,y\" of integers");
      return;
    }
    // Both halves are taken before either is tested, so a lone nameX is reported as an incomplete
    // pair and not also as unknown. When `name` itself exists this point isn't reached, and extra
    // nameX or nameY entries end up as unknown properties.
    const Json* x = Take(name + "X");
    const Json* y = Take(name + "Y");
    if (!x || !y) {
      ctx_.Error("properties." + name, "missing required map property (\"x,y\" or " + name + "X/" + name + "Y)");
      return;
    }
    if (!IntFrom(*x, out.x)) ctx_.Error("properties." + name + "X", "expected a whole number");
    if (!IntFrom(*y, out.y)) ctx_.Error("properties." + name + "Y", "expected a whole number");
  }

 private:
  const FileContext& ctx_;
  std::map<std::string, Property> props_;
};

// How far outside the map, in tiles, a road may begin and end.
constexpr float kRoadMargin = 4;

// Reads the fields of a Tiled object; Tiled writes many more than these.
struct TiledReader : JsonReader {
  TiledReader(const Json& obj, const FileContext& ctx, std::string path) : JsonReader(obj, ctx, std::move(path)) {
    AllowOtherFields();
  }
};

// The objects of an object layer, each an object.
std::vector<const Json*> Objects(const Json& layer, const FileContext& ctx, const std::string& field) {
  std::vector<const Json*> out;
  auto it = layer.find("objects");
  if (it == layer.end()) return out;
  if (!it->is_array()) {
    ctx.Error(field + ".objects", "expected an array of objects, found " + JsonTypeName(*it));
    return out;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    // A bad entry is skipped, so positions in the result can be lower than in the file from there
    // on.
    if ((*it)[i].is_object()) out.push_back(&(*it)[i]);
    else ctx.Error(field + ".objects[" + std::to_string(i) + "]", "expected an object, found " + JsonTypeName((*it)[i]));
  }
  return out;
}

std::string ObjectField(const std::string& layer, size_t i) { return layer + ".objects[" + std::to_string(i) + "]"; }

// A rectangle object in pixels; false when a field is missing or wrong.
bool ReadRect(TiledReader& r, float tw, float th, RectF& out) {
  float x = 0, y = 0, w = 0, h = 0;
  bool ok = r.Read("x", x, JsonReader::Required);
  // `&& ok` stands last so that each Read still runs after a failure and all missing fields are
  // reported in one go.
  ok = r.Read("y", y, JsonReader::Required) && ok;
  ok = r.Read("width", w, JsonReader::Required) && ok;
  ok = r.Read("height", h, JsonReader::Required) && ok;
  if (!ok) return false;
  // Tiled gives the top edge in pixels with y down; the rectangle stores its bottom edge in units
  // with y up. With 32-pixel tiles, y = 64 and h = 32 give y = -3 and height 1, covering -3 to -2.
  out = RectF{x / tw, -(y + h) / th, w / tw, h / th};
  return true;
}

// Takes the first non-empty value, "type" before "class". An empty result means the object has no
// tag, which the collider check then rejects.
std::string ObjectTag(TiledReader& r) {
  for (const char* key : {"type", "class"}) {
    std::string tag;
    if (r.Read(key, tag) && !tag.empty()) return tag;
  }
  return {};
}

// A path in the map file ("../../Sprites/tiles.png") as an asset path.
std::string AssetPathFrom(const std::string& mapAsset, const std::string& relative) {
  // The path is relative to the map's folder. For a map "Maps/a/m", "../../Sprites/tiles.png"
  // becomes "Sprites/tiles". Normalising works on the text alone and doesn't touch the disk.
  std::filesystem::path p = std::filesystem::path(mapAsset).parent_path() / relative;
  p = p.lexically_normal();
  p.replace_extension();
  return p.generic_string();
}

// Walks the layer tree depth first, so the tile layers inside groups join one flat list in file
// order, which is also the drawing order. Tile layers are converted at once, while object layers
// are only remembered as pointers into the JSON and read later by ParseTiledMap. The map's width
// and height must be in `layout` before the walk starts.
struct LayerWalk {
  const FileContext& ctx;
  MapLayout& layout;
  const Json* road = nullptr;
  const Json* platform = nullptr;
  const Json* colliders = nullptr;
  // Runs parallel to layout.tileLayers: entry i names the source of layer i, and CheckTileIds
  // indexes both with the same number. Add to both or to neither.
  std::vector<std::string> tileFields;  // field of each tile layer kept

  void Walk(const Json& layers, const std::string& field) {
    if (!layers.is_array()) {
      ctx.Error(field, "expected an array of layers, found " + JsonTypeName(layers));
      return;
    }
    for (size_t i = 0; i < layers.size(); ++i) {
      const Json& l = layers[i];
      const std::string f = field + "[" + std::to_string(i) + "]";
      if (!l.is_object()) {
        ctx.Error(f, "expected an object, found " + JsonTypeName(l));
        continue;
      }
      TiledReader r(l, ctx, f);
      std::string type, name;
      r.Read("type", type, JsonReader::Required);
      r.Read("name", name);
      if (type == "group") {
        if (const Json* sub = r.Raw("layers")) Walk(*sub, f + ".layers");
      } else if (type == "tilelayer") {
        TileLayer(r, f, name);
      } else if (type == "objectgroup") {
        // If several object layers share one of these names, the last one visited wins. Object
        // layers with other names are ignored.
        if (name == "Road1") road = &l;
        else if (name == "Platform") platform = &l;
        else if (name == "Colliders") colliders = &l;
      }
    }
  }

  // Appends the layer only after all checks pass; a rejected one leaves the layout and tileFields
  // as they were.
  void TileLayer(TiledReader& r, const std::string& f, const std::string& name) {
    MapTileLayer layer;
    layer.name = name;
    bool ok = r.Read("width", layer.width, JsonReader::Required);
    ok = r.Read("height", layer.height, JsonReader::Required) && ok;
    r.Read("visible", layer.visible);
    std::string encoding;
    // A layer that states no encoding goes on to the data check below.
    if (r.Read("encoding", encoding) && encoding != "csv") {
      r.Error("encoding", "tile data must be saved as CSV (uncompressed)");
      return;
    }
    if (!ok) return;
    if (layer.width != layout.width || layer.height != layout.height) {
      r.Error(layer.width != layout.width ? "width" : "height",
              "a tile layer must be as large as the map (" + std::to_string(layout.width) + " x " +
                  std::to_string(layout.height) + ")");
      return;
    }
    // Read as 64-bit so that an id too large for 32 bits can be detected instead of being cut
    // down. Flip bits occupy the top three of the 32 bits, so values above the signed 32-bit range
    // are valid here.
    std::vector<uint64_t> ids;
    if (!r.Read("data", ids, JsonReader::Required)) return;
    if (ids.size() != static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height)) {
      r.Error("data", "expected width x height tile ids");
      return;
    }
    layer.data.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] > UINT32_MAX) {
        ctx.Error(r.Field("data") + "[" + std::to_string(i) + "]", "tile id out of the 32-bit range");
        return;
      }
      layer.data.push_back(static_cast<uint32_t>(ids[i]));
    }
    layout.tileLayers.push_back(std::move(layer));
    tileFields.push_back(r.Field("data"));
  }
};

// Every tile id (flip bits aside) must name a tile of a tileset: the one
// with the largest firstgid not above it, whose tilecount it lies within.
void CheckTileIds(const MapLayout& layout, const std::vector<std::string>& fields, const FileContext& ctx) {
  for (size_t l = 0; l < layout.tileLayers.size(); ++l) {
    const std::vector<uint32_t>& data = layout.tileLayers[l].data;
    for (size_t i = 0; i < data.size(); ++i) {
      const uint32_t gid = data[i] & kTiledGidMask;
      if (gid == 0) continue;
      const MapTileset* set = nullptr;
      // Picks the owner whatever the order of the tilesets. With ids 1 to 10 in one and 20 to 24
      // in another, id 15 finds the first, but its offset 14 is not below 10, so it is reported;
      // id 22 finds the second with offset 2.
      for (const MapTileset& ts : layout.tilesets)
        if (static_cast<uint32_t>(ts.firstgid) <= gid && (!set || ts.firstgid > set->firstgid)) set = &ts;
      if (set && gid - static_cast<uint32_t>(set->firstgid) < static_cast<uint32_t>(set->tileCount)) continue;
      ctx.Error(fields[l] + "[" + std::to_string(i) + "]", "tile id " + std::to_string(gid) + " is in no tileset");
      break;  // one message per layer
    }
  }
}

}  // namespace

// Fills `out` step by step and reports problems through `ctx`, going on where it can so that one
// run shows many of them. Two failures end it early: a document that isn't a Tiled map, and bad
// map or tile sizes. The order matters: sizes come before tilesets and layers, and tilesets before
// the check of tile ids. After an error `out` may be partly filled.
void ParseTiledMap(const Json& j, FileContext& ctx, MapData& out) {
  TiledReader root(j, ctx, "");
  std::string type, orientation;
  if (!root.Read("type", type, JsonReader::Required) || type != "map") {
    // Read may have reported this field already; the test avoids a second message for it.
    if (!root.HasError("type")) ctx.Error("type", "not a Tiled map (\"type\": \"map\")");
    return;
  }
  // The properties first: they name the record for every later message.
  {
    // The enclosing block ends this object's life, and with it triggers the report of unknown
    // properties, after ctx.record has been set. A new map property has to be read inside the
    // block.
    MapProperties props(j, ctx);
    props.Int("mapID", out.mapID, true);
    props.String("mapName", out.mapName, true);
    ctx.record = "map " + std::to_string(out.mapID) + (out.mapName.empty() ? "" : " \"" + out.mapName + "\"");
    std::string kind;
    if (props.String("mapType", kind, true)) {
      // An unknown kind is reported and mapType keeps its previous value.
      if (auto t = ParseEnum<TDType>(kind)) out.mapType = *t;
      else ctx.Error("properties.mapType", "unknown TDType \"" + kind + "\"");
    }
    props.Pair("dimension", out.dimension);
    props.Pair("firstPos", out.firstPos);
    props.Int("gridSize", out.gridSize, false);
    props.Bool("disabled", out.disabled);
    props.Bool("player", out.player);
    if (props.String("mapIcon", out.mapIcon, false) && !out.mapIcon.empty() && !ContentStore::SpriteExists(out.mapIcon))
      ctx.Error("properties.mapIcon", "sprite \"" + out.mapIcon + "\" does not exist");
  }
  CheckRanges(ctx, out);

  if (root.Read("orientation", orientation, JsonReader::Required) && orientation != "orthogonal")
    ctx.Error("orientation", "only orthogonal maps are supported");
  MapLayout& layout = out.layout;
  root.Read("width", layout.width, JsonReader::Required);
  root.Read("height", layout.height, JsonReader::Required);
  root.Read("tilewidth", layout.tileWidth);
  root.Read("tileheight", layout.tileHeight);
  root.Read("renderorder", layout.renderOrder);
  CheckRanges(root, layout);
  // Tile sizes are divisors and map sizes are bounds in everything below, so going on with bad
  // ones would only produce misleading follow-up errors.
  for (const char* key : {"width", "height", "tilewidth", "tileheight"})
    if (root.HasError(key)) return;  // the rest is laid out by these

  root.ReadObjects<MapTileset>("tilesets", layout.tilesets, JsonReader::Required,
                               [&](JsonReader& t, size_t, MapTileset& ts) {
                                 t.AllowOtherFields();
                                 if (t.Raw("source")) {
                                   t.Error("source", "external tilesets are not supported: embed the tileset in the map");
                                   return;
                                 }
                                 // The map's tile size serves as the default for a tileset that
                                 // doesn't give its own.
                                 ts.tileWidth = layout.tileWidth;
                                 ts.tileHeight = layout.tileHeight;
                                 t.Read("firstgid", ts.firstgid, JsonReader::Required);
                                 t.Read("name", ts.name);
                                 t.Read("tilewidth", ts.tileWidth);
                                 t.Read("tileheight", ts.tileHeight);
                                 t.Read("columns", ts.columns, JsonReader::Required);
                                 t.Read("tilecount", ts.tileCount, JsonReader::Required);
                                 std::string image;
                                 if (t.Read("image", image, JsonReader::Required)) {
                                   ts.image = AssetPathFrom(out.assetPath, image);
                                   if (!ContentStore::SpriteExists(ts.image))
                                     t.Error("image", "tileset image \"" + ts.image + "\" does not exist");
                                 }
                                 CheckRanges(t, ts);
                               });
  if (layout.tilesets.empty() && !root.HasError("tilesets")) ctx.Error("tilesets", "a map needs at least one tileset");
  // Tiled lists tilesets by rising firstgid, each id range after the last.
  for (size_t i = 1; i < layout.tilesets.size(); ++i) {
    const MapTileset& before = layout.tilesets[i - 1];
    // With firstgid 1 and 100 tiles before it, the next tileset may start at 101 or later; gaps
    // are allowed. The sum is done in 64 bits because two large 32-bit values could overflow.
    if (static_cast<int64_t>(layout.tilesets[i].firstgid) < static_cast<int64_t>(before.firstgid) + before.tileCount)
      ctx.Error("tilesets[" + std::to_string(i) + "].firstgid", "overlaps the ids of the tileset before it");
  }

  LayerWalk walk{ctx, layout, nullptr, nullptr, nullptr, {}};
  if (const Json* layers = root.Raw("layers")) walk.Walk(*layers, "layers");
  // The walk has flattened the groups, so a "Tower" layer inside a group is found as well.
  if (!layout.FindLayer("Tower")) ctx.Error("layers", "missing tile layer \"Tower\"");
  CheckTileIds(layout, walk.tileFields, ctx);

  // Objects are placed in pixels, so the road limits below are compared in pixels and only
  // accepted positions are divided into units.
  const float tw = static_cast<float>(layout.tileWidth), th = static_cast<float>(layout.tileHeight);
  const float mapW = static_cast<float>(layout.width) * tw, mapH = static_cast<float>(layout.height) * th;

  if (!walk.road) {
    ctx.Error("layers", "missing object layer \"Road1\"");
  } else {
    const std::string layer = "layers[\"Road1\"]";
    std::vector<std::pair<int32_t, Vec2f>> points;
    // Set when a point was dropped, so that a road left too short by it isn't also reported as
    // having too few points.
    bool badPoint = false;
    const std::vector<const Json*> objs = Objects(*walk.road, ctx, layer);
    for (size_t i = 0; i < objs.size(); ++i) {
      const std::string f = ObjectField(layer, i);
      TiledReader o(*objs[i], ctx, f);
      int32_t index = 0;
      bool hasIndex = false;
      // The index comes from the object's custom properties, not from its place in the file, so
      // points may be drawn in any order.
      for (const auto& [name, p] : ReadProperties(*objs[i], ctx, f + ".properties"))
        if (name == "index") hasIndex = IntFrom(*p.value, index);
      if (!hasIndex) ctx.Error(f + ".properties.index", "a road point needs an int property \"index\"");
      float x = 0, y = 0;
      bool ok = o.Read("x", x, JsonReader::Required);
      ok = o.Read("y", y, JsonReader::Required) && ok;
      if (!ok || !hasIndex) {
        badPoint = true;
        continue;
      }
      // Creeps enter and leave a little outside the board.
      const float mx = kRoadMargin * tw, my = kRoadMargin * th;
      const bool offX = x < -mx || x > mapW + mx;
      if (offX || y < -my || y > mapH + my) {
        badPoint = true;
        o.Error(offX ? "x" : "y", "road point lies more than " + std::to_string(static_cast<int>(kRoadMargin)) +
                                      " tiles off the map (" + std::to_string(static_cast<int>(mapW)) + " x " +
                                      std::to_string(static_cast<int>(mapH)) + " pixels)");
        continue;
      }
      // Pixel (48, 80) with 32-pixel tiles becomes (1.5, -2.5), as y turns upward.
      points.push_back({index, Vec2f{x / tw, -y / th}});
    }
    // Sorting puts equal indexes side by side, which the duplicate check below relies on by
    // comparing neighbours only. Being stable, it keeps points with the same index in file order.
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 1; i < points.size(); ++i)
      if (points[i].first == points[i - 1].first)
        ctx.Error(layer, "two road points share index " + std::to_string(points[i].first));
    for (const auto& p : points) layout.road1.push_back(p.second);
    if (layout.road1.size() < 2 && !badPoint) ctx.Error(layer, "a road needs at least two points");
  }

  if (!walk.platform) {
    ctx.Error("layers", "missing object layer \"Platform\"");
  } else {
    const std::string layer = "layers[\"Platform\"]";
    bool found = false;
    const std::vector<const Json*> objs = Objects(*walk.platform, ctx, layer);
    // Stops at the first usable rectangle; later objects in the layer are not read.
    for (size_t i = 0; i < objs.size() && !found; ++i) {
      TiledReader o(*objs[i], ctx, ObjectField(layer, i));
      bool point = false;
      o.Read("point", point);
      RectF rect;
      // Point objects and rectangles without area are passed over, so a stray click in the editor
      // doesn't become the platform. ReadRect also reports missing fields.
      if (!point && ReadRect(o, tw, th, rect) && rect.width > 0 && rect.height > 0) {
        layout.platform = rect;
        found = true;
      }
    }
    if (!found) ctx.Error(layer, "needs a rectangle object (the build platform)");
  }

  // This layer is optional, unlike the road and the platform: without it the map just has no
  // colliders.
  if (walk.colliders) {
    const std::string layer = "layers[\"Colliders\"]";
    const std::vector<const Json*> objs = Objects(*walk.colliders, ctx, layer);
    for (size_t i = 0; i < objs.size(); ++i) {
      TiledReader o(*objs[i], ctx, ObjectField(layer, i));
      const std::string tag = ObjectTag(o);
      // The tag is checked before the rectangle is read, so an object with a wrong tag gives one
      // message and is left out.
      if (tag != "Grid" && tag != "Path" && tag != "Obstacle") {
        o.Error("type", "collider tag must be Grid, Path or Obstacle, found \"" + tag + "\"");
        continue;
      }
      RectF rect;
      if (ReadRect(o, tw, th, rect)) layout.colliders.push_back({tag, rect});
    }
  }
}

}  // namespace td::content
