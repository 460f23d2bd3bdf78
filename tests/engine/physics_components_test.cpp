// Collider and body components on the engine's physics world: trigger
// callbacks across fixed steps, removal while in contact, queries with layer
// masks, cast order, disabled colliders and one world per engine.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/physics_runtime.h"
#include "engine/physics/rigidbody_2d.h"

using namespace engine;
using engine::physics::LayerBit;

namespace {

constexpr int kCreepLayer = 8;
constexpr int kTowerLayer = 9;
constexpr int kBulletLayer = 11;

std::vector<std::string> g_log;

int64_t StepNo() { return Engine::Current()->clock().fixedStepCount; }

// Writes "self enter other @step"; `onEnter` runs after the entry is logged.
struct TriggerLog : Behaviour {
  std::function<void(Collider2D*)> onEnter;
  void OnTriggerEnter2D(Collider2D* other) override {
    g_log.push_back(name() + " enter " + other->name() + " @" + std::to_string(StepNo()));
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit2D(Collider2D* other) override {
    g_log.push_back(name() + " exit " + other->name() + " @" + std::to_string(StepNo()));
  }
};

// Moves its body by `velocity` every fixed step, noting what it reads first.
struct Fly : Behaviour {
  Vector2 velocity{};
  std::vector<float> seenX;
  void FixedUpdate() override {
    auto* rb = GetComponent<Rigidbody2D>();
    seenX.push_back(rb->position().x);
    EXPECT_EQ(rb->position(), transform().position().xy());
    rb->MovePosition(rb->position() + velocity);
  }
};

class PhysicsComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    engine.scenes().Register(0, "Field", [](Scene&) {});
    engine.scenes().LoadScene(0);
    engine.Frame(0);
    physics::InstallPhysics(engine);
  }

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(Clock::kFixedDelta);
  }

  GameObject* Object(const std::string& name, Vector2 at, int layer) {
    GameObject* go = CreateObject(name);
    go->layer = layer;
    go->transform().localPosition = at;
    return go;
  }
  CircleCollider2D* Circle(const std::string& name, Vector2 at, float radius, int layer) {
    auto* c = Object(name, at, layer)->AddComponent<CircleCollider2D>();
    c->SetRadius(radius);
    return c;
  }
  BoxCollider2D* Box(const std::string& name, Vector2 at, Vector2 size, int layer) {
    auto* b = Object(name, at, layer)->AddComponent<BoxCollider2D>();
    b->SetSize(size);
    return b;
  }
  // A creep: a static circle of radius 0.5 that logs its triggers.
  GameObject* Creep(const std::string& name, Vector2 at) {
    CircleCollider2D* c = Circle(name, at, 0.5f, kCreepLayer);
    c->gameObject()->AddComponent<TriggerLog>();
    return c->gameObject();
  }
  // A projectile: a kinematic trigger of radius 0.1 flying by `velocity` a step.
  GameObject* Bullet(const std::string& name, Vector2 at, Vector2 velocity) {
    CircleCollider2D* c = Circle(name, at, 0.1f, kBulletLayer);
    c->SetIsTrigger(true);
    GameObject* go = c->gameObject();
    go->AddComponent<Rigidbody2D>();
    go->AddComponent<TriggerLog>();
    go->AddComponent<Fly>()->velocity = velocity;
    return go;
  }

  using Log = std::vector<std::string>;
  Engine engine;
};

TEST_F(PhysicsComponents, ProjectileEntersAndLeavesOnBothSidesInTheRightSteps) {
  GameObject* creep = Creep("creep", {0, 0});
  GameObject* bullet = Bullet("bullet", {-2, 0}, {0.5f, 0});
  auto* rb = bullet->GetComponent<Rigidbody2D>();
  EXPECT_EQ(bullet->GetComponent<Collider2D>()->attachedRigidbody(), rb);
  EXPECT_EQ(creep->GetComponent<Collider2D>()->attachedRigidbody(), nullptr);

  // After step k the bullet is at -2 + 0.5k: it touches the creep (0.6 apart
  // or less) after steps 3, 4 and 5. The creep was created first: it hears first.
  Step(7);
  EXPECT_EQ(g_log, (Log{"creep enter bullet @3", "bullet enter creep @3", "creep exit bullet @6",
                        "bullet exit creep @6"}));
  // FixedUpdate read the position from before its own step's move.
  EXPECT_EQ(bullet->GetComponent<Fly>()->seenX,
            (std::vector<float>{-2, -1.5f, -1, -0.5f, 0, 0.5f, 1}));
  EXPECT_EQ(bullet->transform().position().xy(), (Vector2{1.5f, 0}));
  EXPECT_EQ(rb->position(), (Vector2{1.5f, 0}));
}

