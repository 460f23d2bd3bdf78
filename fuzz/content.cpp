// The content readers on arbitrary files: the first byte picks the kind of
// record (tower, creep, item, room, wave pack, language, projectile, rig),
// the rest is the file. A broken file gives content errors, never a crash.
#include <cstdint>
#include <string_view>

#include "core/TranslateScript.h"
#include "core/content/BulletData.h"
#include "core/content/ContentParsers.h"
#include "core/content/ContentStore.h"
#include "core/content/CreepDefinition.h"
#include "core/content/ItemDefinition.h"
#include "core/content/RoomDefinition.h"
#include "core/content/TowerDefinition.h"
#include "core/content/WaveData.h"
#include "engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  engine::SetLogLevel(engine::LogLevel::Error);
  const int kind = data[0] % 8;
  const auto j = td::Json::parse(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return 0;
  td::ContentErrors errors;
  td::FileContext ctx{"DB/Fuzzed", "content", &errors};
  using namespace td::content;
  switch (kind) {
    case 0: {
      td::ScriptableTower t;
      ParseTower(j, ctx, td::ContentStore::Get(), t);
      break;
    }
    case 1: {
      td::ScriptableCreep c;
      ParseCreep(j, ctx, c);
      break;
    }
    case 2: {
      td::ScriptableItem i;
      ParseItem(j, ctx, i);
      break;
    }
    case 3: {
      td::ScriptableRoom r;
      ParseRoom(j, ctx, r);
      break;
    }
    case 4: {
      td::WaveData w;
      ParseWavePack(j, ctx, w);
      break;
    }
    case 5: {
      td::TranslateScript l;
      ParseLanguage(j, ctx, l);
      break;
    }
    case 6: {
      td::BulletData b;
      ParseBullet(j, ctx, b);
      break;
    }
    default: ParseRigDescription(j, ctx); break;
  }
  for (const auto& e : errors) (void)e.Text();
  return 0;
}
