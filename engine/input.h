#pragma once
// Input for one frame: the mouse (or first touch), touches and keys.
// Screen positions are pixels with the origin at the bottom-left corner.
// The state comes from SDL events or from the headless driver.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{};
  Vector2 deltaPosition{};
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

// Keys are named as SDL names them, lower-case ("a", "1", "space", "escape",
// "return", "left shift", "f1" ...).
class Input {
 public:
  // --- read by the game ---
  static Vector2 mousePosition();
  // True once a pointer event (a press or a move) has come: until then there
  // is no pointer, and nothing lies under it.
  static bool mousePresent();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static float mouseScrollDelta();
  static int touchCount();
  static Touch GetTouch(int index);
  static bool GetKey(const std::string& key);
  static bool GetKeyDown(const std::string& key);
  static bool GetKeyUp(const std::string& key);
  static bool anyKeyDown();
  static bool touchSupported();
};

// The writable side, owned by the engine.
struct InputState {
  Vector2 mouse{};
  bool mouseSeen = false;  // Input::mousePresent()
  bool buttons[3] = {false, false, false};
  bool down[3] = {false, false, false};
  bool up[3] = {false, false, false};
  float scroll = 0;
  std::vector<Touch> touches;
  std::set<std::string> held, pressed, released;
  bool simulateTouches = false;  // handheld mode: pointer events become touches

  // Events wait here until the frame's input step applies them, so that a
  // press given between frames is seen by exactly the next frame.
  struct Event {
    enum Kind { Down, Move, Up, KeyDown, KeyUp, Scroll } kind;
    Vector2 pos{};
    int button = 0;
    std::string key = {};
    float amount = 0;
  };
  std::vector<Event> queue;
  void Queue(Event e) { queue.push_back(std::move(e)); }

  // The frame's input step: clears last frame's edges, then applies the queue.
  void BeginFrame();
  void ApplyQueue();
  void PointerDown(Vector2 pos, int button = 0);
  void PointerMove(Vector2 pos);
  void PointerUp(Vector2 pos, int button = 0);
  void KeyDown(const std::string& key);
  void KeyUp(const std::string& key);
  void Scroll(float amount) { scroll += amount; }
};

}  // namespace engine
