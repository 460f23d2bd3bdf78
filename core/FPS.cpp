/*
 * Update smooths the frame time and OnGUI draws it together with the latency. The latency goes
 * through the shared links(), backed by a local number until the application replaces the entries.
 * On a fake network OnGUI stores a new ping first and reads it back into lastPing, so the next
 * step of GetFakePing starts from the stored value.
 */
#include "core/FPS.h"

#include <cmath>
#include <cstdio>

#include "core/ConstantsTD.h"
#include "core/RandomEvents.h"
#include "engine/app.h"
#include "engine/gui/gui.h"
#include "engine/render/camera.h"
#include "engine/engine.h"
#include "engine/time.h"

namespace td {
namespace {

int32_t g_latency = 0;  // the latency while no backend client is linked

// A number with `decimals` places, halves rounded away from zero.
std::string Fixed(double v, int decimals) {
  // FormatLine divides by the frame time, which is 0 until Update has run, so an infinite rate can
  // arrive here.
  if (std::isinf(v)) return v > 0 ? "\u221e" : "-\u221e";
  if (std::isnan(v)) return "NaN";
  double k = std::pow(10.0, decimals);
  // Rounding is done on the magnitude, so 2.5 with no decimals gives 3, where printf alone would
  // commonly give 2. The sign returns only for a nonzero result: -0.04 with one decimal prints
  // 0.0.
  double r = std::floor(std::fabs(v) * k + 0.5) / k;
  if (v < 0 && r != 0) r = -r;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
  return buf;
}

}  // namespace

FPSLinks& FPS::links() {
  static FPSLinks l = [] {
    FPSLinks x;
    x.latency = [] { return g_latency; };
    x.setLatency = [](int32_t v) { g_latency = v; };
    return x;
  }();
  return l;
}

std::string FPS::FormatLine(float dt, int32_t latency) {
  float ms = dt * 1000.f;
  float fps = 1.f / dt;
  return Fixed(ms, 1) + " ms (" + Fixed(fps, 0) + " fps) Ping: " + Fixed(static_cast<double>(latency), 1) + " ms";
}

void FPS::OnEnable() {
  newRandomPingTime = 2;
  lastTimeFakePing = engine::Time::time();
  lastPing = initialPing = RandomEvents::Range(80, 140);
  engine::Camera* cam = engine::Camera::main();
  float aspect = cam ? cam->aspect() : engine::Application::aspect();
  // The factor is 9/16, so sf is 1 on a 16:9 view and 0.75 on a 4:3 one. OnGUI scales the top of
  // the label by it.
  sf = aspect * 9.f * 0.0625f;
}

void FPS::Update() {
  float frame = static_cast<float>(engine::Engine::Current()->clock().deltaTime);
  // Each frame closes a tenth of the gap: from 0.016 s, a frame of 0.036 s moves the average to
  // 0.018 s.
  deltaTime += (frame - deltaTime) * 0.1f;
}

int32_t FPS::GetFakePing() {
  float now = engine::Time::time();
  if (!(now - lastTimeFakePing > newRandomPingTime)) return lastPing;
  lastTimeFakePing = now;
  newRandomPingTime = static_cast<float>(RandomEvents::Range(1, 3));
  int32_t step = RandomEvents::Range(-2, 2);
  int32_t d = lastPing - initialPing;
  // Once 16 ms or more from the initial ping, the step's sign is forced back towards it: with an
  // initial 100 and a last 116, a step of -2 gives 114.
  if (d >= 16) return lastPing - std::abs(step);
  if (d <= -16) return lastPing + std::abs(step);
  return lastPing - step;
}

void FPS::OnGUI() {
  const int W = engine::Application::screenWidth(), H = engine::Application::screenHeight();
  engine::gui::GUIStyle style;
  style.alignment = engine::TextAnchor::UpperRight;
  style.fontSize = H / 28;
  const Color& white = ConstantsTD::WhiteColor;
  style.textColor = {white.r, white.g, white.b, white.a};
  FPSLinks& l = links();
  engine::Rect rect{l.cameraDeslX() * W, sf * H / 8.5f, l.cameraRectWidth() * W, static_cast<float>((H * 2) / 100)};
  if (l.isFakeNetwork()) {
    l.setLatency(GetFakePing());
    lastPing = l.latency();
  }
  engine::gui::Label(rect, FormatLine(deltaTime, l.latency()), style);
}

}  // namespace td
