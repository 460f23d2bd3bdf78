/*
 * Connects SDL to the engine's frame: the constructor installs callbacks in the engine's hooks
 * that poll input, advance animation, draw and run the GUI. With a window, the renderer is made at
 * once and the GUI callback presents the frame; headless, renderer() makes a software one over a
 * memory surface when first asked. Sprite textures belong to the renderer, so a teardown drops
 * them first, destroys the renderer and then raises the generation number. The hooks and the
 * destructor use both objects, so the engine must outlive the window.
 */
#include "engine/render/window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/gui/gui.h"
#include "engine/log.h"
#include "engine/render/animator.h"
#include "engine/render/particles.h"
#include "engine/render/render_internal.h"
#include "engine/sanitizer.h"
#include "engine/ui/event_system.h"

#ifdef TD_ASAN
#include <dlfcn.h>
#include <link.h>
#endif

namespace engine {
namespace {
Window* g_window = nullptr;

std::string KeyName(SDL_Keycode k) {
  std::string n = SDL_GetKeyName(k);
  // tolower needs an unsigned value; a negative char from a non-ASCII key name would be undefined
  // behaviour.
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

InputState::Event Ev(InputState::Event::Kind kind, Vector2 pos = {}, int button = 0) {
  InputState::Event e{};
  e.kind = kind;
  e.pos = pos;
  e.button = button;
  return e;
}

// SDL numbers buttons left 1, middle 2, right 3; the game left 0, right 1, middle 2.
int ButtonIndex(Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : 2; }

// The libraries SDL loads for a window and its renderer (Mesa's EGL and its
// DRI driver, for one) keep caches for the life of the process in their own
// globals, and SDL unloads them again when video quits. The leak checker that
// runs at exit then finds those blocks held by nothing and reports them as
// leaks of an unknown module. Under AddressSanitizer, the libraries loaded
// while the window was made are marked to stay loaded, so that what they keep
// is still held when the checker looks. Elsewhere this does nothing.
class KeepVideoLibrariesLoaded {
 public:
#ifdef TD_ASAN
  // Must be made before SDL opens video, because what is already loaded at this point is not
  // marked.
  KeepVideoLibrariesLoaded() : before_(Loaded()) {}
  void Now() const {
    for (const std::string& path : Loaded()) {
      bool known = false;
      for (const std::string& b : before_) known = known || b == path;
      // RTLD_NOLOAD loads nothing new, and RTLD_NODELETE marks a library already in memory to stay
      // there. The returned handle is not kept, as only the mark matters.
      if (!known) dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
  }

 private:
  static std::vector<std::string> Loaded() {
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
          if (info->dlpi_name && info->dlpi_name[0]) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
          return 0;
        },
        &paths);
    return paths;
  }
  std::vector<std::string> before_;
#else
  void Now() const {}
#endif
};
}  // namespace

Window* Window::Current() { return g_window; }
bool SaveScreenshot(const std::string& path) { return g_window && g_window->SaveScreenshot(path); }

// Goes from name to key code and back through KeyName, so the result is spelled just as PollEvents
// queues it: "ESCAPE" gives "escape".
std::optional<std::string> GameKeyName(const std::string& name) {
  SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
  if (k == SDLK_UNKNOWN) return std::nullopt;
  return KeyName(k);
}

// width_ and height_ read config_ once it is filled, so config_ must stay declared before them. If
// video or the window fails, the object lives on without a renderer and its world and canvas
// drawing does nothing.
Window::Window(Engine& engine, WindowConfig config)
    : engine_(engine), config_(std::move(config)), width_(config_.width), height_(config_.height) {
  if (g_window) LogWarning("A second window replaces the first");
  g_window = this;
  Application::SetScreenSize(width_, height_);
  if (config_.windowed) {
    const KeepVideoLibrariesLoaded keep;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      LogError(std::string("No video: ") + SDL_GetError());
    } else {
      ownsVideo_ = true;
      window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
      if (!window_) LogError(std::string("No window: ") + SDL_GetError());
    }
    if (window_) {
      Uint32 flags = SDL_RENDERER_ACCELERATED | (config_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
      renderer_ = SDL_CreateRenderer(window_, -1, flags);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      if (renderer_) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        int w = 0, h = 0;
        // On a high-density display the output can have more pixels than the window size asked
        // for, so the real size replaces the configured one.
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        if (w > 0 && h > 0) Resize(w, h);
        gui::EnableDrawing(window_, renderer_);
      }
      SDL_StartTextInput();
    }
    keep.Now();
  }
  if (config_.audio) audio::Init(!config_.windowed);

  auto& h = engine_.hooks();
  if (config_.windowed) h.pollEvents = [this] { PollEvents(); };
  h.animate = [this](float dt) { Animate(dt); };
  h.draw = [this] { Draw(); };
  h.gui = [this] { Gui(); };
}

Window::~Window() {
  // The hooks point into this object, so they are cleared before anything they use is torn down.
  auto& h = engine_.hooks();
  h.pollEvents = nullptr;
  h.animate = nullptr;
  h.draw = nullptr;
  h.gui = nullptr;
  gui::DisableDrawing();
  // Sprites outlive the window in their cache; dropping their textures while the renderer still
  // exists leaves no pointers to textures it has destroyed.
  ReleaseSpriteTextures();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  detail::BumpRendererGeneration();
  // The software renderer draws into this surface, so the surface is freed after it.
  if (target_) SDL_FreeSurface(target_);
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (g_window == this) g_window = nullptr;
}

