#include "core/AnalyticsManager.h"

#include "engine/log.h"

namespace td {

AnalyticsManager::Sink& AnalyticsManager::sink() {
  static Sink s;
  return s;
}

void AnalyticsManager::SetSink(Sink s) { sink() = std::move(s); }

void AnalyticsManager::LogEventName(const std::string& name) { LogEventName(name, {}, 0); }

void AnalyticsManager::LogEventName(const std::string& name, const std::string& parameter, int32_t value) {
  AnalyticsEvent e{name, parameter, value};
  if (sink()) {
    sink()(e);
    return;
  }
  engine::LogDebug(parameter.empty() ? "Analytics " + name
                                     : "Analytics " + name + " " + parameter + "=" + std::to_string(value));
}

void AnalyticsManager::CustomAnalytics(const std::string& name, const std::string& parameterName, int32_t count) {
  LogEventName(name, parameterName, count);
}

void AnalyticsManager::SearchRoom(GameMode mode, TDType type) {
  const bool casual = mode == GameMode::Casual;
  const bool path = type == TDType::Path;
  LogEventName(std::string("Search") + (casual ? "Casual" : "Competitive") + (path ? "Path" : "Maze"));
}

void AnalyticsManager::StartRoom(GameMode mode, TDType type) {
  const bool casual = mode == GameMode::Casual;
  const bool path = type == TDType::Path;
  LogEventName(std::string("Start") + (casual ? "Casual" : "Competitive") + (path ? "Path" : "Maze"));
}

}  // namespace td
