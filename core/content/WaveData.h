#pragma once
// Wave packs: the waves of a room level and their groups of creeps.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/content/ContentTypes.h"

namespace td {

struct GroupWave {
  std::string name;
  Road road = Road::Road1;
  int32_t creepID = 1;
  int32_t creepLevel = 1;
  float spawnInterval = 0;
  float intervalNextGroup = 1;
  int32_t creepQuantity = 1;
  float totalTime = 0;
};

struct Wave {
  std::string name;
  int32_t reward = 0;
  int32_t maxEnemies = 0;
  float duration = 0;
  std::vector<GroupWave> groups{GroupWave{}};
};

struct WaveData {
  std::vector<bool> minimiseWaveStat;
  int32_t prefabID = 0;
  std::string wavePackName;
  SpriteRef icon;
  float wavePackDuration = 0;
  std::vector<Wave> waves{NewWave()};
  std::string assetPath;

  // Fold-out flags of the content editor, one per wave.
  const std::vector<bool>& GetMinimiseWaveStat();
  void OnChangeWaves();
  void SetMinimiseWaveStat(int index, bool minimised);
  void MinimiseAll();
  void OpenAll();

 private:
  static Wave NewWave() {
    Wave w;
    w.name = "Wave 1";
    return w;
  }
};

using WaveList = std::vector<std::shared_ptr<WaveData>>;

struct WaveDB {
  WaveList waveList;

  // The stored wave packs, as stored (no copy).
  static WaveList Load();
  static std::shared_ptr<WaveDB> LoadDB();
};

}  // namespace td