TEST_F(PhysicsComponents, BodyOnAParentMovesTheCollidersOfItsChildren) {
  GameObject* creep = Creep("creep", {0, 0});
  GameObject* carrier = Object("carrier", {-3, 0}, kBulletLayer);
  auto* rb = carrier->AddComponent<Rigidbody2D>();
  GameObject* tip = CreateObject("tip", &carrier->transform());
  tip->layer = kBulletLayer;
  tip->transform().localPosition = {1, 0};  // world (-2, 0)
  auto* c = tip->AddComponent<CircleCollider2D>();
  c->SetRadius(0.1f);
  c->SetIsTrigger(true);
  EXPECT_EQ(c->attachedRigidbody(), rb);

  rb->MovePosition({-1, 0});  // the tip reaches (0, 0)
  Step();
  EXPECT_EQ(g_log, (Log{"creep enter tip @1"}));
  // Without its body the collider is static and no pair with the static
  // creep counts. The body goes at the end of the frame of step 2.
  Destroy(rb);
  Step(2);
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
  EXPECT_EQ(g_log, (Log{"creep enter tip @1", "creep exit tip @3"}));
  (void)creep;
}

// A body's move is synced as the step applies it; its transform must still
// report every later change, whether or not it was listed before the move.
TEST_F(PhysicsComponents, BodyMovesStayTrackedAfterTheStepAppliesThem) {
  const std::uint32_t mask = LayerBit(kCreepLayer);
  for (const bool movedBefore : {false, true}) {
    GameObject* go = Object("walker", {0, 0}, kCreepLayer);
    auto* c = go->AddComponent<CircleCollider2D>();
    c->SetRadius(0.25f);
    auto* rb = go->AddComponent<Rigidbody2D>();
    if (movedBefore) go->transform().localPosition = {10, 0};  // listed before the step
    rb->MovePosition({20, 0});
    Step();
    EXPECT_EQ(Physics2D::OverlapPoint({20, 0}, mask), c) << movedBefore;
    go->transform().localPosition = {30, 0};
    EXPECT_EQ(Physics2D::OverlapPoint({30, 0}, mask), c) << movedBefore;
    EXPECT_EQ(Physics2D::OverlapPoint({20, 0}, mask), nullptr) << movedBefore;
    Destroy(go);
    Step();
  }
}

TEST_F(PhysicsComponents, DestroyingAnObjectInContactNeverCallsItsOwnerBack) {
  struct Case {
    const char* name;
    bool bulletKillsCreep;  // else the bullet destroys itself on hit
    Log expect;
  } cases[] = {
      {"creep dies", true, {"creep enter bullet @1", "bullet enter creep @1", "bullet exit creep @1"}},
      {"bullet dies", false, {"creep enter bullet @1", "bullet enter creep @1", "creep exit bullet @1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_log.clear();
    engine.scenes().LoadScene(0);
    Step();  // the new scene; step 1 of the count below
    engine.clock().fixedStepCount = 0;
    Ref<GameObject> creep = Creep("creep", {0, 0});
    Ref<GameObject> bullet = Bullet("bullet", {0, 0}, {0, 0});
    const bool kill = c.bulletKillsCreep;
    bullet->GetComponent<TriggerLog>()->onEnter = [kill, self = bullet](Collider2D* other) {
      Destroy(kill ? other->gameObject() : self.get());
    };
    Step(3);
    EXPECT_EQ(g_log, c.expect);
    EXPECT_NE(static_cast<bool>(creep), kill);
    EXPECT_EQ(physics::PhysicsRuntime::Of(engine)->world().ContactPairCount(), 0);
  }
}

TEST_F(PhysicsComponents, DeactivatingThePartnerInsideACallbackEndsTheContactAtOnce) {
  GameObject* creep = Creep("creep", {0, 0});
  GameObject* bullet = Bullet("bullet", {0, 0}, {0, 0});
  // The creep hears first and switches the bullet off: the bullet is never
  // told of the contact, the creep gets its exit right away.
  creep->GetComponent<TriggerLog>()->onEnter = [](Collider2D* other) { other->gameObject()->SetActive(false); };
  Step(2);
  EXPECT_EQ(g_log, (Log{"creep enter bullet @1", "creep exit bullet @1"}));
  // Back on: a new contact, both sides (the bullet still touches the creep).
  creep->GetComponent<TriggerLog>()->onEnter = nullptr;
  bullet->SetActive(true);
  Step();
  EXPECT_EQ(g_log, (Log{"creep enter bullet @1", "creep exit bullet @1", "creep enter bullet @3",
                        "bullet enter creep @3"}));
}

TEST_F(PhysicsComponents, DisabledCollidersAreOutOfQueriesAndContacts) {
  GameObject* creep = Creep("creep", {0, 0});
  auto* col = creep->GetComponent<Collider2D>();
  Bullet("bullet", {0, 0}, {0, 0});
  Step();
  col->SetEnabled(false);  // the bullet's exit comes at once; the creep hears nothing
  EXPECT_EQ(g_log, (Log{"creep enter bullet @1", "bullet enter creep @1", "bullet exit creep @1"}));
  EXPECT_FALSE(col->inWorld());
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, LayerBit(kCreepLayer)), nullptr);
  EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}, 10, LayerBit(kCreepLayer)));
  Step(2);
  EXPECT_EQ(g_log.size(), 3u);

  // An inactive object's collider is out as well, even when enabled again.
  creep->SetActive(false);
  col->SetEnabled(true);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, LayerBit(kCreepLayer)), nullptr);
  creep->SetActive(true);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, LayerBit(kCreepLayer)), col);
  // Back in the world it counts as a newer collider than the bullet.
  Step();
  EXPECT_EQ(g_log, (Log{"creep enter bullet @1", "bullet enter creep @1", "bullet exit creep @1",
                        "bullet enter creep @4", "creep enter bullet @4"}));
}

