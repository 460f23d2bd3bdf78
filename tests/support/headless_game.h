#pragma once
// The real game, headless and in-process, on a fresh data folder: the scenes
// as the td program builds them, driven frame by frame by a test.
#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <optional>
#include <string>
#include <string_view>

#include "core/RandomEvents.h"
#include "engine/driver.h"
#include "engine/engine.h"
#include "engine/prefs_store.h"
#include "scenes/Game.h"
#include "tests/support/temp_dir.h"

namespace td::testing {

class HeadlessGame {
 public:
  // A screen of `width` x `height` pixels (1280 x 720 unless told).
  explicit HeadlessGame(int width = 1280, int height = 720) {
    // Every in-process game draws the same numbers, so a scenario replays.
    RandomEvents::Seed(20261227);
    engine::SetDataDir(dir_.path());
    engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{true, width, height});
    game_ = std::make_unique<Game>(*engine_);
    driver_ = std::make_unique<engine::ScriptDriver>(*engine_, out_);
    game_->AttachDriver(*driver_);
  }
  ~HeadlessGame() {
    driver_.reset();
    game_.reset();
    engine_.reset();
    engine::SetDataDir({});
  }
  // Presets a stored preference, as the driver's `pref` does before start-up.
  void Pref(const std::string& key, const std::string& value) {
    engine::ScriptDriver::ApplyPref(engine::ScriptCommand{0, "pref", {key, value}, {}});
  }
  // Reads a driver script file: presets its `pref` lines, as td does before
  // start-up, and returns its other lines less those whose command is in
  // `dropped` (none when the file cannot be read).
  std::optional<std::string> LoadScript(const std::string& file, std::initializer_list<std::string_view> dropped) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::string script, line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string command, key, value;
      words >> command;
      if (command == "pref") {
        if (words >> key >> value) Pref(key, value);
      } else if (std::find(dropped.begin(), dropped.end(), command) == dropped.end()) {
        script += line + "\n";
      }
    }
    return script;
  }
  bool Start(StartRequest r = {}) { return game_->Start(r); }
  // Runs script lines (the driver's commands); returns its exit status.
  int Run(const std::string& script) {
    auto parsed = engine::ScriptDriver::Parse(script);
    if (std::holds_alternative<engine::ScriptError>(parsed)) return -1;
    return driver_->Run(std::get<std::vector<engine::ScriptCommand>>(parsed));
  }
  nlohmann::json Dump() const { return driver_->Dump(); }
  engine::Engine& engine() { return *engine_; }
  const std::filesystem::path& dataDir() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::ostringstream out_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<engine::ScriptDriver> driver_;
};

}  // namespace td::testing
