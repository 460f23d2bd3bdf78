// Objects, callbacks, deferred destroy, handles, fixed steps and scenes.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/engine.h"
#include "engine/singleton.h"
#include "engine/log.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

struct Probe : Behaviour {
  std::string id = "p";
  int fixed = 0;
  void Awake() override { g_calls.push_back(id + ":Awake"); }
  void OnEnable() override { g_calls.push_back(id + ":OnEnable"); }
  void Start() override { g_calls.push_back(id + ":Start"); }
  void Update() override { g_calls.push_back(id + ":Update"); }
  void FixedUpdate() override { ++fixed; }
  void OnDisable() override { g_calls.push_back(id + ":OnDisable"); }
  void OnDestroy() override { g_calls.push_back(id + ":OnDestroy"); }
};

struct Manager : Behaviour, Singleton<Manager> {
  bool duplicate = false;
  void Awake() override {
    if (!Claim(this)) {
      duplicate = true;
      Destroy(this);
    }
  }
};

// Looks objects up by name from OnDestroy, while the flush takes trees down.
struct Seeker : Behaviour {
  std::vector<std::string>* seen = nullptr;
  std::vector<std::string> names;
  void OnDestroy() override {
    for (const auto& n : names) seen->push_back(n + (FindObject(n) ? ":found" : ":gone"));
  }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    engine.scenes().Register(0, "A", [](Scene& s) {
      auto* p = s.CreateObject("keeper")->AddComponent<Probe>();
      p->id = "keeper";
      MarkPersistent(p->gameObject());
      s.CreateObject("local")->AddComponent<Probe>()->id = "local";
    });
    engine.scenes().Register(1, "B", [](Scene& s) { s.CreateObject("b")->AddComponent<Probe>()->id = "b"; });
  }
  Engine engine;
};

TEST_F(EngineTest, LifecycleOrderAndDeferredDestroy) {
  engine.scenes().LoadScene(0);
  engine.Frame(1.0 / 60);
  // Built scene: callbacks after the whole build, then Start before the first Update.
  std::vector<std::string> expect = {"keeper:Awake", "keeper:OnEnable", "local:Awake", "local:OnEnable",
                                     "keeper:Start", "local:Start",     "keeper:Update", "local:Update"};
  EXPECT_EQ(g_calls, expect);

  GameObject* local = FindObject("local");
  ASSERT_TRUE(local);
  Ref<GameObject> ref(local);
  Ref<Probe> probe(local->GetComponent<Probe>());
  g_calls.clear();
  Destroy(local);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  engine.Frame(1.0 / 60);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(probe);
  EXPECT_EQ(FindObject("local"), nullptr);
  // Destroy takes effect after this frame's LateUpdate; it got no Update after being flagged.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "local:Update"), 0);
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "local:OnDestroy"), g_calls.end());
}

TEST_F(EngineTest, DestroyedTreesLeaveTheOtherObjectsInOrder) {
  engine.scenes().LoadScene(1);
  engine.Frame(1.0 / 60);
  Scene* scene = engine.scenes().active();
  scene->CreateObject("a");
  GameObject* t1 = scene->CreateObject("tree1");
  scene->CreateObject("t1x", &t1->transform());
  scene->CreateObject("t1y", &t1->transform());
  scene->CreateObject("m");
  GameObject* t2 = scene->CreateObject("tree2");
  scene->CreateObject("t2x", &t2->transform());
  scene->CreateObject("c");
  std::vector<std::string> seen;
  auto* seeker = t2->AddComponent<Seeker>();
  seeker->seen = &seen;
  seeker->names = {"a", "t1x", "m", "c"};
  Destroy(t1);
  Destroy(t2);
  engine.Frame(1.0 / 60);
  // The first tree is down before the second one's callbacks run.
  EXPECT_EQ(seen, (std::vector<std::string>{"a:found", "t1x:gone", "m:found", "c:found"}));
  std::vector<std::string> names;
  for (const auto& o : scene->objects()) names.push_back(o->name);
  EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "m", "c"}));
  EXPECT_EQ(FindObject("tree2"), nullptr);
}

