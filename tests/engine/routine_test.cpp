// Routine timing and stop rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

using namespace engine;

namespace {

struct Recorder : Behaviour {
  std::vector<std::string>* log = nullptr;
  Routine WaitScaled(float s, std::string tag) {
    co_await WaitForSeconds(s);
    log->push_back(tag + "@" + std::to_string(Time::frameCount()));
  }
  Routine WaitReal(float s, std::string tag) {
    co_await WaitForSecondsRealtime(s);
    log->push_back(tag + "@" + std::to_string(Time::frameCount()));
  }
  Routine Forever(int* ticks) {
    while (true) {
      ++*ticks;
      co_await NextFrame();
    }
  }
  // Counts n frames, then ends.
  Routine Count(int* ticks, int n) {
    for (int i = 0; i < n; ++i) {
      ++*ticks;
      co_await NextFrame();
    }
  }
  Routine Outer() {
    log->push_back("outer-begin");
    co_await Inner();
    log->push_back("outer-end@" + std::to_string(Time::frameCount()));
  }
  Routine Inner() {
    co_await NextFrame();
    log->push_back("inner@" + std::to_string(Time::frameCount()));
  }
  // Level n waits a frame, runs level n - 1 to its end, logs, waits again;
  // each level counts its coroutine's release in `released`.
  Routine Deep(int level, int* released) {
    struct Guard {
      int* n;
      ~Guard() { ++*n; }
    } guard{released};
    co_await NextFrame();
    if (level > 0) co_await Deep(level - 1, released);
    log->push_back("deep" + std::to_string(level));
    co_await NextFrame();
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes().Register(0, "Test", [](Scene&) {});
    engine.scenes().LoadScene(0);
    engine.Frame(0);
    go = CreateObject("R");
    rec = go->AddComponent<Recorder>();
    rec->log = &log;
  }
  Engine engine;
  GameObject* go = nullptr;
  Recorder* rec = nullptr;
  std::vector<std::string> log;
};

TEST_F(RoutineTest, ScaledAndRealWaitsUnderTimeScales) {
  struct Case {
    float scale;
    bool scaledDone, realDone;
  } cases[] = {{1, true, true}, {0, false, true}, {12, true, true}};
  for (const Case& c : cases) {
    log.clear();
    Time::SetTimeScale(c.scale);
    rec->StartRoutine(rec->WaitScaled(1.f, "scaled"));
    rec->StartRoutine(rec->WaitReal(1.f, "real"));
    engine.RunFor(1.02);
    bool scaled = false, real = false;
    for (auto& l : log) {
      scaled |= l.rfind("scaled", 0) == 0;
      real |= l.rfind("real", 0) == 0;
    }
    EXPECT_EQ(scaled, c.scaledDone) << "scale " << c.scale;
    EXPECT_EQ(real, c.realDone) << "scale " << c.scale;
    rec->StopAllRoutines();
  }
}

TEST_F(RoutineTest, ScaleTwelveEndsAWaitTwelveTimesSooner) {
  Time::SetTimeScale(12);
  int64_t start = Time::frameCount();
  rec->StartRoutine(rec->WaitScaled(2.f, "s"));
  engine.RunFrames(20);  // 2 s of scaled time take 10 frames of 1/60 s
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "s@" + std::to_string(start + 10));
}

TEST_F(RoutineTest, ZeroOrNegativeWaitResumesNextFrame) {
  int64_t start = Time::frameCount();
  rec->StartRoutine(rec->WaitScaled(0.f, "zero"));
  rec->StartRoutine(rec->WaitScaled(-1.f, "neg"));
  EXPECT_TRUE(log.empty());
  engine.Frame(1.0 / 60);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "zero@" + std::to_string(start + 1));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst) {
  rec->StartRoutine(rec->Outer());
  EXPECT_EQ(log, std::vector<std::string>{"outer-begin"});
  int64_t f = Time::frameCount();
  engine.Frame(1.0 / 60);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], "inner@" + std::to_string(f + 1));
  EXPECT_EQ(log[2], "outer-end@" + std::to_string(f + 1));
}

