#pragma once
// The frame-time overlay: one line at the top right of the game view with the
// smoothed frame time, the frame rate and the network latency. In a bot match
// it makes up a plausible ping and writes it into the backend client's latency.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/behaviour.h"

namespace td {

// Where the overlay reads the view layout, the chosen room's network and the
// backend client's latency; the application wires these to AppManager,
// RoomManager and SparkManager.
struct FPSLinks {
  std::function<float()> cameraDeslX = [] { return 0.f; };
  std::function<float()> cameraRectWidth = [] { return 1.f; };
  std::function<bool()> isFakeNetwork = [] { return false; };
  std::function<int32_t()> latency;
  std::function<void(int32_t)> setLatency;
};

class FPS : public engine::Behaviour {
 public:
  float deltaTime = 0;
  float sf = 0;
  float lastTimeFakePing = 0;
  int32_t lastPing = 0;
  int32_t initialPing = 0;
  float newRandomPingTime = 0;

  void OnEnable() override;
  void Update() override;
  void OnGUI() override;
  int32_t GetFakePing();

  // "16.7 ms (60 fps) Ping: 95.0 ms" for a frame time in seconds and a latency in ms.
  static std::string FormatLine(float deltaTime, int32_t latency);
  static FPSLinks& links();
};

}  // namespace td
