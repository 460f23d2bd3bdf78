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
#include "core/content/ContentStore.h"
#include "core/content/MapData.h"

namespace td::content {
namespace {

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
    props[p["name"].get<std::string>()] = Property{&p["value"], false};
  }
  return props;
}

bool IntFrom(const Json& v, int32_t& out) {
  if (v.is_number_integer()) {
    out = v.get<int32_t>();
    return true;
  }
  if (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()) {
    out = static_cast<int32_t>(v.get<double>());
    return true;
  }
  return false;
}

// "x,y" or "x, y" of integers.
bool PairFrom(const Json& v, Vec2i& out) {
  if (!v.is_string()) return false;
  const std::string s = v.get<std::string>();
  const auto comma = s.find(',');
  if (comma == std::string::npos) return false;
  try {
    size_t used1 = 0, used2 = 0;
    const std::string a = s.substr(0, comma), b = s.substr(comma + 1);
    const double x = std::stod(a, &used1), y = std::stod(b, &used2);
    if (std::floor(x) != x || std::floor(y) != y) return false;
    out = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
    return true;
  } catch (...) {
    return false;
  }
}

class MapProperties {
 public:
  MapProperties(const Json& map, const FileContext& ctx) : ctx_(ctx), props_(ReadProperties(map, ctx, "properties")) {}
  ~MapProperties() {
    for (const auto& [name, p] : props_)
      if (!p.used) ctx_.Error("properties." + name, "unknown map property");
  }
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

double Num(const Json& o, const char* key) {
  auto it = o.find(key);
  return (it != o.end() && it->is_number()) ? it->get<double>() : 0.0;
}

std::string ObjectTag(const Json& o) {
  for (const char* key : {"type", "class"}) {
    auto it = o.find(key);
    if (it != o.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
  }
  return {};
}

// A path in the map file ("../../Sprites/tiles.png") as an asset path.
std::string AssetPathFrom(const std::string& mapAsset, const std::string& relative) {
  std::filesystem::path p = std::filesystem::path(mapAsset).parent_path() / relative;
  p = p.lexically_normal();
  p.replace_extension();
  return p.generic_string();
}

struct LayerWalk {
  const FileContext& ctx;
  MapLayout& layout;
  const Json* road = nullptr;
  const Json* platform = nullptr;
  const Json* colliders = nullptr;

  void Walk(const Json& layers, const std::string& field) {
    if (!layers.is_array()) {
      ctx.Error(field, "expected an array of layers");
      return;
    }
    for (size_t i = 0; i < layers.size(); ++i) {
      const Json& l = layers[i];
      const std::string f = field + "[" + std::to_string(i) + "]";
      const std::string type = l.value("type", "");
      const std::string name = l.value("name", "");
      if (type == "group") {
        if (l.contains("layers")) Walk(l["layers"], f + ".layers");
      } else if (type == "tilelayer") {
        TileLayer(l, f, name);
      } else if (type == "objectgroup") {
        if (name == "Road1") road = &l;
        else if (name == "Platform") platform = &l;
        else if (name == "Colliders") colliders = &l;
      }
    }
  }

  void TileLayer(const Json& l, const std::string& f, const std::string& name) {
    MapTileLayer layer;
    layer.name = name;
    layer.width = l.value("width", 0);
    layer.height = l.value("height", 0);
    layer.visible = l.value("visible", true);
    if (l.contains("encoding") && l["encoding"] != "csv") {
      ctx.Error(f + ".encoding", "tile data must be saved as CSV (uncompressed)");
      return;
    }
    const Json* data = l.contains("data") ? &l["data"] : nullptr;
    if (!data || !data->is_array()) {
      ctx.Error(f + ".data", "expected an array of tile ids");
      return;
    }
    if (data->size() != static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height)) {
      ctx.Error(f + ".data", "expected width x height tile ids");
      return;
    }
    layer.data.reserve(data->size());
    for (const Json& g : *data) layer.data.push_back(g.is_number_unsigned() || g.is_number_integer() ? g.get<uint32_t>() : 0u);
    layout.tileLayers.push_back(std::move(layer));
  }
};

}  // namespace

