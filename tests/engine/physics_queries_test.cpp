// Overlap and cast queries of the physics world: hits, result order, layer
// masks, disabled colliders, buffer cuts, and a cross-check of the spatial
// grid against a plain scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine::physics {
namespace {

constexpr int kCreep = 8;
constexpr int kTower = 12;
constexpr int kPlatform = 13;

std::vector<ColliderId> Ids(std::span<const ColliderId> ids) { return {ids.begin(), ids.end()}; }

std::vector<ColliderId> Ids(std::span<const CastHit> hits) {
  std::vector<ColliderId> v;
  for (const CastHit& h : hits) v.push_back(h.collider);
  return v;
}

// A small board: a platform box under everything, two towers, three creeps
// (created right to left, so creation order differs from x order), a trigger
// bullet and a disabled creep.
class PhysicsQueries : public ::testing::Test {
 protected:
  PhysicsWorld world{1.0f};
  ColliderId platform, towerA, towerB, creep1, creep2, creep3, bullet, hidden;
  std::array<ColliderId, 16> buf{};
  std::array<CastHit, 16> hits{};

  void SetUp() override {
    platform = world.Create(ColliderDesc::Box({5, 0}, {20, 10}, kPlatform));
    towerA = world.Create(ColliderDesc::Box({2, 0}, {2, 2}, kTower));
    towerB = world.Create(ColliderDesc::Box({8, 0}, {2, 2}, kTower));
    creep1 = world.Create(ColliderDesc::Circle({6, 0}, 0.25f, kCreep));
    creep2 = world.Create(ColliderDesc::Circle({5, 0}, 0.25f, kCreep));
    creep3 = world.Create(ColliderDesc::Circle({4, 0}, 0.25f, kCreep));
    ColliderDesc b = ColliderDesc::Circle({5, 1}, 0.1f, 11);
    b.isTrigger = true;
    b.body = BodyType::Kinematic;
    bullet = world.Create(b);
    ColliderDesc h = ColliderDesc::Circle({5, 0}, 0.25f, kCreep);
    h.enabled = false;
    hidden = world.Create(h);
  }

