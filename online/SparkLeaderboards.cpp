// The four competitive leaderboards: global and the player's country, for
// Path and Maze maps, the top 100 rows of each.
#include <nlohmann/json.hpp>

#include "core/PrefsManager.h"
#include "engine/log.h"
#include "online/SparkManager.h"
#include "online/SparkThrottle.h"
#include "kit/JsonRead.h"

namespace td {

namespace {

// The list a board fills, its short code's prefix and its category.
struct Board {
  std::vector<PlayerLadder> SparkManager::*list;
  const char* code;
  bool regional;
  const char* category;
};

constexpr Board kGlobalPath{&SparkManager::gcPathLadder, "gPathCLadder", false, "Global Competitive Path"};
constexpr Board kGlobalMaze{&SparkManager::gcMazeLadder, "gMazeCLadder", false, "Global Competitive Maze"};
constexpr Board kRegionalMaze{&SparkManager::rcMazeLadder, "rMazeCLadder.country.", true, "Regional Competitive Maze"};
constexpr Board kRegionalPath{&SparkManager::rcPathLadder, "rPathCLadder.country.", true, "Regional Competitive Path"};

// The text of a row's score: a string as it is, any other value as JSON.
std::string ScoreText(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

}  // namespace

static void RequestBoard(SparkManager& spark, const Board& board) {
  std::vector<PlayerLadder>& list = spark.*board.list;
  list.clear();
  kit::ClientKit* kit = spark.kit();
  if (!kit) return;
  std::string code = board.code;
  if (board.regional)
    if (PrefsManager* prefs = PrefsManager::Instance()) code += prefs->Country();
  const uint64_t request = ++spark.ladderRequests[&list];
  engine::Ref<SparkManager> self(&spark);
  kit->LeaderboardData(code, 100, [self, board, request](const kit::EventReply& r) {
    if (!self || self->ladderRequests[&((*self).*board.list)] != request) return;
    if (r.hasErrors) {
      engine::LogError("Error Saving Player Data...");
      return;
    }
    engine::LogInfo("Found Leaderboard Data...");
    std::vector<PlayerLadder>& rows = (*self).*board.list;
    const auto data = r.body.find("data");
    if (data == r.body.end() || !data->is_array()) return;
    for (const auto& row : *data) {
      // A row without its rank or score ends the list there.
      const auto rank = row.find("rank");
      const auto score = row.find("score");
      if (rank == row.end() || !rank->is_number_integer() || score == row.end() || score->is_null()) return;
      rows.emplace_back(static_cast<int32_t>(rank->get<int64_t>()), ScoreText(*score), kit::StringOf(row, "userId"),
                        kit::StringOf(row, "userName"), kit::StringOf(row, "country"), board.category);
    }
  });
}

void SparkManager::GetAllLadder() {
  if (!OncePerWindow(lastTimeLadder, timeFriends)) return;
  GetGlobalCompetitivePathLadder();
  GetGlobalCompetitiveMazeLadder();
  GetRegionalCompetitiveMazeLadder();
  GetRegionalCompetitivePathLadder();
}

void SparkManager::GetGlobalCompetitivePathLadder() { RequestBoard(*this, kGlobalPath); }
void SparkManager::GetGlobalCompetitiveMazeLadder() { RequestBoard(*this, kGlobalMaze); }
void SparkManager::GetRegionalCompetitiveMazeLadder() { RequestBoard(*this, kRegionalMaze); }
void SparkManager::GetRegionalCompetitivePathLadder() { RequestBoard(*this, kRegionalPath); }

void SparkManager::ClearLadderLists() {
  lastTimeLadder = 0;
  gcPathLadder.clear();
  gcMazeLadder.clear();
  rcMazeLadder.clear();
  rcPathLadder.clear();
}

}  // namespace td
