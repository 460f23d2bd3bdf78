#pragma once
// Calling optional hooks (std::function members that may be unset).
#include <utility>

namespace td {

// Calls a hook when it is set.
template <class F, class... A>
void CallHook(const F& f, A&&... args) {
  if (f) f(std::forward<A>(args)...);
}

// Reads a hook, or `fallback` when it is unset.
template <class R, class F>
R ReadHook(const F& f, R fallback) {
  return f ? static_cast<R>(f()) : fallback;
}

}  // namespace td
