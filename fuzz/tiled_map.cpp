// The Tiled map reader on arbitrary map files: a broken map gives content
// errors, never a crash or a read outside its tile layers.
#include <cstdint>
#include <string_view>

#include "core/content/ContentParsers.h"
#include "core/content/MapData.h"
#include "engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::SetLogLevel(engine::LogLevel::Error);
  const auto j = td::Json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return 0;
  td::ContentErrors errors;
  td::FileContext ctx{"DB/Maps/Fuzzed", "content", &errors};
  td::MapData map;
  td::content::ParseTiledMap(j, ctx, map);
  return 0;
}
