#pragma once
// Window: owns the SDL window and renderer (or the offscreen target) and joins
// drawing, the canvas, the immediate-mode GUI, animation and audio to the
// engine's frame through its FrameHooks.
//
//   engine::Engine eng({.headless = false});
//   engine::Window win(eng, {.windowed = true});  // 1280x720, resizable
//   while (!Application::quitRequested()) eng.Frame(dt);
//
// Windowed: each frame polls SDL events into the engine's input (pointer,
// keys, text, resize, focus, quit), draws world cameras, then canvases, then
// the GUI (ImGui), and presents.
// Headless: no window and no drawing each frame; OnGUI still runs (recording
// only). SaveScreenshot renders the current frame into an offscreen software
// target, made on first use, and writes a PNG.
#include <optional>
#include <string>

#include "engine/math.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Engine;

struct WindowConfig {
  bool windowed = false;
  int width = 1280;
  int height = 720;
  std::string title = "td";
  bool vsync = true;
  bool audio = true;  // opens audio (the dummy device when headless)
};

class Window {
 public:
  Window(Engine& engine, WindowConfig config);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  static Window* Current();

  bool windowed() const { return config_.windowed; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The renderer; in headless mode made on first call (offscreen target).
  SDL_Renderer* renderer();
  bool hasRenderer() const { return renderer_ != nullptr; }
  // Headless: draw every frame into the offscreen target too (benchmarks).
  void SetDrawEveryFrame(bool v) { drawEveryFrame_ = v; }
  Color clearColor{0, 0, 0, 1};

  // Draws world cameras and canvases into the renderer (no present).
  void RenderWorldAndCanvas();
  // Renders the current frame and writes it to `pngPath`.
  bool SaveScreenshot(const std::string& pngPath);
  // Headless: resizes the virtual screen (and the offscreen target).
  void Resize(int w, int h);

 private:
  void PollEvents();
  void Draw();
  void Gui();
  void Animate(float dt);
  void EnsureOffscreen();

  Engine& engine_;
  WindowConfig config_;
  int width_, height_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* target_ = nullptr;  // headless offscreen pixels
  bool drawEveryFrame_ = false;
  bool ownsVideo_ = false;
};

// Saves a screenshot through the current Window (false when there is none).
bool SaveScreenshot(const std::string& pngPath);

// The name under which a key reaches the game's input ("left shift",
// "escape", "a"), for a key name SDL knows in any case; nullopt for a name it
// does not know.
std::optional<std::string> GameKeyName(const std::string& name);

// Draws every enabled camera's view and then the canvases (used by Window).
void DrawWorld(SDL_Renderer* r, int screenW, int screenH);
void DrawCanvases(SDL_Renderer* r, int screenW, int screenH);

}  // namespace engine
