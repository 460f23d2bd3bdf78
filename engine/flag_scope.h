#pragma once
// Sets a flag for the length of a scope and clears it on the way out, also
// when a callback unwinds.

namespace engine {

struct FlagScope {
  bool& flag;
  explicit FlagScope(bool& f) : flag(f) { flag = true; }
  ~FlagScope() { flag = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;
};

}  // namespace engine
