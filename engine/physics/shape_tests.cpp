/*
 * Turns casts into ray equations that give the distance, point and normal of the first contact.
 * Both casts settle a start already touching the shape at distance 0, so the ray helpers may
 * assume an outside origin. A moving circle becomes a ray against the shape grown by its radius.
 * The direction must have unit length, and the hit is written only on success.
 */
#include "engine/physics/shape_tests.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {
namespace {

float LengthSq(Vec2 v) { return Dot(v, v); }

// Ray against a circle that does not contain the origin.
bool RayCircle(Vec2 c, float r, Vec2 o, Vec2 d, float maxDistance, float& t, Vec2& normal) {
  const Vec2 m = o - c;
  // With d of unit length the crossings solve t*t + 2*b*t + cc = 0, and the smaller root is the
  // entry. For o (0,0), d (1,0), c (5,0) and r 1: b = -5, cc = 24, disc = 1, so t = 4.
  const float b = Dot(m, d);
  const float cc = Dot(m, m) - r * r;
  if (b > 0.0f) return false;  // pointing away
  const float disc = b * b - cc;
  if (disc < 0.0f) return false;
  // Rounding can put the entry slightly behind an origin that lies at the rim.
  t = std::max(0.0f, -b - std::sqrt(disc));
  if (t > maxDistance) return false;
  const Vec2 n = o + d * t - c;
  const float len = std::sqrt(LengthSq(n));
  normal = len > 0.0f ? n * (1.0f / len) : d * -1.0f;
  return true;
}

// Ray against a box (min/max) that does not contain the origin (slab test).
bool RayBox(Vec2 mn, Vec2 mx, Vec2 o, Vec2 d, float maxDistance, float& t, Vec2& normal) {
  float tmin = 0.0f;
  float tmax = maxDistance;
  Vec2 n{};
  const float oc[2] = {o.x, o.y};
  const float dc[2] = {d.x, d.y};
  const float lo[2] = {mn.x, mn.y};
  const float hi[2] = {mx.x, mx.y};
  for (int axis = 0; axis < 2; ++axis) {
    // A ray parallel to these faces never crosses them, and skipping the axis avoids a division by
    // zero.
    if (dc[axis] == 0.0f) {
      if (oc[axis] < lo[axis] || oc[axis] > hi[axis]) return false;
      continue;
    }
    const float inv = 1.0f / dc[axis];
    float t1 = (lo[axis] - oc[axis]) * inv;
    float t2 = (hi[axis] - oc[axis]) * inv;
    float sign = -1.0f;  // entering through the low face: normal points to -axis
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1.0f;
    }
    // The last slab entered decides distance and normal; on a tie the x face stays. If none is
    // entered beyond 0, the normal remains zero.
    if (t1 > tmin) {
      tmin = t1;
      n = axis == 0 ? Vec2{sign, 0.0f} : Vec2{0.0f, sign};
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  t = tmin;
  normal = n;
  return true;
}

}  // namespace

bool RaycastShape(const ShapeGeom& s, Vec2 origin, Vec2 dir, float maxDistance, CastHit& hit) {
  if (ContainsPoint(s, origin)) {
    hit.point = origin;
    hit.normal = dir * -1.0f;
    hit.distance = 0.0f;
    return true;
  }
  float t = 0.0f;
  Vec2 n{};
  const bool ok = s.shape == Shape::Circle
                      ? RayCircle(s.center, s.radius, origin, dir, maxDistance, t, n)
                      : RayBox(s.center - s.half, s.center + s.half, origin, dir, maxDistance, t, n);
  if (!ok) return false;
  hit.point = origin + dir * t;
  hit.normal = n;
  hit.distance = t;
  return true;
}

bool CircleCastShape(const ShapeGeom& s, Vec2 origin, float radius, Vec2 dir, float maxDistance,
                     CastHit& hit) {
  if (OverlapsCircle(s, origin, radius)) {
    hit.point = s.shape == Shape::Circle ? origin : ClosestPointOnBox(s.center, s.half, origin);
    hit.normal = dir * -1.0f;
    hit.distance = 0.0f;
    return true;
  }
  float best = std::numeric_limits<float>::infinity();
  Vec2 bestN{};
  float t = 0.0f;
  Vec2 n{};
  if (s.shape == Shape::Circle) {
    if (!RayCircle(s.center, s.radius + radius, origin, dir, maxDistance, t, n)) return false;
    best = t;
    bestN = n;
  } else {
    // The box grown by the radius is the union of two grown slabs and four
    // corner circles; the cast hits where the ray first meets that union.
    const Vec2 mn = s.center - s.half;
    const Vec2 mx = s.center + s.half;
    auto consider = [&](bool ok) {
      // RayCircle may have written t even on a miss, so ok is tested first.
      if (ok && t < best) {
        best = t;
        bestN = (n.x == 0.0f && n.y == 0.0f) ? dir * -1.0f : n;
      }
    };
    consider(RayBox({mn.x - radius, mn.y}, {mx.x + radius, mx.y}, origin, dir, maxDistance, t, n));
    consider(RayBox({mn.x, mn.y - radius}, {mx.x, mx.y + radius}, origin, dir, maxDistance, t, n));
    const Vec2 corners[4] = {mn, {mx.x, mn.y}, {mn.x, mx.y}, mx};
    for (Vec2 c : corners) consider(RayCircle(c, radius, origin, dir, maxDistance, t, n));
    if (best == std::numeric_limits<float>::infinity()) return false;
  }
  const Vec2 centroid = origin + dir * best;
  hit.distance = best;
  hit.normal = bestN;
  // Steps back from the moving circle's centre to the surface: radius 1 cast at a radius 1 circle
  // 5 away stops at 3 and touches at 4.
  hit.point = centroid - bestN * radius;
  return true;
}

}  // namespace engine::physics
