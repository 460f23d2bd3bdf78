#pragma once
// Exact geometric tests between the world's shapes (circles and axis-aligned
// boxes), shared by the physics world and its tests. Touching counts as
// overlapping everywhere, so results do not depend on which side tests.
#include <algorithm>
#include <cmath>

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

// The overlap tests below run for every candidate of every query and
// contact search, so they are inline.

// Half the width and height of the shape's bounds.
inline Vec2 HalfExtents(const ShapeGeom& s) { return s.shape == Shape::Box ? s.half : Vec2{s.radius, s.radius}; }

inline Aabb BoundsOf(const ShapeGeom& s) {
  const Vec2 h = HalfExtents(s);
  return {s.center - h, s.center + h};
}

inline Vec2 ClosestPointOnBox(Vec2 center, Vec2 half, Vec2 p) {
  return {std::clamp(p.x, center.x - half.x, center.x + half.x),
          std::clamp(p.y, center.y - half.y, center.y + half.y)};
}

inline bool ContainsPoint(const ShapeGeom& s, Vec2 p) {
  if (s.shape == Shape::Circle) return Dot(p - s.center, p - s.center) <= s.radius * s.radius;
  return std::abs(p.x - s.center.x) <= s.half.x && std::abs(p.y - s.center.y) <= s.half.y;
}

inline bool OverlapsCircle(const ShapeGeom& s, Vec2 center, float radius) {
  if (s.shape == Shape::Circle) {
    const float r = s.radius + radius;
    return Dot(center - s.center, center - s.center) <= r * r;
  }
  const Vec2 d = center - ClosestPointOnBox(s.center, s.half, center);
  return Dot(d, d) <= radius * radius;
}

inline bool OverlapsShape(const ShapeGeom& a, const ShapeGeom& b) {
  if (b.shape == Shape::Circle) return OverlapsCircle(a, b.center, b.radius);
  if (a.shape == Shape::Circle) return OverlapsCircle(b, a.center, a.radius);
  return std::abs(a.center.x - b.center.x) <= a.half.x + b.half.x &&
         std::abs(a.center.y - b.center.y) <= a.half.y + b.half.y;
}

// Casts along a unit direction `dir` up to `maxDistance`. A cast that starts
// inside (or overlapping) the shape hits at distance 0. Returns false on a miss.
bool RaycastShape(const ShapeGeom& s, Vec2 origin, Vec2 dir, float maxDistance, CastHit& hit);
bool CircleCastShape(const ShapeGeom& s, Vec2 origin, float radius, Vec2 dir, float maxDistance,
                     CastHit& hit);

}  // namespace engine::physics
