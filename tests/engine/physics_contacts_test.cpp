// Trigger contacts of the physics world across fixed steps: enter and exit
// order, which pairs qualify, layer matrix, and removal or disabling of a
// collider while in contact (also from inside the delivery loop).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine::physics {
namespace {

constexpr int kCreep = 8;
constexpr int kBullet = 11;
constexpr int kTower = 12;

class PhysicsContacts : public ::testing::Test {
 protected:
  PhysicsWorld world{1.0f};
  std::map<std::uint64_t, std::string> names;

  static std::uint64_t Key(ColliderId id) { return (std::uint64_t(id.index) << 32) | id.generation; }

  ColliderId Add(const std::string& name, ColliderDesc d) {
    const ColliderId id = world.Create(d);
    names[Key(id)] = name;
    return id;
  }
  ColliderId Creep(const std::string& name, Vec2 p) {
    ColliderDesc d = ColliderDesc::Circle(p, 0.5f, kCreep);
    d.body = BodyType::Kinematic;
    return Add(name, d);
  }
  ColliderId Bullet(const std::string& name, Vec2 p) {
    ColliderDesc d = ColliderDesc::Circle(p, 0.1f, kBullet);
    d.body = BodyType::Kinematic;
    d.isTrigger = true;
    return Add(name, d);
  }