TEST_F(PhysicsComponents, ContactsAreTrackedOnlyWhereSomeoneListens) {
  auto& world = physics::PhysicsRuntime::Of(engine)->world();
  // A road (a static trigger) and a walker (a body) that overlap, and that
  // nobody listens on: there is no contact to track.
  Box("road", {0, 0}, {4, 4}, 0)->SetIsTrigger(true);
  CircleCollider2D* walker = Circle("walker", {0, 0}, 0.5f, kCreepLayer);
  walker->gameObject()->AddComponent<Rigidbody2D>();
  walker->gameObject()->AddComponent<Fly>();  // a behaviour, but not a listener
  Step(2);
  EXPECT_EQ(world.ContactPairCount(), 0);
  EXPECT_TRUE(g_log.empty());

  // A listener arriving later hears of the overlap from the next step on.
  walker->gameObject()->AddComponent<TriggerLog>();
  Step();
  EXPECT_EQ(g_log, (Log{"walker enter road @3"}));
  EXPECT_EQ(world.ContactPairCount(), 1);

  // A listened trigger hears a mover nobody listens on; the listener's
  // removal keeps its collider listened while it stays in the world.
  GameObject* gate = Box("gate", {10, 0}, {2, 2}, 0)->gameObject();
  gate->GetComponent<Collider2D>()->SetIsTrigger(true);
  TriggerLog* gateLog = gate->AddComponent<TriggerLog>();
  Circle("runner", {10, 0}, 0.5f, kCreepLayer)->gameObject()->AddComponent<Rigidbody2D>();
  Step();
  Destroy(gateLog);
  Step();
  EXPECT_EQ(g_log, (Log{"walker enter road @3", "gate enter runner @4"}));
  EXPECT_EQ(world.ContactPairCount(), 2);
}

TEST_F(PhysicsComponents, OverlapCircleAllFiltersByLayerMaskInCreationOrder) {
  Physics2D::SetLayerName(kCreepLayer, "Creep");
  Physics2D::SetLayerName(kTowerLayer, "Tower");
  EXPECT_EQ(LayerMask::NameToLayer("Tower"), kTowerLayer);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::LayerToName(kCreepLayer), "Creep");
  EXPECT_EQ(static_cast<std::uint32_t>(LayerMask::GetMask({"Creep", "Tower", "Nope"})),
            LayerBit(kCreepLayer) | LayerBit(kTowerLayer));

  Collider2D* far = Circle("far", {2.5f, 0}, 0.5f, kCreepLayer);  // edge at 2: touches
  Collider2D* tower = Box("tower", {0, 1}, {1, 1}, kTowerLayer);
  Collider2D* near = Circle("near", {1, 0}, 0.5f, kCreepLayer);
  Circle("out", {4, 0}, 0.5f, kCreepLayer);
  Collider2D* trig = Circle("trig", {0, -1}, 0.5f, kCreepLayer);
  trig->SetIsTrigger(true);

  std::vector<Collider2D*> found;
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 2, LayerMask::GetMask({"Creep"}), found), 3);
  EXPECT_EQ(found, (std::vector<Collider2D*>{far, near, trig}));
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 2, LayerMask::GetMask({"Creep", "Tower"}), found), 4);
  EXPECT_EQ(found, (std::vector<Collider2D*>{far, tower, near, trig}));
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 2, LayerMask::GetMask({"Tower"})), tower);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 2, LayerBit(kBulletLayer)), nullptr);

  // A short buffer receives the first results.
  Collider2D* two[2] = {};
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 2, Physics2D::AllLayers, two), 2);
  EXPECT_EQ(two[0], far);
  EXPECT_EQ(two[1], tower);

  // Moves and layer changes of the objects are seen by the next query,
  // without a physics step; a warm vector keeps its storage.
  Collider2D* const* storage = found.data();
  far->transform().localPosition = {9, 9};
  near->gameObject()->layer = kTowerLayer;
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 2, LayerMask::GetMask({"Creep"}), found), 1);
  EXPECT_EQ(found, (std::vector<Collider2D*>{trig}));
  EXPECT_EQ(found.data(), storage);

  // Many hits: the vector gets every one.
  for (int i = 0; i < 100; ++i) Circle("crowd", {0, 0}, 0.1f, kCreepLayer);
  EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}, LayerMask::GetMask({"Creep"}), found), 100);
}