void ParseTiledMap(const Json& j, FileContext& ctx, MapData& out) {
  if (!j.is_object() || j.value("type", "") != "map") {
    ctx.Error("type", "not a Tiled map (\"type\": \"map\")");
    return;
  }
  if (j.value("orientation", "") != "orthogonal") ctx.Error("orientation", "only orthogonal maps are supported");
  MapLayout& layout = out.layout;
  layout.width = j.value("width", 0);
  layout.height = j.value("height", 0);
  layout.tileWidth = j.value("tilewidth", 32);
  layout.tileHeight = j.value("tileheight", 32);
  layout.renderOrder = j.value("renderorder", std::string("right-down"));
  if (layout.tileWidth <= 0 || layout.tileHeight <= 0) {
    ctx.Error("tilewidth", "tile size must be positive");
    return;
  }
  {
    MapProperties props(j, ctx);
    props.Int("mapID", out.mapID, true);
    props.String("mapName", out.mapName, true);
    ctx.record = "map " + std::to_string(out.mapID) + (out.mapName.empty() ? "" : " \"" + out.mapName + "\"");
    std::string type;
    if (props.String("mapType", type, true)) {
      if (auto t = ParseEnum<TDType>(type)) out.mapType = *t;
      else ctx.Error("properties.mapType", "unknown TDType \"" + type + "\"");
    }
    props.Pair("dimension", out.dimension);
    props.Pair("firstPos", out.firstPos);
    props.Int("gridSize", out.gridSize, false);
    props.Bool("disabled", out.disabled);
    props.Bool("player", out.player);
    if (props.String("mapIcon", out.mapIcon, false) && !out.mapIcon.empty() && !ContentStore::SpriteExists(out.mapIcon))
      ctx.Error("properties.mapIcon", "sprite \"" + out.mapIcon + "\" does not exist");
  }

  if (const auto it = j.find("tilesets"); it != j.end() && it->is_array()) {
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& t = (*it)[i];
      const std::string f = "tilesets[" + std::to_string(i) + "]";
      if (t.contains("source")) {
        ctx.Error(f + ".source", "external tilesets are not supported: embed the tileset in the map");
        continue;
      }
      MapTileset ts;
      ts.firstgid = t.value("firstgid", 1);
      ts.name = t.value("name", "");
      ts.tileWidth = t.value("tilewidth", layout.tileWidth);
      ts.tileHeight = t.value("tileheight", layout.tileHeight);
      ts.columns = t.value("columns", 0);
      ts.tileCount = t.value("tilecount", 0);
      if (t.contains("image") && t["image"].is_string()) {
        ts.image = AssetPathFrom(out.assetPath, t["image"].get<std::string>());
        if (!ContentStore::SpriteExists(ts.image)) ctx.Error(f + ".image", "tileset image \"" + ts.image + "\" does not exist");
      }
      layout.tilesets.push_back(std::move(ts));
    }
  }

  LayerWalk walk{ctx, layout};
  if (j.contains("layers")) walk.Walk(j["layers"], "layers");
  if (!layout.FindLayer("Tower")) ctx.Error("layers", "missing tile layer \"Tower\"");

  const float tw = static_cast<float>(layout.tileWidth), th = static_cast<float>(layout.tileHeight);
  auto rect = [&](const Json& o) {
    const double x = Num(o, "x"), y = Num(o, "y"), w = Num(o, "width"), h = Num(o, "height");
    return RectF{static_cast<float>(x / tw), static_cast<float>(-(y + h) / th), static_cast<float>(w / tw),
                 static_cast<float>(h / th)};
  };

  if (!walk.road) {
    ctx.Error("layers", "missing object layer \"Road1\"");
  } else {
    std::vector<std::pair<int32_t, Vec2f>> points;
    const Json& objs = walk.road->contains("objects") ? (*walk.road)["objects"] : Json::array();
    for (size_t i = 0; i < objs.size(); ++i) {
      const Json& o = objs[i];
      const std::string f = "layers[\"Road1\"].objects[" + std::to_string(i) + "]";
      int32_t index = 0;
      bool hasIndex = false;
      for (const auto& [name, p] : ReadProperties(o, ctx, f + ".properties"))
        if (name == "index") hasIndex = IntFrom(*p.value, index);
      if (!hasIndex) {
        ctx.Error(f + ".properties.index", "a road point needs an int property \"index\"");
        continue;
      }
      points.push_back({index, Vec2f{static_cast<float>(Num(o, "x") / tw), static_cast<float>(-Num(o, "y") / th)}});
    }
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 1; i < points.size(); ++i)
      if (points[i].first == points[i - 1].first)
        ctx.Error("layers[\"Road1\"]", "two road points share index " + std::to_string(points[i].first));
    for (const auto& p : points) layout.road1.push_back(p.second);
    if (layout.road1.size() < 2) ctx.Error("layers[\"Road1\"]", "a road needs at least two points");
  }

  if (!walk.platform) {
    ctx.Error("layers", "missing object layer \"Platform\"");
  } else {
    bool found = false;
    if (walk.platform->contains("objects"))
      for (const Json& o : (*walk.platform)["objects"])
        if (!o.value("point", false) && Num(o, "width") > 0 && Num(o, "height") > 0) {
          layout.platform = rect(o);
          found = true;
          break;
        }
    if (!found) ctx.Error("layers[\"Platform\"]", "needs a rectangle object (the build platform)");
  }

  if (walk.colliders && walk.colliders->contains("objects")) {
    const Json& objs = (*walk.colliders)["objects"];
    for (size_t i = 0; i < objs.size(); ++i) {
      const Json& o = objs[i];
      const std::string tag = ObjectTag(o);
      if (tag != "Grid" && tag != "Path" && tag != "Obstacle") {
        ctx.Error("layers[\"Colliders\"].objects[" + std::to_string(i) + "].type",
                  "collider tag must be Grid, Path or Obstacle, found \"" + tag + "\"");
        continue;
      }
      layout.colliders.push_back({tag, rect(o)});
    }
  }
}

}  // namespace td::content
