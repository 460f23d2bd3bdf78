/*
 * Writes each message to standard error behind a UTC stamp.
 */
#include "server/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace td::server {

void Log(const std::string& line) {
  static std::mutex m;
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  // Keeps lines from different threads whole; stamps are taken before the lock, so their order may
  // differ slightly.
  std::lock_guard lock(m);
  std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
  std::fflush(stderr);
}

}  // namespace td::server
