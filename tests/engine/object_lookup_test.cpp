// The cached lookups of objects: activeInHierarchy() against a walk up the
// parents after any mix of activation, re-parenting and creation,
// GetComponent of a final component type, and the searches for a base or a
// second base, whose outcome per component type is kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <utility>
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

struct Base : Behaviour {
  int id = 0;
};
struct Derived : Base {};
// An interface beside Component, at an offset inside the component.
struct Side {
  virtual ~Side() = default;
  int side = 7;
};
struct WithSide final : Behaviour, Side {};
// Many component types, every third one a Base: more than the table of kept
// outcomes holds, so types share its sets and push each other out.
template <int N>
struct Numbered final : std::conditional_t<N % 3 == 0, Base, Behaviour> {};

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

TEST_F(ObjectLookupTest, BaseAndSideSearchesFindDerivedComponentsInOrderAndSkipOthers) {
  GameObject* go = scene->CreateObject("holder");
  GameObject* other = scene->CreateObject("other");
  WithSide* withSide = go->AddComponent<WithSide>();
  go->AddComponent<Plain>();
  Derived* derived = go->AddComponent<Derived>();
  Base* base = go->AddComponent<Base>();
  Base* lone = other->AddComponent<Base>();
  Side* side = static_cast<Side*>(withSide);
  ASSERT_NE(static_cast<void*>(side), static_cast<void*>(withSide));
  for (int round = 0; round < 3; ++round) {  // the first round casts, the later ones use what it kept
    EXPECT_EQ(go->GetComponent<Base>(), derived);
    EXPECT_EQ(go->GetComponents<Base>(), (std::vector<Base*>{derived, base}));
    EXPECT_EQ(go->GetComponent<Derived>(), derived);
    EXPECT_EQ(go->GetComponent<Side>(), side);
    EXPECT_EQ(go->GetComponent<Side>()->side, 7);
    EXPECT_EQ(other->GetComponent<Derived>(), nullptr);
    EXPECT_EQ(other->GetComponent<Side>(), nullptr);
    EXPECT_EQ(other->GetComponent<Base>(), lone);
  }
  Destroy(derived);
  EXPECT_EQ(go->GetComponent<Base>(), base);
  EXPECT_EQ(go->GetComponent<Derived>(), nullptr);
}

TEST_F(ObjectLookupTest, KeptOutcomesAgreeWithTheCastForManyTypesInAnyOrder) {
  GameObject* go = scene->CreateObject("many");
  [&]<int... N>(std::integer_sequence<int, N...>) {
    (go->AddComponent<Numbered<N>>(), ...);
  }(std::make_integer_sequence<int, 96>{});
  const auto& list = go->components();
  ASSERT_EQ(list.size(), 96u);
  uint32_t seed = 777;
  for (int round = 0; round < 20; ++round) {
    for (size_t i = 0; i < list.size(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      Component* c = list[(seed >> 8) % list.size()].get();
      ASSERT_EQ(GameObject::As<Base>(c), dynamic_cast<Base*>(c)) << ShortTypeName(typeid(*c));
      ASSERT_EQ(GameObject::As<Behaviour>(c), dynamic_cast<Behaviour*>(c));
      ASSERT_EQ(GameObject::As<Side>(c), nullptr);
    }
  }
  EXPECT_EQ(go->GetComponent<Base>(), GameObject::As<Base>(list[0].get()));
  EXPECT_EQ(go->GetComponents<Base>().size(), 32u);
}

}  // namespace
