/*
 * Reads the current engine's clock for game code, switching time and delta to the fixed clock
 * during a fixed step and narrowing most values to float.
 */
#include "engine/time.h"

#include "engine/engine.h"

namespace engine {
namespace {
Clock& C() { return Engine::Current()->clock(); }
}  // namespace

float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() { return C().inFixedStep ? C().fixedTime : C().time; }
float Time::deltaTime() { return static_cast<float>(C().inFixedStep ? Clock::kFixedDelta : C().deltaTime); }
float Time::unscaledTime() { return static_cast<float>(C().realTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(C().realDelta); }
float Time::fixedTime() { return static_cast<float>(C().fixedTime); }
float Time::timeScale() { return static_cast<float>(C().timeScale); }
// Negative scales become 0, so scaled time can stop but not run backwards: -0.5 is stored as 0, 2
// as 2.
void Time::SetTimeScale(float scale) { C().timeScale = scale < 0 ? 0 : scale; }
int64_t Time::frameCount() { return C().frameCount; }
bool Time::inFixedTimeStep() { return C().inFixedStep; }

}  // namespace engine
