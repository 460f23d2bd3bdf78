// The cached lookups of objects: activeInHierarchy() against a walk up the
// parents after any mix of activation, re-parenting and creation, and
// GetComponent of a final component type.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/engine.h"

using namespace engine;

namespace {

bool WalkActive(const GameObject& go) {
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (!t->gameObject()->activeSelf()) return false;
  return true;
}

struct Plain : Behaviour {};
struct Sealed final : Behaviour {
  int id = 0;
};

class ObjectLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes().Register(0, "A", [](Scene&) {});
    engine.scenes().LoadScene(0);
    engine.Frame(1.0 / 60);
    scene = engine.scenes().active();
    ASSERT_NE(scene, nullptr);
  }
  Engine engine;
  Scene* scene = nullptr;
};

TEST_F(ObjectLookupTest, ActiveInHierarchyFollowsEveryChangeOfTheTree) {
  std::vector<GameObject*> objs;
  objs.push_back(scene->CreateObject("root"));
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 3000; ++step) {
    GameObject* a = objs[next(static_cast<uint32_t>(objs.size()))];
    switch (next(4)) {
      case 0:  // a new child, created straight under any object (active or not)
        if (objs.size() < 40) objs.push_back(scene->CreateObject("child", &a->transform()));
        break;
      case 1:
        a->SetActive(!a->activeSelf());
        break;
      case 2: {  // re-parent, never under itself or its own descendants
        GameObject* p = objs[next(static_cast<uint32_t>(objs.size()))];
        bool below = false;
        for (const Transform* t = &p->transform(); t; t = t->parent()) below |= t == &a->transform();
        if (!below) a->transform().SetParent(&p->transform(), next(2) == 0);
        break;
      }
      default:
        a->transform().SetParent(nullptr);
        break;
    }
    for (GameObject* o : objs) ASSERT_EQ(o->activeInHierarchy(), WalkActive(*o)) << "step " << step;
  }
}

TEST_F(ObjectLookupTest, FinalComponentIsFoundInOrderAndNotWhileItsDestroyIsPending) {
  GameObject* go = scene->CreateObject("holder");
  go->AddComponent<Plain>();
  Sealed* first = go->AddComponent<Sealed>();
  first->id = 1;
  go->AddComponent<Sealed>()->id = 2;
  ASSERT_EQ(go->GetComponent<Sealed>(), first);
  Destroy(first);
  ASSERT_NE(go->GetComponent<Sealed>(), nullptr);
  EXPECT_EQ(go->GetComponent<Sealed>()->id, 2);
  EXPECT_EQ(scene->CreateObject("empty")->GetComponent<Sealed>(), nullptr);
}

}  // namespace
