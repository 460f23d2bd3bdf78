#pragma once
// Plain value types of the 2D physics world: vectors, collider handles,
// layer masks, collider descriptions, cast hits and trigger contact events.
#include <cstdint>

namespace engine::physics {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
  friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
};

constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// A bit per layer: bit i selects layer i.
using LayerMask = std::uint32_t;
inline constexpr int kLayerCount = 32;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr LayerMask LayerBit(int layer) { return LayerMask{1} << layer; }

// Handle to a collider. It reads as invalid once its collider is destroyed,
// even when the slot is reused by a later collider.
struct ColliderId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 is never a live generation

  constexpr explicit operator bool() const { return generation != 0; }
  friend constexpr bool operator==(ColliderId, ColliderId) = default;
};

enum class Shape : std::uint8_t { Circle, Box };

// Static colliders stand still (grid, road, towers); kinematic ones move
// (creeps, projectiles, pickups). Trigger contacts are only computed for
// pairs in which at least one collider is kinematic.
enum class BodyType : std::uint8_t { Static, Kinematic };

// Everything a collider carries. The shape's centre is position + offset.
// Boxes are axis-aligned; `size` is their full width and height.
struct ColliderDesc {
  Shape shape = Shape::Circle;
  Vec2 position{};
  Vec2 offset{};
  Vec2 size{1.0f, 1.0f};  // boxes
  float radius = 0.5f;    // circles
  int layer = 0;          // 0..31
  bool isTrigger = false;
  bool enabled = true;
  BodyType body = BodyType::Static;
  // Does anyone hear of this collider's contacts? A pair in which neither
  // side is listened to is never in contact: nobody would be told of it.
  bool listened = true;
  std::int32_t tag = 0;    // owner's tag id, free for the engine to assign
  void* user = nullptr;    // owner pointer, never dereferenced here

  static ColliderDesc Circle(Vec2 position, float radius, int layer = 0) {
    ColliderDesc d;
    d.shape = Shape::Circle;
    d.position = position;
    d.radius = radius;
    d.layer = layer;
    return d;
  }
  static ColliderDesc Box(Vec2 position, Vec2 size, int layer = 0) {
    ColliderDesc d;
    d.shape = Shape::Box;
    d.position = position;
    d.size = size;
    d.layer = layer;
    return d;
  }
};

// One hit of a ray or circle cast.
// `distance` is along the cast's unit direction (0 when the cast starts
// inside or overlapping the collider); `point` is the contact point on the
// collider's surface (the cast origin when starting inside); `normal` is the
// surface normal there (minus the cast direction when starting inside).
struct CastHit {
  ColliderId collider;
  Vec2 point{};
  Vec2 normal{};
  float distance = 0.0f;
};

enum class ContactKind : std::uint8_t { Enter, Exit };

// A trigger contact change between two colliders, `a` created before `b`.
// Both sides are told, `a` first. A side whose `live` flag is false was
// destroyed or disabled after the contact began: nothing is delivered to it
// and its id may already be invalid; its partner still gets the Exit.
struct ContactEvent {
  ContactKind kind = ContactKind::Enter;
  ColliderId a;
  ColliderId b;
  bool aLive = true;
  bool bLive = true;
};

}  // namespace engine::physics