  // "enter a b"; a side that must not be called back is marked with '~'.
  std::string Describe(const ContactEvent& e) {
    return std::string(e.kind == ContactKind::Enter ? "enter " : "exit ") + (e.aLive ? "" : "~") +
           names[Key(e.a)] + " " + (e.bLive ? "" : "~") + names[Key(e.b)];
  }
  std::vector<std::string> Drain() {
    std::vector<std::string> out;
    world.DrainContacts([&](const ContactEvent& e) { out.push_back(Describe(e)); });
    return out;
  }
  std::vector<std::string> StepAndDrain() {
    world.Step();
    return Drain();
  }
  using Events = std::vector<std::string>;
};

TEST_F(PhysicsContacts, EnterAndExitFollowTheStepsInStableOrder) {
  const ColliderId c1 = Creep("c1", {0, 0});
  const ColliderId c2 = Creep("c2", {3, 0});
  const ColliderId b = Bullet("b", {-2, 0});
  const ColliderId b2 = Bullet("b2", {3, 0.3f});  // touches c2 from the start

  EXPECT_EQ(StepAndDrain(), (Events{"enter c2 b2"}));
  EXPECT_EQ(StepAndDrain(), Events{});  // a lasting contact is not repeated

  // The bullet flies right by 1 per step; the move is seen only at Step().
  world.MovePosition(b, {-1, 0});
  EXPECT_TRUE(world.PendingContacts().empty());
  EXPECT_EQ(StepAndDrain(), Events{});
  world.MovePosition(b, {0, 0});
  EXPECT_EQ(StepAndDrain(), (Events{"enter c1 b"}));
  world.MovePosition(b, {1, 0});
  EXPECT_EQ(StepAndDrain(), (Events{"exit c1 b"}));
  world.MovePosition(b, {2.5f, 0});
  EXPECT_EQ(StepAndDrain(), (Events{"enter c2 b"}));
  // The creep walks off: both bullets lose it, in creation order.
  world.MovePosition(c2, {3, 5});
  EXPECT_EQ(StepAndDrain(), (Events{"exit c2 b", "exit c2 b2"}));
  (void)c1;
  (void)b2;
}

TEST_F(PhysicsContacts, ExitsComeBeforeEntersEachInCreationOrder) {
  const ColliderId c1 = Creep("c1", {0, 0});
  Creep("c2", {10, 0});
  const ColliderId b1 = Bullet("b1", {0, 0});
  const ColliderId b2 = Bullet("b2", {0, 0.2f});
  // The two bullets touch each other too (both triggers, both moving).
  EXPECT_EQ(StepAndDrain(), (Events{"enter c1 b1", "enter c1 b2", "enter b1 b2"}));
  // In one step both bullets jump to c2: exits first, then enters.
  world.MovePosition(b2, {10, 0});
  world.MovePosition(b1, {10, 0.2f});
  EXPECT_EQ(StepAndDrain(), (Events{"exit c1 b1", "exit c1 b2", "enter c2 b1", "enter c2 b2"}));
  // Two kinematic triggers meet each other once, not twice.
  EXPECT_EQ(world.ContactPairCount(), 3);
  world.MovePosition(c1, {10, 0});
  EXPECT_EQ(StepAndDrain(), (Events{"enter c1 b1", "enter c1 b2"}));
}

TEST_F(PhysicsContacts, OnlyPairsWithATriggerAMoverAndAnOpenMatrixMeet) {
  ColliderDesc tower = ColliderDesc::Box({0, 0}, {2, 2}, kTower);
  ColliderDesc road = ColliderDesc::Box({0, 0}, {4, 1}, 9);
  road.isTrigger = true;
  Add("tower", tower);
  Add("road", road);                 // static trigger over a static box: nothing
  Creep("solid", {0.5f, 0});         // kinematic solid over the static trigger road: contact
  Creep("solid2", {0.5f, 0.2f});     // two solids: no contact between them
  ColliderDesc ghost = ColliderDesc::Circle({0, 0}, 0.5f, kBullet);
  ghost.isTrigger = true;            // a static trigger
  ghost.enabled = false;
  const ColliderId g = Add("ghost", ghost);
  EXPECT_EQ(StepAndDrain(), (Events{"enter road solid", "enter road solid2"}));

  world.SetEnabled(g, true);
  EXPECT_EQ(StepAndDrain(), (Events{"enter solid ghost", "enter solid2 ghost"}));

  // Closing creep x bullet ends those contacts at the next step; reopening brings them back.
  world.SetLayerCollision(kCreep, kBullet, false);
  EXPECT_FALSE(world.GetLayerCollision(kBullet, kCreep));
  EXPECT_EQ(StepAndDrain(), (Events{"exit solid ghost", "exit solid2 ghost"}));
  world.SetLayerCollision(kBullet, kCreep, true);
  EXPECT_EQ(StepAndDrain(), (Events{"enter solid ghost", "enter solid2 ghost"}));

  // Turning the trigger into a solid ends contacts with other solids.
  world.SetTrigger(g, false);
  EXPECT_EQ(StepAndDrain(), (Events{"exit solid ghost", "exit solid2 ghost"}));
}

// Movers find static triggers through an index of the triggers' cells: a
// mover over two of a trigger's cells, a trigger too large for the grid's
// cells, a mover too large for them, triggers too far apart for one array of
// cells, and a trigger that moves.
TEST_F(PhysicsContacts, MoversMeetStaticTriggersWhereverEitherLies) {
  auto zoneAt = [&](const std::string& name, ColliderDesc d) {
    d.isTrigger = true;
    d.layer = 9;
    return Add(name, d);
  };
  const ColliderId zone = zoneAt("zone", ColliderDesc::Box({0, 0}, {4, 4}));
  zoneAt("big", ColliderDesc::Box({100, 100}, {40, 40}));
  const ColliderId edge = Creep("edge", {2.4f, 0});  // over cells x 1 and 2, both the zone's
  Creep("inBig", {110, 95});
  Creep("away", {50, -50});
  ColliderDesc wide = ColliderDesc::Circle({-11.5f, 0}, 10.0f, kCreep);
  wide.body = BodyType::Kinematic;
  Add("wide", wide);
  EXPECT_EQ(StepAndDrain(), (Events{"enter zone edge", "enter zone wide", "enter big inBig"}));
  EXPECT_EQ(StepAndDrain(), Events{});

  // A trigger this far away leaves too many cells between: all are tested
  // by every mover.
  zoneAt("far", ColliderDesc::Circle({1e6f, 0}, 1.0f));
  Creep("atFar", {1e6f + 1.25f, 0});
  EXPECT_EQ(StepAndDrain(), (Events{"enter far atFar"}));
  EXPECT_EQ(StepAndDrain(), Events{});

  world.SetPosition(zone, {20, 20});
  EXPECT_EQ(StepAndDrain(), (Events{"exit zone edge", "exit zone wide"}));
  world.SetPosition(edge, {21.9f, 18.1f});  // touching the zone's corner from two cells each way
  EXPECT_EQ(StepAndDrain(), (Events{"enter zone edge"}));
}

// The index keeps its own copy of each trigger's shape: a circle's radius
// and a box's two half extents must each bound their own axis, touching
// included.
TEST_F(PhysicsContacts, IndexedTriggersKeepTheirExactShape) {
  auto zone = [&](const std::string& name, ColliderDesc d) {
    d.isTrigger = true;
    d.layer = 9;
    Add(name, d);
  };
  zone("ring", ColliderDesc::Circle({0, 0}, 3.0f));
  zone("slab", ColliderDesc::Box({20, 0}, {8, 2}));  // half extents 4 and 1
  Creep("ringTouch", {0, 3.5f});
  Creep("ringMiss", {3.6f, 0});
  Creep("slabTouch", {20, -1.5f});
  Creep("slabMissY", {20, 2.0f});  // inside the slab's x extent: would meet if the axes mixed
  Creep("slabMissX", {24.6f, 0});
  EXPECT_EQ(StepAndDrain(), (Events{"enter ring ringTouch", "enter slab slabTouch"}));
}

TEST_F(PhysicsContacts, RemovalClosesThePartnersContactWithoutCallingTheRemoved) {
  const ColliderId c1 = Creep("c1", {0, 0});
  Creep("c2", {0, 0.3f});
  const ColliderId b = Bullet("b", {0, 0.1f});
  EXPECT_EQ(StepAndDrain(), (Events{"enter c1 b", "enter c2 b"}));

  // Destroyed between steps: the exit is ready at once, the dead side marked.
  world.Destroy(c1);
  EXPECT_EQ(Drain(), (Events{"exit ~c1 b"}));
  EXPECT_EQ(StepAndDrain(), Events{});  // no second exit at the step

  // Disabled: same, and enabling again enters again at the next step.
  world.SetEnabled(b, false);
  EXPECT_EQ(Drain(), (Events{"exit c2 ~b"}));
  EXPECT_EQ(StepAndDrain(), Events{});
  world.SetEnabled(b, true);
  EXPECT_EQ(StepAndDrain(), (Events{"enter c2 b"}));
  EXPECT_EQ(world.ContactPairCount(), 1);

  // A new collider in the freed slot, at the same spot, is a new contact.
  const ColliderId c3 = Creep("c3", {0, 0});
  EXPECT_EQ(c3.index, c1.index);
  EXPECT_EQ(StepAndDrain(), (Events{"enter b c3"}));
}

TEST_F(PhysicsContacts, RemovalFromInsideDeliveryMarksTheEventsStillWaiting) {
  Creep("c1", {0, 0});
  Creep("c2", {0, 0.3f});
  const ColliderId b = Bullet("b", {0, 0.1f});
  world.Step();
  // The bullet explodes on its first contact and goes back to its pool.
  Events seen;
  world.DrainContacts([&](const ContactEvent& e) {
    seen.push_back(Describe(e));
    if (e.kind == ContactKind::Enter && e.bLive && e.b == b) world.SetEnabled(b, false);
  });
  EXPECT_EQ(seen, (Events{"enter c1 b", "enter c2 ~b", "exit c1 ~b", "exit c2 ~b"}));
  EXPECT_TRUE(world.PendingContacts().empty());

  // Both sides gone before delivery: nobody is called back.
  world.SetEnabled(b, true);
  const ColliderId c4 = Creep("c4", {0, 0.1f});
  world.Step();
  Drain();
  world.Destroy(c4);
  world.Destroy(b);
  for (const ContactEvent& e : world.PendingContacts()) {
    if (e.a == c4 || e.b == c4 || e.a == b || e.b == b) {
      EXPECT_FALSE((e.a == c4 || e.a == b) && e.aLive) << Describe(e);
      EXPECT_FALSE((e.b == c4 || e.b == b) && e.bLive) << Describe(e);
    }
  }
  world.ClearContacts();
  EXPECT_EQ(world.ContactPairCount(), 0);
  EXPECT_EQ(StepAndDrain(), Events{});
}

}  // namespace
}  // namespace engine::physics
