#pragma once
// Runs a refresh that follows a change already stored (a label, a ready mark,
// a creep panel, a packet's effects on the menus), logging and dropping a
// std::exception it throws. The change it follows has been made and the
// caller (a packet handler, a state setter, the creeps' fixed step) goes on
// from it: letting a fault in the refresh unwind into the caller would leave
// the rest of the caller's work undone and the state half applied, which is
// worse than a label left stale. The log line keeps the fault in sight.
#include <exception>
#include <string>

#include "engine/log.h"

namespace td {

template <class F>
void Guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine::LogWarning(std::string(what) + ": " + e.what());
  }
}

}  // namespace td
