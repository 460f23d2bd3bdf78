#pragma once
// A headless engine with one empty scene loaded and a Window joined to its
// frame, for the drawing, canvas and audio tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app.h"
#include "engine/engine.h"
#include "engine/render/window.h"
#include "engine/ui/event_system.h"

namespace engine::testing {

class PresentationTest : public ::testing::Test {
 protected:
  explicit PresentationTest(int w = 320, int h = 180) : w_(w), h_(h) {}
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Application::ResetForTests();
    eng = std::make_unique<Engine>(EngineConfig{true, w_, h_});
    eng->scenes().Register(0, "Test", [](Scene&) {});
    eng->scenes().LoadScene(0);
    win = std::make_unique<Window>(*eng, WindowConfig{.windowed = false, .width = w_, .height = h_});
    eng->Frame(1.0 / 60);
    ui::ResetEventSystem();
  }
  void TearDown() override {
    eng->DestroyAll();
    win.reset();
    eng.reset();
  }
  // A press and a release at a screen point (bottom-left origin), a frame each.
  void Tap(Vector2 p) {
    Press(p);
    Release(p);
  }
  // One pointer event, then one frame.
  void Send(InputState::Event::Kind kind, Vector2 p, std::string key = {}) {
    InputState::Event e{};
    e.kind = kind;
    e.pos = p;
    e.key = std::move(key);
    eng->input().Queue(e);
    eng->Frame(1.0 / 60);
  }
  void Press(Vector2 p) { Send(InputState::Event::Down, p); }
  void Release(Vector2 p) { Send(InputState::Event::Up, p); }
  void Move(Vector2 p) { Send(InputState::Event::Move, p); }
  void Key(const std::string& k) { Send(InputState::Event::KeyDown, {}, k); }
  std::unique_ptr<Engine> eng;
  std::unique_ptr<Window> win;
  int w_, h_;
};

}  // namespace engine::testing
