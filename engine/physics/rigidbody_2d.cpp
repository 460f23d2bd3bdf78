/*
 * Keeps the runtime in step with the body's life: enabling and disabling set the simulated flag,
 * then refresh the bodies below, and a move still recorded is dropped on disable or destruction.
 */
#include "engine/physics/rigidbody_2d.h"

namespace engine {

Rigidbody2D::~Rigidbody2D() {
  if (runtime_ && hasMove_) runtime_->DropMove(*this);
}

Vector2 Rigidbody2D::position() const { return transform().position().xy(); }

void Rigidbody2D::OnAttached() {
  Behaviour::OnAttached();
  bodyTransform_ = &transform();
}

void Rigidbody2D::OnEnable() {
  if (!runtime_) runtime_ = physics::PhysicsRuntime::Current();
  simulated_ = true;
  if (runtime_) runtime_->RefreshBodiesBelow(*gameObject());
}

void Rigidbody2D::OnDisable() {
  simulated_ = false;
  if (!runtime_) return;
  if (hasMove_) {
    hasMove_ = false;
    runtime_->DropMove(*this);
  }
  runtime_->RefreshBodiesBelow(*gameObject());
}

}  // namespace engine
