// How colliders follow their transforms: every kind of write to a local
// value, on the object or on a parent, re-parenting, and changes that reach
// the sync of another engine first or whose object goes away before a sync.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/physics_runtime.h"

using namespace engine;

namespace {

class PhysicsSync : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes().Register(0, "Field", [](Scene&) {});
    engine.scenes().LoadScene(0);
    engine.Frame(0);
    physics::InstallPhysics(engine);
  }

  // The centre the world has for `c` after a sync.
  static Vector2 Seen(Collider2D* c) {
    Physics2D::SyncTransforms();
    const physics::Vec2 p = physics::PhysicsRuntime::Current()->world().Center(c->colliderId());
    return {p.x, p.y};
  }

  Engine engine;
};

TEST_F(PhysicsSync, EveryKindOfTransformWriteMovesTheCollider) {
  // A collider at (1, 0) below a parent below a grandparent, both at the origin.
  struct Case {
    const char* what;
    std::function<void(Transform& grand, Transform& parent, Transform& self)> write;
    Vector2 expected;
  };
  const std::vector<Case> cases = {
      {"own position", [](Transform&, Transform&, Transform& s) { s.localPosition = {4, 0, 0}; }, {4, 0}},
      {"own position +=", [](Transform&, Transform&, Transform& s) { s.localPosition += {0, 2, 0}; }, {1, 2}},
      {"own world position", [](Transform&, Transform&, Transform& s) { s.SetPosition({5, 6, 0}); }, {5, 6}},
      {"parent position", [](Transform&, Transform& p, Transform&) { p.localPosition = {2, 0, 0}; }, {3, 0}},
      {"parent position -=", [](Transform&, Transform& p, Transform&) { p.localPosition -= {0, 1, 0}; }, {1, -1}},
      {"parent rotation", [](Transform&, Transform& p, Transform&) { p.localRotation = 90; }, {0, 1}},
      {"parent rotation +=", [](Transform&, Transform& p, Transform&) { p.localRotation += 180; }, {-1, 0}},
      {"parent scale", [](Transform&, Transform& p, Transform&) { p.localScale = {3, 1, 1}; }, {3, 0}},
      {"grandparent position", [](Transform& g, Transform&, Transform&) { g.localPosition = {0, 7, 0}; }, {1, 7}},
      {"grandparent rotation", [](Transform& g, Transform&, Transform&) { g.localRotation = -90; }, {0, -1}},
      {"copy of a parent's value assigned back",
       [](Transform&, Transform& p, Transform&) {
         Vector3 v = p.localPosition;  // a plain copy: writing it moves nothing
         v += {0, 3, 0};
         p.localPosition = v;
       },
       {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* grand = CreateObject("grand");
    GameObject* parent = CreateObject("parent", &grand->transform());
    GameObject* self = CreateObject("self", &parent->transform());
    self->transform().localPosition = {1, 0, 0};
    auto* col = self->AddComponent<CircleCollider2D>();
    // A sync with nothing changed first: the write must be noticed after it.
    EXPECT_NEAR(Seen(col).x, 1, 1e-5f);
    c.write(grand->transform(), parent->transform(), self->transform());
    const Vector2 seen = Seen(col);
    EXPECT_NEAR(seen.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(seen.y, c.expected.y, 1e-5f);
    // And it is what the transform itself says.
    EXPECT_EQ(seen, self->transform().position().xy());
    Destroy(grand);
    engine.Frame(0);
  }
}

TEST_F(PhysicsSync, ReparentedCollidersFollowTheirNewParentsOnly) {
  GameObject* a = CreateObject("a");
  GameObject* b = CreateObject("b");
  b->transform().localPosition = {10, 0, 0};
  GameObject* self = CreateObject("self", &a->transform());
  self->transform().localPosition = {1, 0, 0};
  auto* col = self->AddComponent<CircleCollider2D>();
  EXPECT_EQ(Seen(col), (Vector2{1, 0}));

  // Without keeping the world position the collider jumps to below b.
  self->transform().SetParent(&b->transform(), false);
  EXPECT_EQ(Seen(col), (Vector2{11, 0}));
  a->transform().localPosition = {0, 5, 0};
  EXPECT_EQ(Seen(col), (Vector2{11, 0}));
  b->transform().localPosition = {20, 0, 0};
  EXPECT_EQ(Seen(col), (Vector2{21, 0}));

  // Moving a whole subtree with a collider deep inside it under another parent.
  self->transform().SetParent(nullptr, true);
  GameObject* holder = CreateObject("holder");
  holder->transform().SetParent(&a->transform(), false);
  self->transform().SetParent(&holder->transform(), true);
  EXPECT_EQ(Seen(col), (Vector2{21, 0}));
  holder->transform().SetParent(&b->transform(), true);
  b->transform().localPosition = {30, 0, 0};
  EXPECT_EQ(Seen(col), (Vector2{31, 0}));
  a->transform().localPosition = {0, -5, 0};
  EXPECT_EQ(Seen(col), (Vector2{31, 0}));

  // A collider disabled and enabled again at a moved place starts there.
  col->SetEnabled(false);
  b->transform().localPosition = {40, 0, 0};
  col->SetEnabled(true);
  EXPECT_EQ(Seen(col), (Vector2{41, 0}));
}

TEST_F(PhysicsSync, ChangesMetByAnotherEnginesSyncReachTheirOwnWorld) {
  GameObject* mover = CreateObject("mover");
  auto* col = mover->AddComponent<CircleCollider2D>();
  GameObject* doomed = CreateObject("doomed");
  auto* doomedCol = doomed->AddComponent<CircleCollider2D>();
  auto runtime = physics::PhysicsRuntime::Of(engine);
  runtime->SyncTransforms();
  mover->transform().localPosition = {3, 0, 0};
  doomed->transform().localPosition = {4, 0, 0};
  {
    // The second engine is current here; its query takes the changes of both.
    Engine other;
    CreateObject("lonely")->AddComponent<CircleCollider2D>();
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), nullptr);
  }
  // The doomed collider leaves the world with its change still waiting.
  doomedCol->SetEnabled(false);
  runtime->SyncTransforms();
  EXPECT_EQ(runtime->world().Center(col->colliderId()).x, 3);
  EXPECT_EQ(runtime->world().ColliderCount(), 1);
}

TEST_F(PhysicsSync, ObjectsDestroyedWithTheirChangesWaitingLeaveNoTrace) {
  GameObject* root = CreateObject("root");
  GameObject* child = CreateObject("child", &root->transform());
  auto* col = child->AddComponent<CircleCollider2D>();
  GameObject* keeper = CreateObject("keeper");
  auto* kept = keeper->AddComponent<CircleCollider2D>();
  root->transform().localPosition = {2, 0, 0};
  child->transform().localPosition = {0, 2, 0};
  keeper->transform().localPosition = {5, 5, 0};
  (void)col;
  Destroy(root);
  engine.Frame(0);
  EXPECT_EQ(Seen(kept), (Vector2{5, 5}));
  EXPECT_EQ(Physics2D::OverlapPoint({2, 2}), nullptr);
}

}  // namespace