TEST_F(EngineTest, PersistentObjectsSurviveSceneChanges) {
  engine.scenes().LoadScene(0);
  engine.Frame(1.0 / 60);
  Ref<GameObject> keeper(FindObject("keeper"));
  Ref<GameObject> local(FindObject("local"));
  engine.scenes().LoadScene(1);
  engine.Frame(1.0 / 60);
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(local);
  EXPECT_TRUE(FindObject("b"));
  EXPECT_EQ(engine.scenes().activeIndex(), 1);
}

TEST_F(EngineTest, FixedStepsPerFrameFollowTheTimeScale) {
  engine.scenes().LoadScene(1);
  engine.Frame(0);
  Probe* p = FindObject("b")->GetComponent<Probe>();
  struct Case {
    float scale;
    int frames, steps;
  } cases[] = {{1, 60, 50}, {12, 60, 600}, {0, 60, 0}, {0.2f, 60, 10}};
  for (const Case& c : cases) {
    Time::SetTimeScale(c.scale);
    int before = p->fixed;
    engine.RunFrames(c.frames);
    EXPECT_NEAR(p->fixed - before, c.steps, 1) << "scale " << c.scale;
  }
  // A long frame is capped at 1/3 s of real time: at scale 12 that is 200 steps.
  Time::SetTimeScale(12);
  int before = p->fixed;
  engine.Frame(5.0);
  EXPECT_NEAR(p->fixed - before, 200, 1);
}

TEST_F(EngineTest, AsyncLoadWaitsForActivation) {
  engine.scenes().LoadScene(0);
  engine.Frame(1.0 / 60);
  auto op = engine.scenes().LoadSceneAsync(1);
  op->allowSceneActivation = false;
  engine.RunFrames(10);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(engine.scenes().activeIndex(), 0);
  op->allowSceneActivation = true;
  engine.Frame(1.0 / 60);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(engine.scenes().activeIndex(), 1);
}

TEST_F(EngineTest, SingletonFirstInstanceWinsAndMissingOneIsLogged) {
  engine.scenes().LoadScene(1);
  engine.Frame(0);
  {
    LogCapture cap;
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_TRUE(cap.Contains("Singleton<Manager> instance has been not found."));
  }
  Manager* first = CreateObject("m1")->AddComponent<Manager>();
  Manager* second = CreateObject("m2")->AddComponent<Manager>();
  EXPECT_FALSE(first->duplicate);
  EXPECT_TRUE(second->duplicate);
  engine.Frame(0);
  EXPECT_EQ(Manager::Instance(), first);
  EXPECT_EQ(FindObjectsOfType<Manager>().size(), 1u);
}

TEST_F(EngineTest, InactiveObjectsWaitForTheirCreatedCallback) {
  engine.scenes().LoadScene(1);
  engine.Frame(0);
  g_calls.clear();
  GameObject* parent = CreateObject("parent");
  parent->SetActive(false);
  GameObject* child = CreateObject("child", &parent->transform());
  child->AddComponent<Probe>()->id = "c";
  EXPECT_TRUE(g_calls.empty());
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  parent->SetActive(false);
  EXPECT_EQ(g_calls.back(), "c:OnDisable");
}

// Pooled display parts are set to the state they already have on every step:
// that must neither call back nor stop their routines.
TEST_F(EngineTest, SettingTheActiveStateAnObjectHasChangesNothing) {
  engine.scenes().LoadScene(1);
  engine.Frame(0);
  auto* p = CreateObject("bar")->AddComponent<Probe>();
  p->id = "bar";
  RoutineHandle wait = p->StartRoutine([]() -> Routine { co_await WaitForSeconds(100); }());
  g_calls.clear();
  p->gameObject()->SetActive(true);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(p->IsRoutineRunning(wait));
  p->gameObject()->SetActive(false);
  p->gameObject()->SetActive(false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"bar:OnDisable"}));
  EXPECT_FALSE(p->IsRoutineRunning(wait));
}

