#pragma once
// A headless engine with an empty scene and a Window joined to its frame
// (animation, canvas events, the GUI pass), for tests of game components
// that draw, animate or play sounds.
#include <memory>

#include "engine/app.h"
#include "engine/engine.h"
#include "engine/render/window.h"

namespace td::testing {

class PresentationScene {
 public:
  explicit PresentationScene(int w = 1280, int h = 720) {
    engine::Application::ResetForTests();
    engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{true, w, h});
    engine_->scenes().Register(0, "Test", [](engine::Scene&) {});
    engine_->scenes().LoadScene(0);
    window_ = std::make_unique<engine::Window>(*engine_, engine::WindowConfig{.windowed = false, .width = w, .height = h});
    engine_->Frame(1.0 / 60);
  }
  ~PresentationScene() {
    engine_->DestroyAll();
    window_.reset();
    engine_.reset();
  }
  engine::Engine& engine() { return *engine_; }

 private:
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::Window> window_;
};

}  // namespace td::testing
