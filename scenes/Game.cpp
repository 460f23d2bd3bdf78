#include "scenes/Game.h"

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "core/Loading.h"
#include "core/PrefsManager.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/render/window.h"
#include "engine/ui/rect_transform.h"
#include "scenes/Scenes.h"

namespace td {

Game::Game(engine::Engine& engine) : engine_(engine) {
  engine::WindowConfig cfg;
  cfg.windowed = !engine.config().headless;
  cfg.width = engine.config().width;
  cfg.height = engine.config().height;
  window_ = std::make_unique<engine::Window>(engine, cfg);
  scenes::RegisterScenes(engine.scenes());
}

Game::~Game() {
  engine_.DestroyAll();
  window_.reset();
}

bool Game::Start(const StartRequest& request) {
  if (request.scene == 0) {
    engine_.scenes().LoadScene(0);
  } else {
    scenes::EnsureServices();
    engine_.scenes().LoadScene(request.scene);
  }
  engine_.Frame(0);
  return true;
}

int Game::RunWindowed() {
  uint64_t last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  while (!engine::Application::quitRequested()) {
    uint64_t now = SDL_GetPerformanceCounter();
    engine_.Frame(static_cast<double>(now - last) / freq);
    last = now;
  }
  return 0;
}

void Game::AttachDriver(engine::ScriptDriver& driver) {
  driver.AddDumpSection("prefs", [] {
    PrefsManager* p = PrefsManager::InstanceIfAny();
    return p ? p->Dump() : nlohmann::json(nullptr);
  });
  driver.AddDumpSection("loading", [] {
    Loading* l = Loading::InstanceIfAny();
    return l ? l->Dump() : nlohmann::json(nullptr);
  });
  driver.SetFindClickTarget([](const std::string& name) -> std::optional<engine::Rect> {
    return engine::ui::ScreenRectOf(engine::FindObject(name));
  });
  driver.SetScreenshot([](const std::string& path) { return engine::SaveScreenshot(path); });
}

}  // namespace td
