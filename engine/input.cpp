/*
 * Keeps the input one frame of the game reads: queued events become held states, which last until
 * release, and press, release and scroll values, which last one frame. BeginFrame drops the old
 * edges, then ApplyQueue replays the events in arrival order; the reverse order would wipe new
 * presses before the game saw them. The static readers look at the current engine's state, so an
 * engine must exist.
 */
#include "engine/input.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {
namespace {
InputState& S() { return Engine::Current()->input(); }
bool ValidButton(int b) { return b >= 0 && b < 3; }
}  // namespace

Vector2 Input::mousePosition() { return S().mouse; }
bool Input::mousePresent() { return S().mouseSeen; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && S().buttons[b]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().down[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().up[b]; }
float Input::mouseScrollDelta() { return S().scroll; }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
  auto& t = S().touches;
  return (i >= 0 && i < static_cast<int>(t.size())) ? t[i] : Touch{};
}
bool Input::GetKey(const std::string& k) { return S().held.count(k) > 0; }
bool Input::GetKeyDown(const std::string& k) { return S().pressed.count(k) > 0; }
bool Input::GetKeyUp(const std::string& k) { return S().released.count(k) > 0; }
bool Input::anyKeyDown() { return !S().pressed.empty() || S().down[0] || S().down[1] || S().down[2]; }
bool Input::touchSupported() { return S().simulateTouches; }

void InputState::BeginFrame() {
  for (int i = 0; i < 3; ++i) down[i] = up[i] = false;
  scroll = 0;
  pressed.clear();
  released.clear();
  // An ended touch stays readable for the frame it ended in and is dropped at the start of the
  // next.
  std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
}

void InputState::ApplyQueue() {
  for (const Event& e : queue) {
    switch (e.kind) {
      case Event::Down: PointerDown(e.pos, e.button); break;
      case Event::Move: PointerMove(e.pos); break;
      case Event::Up: PointerUp(e.pos, e.button); break;
      case Event::KeyDown: KeyDown(e.key); break;
      case Event::KeyUp: KeyUp(e.key); break;
      case Event::Scroll: Scroll(e.amount); break;
    }
  }
  queue.clear();
}

void InputState::PointerDown(Vector2 pos, int button) {
  mouse = pos;
  mouseSeen = true;
  if (ValidButton(button)) {
    buttons[button] = true;
    down[button] = true;
  }
  if (simulateTouches && button == 0) {
    touches.clear();
    touches.push_back(Touch{0, pos, {}, TouchPhase::Began, 1});
  }
}

void InputState::PointerMove(Vector2 pos) {
  Vector2 delta = pos - mouse;
  mouse = pos;
  mouseSeen = true;
  if (simulateTouches && !touches.empty()) {
    Touch& t = touches.front();
    // Adds up, since several moves can arrive in one frame: 3 and then 4 pixels to the right give
    // a delta of 7.
    t.deltaPosition = t.deltaPosition + delta;
    t.position = pos;
    if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
  }
}

void InputState::PointerUp(Vector2 pos, int button) {
  // Moving first puts the last stretch into the touch's delta before its phase becomes Ended.
  PointerMove(pos);
  if (ValidButton(button)) {
    buttons[button] = false;
    up[button] = true;
  }
  if (simulateTouches && !touches.empty()) touches.front().phase = TouchPhase::Ended;
}

void InputState::KeyDown(const std::string& key) {
  // Key repeats don't count as presses: the insert fails while the key is held.
  if (held.insert(key).second) pressed.insert(key);
}

void InputState::KeyUp(const std::string& key) {
  if (held.erase(key)) released.insert(key);
}

}  // namespace engine
