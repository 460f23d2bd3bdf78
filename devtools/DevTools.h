#pragma once
// Whether this run offers the developer tools in the menus (the debug button
// and the backend and advertising test screen). Off unless the program is
// started with --dev-tools: the test screen holds password fields and account
// actions that players must not stumble on.
namespace td::devtools {

inline bool& DevToolsEnabled() {
  static bool enabled = false;
  return enabled;
}

}  // namespace td::devtools
