#pragma once
// Engine log: one line per message on stderr, with a level prefix.
// Tests can capture the lines with LogCapture.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

void Log(LogLevel level, std::string_view message);
inline void LogDebug(std::string_view m) { Log(LogLevel::Debug, m); }
inline void LogInfo(std::string_view m) { Log(LogLevel::Info, m); }
inline void LogWarning(std::string_view m) { Log(LogLevel::Warning, m); }
inline void LogError(std::string_view m) { Log(LogLevel::Error, m); }

// Messages below this level are dropped (default Info; TD_LOG=debug lowers it).
void SetLogLevel(LogLevel level);
LogLevel GetLogLevel();

// While alive, records every logged line (all levels) in `lines`, in order.
// Nested captures each see every line.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> lines;
  bool Contains(std::string_view text) const;  // any line containing `text`
  int Count(std::string_view text) const;      // lines containing `text`
  void Clear() { lines.clear(); }
};

}  // namespace engine
