#pragma once
// Usage events. The logging operations are static and work in every scene.
// No analytics service is attached: every event is kept in memory with its
// time (the latest ones, for the driver's dump) and written to the log; a
// test may add a recorder as the sink.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/enums.h"
#include "engine/behaviour.h"

namespace td {

struct AnalyticsEvent {
  float time = 0;  // real seconds since start-up
  std::string name;
  std::string parameter;  // empty for an event without parameter
  int32_t value = 0;
};

class AnalyticsManager : public engine::Behaviour {
 public:
  using Sink = std::function<void(const AnalyticsEvent&)>;
  // Replaces the extra sink; an empty one removes it.
  static void SetSink(Sink sink);
  // The events kept in memory, oldest first (at most kKept).
  static constexpr size_t kKept = 500;
  static const std::deque<AnalyticsEvent>& Events();
  static void ClearEvents();
  static nlohmann::json Dump();

  static void LogEventName(const std::string& name);
  static void LogEventName(const std::string& name, const std::string& parameter, int32_t value);
  static void CustomAnalytics(const std::string& name, const std::string& parameterName, int32_t count);

  static void PlayerLoadSessionExpire() { LogEventName("PlayerLoadSessionExpire"); }
  static void EnemyLoadSessionExpire() { LogEventName("EnemyLoadSessionExpire"); }
  static void EnemyLoadMapExpire() { LogEventName("EnemyLoadMapExpire"); }
  static void FinishFakeWin(int32_t strategy) { LogEventName("FinishFakeWin_" + std::to_string(strategy)); }
  static void FinishFakeLose(int32_t strategy) { LogEventName("FinishFakeLose_" + std::to_string(strategy)); }
  static void StartFakePlayer() { LogEventName("StartFakePlayer"); }
  static void CreateUser() { LogEventName("CreateUser"); }
  static void StartGeneralMatch() { LogEventName("StartGeneralMatch"); }
  static void FinishNormalWin() { LogEventName("FinishNormalWin"); }
  static void FinishLeave() { LogEventName("FinishLeave"); }
  static void FinishHighPingDisconnect() { LogEventName("FinishHighPingDisconnect"); }
  static void FinishLagTime() { LogEventName("FinishLagTime"); }
  // "SearchCasualPath", "SearchCasualMaze", "SearchCompetitivePath" or
  // "SearchCompetitiveMaze" by the room's mode and map kind.
  static void SearchRoom(GameMode mode, TDType type);
  // "StartCasualPath", ... after "StartGeneralMatch".
  static void StartRoom(GameMode mode, TDType type);
  // "StartCampaing", "StartTraining" or "StartChallenge"; nothing for other modes.
  static void StartGame(GameMode mode);

 private:
  static Sink& sink();
  static std::deque<AnalyticsEvent>& kept();
};

}  // namespace td
