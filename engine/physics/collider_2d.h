#pragma once
// 2D collider components. A collider puts one shape into its engine's physics
// world while it is enabled and its object is active, and takes it out when it
// is disabled, deactivated or destroyed (its trigger contacts end then, see
// physics_runtime.h).
//
// - The shape's centre is the object's world position (x, y) plus `offset`.
//   Rotation and scale of the transform do not apply to the shape.
// - The collider's layer is its object's `layer` (0..31); a change of either
//   the position or the layer is picked up before the next physics step and
//   before every query.
// - A collider whose object (or an ancestor) has an enabled Rigidbody2D is
//   kinematic and moves with that body; without one it is static. Trigger
//   contacts need at least one kinematic collider and one trigger in a pair.
//   The body is looked up when the collider enters the world and when a body
//   below which it sits is enabled or disabled (a later reparenting is not
//   followed until the collider is re-enabled).
// - An object outside layers 0..31 is logged and keeps its collider out of
//   the world.
#include <memory>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Rigidbody2D;
namespace physics {
class PhysicsRuntime;
}

class Collider2D : public Behaviour {
 public:
  ~Collider2D() override;

  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 offset);
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool isTrigger);

  // The enabled Rigidbody2D this collider moves with: on its object or the
  // nearest ancestor that has one; nullptr for a static collider.
  Rigidbody2D* attachedRigidbody() const { return rigidbody_; }
  // Is the shape in the physics world now (enabled, active, valid layer)?
  bool inWorld() const { return static_cast<bool>(id_); }
  // The world's handle while in the world, empty otherwise.
  physics::ColliderId colliderId() const { return id_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The shape part of the description: shape, radius or size.
  virtual void DescribeShape(physics::ColliderDesc& desc) const = 0;
  physics::PhysicsRuntime* runtime() const { return runtime_.get(); }

 private:
  friend class physics::PhysicsRuntime;
  // Read by contacts and body changes only: it fills the rest of the
  // behaviour's own line.
  Rigidbody2D* rigidbody_ = nullptr;
  // What the sync of a moved object reads, in the line after the
  // behaviour's own (aligned there: objects of a line or more start on a
  // line, see BlockPool): the world, the handle, the next collider of the
  // same object (the transform's list, while in the world) and what the
  // world last got from the object.
  alignas(64) std::shared_ptr<physics::PhysicsRuntime> runtime_;
  physics::ColliderId id_;
  Collider2D* nextOnTransform_ = nullptr;
  Vector2 syncedPosition_{};
  int syncedLayer_ = 0;
  physics::ColliderId lastId_;  // the last handle it had, kept after removal
  Vector2 offset_{};
  bool isTrigger_ = false;
};

class CircleCollider2D final : public Collider2D {
 public:
  float radius() const { return radius_; }
  // A negative or non-finite radius is logged and ignored.
  void SetRadius(float radius);

 protected:
  void DescribeShape(physics::ColliderDesc& desc) const override;

 private:
  float radius_ = 0.5f;
};

class BoxCollider2D final : public Collider2D {
 public:
  // Full width and height, axis-aligned.
  Vector2 size() const { return size_; }
  // A negative or non-finite size is logged and ignored.
  void SetSize(Vector2 size);

 protected:
  void DescribeShape(physics::ColliderDesc& desc) const override;

 private:
  Vector2 size_{1.0f, 1.0f};
};

}  // namespace engine
