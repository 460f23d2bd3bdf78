/*
 * Fetches the rooms and hands out copies, so that changing a returned room or its levels leaves
 * the stored one alone. Each RoomDB::Load rebuilds roomListCopy from roomList and returns pointers
 * to those same copies.
 */
#include "core/content/RoomDefinition.h"

#include "core/content/ContentStore.h"

namespace td {

std::vector<RoomLevel> ScriptableRoom::ShallowCopyLevel() const {
  std::vector<RoomLevel> out;
  out.reserve(levels.size());
  for (const RoomLevel& lv : levels) out.push_back(lv.ShallowCopy());
  return out;
}

std::shared_ptr<ScriptableRoom> ScriptableRoom::ShallowCopy() const {
  auto copy = std::make_shared<ScriptableRoom>(*this);
  copy->levels = ShallowCopyLevel();
  return copy;
}

// Entries must not be null. Building `out` first lets both arguments be the same list.
void RoomDB::CopyList(RoomList& copy, const RoomList& list) {
  RoomList out;
  out.reserve(list.size());
  for (const auto& r : list) out.push_back(r->ShallowCopy());
  copy = std::move(out);
}

std::shared_ptr<RoomDB> RoomDB::LoadDB() { return ContentStore::Get().Rooms(); }

RoomList RoomDB::Load() {
  auto db = LoadDB();
  if (!db) return {};
  CopyList(db->roomListCopy, db->roomList);
  return db->roomListCopy;
}

}  // namespace td
