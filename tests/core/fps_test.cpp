// The frame-time overlay: smoothing, its line of text, and the made-up ping.
#include <gtest/gtest.h>

#include "core/FPS.h"
#include "engine/gui/gui.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "tests/support/presentation_scene.h"

using namespace engine;

namespace td {
namespace {

// Runs the frame-time overlay in a 1280 by 720 scene and checks its smoothed time, its drawn line
// and the simulated ping. The overlay reaches the network state through the global FPS::links,
// which SetUp points at this fixture's fields, so a test can set the latency and count the writes.
// Those functions capture the fixture, so TearDown must replace them before it is destroyed.
class FPSTest : public ::testing::Test {
 protected:
  testing::PresentationScene scene{1280, 720};
  int32_t latency = 0;
  int writes = 0;
  bool fake = false;
  void SetUp() override {
    Time::SetTimeScale(1);
    auto& l = FPS::links();
    l.isFakeNetwork = [this] { return fake; };
    l.latency = [this] { return latency; };
    l.setLatency = [this](int32_t v) {
      latency = v;
      ++writes;
    };
  }
  void TearDown() override {
    FPS::links() = FPSLinks{};
    // Fresh links get a plain getter and a setter that does nothing, so an overlay in a later test
    // has something to call.
    FPS::links().latency = [] { return 0; };
    FPS::links().setLatency = [](int32_t) {};
    Time::SetTimeScale(1);
  }
};

TEST(FPSFormat, LineReadsAsTheOverlayShowsIt) {
  EXPECT_EQ(FPS::FormatLine(1.f / 60, 95), "16.7 ms (60 fps) Ping: 95.0 ms");
  EXPECT_EQ(FPS::FormatLine(0.05f, 0), "50.0 ms (20 fps) Ping: 0.0 ms");
  EXPECT_EQ(FPS::FormatLine(0.0125f, 120), "12.5 ms (80 fps) Ping: 120.0 ms");
}

TEST_F(FPSTest, SmoothsTheFrameTimeAndDrawsItsLineTopRight) {
  auto* fps = CreateObject("AppManager")->AddComponent<FPS>();
  latency = 95;
  // The gap to the true frame time shrinks to nine tenths per frame; after 200 frames almost
  // nothing is left of it.
  scene.engine().RunFrames(200, 60);
  EXPECT_NEAR(fps->deltaTime, 1.f / 60, 1e-5);
  const gui::Element* line = gui::FindElement(" fps) Ping: ");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text, "16.7 ms (60 fps) Ping: 95.0 ms");
  // Integer division: 720 / 28 gives 25.
  EXPECT_EQ(line->style.fontSize, 720 / 28);
  EXPECT_EQ(line->style.alignment, TextAnchor::UpperRight);
  EXPECT_FLOAT_EQ(line->rect.width, 1280);
  EXPECT_FLOAT_EQ(line->rect.height, 14);
  // The bracket is 1 at this aspect ratio, so y is 720 / 8.5, about 84.7.
  EXPECT_NEAR(line->rect.y, (16.f / 9 * 9 / 16) * 720 / 8.5f, 1e-3);
  // One slow frame moves the shown time by a tenth of the difference.
  float before = fps->deltaTime;
  scene.engine().Frame(0.1);
  // From about 0.0167 s, a frame of 0.1 s moves the value to about 0.025 s.
  EXPECT_NEAR(fps->deltaTime, before + (0.1f - before) * 0.1f, 1e-6);
  EXPECT_EQ(writes, 0);  // outside bot matches the latency is only read
}

TEST_F(FPSTest, MadeUpPingWalksSlowlyNearItsStart) {
  fake = true;
  auto* fps = CreateObject("AppManager")->AddComponent<FPS>();
  int32_t start = fps->initialPing;
  EXPECT_GE(start, 80);
  EXPECT_LE(start, 139);
  int32_t last = start;
  float lastChange = Time::time();
  // Two minutes at 60 frames a second. A change may be at most 2 ms and comes at least a second
  // after the last, and the value must stay within 16 below and 17 above its start.
  for (int i = 0; i < 60 * 120; ++i) {
    scene.engine().Frame(1.0 / 60);
    if (latency != last) {
      EXPECT_LE(std::abs(latency - last), 2);
      EXPECT_GE(Time::time() - lastChange, 1.f - 1e-3f);
      last = latency;
      lastChange = Time::time();
    }
    ASSERT_GE(latency - start, -16);
    ASSERT_LE(latency - start, 17);
  }
  EXPECT_GT(writes, 0);
  // Frozen time freezes the walk.
  Time::SetTimeScale(0);
  int32_t frozen = latency;
  // Ten real seconds, long enough for several changes if the walk did not use scaled time.
  scene.engine().RunFrames(600, 60);
  EXPECT_EQ(latency, frozen);
}

}  // namespace
}  // namespace td