  std::vector<ColliderId> Circle(Vec2 c, float r, LayerMask m) {
    return Ids(std::span(buf).first(world.OverlapCircleAll(c, r, m, buf)));
  }
  std::vector<ColliderId> Point(Vec2 p, LayerMask m) {
    return Ids(std::span(buf).first(world.OverlapPoint(p, m, buf)));
  }
  std::vector<ColliderId> Ray(Vec2 o, Vec2 d, float dist, LayerMask m) {
    return Ids(std::span<const CastHit>(hits).first(world.RaycastAll(o, d, dist, m, hits)));
  }
  std::vector<ColliderId> Cast(Vec2 o, float r, Vec2 d, float dist, LayerMask m) {
    return Ids(
        std::span<const CastHit>(hits).first(world.CircleCastAll(o, r, d, dist, m, hits)));
  }
};

TEST_F(PhysicsQueries, OverlapsListCreationOrderAndHonourMasks) {
  // Range circle around x = 5 reaching all three creeps: creation order, not distance.
  EXPECT_EQ(Circle({5, 0}, 1.0f, LayerBit(kCreep)), (std::vector{creep1, creep2, creep3}));
  // Touching counts: creep1 and creep3 lie exactly 0.75 + 0.25 away.
  EXPECT_EQ(Circle({5, 0}, 0.75f, LayerBit(kCreep)), (std::vector{creep1, creep2, creep3}));
  EXPECT_EQ(Circle({5, 0}, 0.7f, LayerBit(kCreep)), (std::vector{creep2}));
  // Several layers, triggers included, disabled collider never.
  EXPECT_EQ(Circle({5, 0}, 3.0f, kAllLayers),
            (std::vector{platform, towerA, towerB, creep1, creep2, creep3, bullet}));
  EXPECT_EQ(Circle({5, 0}, 3.0f, LayerBit(kTower) | LayerBit(kCreep)),
            (std::vector{towerA, towerB, creep1, creep2, creep3}));
  EXPECT_TRUE(Circle({5, 0}, 3.0f, LayerBit(3)).empty());
  // Point: box edge inclusive, circles by radius.
  EXPECT_EQ(Point({3, 1}, kAllLayers), (std::vector{platform, towerA}));
  EXPECT_EQ(Point({5.2f, 0}, kAllLayers), (std::vector{platform, creep2}));
  EXPECT_TRUE(Point({5, 20}, kAllLayers).empty());
}

TEST_F(PhysicsQueries, OrderFollowsCreationNotSlotAfterReuse) {
  world.Destroy(creep1);
  EXPECT_FALSE(world.IsValid(creep1));
  const ColliderId again = world.Create(ColliderDesc::Circle({6, 0}, 0.25f, kCreep));
  EXPECT_EQ(again.index, creep1.index);  // slot reused...
  EXPECT_NE(again, creep1);              // ...under a new handle
  EXPECT_EQ(Circle({5, 0}, 1.0f, LayerBit(kCreep)), (std::vector{creep2, creep3, again}));
  world.SetPosition(creep1, {5, 0});  // stale handle: ignored
  EXPECT_EQ(world.Get(creep1), nullptr);
}

TEST_F(PhysicsQueries, DisablingHidesAndEnablingRestores) {
  world.SetEnabled(creep2, false);
  world.SetEnabled(hidden, true);
  EXPECT_EQ(Circle({5, 0}, 0.5f, LayerBit(kCreep)), (std::vector{hidden}));
  EXPECT_EQ(Ray({5, -3}, {0, 1}, 10, LayerBit(kCreep)), (std::vector{hidden}));
}

TEST_F(PhysicsQueries, SmallBufferKeepsTheFirstHitsAndReportsTheTotal) {
  std::array<ColliderId, 2> two{};
  ASSERT_EQ(world.OverlapCircleAll({5, 0}, 3.0f, kAllLayers, two), 2);
  EXPECT_EQ(world.LastQueryTotal(), 7);
  EXPECT_EQ(two[0], platform);
  EXPECT_EQ(two[1], towerA);
  std::array<CastHit, 1> one{};
  ASSERT_EQ(world.RaycastAll({0, 0}, {1, 0}, 100, LayerBit(kCreep), one), 1);
  EXPECT_EQ(world.LastQueryTotal(), 3);
  EXPECT_EQ(one[0].collider, creep3);
  EXPECT_EQ(world.OverlapCircleAll({5, 0}, 3.0f, kAllLayers, {}), 0);
}

TEST_F(PhysicsQueries, RaysListByDistanceThenCreationOrder) {
  // Along +x from the left: creep3 (x 4) then creep2 then creep1.
  EXPECT_EQ(Ray({0, 0}, {1, 0}, kInfiniteDistance, LayerBit(kCreep)),
            (std::vector{creep3, creep2, creep1}));
  EXPECT_EQ(Ray({10, 0}, {-2, 0}, kInfiniteDistance, LayerBit(kCreep)),
            (std::vector{creep1, creep2, creep3}));
  // Distance cut: the surface of creep3 is at 3.75.
  EXPECT_EQ(Ray({0, 0}, {1, 0}, 3.74f, LayerBit(kCreep)), std::vector<ColliderId>{});
  EXPECT_EQ(Ray({0, 0}, {1, 0}, 3.75f, LayerBit(kCreep)), (std::vector{creep3}));

  CastHit h;
  ASSERT_TRUE(world.Raycast({0, 0}, {1, 0}, 100, LayerBit(kCreep) | LayerBit(kTower), h));
  EXPECT_EQ(h.collider, towerA);  // box face at x = 1
  EXPECT_FLOAT_EQ(h.distance, 1.0f);
  EXPECT_FLOAT_EQ(h.point.x, 1.0f);
  EXPECT_EQ(h.normal, (Vec2{-1, 0}));

  // Starting inside: distance 0; ties at 0 keep creation order.
  EXPECT_EQ(Ray({2, 0}, {1, 0}, 0.5f, kAllLayers), (std::vector{platform, towerA}));
  // A zero direction (the pointer's ray straight into the screen) is a point test.
  EXPECT_EQ(Ray({5, 0}, {0, 0}, kInfiniteDistance, kAllLayers), (std::vector{platform, creep2}));
  EXPECT_FALSE(world.Raycast({0, 6}, {0, 1}, 100, kAllLayers, h));
}

TEST_F(PhysicsQueries, CircleCastsMeetShapesWhereTheyShould) {
  // The cell test: a radius 0.49 cast of length 0 around a cell centre does not
  // reach a tower in the next cell, but does reach one it sits on.
  EXPECT_EQ(Cast({3.5f, 0.5f}, 0.49f, {1, 1}, 0, LayerBit(kTower)),
            std::vector<ColliderId>{});
  EXPECT_EQ(Cast({2.5f, 0.5f}, 0.49f, {1, 1}, 0, kAllLayers), (std::vector{platform, towerA}));

  PhysicsWorld w;
  const ColliderId box = w.Create(ColliderDesc::Box({0, 0}, {2, 2}));
  const ColliderId ball = w.Create(ColliderDesc::Circle({10, 0}, 1.0f));
  struct Case {
    Vec2 origin;
    Vec2 dir;
    float expected;  // < 0: miss
    ColliderId who;
  };
  const Case cases[] = {
      {{-5, 0}, {1, 0}, 3.0f, box},              // face
      {{-5, 2}, {1, 0}, 4.0f, box},              // grazing the corner exactly
      {{-5, 1.5f}, {1, 0}, 5.0f - 1.0f - std::sqrt(0.75f), box},  // rounded corner
      {{-5, 2.01f}, {1, 0}, -1.0f, box},         // just above
      {{10, -5}, {0, 1}, 3.0f, ball},            // circle, radius sum 2
      {{0, 0.5f}, {1, 0}, 0.0f, box},            // starts overlapping
  };
  for (const Case& c : cases) {
    CastHit h;
    const bool hit = w.CircleCast(c.origin, 1.0f, c.dir, 20, LayerBit(0), h);
    if (c.expected < 0) {
      EXPECT_FALSE(hit) << c.origin.x << "," << c.origin.y;
      continue;
    }
    ASSERT_TRUE(hit) << c.origin.x << "," << c.origin.y;
    EXPECT_EQ(h.collider, c.who);
    EXPECT_NEAR(h.distance, c.expected, 1e-4f) << c.origin.x << "," << c.origin.y;
  }
  CastHit h;
  ASSERT_TRUE(w.CircleCast({-5, 0}, 1.0f, {1, 0}, 20, LayerBit(0), h));
  EXPECT_EQ(h.normal, (Vec2{-1, 0}));
  EXPECT_NEAR(h.point.x, -1.0f, 1e-5f);
}

TEST_F(PhysicsQueries, MovePositionWaitsForTheStep) {
  world.MovePosition(creep2, {5, 3});
  EXPECT_EQ(Point({5, 0}, LayerBit(kCreep)), (std::vector{creep2}));
  world.Step();
  EXPECT_TRUE(Point({5, 0}, LayerBit(kCreep)).empty());
  EXPECT_EQ(Point({5, 3}, LayerBit(kCreep)), (std::vector{creep2}));
  // The last request wins; SetPosition drops a waiting move.
  world.MovePosition(creep2, {1, 1});
  world.MovePosition(creep2, {7, 7});
  world.Step();
  EXPECT_EQ(world.Center(creep2), (Vec2{7, 7}));
  world.MovePosition(creep2, {1, 1});
  world.SetPosition(creep2, {9, 9});
  world.Step();
  EXPECT_EQ(world.Center(creep2), (Vec2{9, 9}));
  // The same when the new place keeps the collider in its cells (the quick
  // move): the waiting move is dropped, and the full record follows.
  world.MovePosition(creep2, {1, 1});
  world.SetPosition(creep2, {9.05f, 9});
  world.Step();
  EXPECT_EQ(world.Center(creep2), (Vec2{9.05f, 9}));
  EXPECT_EQ(world.Get(creep2)->position, (Vec2{9.05f, 9}));
  EXPECT_EQ(Point({9.25f, 9}, LayerBit(kCreep)), (std::vector{creep2}));
  // A quick move, then a request: the request wins at the step.
  world.SetPosition(creep2, {9.1f, 9});
  world.MovePosition(creep2, {3, 3});
  world.Step();
  EXPECT_EQ(world.Center(creep2), (Vec2{3, 3}));
  // A quick move, then a change of shape: the shape is put where the
  // collider was moved to.
  world.SetPosition(creep2, {3.05f, 3});
  world.SetRadius(creep2, 0.5f);
  EXPECT_EQ(world.Center(creep2), (Vec2{3.05f, 3}));
  EXPECT_EQ(Point({3.5f, 3}, LayerBit(kCreep)), (std::vector{creep2}));
  // A collider made in the slot of one destroyed right after a quick move
  // stands where it was made.
  world.SetPosition(creep2, {3.1f, 3});
  world.Destroy(creep2);
  const ColliderId again = world.Create(ColliderDesc::Circle({6, 6}, 0.25f, kCreep));
  EXPECT_EQ(again.index, creep2.index);
  world.Step();
  EXPECT_EQ(world.Center(again), (Vec2{6, 6}));
  EXPECT_EQ(world.Get(again)->position, (Vec2{6, 6}));
}

TEST(PhysicsWorldInput, RejectsBadShapesAndLayers) {
  PhysicsWorld w;
  EXPECT_THROW(w.Create(ColliderDesc::Circle({0, 0}, 1, 32)), std::invalid_argument);
  EXPECT_THROW(w.Create(ColliderDesc::Circle({0, 0}, -1)), std::invalid_argument);
  EXPECT_THROW(w.Create(ColliderDesc::Box({0, 0}, {NAN, 1})), std::invalid_argument);
  const ColliderId c = w.Create(ColliderDesc::Circle({0, 0}, 1));
  EXPECT_THROW(w.SetLayer(c, -1), std::invalid_argument);
  EXPECT_THROW(w.SetLayerCollision(0, 40, false), std::invalid_argument);
  EXPECT_EQ(w.Get(c)->layer, 0);
  std::array<ColliderId, 4> out{};
  EXPECT_EQ(w.OverlapCircleAll({NAN, 0}, 1, kAllLayers, out), 0);
  EXPECT_EQ(w.OverlapCircleAll({0, 0}, -1, kAllLayers, out), 0);
}

// The grid must give exactly what a plain scan gives, in the same order, with
// colliders of every size (several cells, wider than the oversize limit),
// hash collisions between far cells, moves, removals and slot reuse.
TEST(PhysicsWorldGrid, MatchesAPlainScan) {
  std::mt19937 rng(7);
  std::mt19937 nudgeRng(11);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  PhysicsWorld w(0.5f);
  std::vector<ColliderId> live;
  auto add = [&] {
    ColliderDesc d = rng() % 2 ? ColliderDesc::Circle({uni(-30, 30), uni(-30, 30)}, uni(0, 2))
                               : ColliderDesc::Box({uni(-30, 30), uni(-30, 30)},
                                                   {uni(0, 3), uni(0, 3)});
    if (rng() % 20 == 0) {  // wider than the per-collider cell limit
      d.size = {uni(10, 60), uni(10, 60)};
      d.radius = uni(5, 30);
    }
    d.layer = static_cast<int>(rng() % 4);
    d.offset = {uni(-1, 1), uni(-1, 1)};
    d.enabled = rng() % 10 != 0;
    live.push_back(w.Create(d));
  };
  for (int i = 0; i < 300; ++i) add();

  std::array<ColliderId, 512> out{};
  std::array<CastHit, 512> castOut{};
  std::size_t compared = 0;
  for (int round = 0; round < 400; ++round) {
    // Churn: move, resize, remove, re-add, change layers.
    for (int k = 0; k < 6; ++k) {
      const ColliderId id = live[rng() % live.size()];
      switch (rng() % 6) {
        case 5: w.SetLayer(id, static_cast<int>(rng() % 4)); break;
        case 0: w.SetPosition(id, {uni(-30, 30), uni(-30, 30)}); break;
        case 1: w.MovePosition(id, {uni(-30, 30), uni(-30, 30)}); break;
        case 2: w.SetEnabled(id, rng() % 2 == 0); break;
        case 3:
          w.Destroy(id);
          live.erase(std::find(live.begin(), live.end(), id));
          add();
          break;
        default:
          if (w.Get(id)->shape == Shape::Circle) {
            w.SetRadius(id, uni(0, 2));
          } else {
            w.SetSize(id, {uni(0, 3), uni(0, 3)});
          }
      }
    }
    // Small moves, most of which keep a collider in its cells; drawn apart
    // so that the churn above stays as it was.
    for (int k = 0; k < 6; ++k) {
      const ColliderId id = live[nudgeRng() % live.size()];
      const Vec2 p = w.Get(id)->position;
      const float dx = std::uniform_real_distribution<float>(-0.05f, 0.05f)(nudgeRng);
      w.SetPosition(id, {p.x + dx, p.y - dx});
    }
    w.Step();

    const Vec2 c{uni(-35, 35), uni(-35, 35)};
    const float r = round % 50 == 0 ? 500.0f : uni(0, 6);
    const LayerMask mask = static_cast<LayerMask>(rng() % 16);
    Vec2 dir{uni(-1, 1), uni(-1, 1)};
    const float len = std::sqrt(Dot(dir, dir));
    dir = dir * (1.0f / len);
    const float dist = round % 7 == 0 ? kInfiniteDistance : uni(0, 40);
    const float castRadius = round % 2 ? 0.0f : uni(0, 1.5f);

    // Reference: every live collider in creation order, exact tests.
    std::vector<ColliderId> expectOverlap, expectPoint;
    struct Ref {
      float d;
      int order;
      ColliderId id;
    };
    std::vector<Ref> expectCast;
    for (int order = 0; order < static_cast<int>(live.size()); ++order) {
      const ColliderId id = live[order];  // live[] is in creation order
      const ColliderDesc& d = *w.Get(id);
      if (!d.enabled || !(mask & LayerBit(d.layer))) continue;
      ShapeGeom g{d.shape, d.position + d.offset, d.size * 0.5f, d.radius};
      if (OverlapsCircle(g, c, r)) expectOverlap.push_back(id);
      if (ContainsPoint(g, c)) expectPoint.push_back(id);
      CastHit h;
      const bool hit = castRadius > 0 ? CircleCastShape(g, c, castRadius, dir, dist, h)
                                      : RaycastShape(g, c, dir, dist, h);
      if (hit) expectCast.push_back({h.distance, order, id});
    }
    std::sort(expectCast.begin(), expectCast.end(), [](const Ref& a, const Ref& b) {
      return a.d != b.d ? a.d < b.d : a.order < b.order;
    });
    std::vector<ColliderId> expectCastIds;
    for (const Ref& e : expectCast) expectCastIds.push_back(e.id);

    ASSERT_EQ(Ids(std::span(out).first(w.OverlapCircleAll(c, r, mask, out))), expectOverlap)
        << "round " << round;
    ASSERT_EQ(Ids(std::span(out).first(w.OverlapPoint(c, mask, out))), expectPoint)
        << "round " << round;
    ASSERT_EQ(Ids(std::span<const CastHit>(castOut).first(
                  w.CircleCastAll(c, castRadius, dir, dist, mask, castOut))),
              expectCastIds)
        << "round " << round;
    compared += expectOverlap.size() + expectPoint.size() + expectCastIds.size();
    CastHit first;
    const bool any = w.CircleCast(c, castRadius, dir, dist, mask, first);
    ASSERT_EQ(any, !expectCastIds.empty());
    if (any) {
      ASSERT_EQ(first.collider, expectCastIds.front());
    }
  }
  EXPECT_GT(compared, 3000u);  // the rounds did meet colliders
}

}  // namespace
}  // namespace engine::physics