namespace {

// Layer changes reach the world through the same change tracking as moves:
// no sync compares the layers of colliders whose objects did not change.
TEST_F(PhysicsSync, LayerChangesReachTheWorldAfterASyncWithNothingChanged) {
  const physics::LayerMask three = physics::LayerBit(3);
  const physics::LayerMask five = physics::LayerBit(5);
  GameObject* parent = CreateObject("parent");
  GameObject* self = CreateObject("self", &parent->transform());
  self->layer = 3;
  auto* col = self->AddComponent<CircleCollider2D>();
  auto layerSeen = [&] {
    Physics2D::SyncTransforms();
    return physics::PhysicsRuntime::Current()->world().Get(col->colliderId())->layer;
  };
  EXPECT_EQ(layerSeen(), 3);

  self->layer = 5;
  EXPECT_EQ(layerSeen(), 5);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, three), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, five), col);

  // Another object's layer, the parent's included, is not the collider's.
  parent->layer = 3;
  EXPECT_EQ(layerSeen(), 5);

  // An assignment from another object's layer is a change like any other.
  self->layer = parent->layer;
  EXPECT_EQ(layerSeen(), 3);

  // Out of range: logged, the world keeps the old layer; the next valid
  // layer is taken again.
  {
    LogCapture log;
    self->layer = 40;
    EXPECT_EQ(layerSeen(), 3);
    EXPECT_TRUE(log.Contains("Collider of self keeps its old layer: layer 40 is not 0..31"));
  }
  self->layer = 5;
  EXPECT_EQ(layerSeen(), 5);

  // Changed while out of the world: the collider enters with the new layer.
  col->SetEnabled(false);
  self->layer = 2;
  col->SetEnabled(true);
  EXPECT_EQ(layerSeen(), 2);
  self->layer = 6;
  EXPECT_EQ(layerSeen(), 6);
}

}  // namespace