// Component lists grow inside the objects' pool while other objects take
// blocks from it too: every list keeps its own components, in order, through
// growth and removals.
TEST_F(EngineTest, ComponentListsKeepTheirComponentsWhileGrowingSideBySide) {
  engine.scenes().LoadScene(1);
  engine.Frame(0);
  std::vector<GameObject*> objects;
  for (int o = 0; o < 4; ++o) objects.push_back(CreateObject("o" + std::to_string(o)));
  for (int k = 0; k < 20; ++k)
    for (int o = 0; o < 4; ++o) objects[o]->AddComponent<Probe>()->id = std::to_string(o) + "." + std::to_string(k);
  for (int o = 0; o < 4; ++o)
    for (int k = o; k < 20; k += 4) Destroy(objects[o]->components()[k].get());
  engine.Frame(0);
  for (int o = 0; o < 4; ++o) {
    std::vector<std::string> ids, expected;
    for (const auto& c : objects[o]->components()) ids.push_back(static_cast<Probe*>(c.get())->id);
    for (int k = 0; k < 20; ++k)
      if (k < o || (k - o) % 4 != 0) expected.push_back(std::to_string(o) + "." + std::to_string(k));
    EXPECT_EQ(ids, expected) << "object " << o;
  }
}

}  // namespace

// Handles read alive without their token while no object has died since;
// every death, anywhere, makes them look again. Copies and moves keep that
// exact: a moved-from handle reads empty even though it saw its object alive.
TEST_F(EngineTest, HandlesFollowEveryDeathWhateverTheyLastSaw) {
  engine.scenes().LoadScene(1);
  engine.Frame(1.0 / 60);
  Scene* scene = engine.scenes().active();
  GameObject* a = scene->CreateObject("a");
  GameObject* b = scene->CreateObject("b2");
  GameObject* c = scene->CreateObject("c");
  Ref<GameObject> ra(a), rb(b), rc(c);
  EXPECT_EQ(ra.get(), a);  // seen alive now
  EXPECT_EQ(rb.get(), b);
  Ref<GameObject> copy = ra;
  Ref<GameObject> moved = std::move(rc);
  EXPECT_EQ(rc.get(), nullptr);
  EXPECT_FALSE(rc);
  EXPECT_EQ(moved.get(), c);

  Destroy(b);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(rb.get(), nullptr);
  EXPECT_EQ(ra.get(), a);  // another's death: looked again, still alive
  EXPECT_EQ(copy.get(), a);

  Destroy(a);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(ra.get(), nullptr);
  EXPECT_EQ(copy.get(), nullptr);
  // Copies made after the death read empty too, and the last of the
  // handles left gives the token back (a self-assignment keeps it).
  Ref<GameObject> late = copy;
  ra.reset();
  copy.reset();
  Ref<GameObject>& alias = late;
  late = alias;
  EXPECT_EQ(late.get(), nullptr);
  late = Ref<GameObject>(c);
  EXPECT_EQ(late.get(), c);
  EXPECT_EQ(moved.get(), c);
  Ref<GameObject>& same = moved;
  moved = std::move(same);  // a self-move keeps it
  EXPECT_EQ(moved.get(), c);
  Ref<GameObject> target;
  target = std::move(moved);
  EXPECT_EQ(moved.get(), nullptr);
  EXPECT_EQ(target.get(), c);
  target.reset();
  EXPECT_EQ(target.get(), nullptr);
}

// A name's text changes only by whole assignment, and every assignment takes
// a new stamp: no handle to the text can edit it under the old stamp.
static_assert(!std::is_convertible_v<ObjectName&, std::string&>);
static_assert(!std::is_convertible_v<ObjectName*, std::string*>);

TEST(ObjectNameTest, EveryAssignmentTakesANewStamp) {
  ObjectName name("Archer");
  const auto first = name.revision();
  name = std::string("Archer");
  EXPECT_NE(name.revision(), first);
  const auto second = name.revision();
  name = "Mage";
  EXPECT_NE(name.revision(), second);
  EXPECT_EQ(name, "Mage");
  const ObjectName copy = name;
  EXPECT_NE(copy.revision(), name.revision());
  EXPECT_EQ(copy, name);
}
