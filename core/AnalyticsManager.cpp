/*
 * Names usage events and records them. The logging calls all end in the three-argument
 * LogEventName, which stamps the event with real time, writes it to the log, keeps it in a bounded
 * queue and last hands it to the sink, if one is set.
 */
#include "core/AnalyticsManager.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/time.h"

namespace td {

// A function-local static is built on first use, so an event logged while other globals are still
// being initialised finds it ready.
AnalyticsManager::Sink& AnalyticsManager::sink() {
  static Sink s;
  return s;
}

std::deque<AnalyticsEvent>& AnalyticsManager::kept() {
  static std::deque<AnalyticsEvent> events;
  return events;
}

void AnalyticsManager::SetSink(Sink s) { sink() = std::move(s); }

const std::deque<AnalyticsEvent>& AnalyticsManager::Events() { return kept(); }
void AnalyticsManager::ClearEvents() { kept().clear(); }

nlohmann::json AnalyticsManager::Dump() {
  nlohmann::json list = nlohmann::json::array();
  for (const AnalyticsEvent& e : kept()) {
    nlohmann::json j = {{"time", e.time}, {"name", e.name}};
    // Both keys are left out without a parameter, so a value logged with an empty parameter name
    // does not show.
    if (!e.parameter.empty()) {
      j["parameter"] = e.parameter;
      j["value"] = e.value;
    }
    list.push_back(std::move(j));
  }
  return list;
}

void AnalyticsManager::StartGame(GameMode mode) {
  switch (mode) {
    case GameMode::Campaing: LogEventName("StartCampaing"); break;
    case GameMode::Training: LogEventName("StartTraining"); break;
    case GameMode::Challenge: LogEventName("StartChallenge"); break;
    default: break;
  }
}

void AnalyticsManager::LogEventName(const std::string& name) { LogEventName(name, {}, 0); }

void AnalyticsManager::LogEventName(const std::string& name, const std::string& parameter, int32_t value) {
  AnalyticsEvent e{engine::Time::realtimeSinceStartup(), name, parameter, value};
  engine::LogInfo(parameter.empty() ? "Analytics " + name
                                    : "Analytics " + name + " " + parameter + "=" + std::to_string(value));
  kept().push_back(e);
  if (kept().size() > kKept) kept().pop_front();
  // The sink gets the local event, not the queue's element, so it may clear the kept events while
  // it runs.
  if (sink()) sink()(e);
}

void AnalyticsManager::CustomAnalytics(const std::string& name, const std::string& parameterName, int32_t count) {
  LogEventName(name, parameterName, count);
}

void AnalyticsManager::SearchRoom(GameMode mode, TDType type) {
  // Any mode but Casual is named Competitive, and any type but Path is named Maze.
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
