#pragma once
// The backend client's throttles, on engine (scaled) time in seconds.
#include <cstdint>

#include "engine/time.h"

namespace td {

// Once per window: true (and the clock set to now) when the clock is 0 or
// more than `window` seconds old.
inline bool OncePerWindow(float& clock, float window) {
  const float now = engine::Time::time();
  if (clock != 0 && now - clock <= window) return false;
  clock = now;
  return true;
}

// A counted window: up to `limit` sends from the window's start, then none;
// a call made once the window is over sends nothing either, but sets the
// count back to 0 so that the next call starts a new window.
inline bool CountedWindow(int32_t& count, float& start, int32_t limit, float window) {
  const float now = engine::Time::time();
  if (count == 0) start = now;
  if (count < limit) {
    ++count;
    return true;
  }
  if (now - start > window) count = 0;
  return false;
}

}  // namespace td
