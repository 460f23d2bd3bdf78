// The engine calls each behaviour only for the every-frame callbacks it
// overrides, in creation order, with the same rules as a call on every
// behaviour; a singleton search that found nothing is repeated once the
// world changed; a collider follows any change of its parent chain.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/singleton.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

struct Logger : Behaviour {
  std::string id;
  std::function<void()> onUpdate;
  void FixedUpdate() override { g_log.push_back(id + ":Fixed"); }
  void Update() override {
    g_log.push_back(id + ":Update");
    if (onUpdate) std::exchange(onUpdate, nullptr)();  // once
  }
  void LateUpdate() override { g_log.push_back(id + ":Late"); }
};

// Overrides nothing every frame, but must still be started.
struct Quiet : Behaviour {
  bool startedOnce = false;
  void Start() override { startedOnce = true; }
};

// The override comes from a class between the leaf and Behaviour.
struct MidUpdate : Behaviour {
  std::string id;
  void Update() override { g_log.push_back(id + ":Update"); }
};
struct LeafOfMid : MidUpdate {};

// An override the engine cannot name from outside.
class HiddenUpdate : public Behaviour {
 public:
  std::string id;

 private:
  void Update() override { g_log.push_back(id + ":Update"); }
};

template <class T>
T* Make(const std::string& id) {
  T* b = CreateObject(id)->AddComponent<T>();
  b->id = id;
  return b;
}

TEST(CallbackLists, OrderAndChangesDuringAFrameMatchACallOnEveryBehaviour) {
  Engine engine;
  g_log.clear();
  Logger* a = Make<Logger>("a");
  Quiet* quiet = CreateObject("quiet")->AddComponent<Quiet>();
  Make<LeafOfMid>("leaf");
  Logger* b = Make<Logger>("b");
  Make<HiddenUpdate>("hidden");
  Logger* c = Make<Logger>("c");
  Logger* added = nullptr;
  // During its Update, `a` disables `b`, destroys `c` and adds `d`.
  a->onUpdate = [&] {
    b->SetEnabled(false);
    Destroy(c->gameObject());
    added = Make<Logger>("d");
  };
  engine.Frame(1.0 / 60);  // no fixed step yet: the scaled clock is short of 0.02 s
  const std::vector<std::string> first = {"a:Update", "leaf:Update", "hidden:Update", "a:Late"};
  EXPECT_EQ(g_log, first);
  EXPECT_TRUE(quiet->startedOnce);
  ASSERT_NE(added, nullptr);

  g_log.clear();
  b->SetEnabled(true);
  engine.Frame(1.0 / 60);
  const std::vector<std::string> second = {"a:Fixed",       "b:Fixed",  "d:Fixed",  "a:Update", "leaf:Update",
                                           "b:Update",      "hidden:Update", "d:Update", "a:Late",   "b:Late",
                                           "d:Late"};
  EXPECT_EQ(g_log, second);

  // Deactivated objects are skipped; reactivated ones come back in their place.
  g_log.clear();
  a->gameObject()->SetActive(false);
  engine.Frame(1.0 / 60);
  a->gameObject()->SetActive(true);
  engine.Frame(1.0 / 60);
  const std::vector<std::string> third = {"b:Fixed",  "d:Fixed",       "leaf:Update", "b:Update", "hidden:Update",
                                          "d:Update", "b:Late",        "d:Late",      "a:Fixed",  "b:Fixed",
                                          "d:Fixed",  "a:Update",      "leaf:Update", "b:Update", "hidden:Update",
                                          "d:Update", "a:Late",        "b:Late",      "d:Late"};
  EXPECT_EQ(g_log, third);
}

struct Lonely : Behaviour, Singleton<Lonely> {};

TEST(CallbackLists, SingletonFoundAfterAFailedSearch) {
  Engine engine;
  LogCapture log;
  EXPECT_EQ(Lonely::InstanceIfAny(), nullptr);
  EXPECT_EQ(Lonely::Instance(), nullptr);
  EXPECT_EQ(Lonely::Instance(), nullptr);
  // Each failed Instance() still says so.
  EXPECT_EQ(log.Count("Singleton<Lonely> instance has been not found."), 2);
  // A component of another type changes nothing.
  CreateObject("other")->AddComponent<Quiet>();
  EXPECT_EQ(Lonely::InstanceIfAny(), nullptr);
  // Added later, also inside a build and on an inactive object, it is found.
  GameObject* holder = CreateObject("holder");
  holder->SetActive(false);
  Lonely* made = holder->AddComponent<Lonely>();
  EXPECT_EQ(Lonely::InstanceIfAny(), made);
  Destroy(holder);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(Lonely::InstanceIfAny(), nullptr);
  Lonely* built = nullptr;
  Instantiate(Prefab{"again", [&](GameObject& root) { built = root.AddComponent<Lonely>(); }});
  EXPECT_EQ(Lonely::Instance(), built);
}

TEST(CallbackLists, ColliderFollowsEveryChangeOfItsParentChain) {
  Engine engine;
  GameObject* top = CreateObject("top");
  GameObject* mid = CreateObject("mid", &top->transform());
  GameObject* other = CreateObject("other");
  GameObject* leaf = CreateObject("leaf", &mid->transform());
  leaf->transform().localPosition = {1, 0, 0};
  auto* circle = leaf->AddComponent<CircleCollider2D>();
  circle->SetRadius(0.1f);
  auto at = [](float x, float y) { return Physics2D::OverlapPoint({x, y}); };
  EXPECT_EQ(at(1, 0), circle);

  // Written straight into the public fields, between queries.
  top->transform().localPosition = {0, 5, 0};
  EXPECT_EQ(at(1, 5), circle);
  EXPECT_EQ(at(1, 0), nullptr);
  mid->transform().localScale = {3, 1, 1};
  EXPECT_EQ(at(3, 5), circle);
  top->transform().localRotation = 90;
  EXPECT_EQ(at(0, 8), circle);
  top->transform().localRotation = 0;
  leaf->transform().localPosition = {2, 0, 0};
  EXPECT_EQ(at(6, 5), circle);
  // Moved to another parent, then back to a root.
  other->transform().localPosition = {-4, 0, 0};
  leaf->transform().SetParent(&other->transform(), false);
  EXPECT_EQ(at(-2, 0), circle);
  leaf->transform().SetParent(nullptr, false);
  EXPECT_EQ(at(2, 0), circle);
  // Its old parent, moved now, takes it no longer.
  mid->transform().localPosition = {10, 0, 0};
  EXPECT_EQ(at(2, 0), circle);
}

}  // namespace
