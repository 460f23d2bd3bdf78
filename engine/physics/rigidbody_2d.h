#pragma once
// Rigidbody2D: makes the colliders of its object (and of its children that
// have no body of their own) kinematic, and moves them at the physics step.
//
// MovePosition only records the wanted world position (the last request of a
// step wins). The physics step, which runs after every FixedUpdate of the
// fixed step, moves the object's transform there, then the colliders follow
// and trigger contacts are computed. So `position()` and the transform, read
// in FixedUpdate, still give the position from before this step's move.
// A move requested while the body is disabled or its object inactive is
// ignored; disabling the body drops a move not yet applied.
#include <memory>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/physics/physics_runtime.h"

namespace engine {

class Rigidbody2D final : public Behaviour {
 public:
  ~Rigidbody2D() override;

  // World position (x, y) of the body's object.
  Vector2 position() const;
  // Inline: every creep asks on every step.
  void MovePosition(Vector2 position) {
    if (!simulated_ || !runtime_) return;
    target_ = position;
    if (!hasMove_) {
      hasMove_ = true;
      runtime_->RecordMove(*this, bodyTransform_);
    }
  }
  // A recorded move not yet applied.
  bool hasPendingMove() const { return hasMove_; }

  void OnAttached() override;
  void OnEnable() override;
  void OnDisable() override;

  // Enabled and its object active: colliders below move with it.
  bool simulated() const { return simulated_; }

 private:
  friend class physics::PhysicsRuntime;
  // All that a move and the step that applies it read, in one cache line:
  // the line after the behaviour's own (objects of a line or more start on
  // a line, see BlockPool).
  alignas(64) std::shared_ptr<physics::PhysicsRuntime> runtime_;
  Vector2 target_{};
  bool hasMove_ = false;
  bool simulated_ = false;
  Transform* bodyTransform_ = nullptr;  // its object's, known once attached
};

}  // namespace engine
