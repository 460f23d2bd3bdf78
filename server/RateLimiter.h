#pragma once
// Counts failures per key (an account or an address) in a sliding window; a
// key that reaches the limit is locked for a while. Time is passed in, in
// seconds, so that tests can move it.
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace td::server {

class FailureLimiter {
 public:
  FailureLimiter(int limit, double windowSeconds, double lockSeconds)
      : limit_(limit), window_(windowSeconds), lock_(lockSeconds) {}

  bool Locked(const std::string& key, double now);
  void Fail(const std::string& key, double now);
  void Clear(const std::string& key) { entries_.erase(key); }

 private:
  struct Entry {
    std::deque<double> failures;
    double lockedUntil = 0;
  };
  int limit_;
  double window_, lock_;
  std::unordered_map<std::string, Entry> entries_;
};

// At most `count` events per key in each window of `seconds`.
class EventLimiter {
 public:
  EventLimiter(int count, double seconds) : count_(count), window_(seconds) {}
  // True (and the event counted) when the key may act now.
  bool Allow(const std::string& key, double now);

 private:
  int count_;
  double window_;
  std::unordered_map<std::string, std::deque<double>> events_;
};

}  // namespace td::server
