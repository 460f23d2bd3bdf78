/*
 * Keeps each key's times in a deque, oldest first, and drops those that have left the window
 * before counting, so both limiters rely on times that do not go backwards.
 */
#include "server/RateLimiter.h"

namespace td::server {

bool FailureLimiter::Locked(const std::string& key, double now) {
  auto it = entries_.find(key);
  return it != entries_.end() && now < it->second.lockedUntil;
}

void FailureLimiter::Fail(const std::string& key, double now) {
  Entry& e = entries_[key];
  while (!e.failures.empty() && e.failures.front() <= now - window_) e.failures.pop_front();
  e.failures.push_back(now);
  if (static_cast<int>(e.failures.size()) >= limit_) {
    e.lockedUntil = now + lock_;
    // The lock takes the failures' place: once it lapses, the key counts from zero.
    e.failures.clear();
  }
}

bool EventLimiter::Allow(const std::string& key, double now) {
  auto& q = events_[key];
  while (!q.empty() && q.front() <= now - window_) q.pop_front();
  if (static_cast<int>(q.size()) >= count_) return false;
  q.push_back(now);
  return true;
}

}  // namespace td::server
