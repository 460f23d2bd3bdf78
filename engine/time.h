#pragma once
// The engine's clocks. Scaled time advances by the frame's real delta (capped
// at 1/3 s) times the time scale; real time is not scaled. During a fixed step
// `time()` and `deltaTime()` report the fixed clock and the fixed step.
#include <cstdint>

namespace engine {

struct Clock {
  double time = 0;           // scaled time at this frame
  double deltaTime = 0;      // scaled delta of this frame
  double realTime = 0;       // real seconds since start-up
  double realDelta = 0;      // real delta of this frame
  double fixedTime = 0;      // scaled time of the last fixed step
  double timeScale = 1;
  int64_t frameCount = 0;
  int64_t fixedStepCount = 0;
  bool inFixedStep = false;
  static constexpr double kFixedDelta = 0.02;
  static constexpr double kMaxDelta = 1.0 / 3.0;  // real seconds per frame at most
};

class Time {
 public:
  static float time();
  static double timeAsDouble();
  static float deltaTime();
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float realtimeSinceStartup() { return unscaledTime(); }
  static float fixedTime();
  static float fixedDeltaTime() { return static_cast<float>(Clock::kFixedDelta); }
  static float timeScale();
  static void SetTimeScale(float scale);
  static int64_t frameCount();
  static bool inFixedTimeStep();
};

}  // namespace engine
