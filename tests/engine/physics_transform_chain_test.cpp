// World positions through parents that are identities (position +0, no
// rotation, scale 1), which the transforms answer from a kept flag: the
// flag must follow every change of a parent's values or of the hierarchy,
// and give exactly what the full walk gives (-0 included).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"

using namespace engine;

namespace {

class TransformChain : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes().Register(0, "Field", [](Scene&) {});
    engine.scenes().LoadScene(0);
    engine.Frame(0);
  }

  static void ExpectNear(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
  }

  Engine engine;
};

TEST_F(TransformChain, ParentChangesReachTheChildrenBelowIdentities) {
  GameObject* root = CreateObject("root");
  GameObject* mid = CreateObject("mid", &root->transform());
  GameObject* leaf = CreateObject("leaf", &mid->transform());
  Transform& m = mid->transform();
  Transform& l = leaf->transform();
  l.localPosition = {1, 2, 0};
  ExpectNear(l.position(), {1, 2, 0});  // the chain is learnt as identities here

  // Each way a parent stops (and starts again) being an identity.
  struct Case {
    const char* what;
    void (*apply)(Transform&);
    Vector3 world;  // of the leaf at local (1, 2, 0)
  };
  const Case cases[] = {
      {"moved", [](Transform& t) { t.localPosition = {5, 0, 0}; }, {6, 2, 0}},
      {"moved by -0 only", [](Transform& t) { t.localPosition = {-0.0f, 0, 0}; }, {1, 2, 0}},
      {"scaled", [](Transform& t) { t.localScale = {2, 3, 1}; }, {2, 6, 0}},
      {"turned", [](Transform& t) { t.localRotation = 90; }, {-2, 1, 0}},
      {"scaled in z only", [](Transform& t) { t.localScale = {1, 1, 2}; }, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Transform* changed : {&root->transform(), &m}) {
      c.apply(*changed);
      ExpectNear(l.position(), c.world);
      Vector3 back = l.InverseTransformPoint(l.TransformPoint({0.5f, 0.25f, 0}));
      ExpectNear(back, {0.5f, 0.25f, 0});
      l.SetPosition({7, 8, 0});
      ExpectNear(l.position(), {7, 8, 0});
      l.localPosition = {1, 2, 0};
      // Back to an identity: the short way is taken again, with the same result.
      changed->localPosition = {0, 0, 0};
      changed->localRotation = 0;
      changed->localScale = {1, 1, 1};
      ExpectNear(l.position(), {1, 2, 0});
      l.SetPosition({7, 8, 0});
      EXPECT_EQ(static_cast<Vector3>(l.localPosition), (Vector3{7, 8, 0}));
      l.localPosition = {1, 2, 0};
    }
  }
}

TEST_F(TransformChain, NewAndReparentedChildrenSeeTheirNewParents) {
  GameObject* plain = CreateObject("plain");
  GameObject* moved = CreateObject("moved");
  moved->transform().localPosition = {10, 0, 0};
  GameObject* child = CreateObject("child", &plain->transform());
  child->transform().localPosition = {1, 0, 0};
  ExpectNear(child->transform().position(), {1, 0, 0});

  child->transform().SetParent(&moved->transform(), false);
  ExpectNear(child->transform().position(), {11, 0, 0});
  child->transform().SetParent(&plain->transform(), false);
  ExpectNear(child->transform().position(), {1, 0, 0});

  // A whole identity holder moved under a moved parent takes its children along.
  GameObject* grandchild = CreateObject("grandchild", &child->transform());
  ExpectNear(grandchild->transform().position(), {1, 0, 0});
  plain->transform().SetParent(&moved->transform(), false);
  ExpectNear(grandchild->transform().position(), {11, 0, 0});
  // Made straight below a parent whose chain is already known.
  GameObject* late = CreateObject("late", &grandchild->transform());
  ExpectNear(late->transform().position(), {11, 0, 0});
}

TEST_F(TransformChain, SignedZerosComeOutAsTheFullWalkGivesThem) {
  GameObject* holder = CreateObject("holder");
  GameObject* inner = CreateObject("inner", &holder->transform());
  GameObject* leaf = CreateObject("leaf", &inner->transform());
  Transform& l = leaf->transform();
  // Adding a parent's +0 turns -0 into +0 on the way up...
  l.localPosition = {-0.0f, 1, -0.0f};
  EXPECT_FALSE(std::signbit(l.position().x));
  EXPECT_FALSE(std::signbit(l.position().z));
  EXPECT_FALSE(std::signbit(inner->transform().TransformPoint({-0.0f, 0, 0}).x));
  // ...while subtracting it keeps -0 on the way down.
  l.SetPosition({-0.0f, 3, 0});
  EXPECT_TRUE(std::signbit(l.localPosition.x));
  EXPECT_TRUE(std::signbit(inner->transform().InverseTransformPoint({-0.0f, 0, 0}).x));
  // A root keeps its own values as they are.
  holder->transform().localPosition = {-0.0f, 0, 0};
  EXPECT_TRUE(std::signbit(holder->transform().position().x));
  // A parent at -0 is no identity: subtracting its -0 turns -0 into +0.
  EXPECT_FALSE(std::signbit(inner->transform().InverseTransformPoint({-0.0f, 0, 0}).x));
}

}  // namespace