void Window::EnsureOffscreen() {
  if (renderer_) return;
  // A software renderer drawing into plain memory: no display, no window.
  target_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!target_) {
    LogError(std::string("No offscreen target: ") + SDL_GetError());
    return;
  }
  renderer_ = SDL_CreateSoftwareRenderer(target_);
  if (!renderer_) LogError(std::string("No offscreen renderer: ") + SDL_GetError());
  else SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// With a window configured this stays null after a failed start, so callers must check; there is
// no switch to offscreen drawing.
SDL_Renderer* Window::renderer() {
  if (!renderer_ && !config_.windowed) EnsureOffscreen();
  return renderer_;
}

// Sizes of zero or less are ignored. With a window just the recorded sizes change, since SDL's
// renderer follows the window itself.
void Window::Resize(int w, int h) {
  if (w <= 0 || h <= 0) return;
  width_ = w;
  height_ = h;
  Application::SetScreenSize(w, h);
  if (!config_.windowed && renderer_) {
    // The offscreen target is remade at the new size on next use.
    ReleaseSpriteTextures();
    SDL_DestroyRenderer(renderer_);
    detail::BumpRendererGeneration();
    renderer_ = nullptr;
    SDL_FreeSurface(target_);
    target_ = nullptr;
  }
}

void Window::PollEvents() {
  SDL_Event e;
  auto& in = engine_.input();
  auto flipY = [this](int y) { return static_cast<float>(height_ - y); };
  while (SDL_PollEvent(&e)) {
    // The GUI sees each event first. When this returns true, key presses and text stop here, while
    // mouse events and key releases still reach the game.
    bool guiKeys = gui::ProcessSdlEvent(&e);
    switch (e.type) {
      case SDL_QUIT: Application::Quit(); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && renderer_) {
          int w = 0, h = 0;
          SDL_GetRendererOutputSize(renderer_, &w, &h);
          Resize(w, h);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          engine_.SendApplicationFocus(true);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          engine_.SendApplicationFocus(false);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        in.Queue(Ev(InputState::Event::Down, {static_cast<float>(e.button.x), flipY(e.button.y)}, ButtonIndex(e.button.button)));
        break;
      case SDL_MOUSEBUTTONUP:
        in.Queue(Ev(InputState::Event::Up, {static_cast<float>(e.button.x), flipY(e.button.y)}, ButtonIndex(e.button.button)));
        break;
      case SDL_MOUSEMOTION:
        in.Queue(Ev(InputState::Event::Move, {static_cast<float>(e.motion.x), flipY(e.motion.y)}));
        break;
      case SDL_MOUSEWHEEL: {
        InputState::Event ev = Ev(InputState::Event::Scroll);
        ev.amount = static_cast<float>(e.wheel.y);
        in.Queue(ev);
        break;
      }
      case SDL_KEYDOWN:
        if (!e.key.repeat && !guiKeys) {
          InputState::Event ev = Ev(InputState::Event::KeyDown);
          ev.key = KeyName(e.key.keysym.sym);
          in.Queue(ev);
        }
        break;
      // Releases are queued whatever the GUI answers, so a key pressed before the GUI took the
      // keyboard does not stay held.
      case SDL_KEYUP: {
        InputState::Event ev = Ev(InputState::Event::KeyUp);
        ev.key = KeyName(e.key.keysym.sym);
        in.Queue(ev);
        break;
      }
      case SDL_TEXTINPUT:
        if (!guiKeys) ui::QueueTextInput(e.text.text);
        break;
      default: break;
    }
  }
}

void Window::Animate(float dt) {
  ui::ProcessEvents();
  float real = static_cast<float>(engine_.clock().realDelta);
  // The size is read again on each pass, so an Advance that changes the list does not send the
  // index past its end.
  for (size_t i = 0; i < Animator::All().size(); ++i) {
    Animator* a = Animator::All()[i];
    if (a->isActiveAndEnabled()) a->Advance(dt, real);
  }
  for (size_t i = 0; i < ParticleSystem::All().size(); ++i) {
    ParticleSystem* p = ParticleSystem::All()[i];
    p->Advance(p->useUnscaledTime ? real : dt);
  }
  for (size_t i = 0; i < TrailRenderer::All().size(); ++i) TrailRenderer::All()[i]->Advance(dt);
  audio::Update(real);
}

void Window::RenderWorldAndCanvas() {
  SDL_Renderer* r = renderer();
  if (!r) return;
  SDL_RenderSetViewport(r, nullptr);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawColor(r, detail::ToByte(clearColor.r), detail::ToByte(clearColor.g), detail::ToByte(clearColor.b), 255);
  SDL_RenderClear(r);
  DrawWorld(r, width_, height_);
  DrawCanvases(r, width_, height_);
}

void Window::Draw() {
  if (config_.windowed || drawEveryFrame_) RenderWorldAndCanvas();
}

void Window::Gui() {
  gui::BeginFrame();
  engine_.CallOnGUI();
  gui::EndFrame();
  // Presented here and not in Draw, because the GUI goes on top of the world and the canvases.
  if (config_.windowed && renderer_) SDL_RenderPresent(renderer_);
}

bool Window::SaveScreenshot(const std::string& path) {
  SDL_Renderer* r = renderer();
  if (!r) return false;
  // The frame is drawn again: headless it may not have been drawn at all, and SDL does not promise
  // to keep the back buffer after a present.
  RenderWorldAndCanvas();
  gui::RedrawLastFrame(r);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) return false;
  // Both calls return 0 on success, and the file is written only if the pixels were read.
  bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (ok) ok = IMG_SavePNG(shot, path.c_str()) == 0;
  if (!ok) LogError("Screenshot " + path + " failed: " + SDL_GetError());
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace engine
