/*
 * Sends each message first to the live captures and then, if its level is high enough, to stderr.
 * The threshold is read from the environment at startup and can be changed later.
 */
#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

LogLevel InitialLevel() {
  const char* env = std::getenv("TD_LOG");
  if (env && std::strcmp(env, "debug") == 0) return LogLevel::Debug;
  if (env && std::strcmp(env, "warning") == 0) return LogLevel::Warning;
  if (env && std::strcmp(env, "error") == 0) return LogLevel::Error;
  return LogLevel::Info;
}

LogLevel g_level = InitialLevel();
// Not owned: a capture adds itself when built and removes itself when destroyed.
std::vector<LogCapture*> g_captures;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "[debug] ";
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
  }
  return "";
}

}  // namespace

void Log(LogLevel level, std::string_view message) {
  for (LogCapture* c : g_captures) c->lines.push_back({level, std::string(message)});
  if (level < g_level) return;
  // The precision bounds the print, because a string_view need not end in a null character.
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}

void SetLogLevel(LogLevel level) { g_level = level; }
LogLevel GetLogLevel() { return g_level; }

LogCapture::LogCapture() { g_captures.push_back(this); }
LogCapture::~LogCapture() { std::erase(g_captures, this); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
  // Counts lines, not occurrences: "aa" counts once for "a".
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) {
    return l.text.find(text) != std::string::npos;
  }));
}

}  // namespace engine
