#pragma once
// Usage events. The logging operations are static and work in every scene;
// each event goes to the analytics sink (the engine log at debug level until
// an analytics client is attached, or a test's recorder).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/enums.h"
#include "engine/behaviour.h"

namespace td {

struct AnalyticsEvent {
  std::string name;
  std::string parameter;  // empty for an event without parameter
  int32_t value = 0;
};

class AnalyticsManager : public engine::Behaviour {
 public:
  using Sink = std::function<void(const AnalyticsEvent&)>;
  // Replaces the sink; an empty one restores the log sink.
  static void SetSink(Sink sink);

  static void LogEventName(const std::string& name);
  static void LogEventName(const std::string& name, const std::string& parameter, int32_t value);
  static void CustomAnalytics(const std::string& name, const std::string& parameterName, int32_t count);

  static void PlayerLoadSessionExpire() { LogEventName("PlayerLoadSessionExpire"); }
  static void EnemyLoadSessionExpire() { LogEventName("EnemyLoadSessionExpire"); }
  static void EnemyLoadMapExpire() { LogEventName("EnemyLoadMapExpire"); }
  static void FinishFakeWin(int32_t strategy) { LogEventName("FinishFakeWin_" + std::to_string(strategy)); }
  static void FinishFakeLose(int32_t strategy) { LogEventName("FinishFakeLose_" + std::to_string(strategy)); }
  static void StartFakePlayer() { LogEventName("StartFakePlayer"); }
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

 private:
  static Sink& sink();
};

}  // namespace td
