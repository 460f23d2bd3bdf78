/*
 * Passes a collider's enable, disable and destruction on to the physics runtime. Each setter
 * stores its value first and pushes it to the world only while the collider holds a handle;
 * otherwise the stored value is read when the runtime next adds the collider.
 */
#include "engine/physics/collider_2d.h"

#include <cmath>

#include "engine/log.h"
#include "engine/physics/physics_runtime.h"

namespace engine {

Collider2D::~Collider2D() {
  if (runtime_) runtime_->Forget(*this);
}

void Collider2D::OnEnable() {
  // The runtime is bound once and then kept, so a later enable returns to the same world even if
  // another engine is current.
  if (!runtime_) runtime_ = physics::PhysicsRuntime::Current();
  if (runtime_) runtime_->Add(*this);
}

void Collider2D::OnDisable() {
  if (runtime_) runtime_->Remove(*this);
}

void Collider2D::SetOffset(Vector2 offset) {
  offset_ = offset;
  if (id_) runtime_->world().SetOffset(id_, {offset.x, offset.y});
}

void Collider2D::SetIsTrigger(bool isTrigger) {
  isTrigger_ = isTrigger;
  if (id_) runtime_->world().SetTrigger(id_, isTrigger);
}

void CircleCollider2D::SetRadius(float radius) {
  // NaN fails the first comparison, while positive infinity passes it and is caught by isfinite.
  if (!(radius >= 0.0f) || !std::isfinite(radius)) {
    LogError("CircleCollider2D radius must be finite and >= 0");
    return;
  }
  radius_ = radius;
  if (inWorld()) runtime()->world().SetRadius(colliderId(), radius);
}

void CircleCollider2D::DescribeShape(physics::ColliderDesc& desc) const {
  desc.shape = physics::Shape::Circle;
  desc.radius = radius_;
}

void BoxCollider2D::SetSize(Vector2 size) {
  if (!(size.x >= 0.0f) || !(size.y >= 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
    LogError("BoxCollider2D size must be finite and >= 0");
    return;
  }
  size_ = size;
  if (inWorld()) runtime()->world().SetSize(colliderId(), {size.x, size.y});
}

void BoxCollider2D::DescribeShape(physics::ColliderDesc& desc) const {
  desc.shape = physics::Shape::Box;
  desc.size = {size_.x, size_.y};
}

}  // namespace engine
