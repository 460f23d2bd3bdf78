#pragma once
// Exact geometric tests between the world's shapes (circles and axis-aligned
// boxes), shared by the physics world and its tests. Touching counts as
// overlapping everywhere, so results do not depend on which side tests.
#include "engine/physics/physics_types.h"

namespace engine::physics {

// A shape placed in the world: centre plus half extents (boxes) or radius.
struct ShapeGeom {
  Shape shape = Shape::Circle;
  Vec2 center{};
  Vec2 half{};        // boxes
  float radius = 0;   // circles
};

struct Aabb {
  Vec2 min{};
  Vec2 max{};
};

Aabb BoundsOf(const ShapeGeom& s);

bool ContainsPoint(const ShapeGeom& s, Vec2 p);
bool OverlapsCircle(const ShapeGeom& s, Vec2 center, float radius);
bool OverlapsShape(const ShapeGeom& a, const ShapeGeom& b);

// Casts along a unit direction `dir` up to `maxDistance`. A cast that starts
// inside (or overlapping) the shape hits at distance 0. Returns false on a miss.
bool RaycastShape(const ShapeGeom& s, Vec2 origin, Vec2 dir, float maxDistance, CastHit& hit);
bool CircleCastShape(const ShapeGeom& s, Vec2 origin, float radius, Vec2 dir, float maxDistance,
                     CastHit& hit);

}  // namespace engine::physics
