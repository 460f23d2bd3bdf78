#pragma once
// The game from a fresh start (the start scene, then the menus), driven by
// clicks on the menus' buttons. A returning player by default: a language
// chosen, the tutorial done and a display name, so that the menus open on
// the main menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/AnalyticsManager.h"
#include "tests/support/headless_game.h"

namespace td::testing {

class MenuGame {
 public:
  explicit MenuGame(bool returningPlayer = true, int width = 1280, int height = 720) : game(width, height) {
    AnalyticsManager::ClearEvents();  // kept per process: one launch per test
    if (returningPlayer) {
      game.Pref("_languageSelected", "1");
      game.Pref("_tutorialCompleted", "1");
      game.Pref("displayName", "str:Tester");
    }
  }
  // Presets before Open().
  void Pref(const std::string& key, const std::string& value) { game.Pref(key, value); }
  // Starts at the start scene and waits until the menus are up.
  bool Open() { return game.Start() && game.Run("wait 2.5") == 0; }

  // Clicks each button by name, a couple of frames apart; false on a
  // button that is not on screen.
  bool Click(const std::vector<std::string>& names) {
    for (const std::string& n : names)
      if (game.Run("click " + n + "\nframes 2") != 0) {
        ADD_FAILURE() << "no button " << n << " on screen; menu: " << Menu().dump();
        return false;
      }
    return true;
  }
  // The tower choice's buttons of these tower kinds.
  static std::vector<std::string> Towers(std::initializer_list<int> ids) {
    std::vector<std::string> out;
    for (int id : ids) out.push_back("Tower_" + std::to_string(id));
    return out;
  }
  int Run(const std::string& script) { return game.Run(script); }
  nlohmann::json Dump() const { return game.Dump(); }
  nlohmann::json Menu() const { return game.Dump()["menu"]; }
  std::string State() const {
    auto m = Menu();
    return m.is_null() ? std::string() : m["state"].get<std::string>();
  }
  int Scene() { return game.engine().scenes().activeIndex(); }
  bool HasLabel(const std::string& text) const {
    const nlohmann::json menu = Menu();
    for (const auto& l : menu["labels"])
      if (l == text) return true;
    return false;
  }
  bool HasPanel(const std::string& name) const {
    const nlohmann::json menu = Menu();
    for (const auto& p : menu["panels"])
      if (p == name) return true;
    return false;
  }
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    const nlohmann::json d = game.Dump();
    for (const auto& e : d["analytics"]) out.push_back(e["name"]);
    return out;
  }

  HeadlessGame game;
};

}  // namespace td::testing
