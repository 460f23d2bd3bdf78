#pragma once
// One install of the game (the session objects and the backend client) on a
// network kit to a real td-server, its frames run in real time.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "kit/NetKit.h"
#include "tests/core/session_fixture.h"
#include "tests/support/server_process.h"

namespace td::testing {

struct Install {
  Install(ServerProcess& server, const std::string& name) {
    kit = std::make_shared<kit::NetKit>(server.KitConfig(name));
    s.spark()->account.SetLoginError = [this](const std::string& t) { errorText = t; };
    s.spark()->autoSignIn = true;
    s.spark()->SetKit(kit);
  }
  // Runs frames until `done` holds (real time, at most `seconds`).
  template <class F>
  bool Until(F done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      s.eng.Frame(1.0 / 60);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  PrefsManager& prefs() { return *PrefsManager::Instance(); }
  MenuState menu() { return MenuManager::Instance()->menuState; }

  SessionFixture s;
  std::shared_ptr<kit::NetKit> kit;
  std::string errorText;
};

}  // namespace td::testing