TEST_F(RoutineTest, DeepNestingUnwindsInOrderAndAStopReleasesEveryLevel) {
  int released = 0;
  rec->StartRoutine(rec->Deep(5, &released));
  engine.RunFrames(20);
  EXPECT_EQ(log, (std::vector<std::string>{"deep0", "deep1", "deep2", "deep3", "deep4", "deep5"}));
  EXPECT_EQ(released, 6);
  EXPECT_EQ(engine.routineCount(), 0u);

  // One level deeper each frame: after four frames five levels wait, and a
  // stop releases them all at once.
  log.clear();
  released = 0;
  RoutineHandle h = rec->StartRoutine(rec->Deep(5, &released));
  engine.RunFrames(4);
  EXPECT_EQ(released, 0);
  rec->StopRoutine(h);
  EXPECT_EQ(released, 5);
  engine.RunFrames(3);
  EXPECT_TRUE(log.empty());
}

TEST_F(RoutineTest, StopRules) {
  int a = 0, b = 0, c = 0;
  RoutineHandle ha = rec->StartRoutine(rec->Forever(&a), "A");
  rec->StartRoutine(rec->Forever(&b), "B");
  rec->StartRoutine(rec->Forever(&c), "B");
  engine.RunFrames(2);
  EXPECT_EQ(a, 3);
  rec->StopRoutine(ha);
  rec->StopRoutine(std::string("B"));
  engine.RunFrames(2);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 3);
  EXPECT_FALSE(rec->IsRoutineRunning(ha));

  // A name outlives the text it was started with; long names too.
  int e = 0;
  {
    std::string built = "Built" + std::string(30, 'x');
    rec->StartRoutine(rec->Forever(&e), built);
  }
  rec->StartRoutine(rec->Forever(&e), "Built");
  engine.RunFrames(1);
  EXPECT_EQ(e, 4);
  rec->StopRoutine("Built" + std::string(30, 'x'));
  engine.RunFrames(2);
  EXPECT_EQ(e, 6);  // only "Built" still counts
  rec->StopRoutine("Built");

  // Disabling the behaviour keeps its routines; deactivating the object stops them.
  int d = 0;
  rec->StartRoutine(rec->Forever(&d));
  rec->SetEnabled(false);
  engine.RunFrames(2);
  EXPECT_EQ(d, 3);
  go->SetActive(false);
  engine.RunFrames(2);
  EXPECT_EQ(d, 3);
  go->SetActive(true);
  EXPECT_FALSE(rec->StartRoutine(rec->Forever(&d)) == RoutineHandle{});
  Destroy(go);
  engine.RunFrames(2);
  EXPECT_EQ(engine.routineCount(), 0u);
}

// A behaviour's routines are listed in start order while some end in the
// middle or at the end of the list, and new ones join it: stops by name and
// of all still reach exactly the ones left.
TEST_F(RoutineTest, RoutinesEndingAnywhereInTheListLeaveTheRestStoppable) {
  int first = 0, middle = 0, last = 0, later = 0, latest = 0;
  rec->StartRoutine(rec->Forever(&first), "first");
  rec->StartRoutine(rec->Count(&middle, 1), "middle");
  rec->StartRoutine(rec->Count(&last, 3), "last");
  engine.RunFrames(5);  // the middle one, then the last one ended
  EXPECT_EQ(middle, 1);
  EXPECT_EQ(last, 3);
  rec->StartRoutine(rec->Forever(&later), "later");
  rec->StartRoutine(rec->Forever(&latest), "latest");
  engine.RunFrames(1);
  rec->StopRoutine(std::string("first"));
  engine.RunFrames(2);
  rec->StopRoutine(std::string("latest"));  // now the last of the list
  engine.RunFrames(2);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(latest, 4);
  EXPECT_EQ(later, 6);
  rec->StopAllRoutines();
  engine.RunFrames(2);
  EXPECT_EQ(later, 6);
  EXPECT_EQ(engine.routineCount(), 0u);
}

}  // namespace