TEST_F(PhysicsComponents, CastsReportHitsNearestFirst) {
  // Created out of distance order; boxes 1 x 1 on the x axis.
  Collider2D* mid = Box("mid", {5, 0}, {1, 1}, kTowerLayer);
  Collider2D* nearBox = Box("near", {2, 0}, {1, 1}, kTowerLayer);
  Collider2D* farBox = Box("far", {8, 0}, {1, 1}, kCreepLayer);
  Box("aside", {5, 3}, {1, 1}, kTowerLayer);

  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0});  // direction need not be unit
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, nearBox);
  EXPECT_EQ(hit.transform(), &nearBox->transform());
  EXPECT_FLOAT_EQ(hit.distance, 1.5f);
  EXPECT_EQ(hit.point, (Vector2{1.5f, 0}));
  EXPECT_EQ(hit.normal, (Vector2{-1, 0}));

  std::vector<RaycastHit2D> hits;
  EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {1, 0}, Physics2D::Infinity, Physics2D::AllLayers, hits), 3);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, nearBox);
  EXPECT_EQ(hits[1].collider, mid);
  EXPECT_EQ(hits[2].collider, farBox);
  EXPECT_FLOAT_EQ(hits[2].distance, 7.5f);

  struct Case {
    const char* name;
    float distance;
    std::uint32_t mask;
    int count;
    Collider2D* first;
  } cases[] = {
      {"short ray", 4.0f, Physics2D::AllLayers, 1, nearBox},
      {"tower layer", 100.0f, LayerBit(kTowerLayer), 2, nearBox},
      {"creep layer", 100.0f, LayerBit(kCreepLayer), 1, farBox},
      {"too short", 1.0f, Physics2D::AllLayers, 0, nullptr},
  };
  RaycastHit2D buf[4];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {1, 0}, c.distance, c.mask, buf), c.count);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, c.distance, c.mask).collider, c.first);
  }

  // A circle of radius 2.6 swept along y = 0 also meets the box aside.
  EXPECT_EQ(Physics2D::CircleCastAll({0, 0}, 2.6f, {1, 0}, 10, LayerBit(kTowerLayer), hits), 3);
  EXPECT_EQ(Physics2D::CircleCast({0, 0}, 0.2f, {1, 0}, 10, LayerBit(kCreepLayer)).collider, farBox);
  // Starting inside: distance 0 at the origin.
  hit = Physics2D::CircleCast({5, 0}, 0.1f, {1, 0}, 10, LayerBit(kTowerLayer));
  EXPECT_EQ(hit.collider, mid);
  EXPECT_EQ(hit.distance, 0.0f);
}

TEST_F(PhysicsComponents, LayerMatrixLimitsContactsAndEachEngineHasItsOwnWorld) {
  EXPECT_TRUE(Physics2D::GetLayerCollision(kCreepLayer, kBulletLayer));
  Physics2D::IgnoreLayerCollision(kCreepLayer, kBulletLayer);
  EXPECT_FALSE(Physics2D::GetLayerCollision(kBulletLayer, kCreepLayer));
  Creep("creep", {0, 0});
  Bullet("bullet", {0, 0}, {0, 0});
  Step(2);
  EXPECT_TRUE(g_log.empty());
  // Queries ignore the matrix.
  EXPECT_NE(Physics2D::OverlapPoint({0, 0}, LayerBit(kCreepLayer)), nullptr);
  Physics2D::IgnoreLayerCollision(kCreepLayer, kBulletLayer, false);
  Step();
  EXPECT_EQ(g_log, (Log{"creep enter bullet @3", "bullet enter creep @3"}));
  Physics2D::IgnoreLayerCollision(kCreepLayer, kBulletLayer);

  // A second engine (the current one from here on) starts with an empty
  // world and a full matrix.
  {
    Engine other;
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_TRUE(Physics2D::GetLayerCollision(kCreepLayer, kBulletLayer));
    CreateObject("lonely")->AddComponent<CircleCollider2D>();
    EXPECT_NE(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(physics::PhysicsRuntime::Of(other)->world().ColliderCount(), 1);
  }
}

}  // namespace
