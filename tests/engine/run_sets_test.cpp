// The frame's passes visit only the behaviours and routines that can run,
// yet in creation (start) order and with the rules of a walk over all of
// them: what a callback switches on further on still runs in the pass, what
// it switches on behind it or creates waits, what it switches off is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

// A pooled-object stand-in: logs its callbacks and runs a hook once.
struct Unit : Behaviour {
  std::string id;
  std::function<void()> onFixed;
  std::function<void()> onStart;
  void Start() override {
    g_log.push_back(id + ":Start");
    if (onStart) std::exchange(onStart, nullptr)();
  }
  void FixedUpdate() override {
    g_log.push_back(id + ":Fixed");
    if (onFixed) std::exchange(onFixed, nullptr)();
  }
};

Unit* MakeUnit(const std::string& id) {
  Unit* u = CreateObject(id)->AddComponent<Unit>();
  u->id = id;
  return u;
}

// Units "u0", "u1", ... in creation order.
std::vector<Unit*> MakeUnits(int n) {
  std::vector<Unit*> units;
  for (int i = 0; i < n; ++i) units.push_back(MakeUnit("u" + std::to_string(i)));
  return units;
}

// Runs frames until exactly one fixed step ran (a frame of 0.02 s at scale 1).
void OneFixedStep(Engine& engine) { engine.Frame(Clock::kFixedDelta); }

std::vector<std::string> FixedOnly() {
  std::vector<std::string> out;
  for (const auto& l : g_log)
    if (l.ends_with(":Fixed")) out.push_back(l);
  return out;
}

TEST(RunSets, SwitchesDuringAPassAcrossManyPooledBehaviours) {
  Engine engine;
  g_log.clear();
  // 200 units: the switched ones sit on both sides of the 64-entry words.
  const std::vector<Unit*> units = MakeUnits(200);
  OneFixedStep(engine);  // all started
  // A pool: most are switched off.
  for (int i = 0; i < 200; ++i)
    if (i % 10 != 0) units[i]->gameObject()->SetActive(false);
  g_log.clear();
  OneFixedStep(engine);
  std::vector<std::string> expect;
  for (int i = 0; i < 200; i += 10) expect.push_back("u" + std::to_string(i) + ":Fixed");
  EXPECT_EQ(FixedOnly(), expect);

  // During u70's call: u63, u64 (behind) and u127, u199 (ahead) come on,
  // u80 goes off, u150's behaviour is disabled and a new unit is made.
  Unit* made = nullptr;
  units[70]->onFixed = [&] {
    for (int i : {63, 64, 127, 199}) units[i]->gameObject()->SetActive(true);
    units[80]->gameObject()->SetActive(false);
    units[150]->SetEnabled(false);
    made = MakeUnit("new");
  };
  g_log.clear();
  OneFixedStep(engine);
  expect = {"u0:Fixed",  "u10:Fixed",  "u20:Fixed",  "u30:Fixed",  "u40:Fixed",  "u50:Fixed",  "u60:Fixed",
            "u70:Fixed", "u90:Fixed",  "u100:Fixed", "u110:Fixed", "u120:Fixed", "u127:Fixed", "u130:Fixed",
            "u140:Fixed", "u160:Fixed", "u170:Fixed", "u180:Fixed", "u190:Fixed", "u199:Fixed"};
  EXPECT_EQ(FixedOnly(), expect);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(g_log.back(), "new:Start");  // before Update, after the fixed steps

  // Next pass: everything switched on runs in its place, the new unit last.
  g_log.clear();
  OneFixedStep(engine);
  expect = {"u0:Fixed",   "u10:Fixed",  "u20:Fixed",  "u30:Fixed",  "u40:Fixed",  "u50:Fixed",  "u60:Fixed",
            "u63:Fixed",  "u64:Fixed",  "u70:Fixed",  "u90:Fixed",  "u100:Fixed", "u110:Fixed", "u120:Fixed",
            "u127:Fixed", "u130:Fixed", "u140:Fixed", "u160:Fixed", "u170:Fixed", "u180:Fixed", "u190:Fixed",
            "u199:Fixed", "new:Fixed"};
  EXPECT_EQ(FixedOnly(), expect);
}

