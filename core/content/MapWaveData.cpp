/*
 * Answers layout queries on a map, fetches the stored maps and waves, and keeps one minimised flag
 * per wave. Load returns an empty list when there is no database. The flags follow the wave count
 * only through OnChangeWaves, which GetMinimiseWaveStat calls on a mismatch; until then
 * SetMinimiseWaveStat ignores the index of an added wave.
 */
#include <algorithm>
#include <cmath>

#include "core/content/ContentStore.h"
#include "core/content/MapData.h"
#include "core/content/WaveData.h"

namespace td {

float MapLayout::RoadLineDistance(float px, float py) const {
  float best = 1e9f;
  for (size_t i = 0; i + 1 < road1.size(); ++i) {
    const Vec2f a = road1[i], b = road1[i + 1];
    const float dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
    // `len` is the squared length, so t is the fraction along the segment, held to its ends. From
    // (0,0) to (4,0), point (5,1) gives 20/16, clamped to 1, and distance 1.41. Repeated waypoints
    // give t = 0 instead of a division by zero.
    const float t = len > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len, 0.f, 1.f) : 0.f;
    best = std::min(best, std::hypot(px - (a.x + t * dx), py - (a.y + t * dy)));
  }
  return best;
}

const MapTileLayer* MapLayout::FindLayer(std::string_view name) const {
  for (const MapTileLayer& l : tileLayers)
    if (l.name == name) return &l;
  return nullptr;
}

std::shared_ptr<MapDB> MapDB::LoadDB() { return ContentStore::Get().Maps(); }

MapList MapDB::Load() {
  auto db = LoadDB();
  return db ? db->mapList : MapList{};
}

std::shared_ptr<WaveDB> WaveDB::LoadDB() { return ContentStore::Get().Waves(); }

WaveList WaveDB::Load() {
  auto db = LoadDB();
  return db ? db->waveList : WaveList{};
}

const std::vector<bool>& WaveData::GetMinimiseWaveStat() {
  if (minimiseWaveStat.size() != waves.size()) OnChangeWaves();
  return minimiseWaveStat;
}

void WaveData::OnChangeWaves() { minimiseWaveStat.resize(waves.size(), false); }

void WaveData::SetMinimiseWaveStat(int index, bool minimised) {
  if (index >= 0 && static_cast<size_t>(index) < minimiseWaveStat.size()) minimiseWaveStat[static_cast<size_t>(index)] = minimised;
}

void WaveData::MinimiseAll() { minimiseWaveStat.assign(minimiseWaveStat.size(), true); }
void WaveData::OpenAll() { minimiseWaveStat.assign(minimiseWaveStat.size(), false); }

}  // namespace td