// A pass reads only the behaviours themselves: what a callback queues for
// destruction (an object, the children below it, one behaviour) leaves the
// pass at once, and switching it back on or enabling it again before the
// frame ends does not bring it back.
TEST(RunSets, QueuedDestroysLeaveThePassAtOnce) {
  Engine engine;
  g_log.clear();
  Unit* a = MakeUnit("a");
  Unit* b = MakeUnit("b");
  Unit* child = MakeUnit("child");
  child->transform().SetParent(&b->transform());
  Unit* c = MakeUnit("c");
  Unit* d = MakeUnit("d");
  MakeUnit("e");  // runs after the destroyed ones
  OneFixedStep(engine);  // all started
  a->onFixed = [&] {
    Destroy(b->gameObject());  // and its child with it
    Destroy(c);                // the behaviour only
    Destroy(d->gameObject());
    d->gameObject()->SetActive(false);
    d->gameObject()->SetActive(true);
    c->SetEnabled(false);
    c->SetEnabled(true);
  };
  g_log.clear();
  OneFixedStep(engine);
  EXPECT_EQ(FixedOnly(), (std::vector<std::string>{"a:Fixed", "e:Fixed"}));
  g_log.clear();
  OneFixedStep(engine);
  EXPECT_EQ(FixedOnly(), (std::vector<std::string>{"a:Fixed", "e:Fixed"}));
}

TEST(RunSets, OrderHoldsAfterMostBehavioursAreDestroyed) {
  Engine engine;
  g_log.clear();
  const std::vector<Unit*> units = MakeUnits(300);
  OneFixedStep(engine);
  // Destroying most lets the engine close the gaps in its list.
  for (int i = 0; i < 300; ++i)
    if (i % 50 != 0) Destroy(units[i]->gameObject());
  engine.Frame(0);
  units[100]->gameObject()->SetActive(false);
  Unit* late = MakeUnit("late");
  g_log.clear();
  OneFixedStep(engine);
  std::vector<std::string> expect = {"u0:Fixed", "u50:Fixed", "u150:Fixed", "u200:Fixed", "u250:Fixed", "late:Fixed"};
  EXPECT_EQ(FixedOnly(), expect);
  // Switched back on, it runs in its old place; disabled, it is skipped.
  units[100]->gameObject()->SetActive(true);
  late->SetEnabled(false);
  g_log.clear();
  OneFixedStep(engine);
  expect = {"u0:Fixed", "u50:Fixed", "u100:Fixed", "u150:Fixed", "u200:Fixed", "u250:Fixed"};
  EXPECT_EQ(FixedOnly(), expect);
}

// A pass keeps its list of members for the passes after it while nothing
// is switched on: what is switched off in between (or by a callback) is
// skipped there, and what comes on again takes its place anew.
TEST(RunSets, SwitchesBetweenPassesAreSeenByTheNextOnes) {
  Engine engine;
  g_log.clear();
  const std::vector<Unit*> units = MakeUnits(130);
  OneFixedStep(engine);
  auto allBut = [](std::vector<int> off) {
    std::vector<std::string> out;
    for (int i = 0; i < 130; ++i)
      if (std::find(off.begin(), off.end(), i) == off.end()) out.push_back("u" + std::to_string(i) + ":Fixed");
    return out;
  };
  units[5]->gameObject()->SetActive(false);
  units[70]->SetEnabled(false);
  units[120]->onFixed = [&] { units[100]->SetEnabled(false); };  // behind the caller
  g_log.clear();
  OneFixedStep(engine);
  EXPECT_EQ(FixedOnly(), allBut({5, 70}));
  g_log.clear();
  OneFixedStep(engine);
  EXPECT_EQ(FixedOnly(), allBut({5, 70, 100}));
  units[70]->SetEnabled(true);
  g_log.clear();
  OneFixedStep(engine);
  EXPECT_EQ(FixedOnly(), allBut({5, 100}));
}

// Closing the gaps in the engine's list renumbers every behaviour; a pass
// whose members all went runs nobody, even though nothing was switched on
// since its last list.
struct Idle : Behaviour {};

TEST(RunSets, RenumberingForgetsTheLastList) {
  Engine engine;
  g_log.clear();
  for (int i = 0; i < 50; ++i) CreateObject("idle")->AddComponent<Idle>();
  const std::vector<Unit*> units = MakeUnits(150);
  OneFixedStep(engine);
  for (Unit* u : units) Destroy(u->gameObject());
  engine.Frame(0);  // the gaps close: the idle ones are all that is left
  g_log.clear();
  OneFixedStep(engine);
  EXPECT_TRUE(FixedOnly().empty());
  MakeUnit("late");
  OneFixedStep(engine);
  EXPECT_EQ(FixedOnly(), (std::vector<std::string>{"late:Fixed"}));
}

TEST(RunSets, StartEnablingOthersAheadAndBehind) {
  Engine engine;
  g_log.clear();
  Unit* behind = MakeUnit("behind");
  behind->SetEnabled(false);
  Unit* first = MakeUnit("first");
  Unit* ahead = MakeUnit("ahead");
  ahead->SetEnabled(false);
  first->onStart = [&] {
    behind->SetEnabled(true);
    ahead->SetEnabled(true);
  };
  OneFixedStep(engine);
  // The frame starts pending behaviours twice: before the fixed steps and
  // before Update. "behind" waits for the second walk.
  const std::vector<std::string> expect = {"first:Start", "ahead:Start", "first:Fixed", "ahead:Fixed",
                                           "behind:Start"};
  EXPECT_EQ(g_log, expect);
}

struct Waiter : Behaviour {
  std::vector<std::string>* log = nullptr;
  Routine Scaled(std::string tag, float s) {
    co_await WaitForSeconds(s);
    log->push_back(tag);
  }
  Routine Next(std::string tag) {
    co_await NextFrame();
    log->push_back(tag);
  }
  Routine Real(std::string tag, float s) {
    co_await WaitForSecondsRealtime(s);
    log->push_back(tag);
  }
  Routine FixedThenFrame(std::string tag) {
    co_await WaitForFixedUpdate();
    log->push_back(tag + ":fixed");
    co_await NextFrame();
    log->push_back(tag + ":frame");
  }
  Routine Forever(int* ticks) {
    while (true) {
      ++*ticks;
      co_await NextFrame();
    }
  }
};

class RunSetsRoutines : public ::testing::Test {
 protected:
  void SetUp() override {
    go = CreateObject("W");
    w = go->AddComponent<Waiter>();
    w->log = &log;
  }
  Engine engine;
  GameObject* go = nullptr;
  Waiter* w = nullptr;
  std::vector<std::string> log;
};

TEST_F(RunSetsRoutines, WaitsOfDifferentKindsEndInStartOrder) {
  w->StartRoutine(w->Scaled("scaled", 0));
  w->StartRoutine(w->FixedThenFrame("mixed"));
  w->StartRoutine(w->Next("next"));
  w->StartRoutine(w->Real("real", 0));
  w->StartRoutine(w->Scaled("later", 0.5f));
  OneFixedStep(engine);
  const std::vector<std::string> first = {"mixed:fixed", "scaled", "next", "real"};
  EXPECT_EQ(log, first);
  log.clear();
  engine.RunFor(0.5);
  const std::vector<std::string> then = {"mixed:frame", "later"};
  EXPECT_EQ(log, then);
  EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RunSetsRoutines, HandlesStopTheRightRoutineAsStoppedOnesAreDropped) {
  // Many short routines come and go, so stopped ones are dropped from the
  // engine's list while others still run.
  std::vector<int> ticks(100, 0);
  std::vector<RoutineHandle> handles;
  for (int i = 0; i < 100; ++i) handles.push_back(w->StartRoutine(w->Forever(&ticks[i])));
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 50; ++i) w->StartRoutine(w->Scaled("short", 0));
    engine.Frame(1.0 / 60);
    engine.Frame(1.0 / 60);
  }
  for (int i = 0; i < 100; i += 2) w->StopRoutine(handles[i]);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(w->IsRoutineRunning(handles[i]), i % 2 == 1) << i;
  std::vector<int> before = ticks;
  engine.Frame(1.0 / 60);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ticks[i] - before[i], i % 2) << i;
  EXPECT_EQ(engine.routineCount(), 50u);

  // Deactivation stops only this behaviour's routines.
  GameObject* other = CreateObject("other");
  auto* w2 = other->AddComponent<Waiter>();
  int otherTicks = 0;
  RoutineHandle kept = w2->StartRoutine(w2->Forever(&otherTicks));
  go->SetActive(false);
  EXPECT_EQ(engine.routineCount(), 1u);
  EXPECT_TRUE(w2->IsRoutineRunning(kept));
  // A destroyed owner's routines go with it.
  Destroy(other);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(engine.routineCount(), 0u);
}

}  // namespace
