#include "engine/object.h"

#include <algorithm>
#include <cmath>
#include <cxxabi.h>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace engine {

// ---------------------------------------------------------------- Transform

Transform* Transform::Find(const std::string& childName) const {
  for (Transform* c : children_)
    if (c->gameObject()->name == childName) return c;
  return nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 scaled = Vector3::Scale(local, localScale);
  float r = localRotation * mathf::kDeg2Rad;
  float c = std::cos(r), s = std::sin(r);
  Vector3 rotated{scaled.x * c - scaled.y * s, scaled.x * s + scaled.y * c, scaled.z};
  Vector3 inParent = rotated + localPosition;
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vector3 d = inParent - localPosition;
  float r = -localRotation * mathf::kDeg2Rad;
  float c = std::cos(r), s = std::sin(r);
  Vector3 unrotated{d.x * c - d.y * s, d.x * s + d.y * c, d.z};
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.f; };
  return {safeDiv(unrotated.x, localScale.x), safeDiv(unrotated.y, localScale.y), safeDiv(unrotated.z, localScale.z)};
}

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float Transform::rotation() const { return localRotation + (parent_ ? parent_->rotation() : 0.f); }

void Transform::SetRotation(float worldDegrees) {
  localRotation = worldDegrees - (parent_ ? parent_->rotation() : 0.f);
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale) : localScale;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this) return;
  Vector3 world = position();
  float worldRot = rotation();
  bool wasActive = gameObject_->activeInHierarchy();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(world);
    SetRotation(worldRot);
  }
  bool nowActive = gameObject_->activeInHierarchy();
  if (wasActive != nowActive && !gameObject_->building_) gameObject_->PropagateActive(nowActive);
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  std::erase(sib, this);
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// ---------------------------------------------------------------- Component

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& t) const { return gameObject_->tag == t; }

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent_)
    if (!t->gameObject_->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  bool now = activeInHierarchy();
  if (was != now && !building_) PropagateActive(now);
}

void GameObject::PropagateActive(bool becameActive) {
  // Index loops, not snapshots: pooled objects switch on and off every frame
  // and must not allocate. A callback that adds a component extends the walk;
  // one that removes components only flags them (destroys wait for the frame end).
  for (size_t i = 0; i < components_.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(components_[i].get());
    if (!b || b->destroyPending()) continue;
    if (becameActive) {
      if (!activeInHierarchy()) break;
      if (!b->awoken_) {
        b->awoken_ = true;
        b->Awake();
      }
      if (b->enabled_ && !b->enableCalled_ && activeInHierarchy()) {
        b->enableCalled_ = true;
        b->OnEnable();
      }
    } else {
      b->StopAllRoutines();
      if (b->enableCalled_) {
        b->enableCalled_ = false;
        b->OnDisable();
      }
    }
  }
  for (size_t i = 0; i < transform_.children_.size(); ++i) {
    GameObject* child = transform_.children_[i]->gameObject_;
    if (child->activeSelf_ && !child->building_) child->PropagateActive(becameActive);
  }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  raw->OnAttached();
  if (auto* b = dynamic_cast<Behaviour*>(raw); b && !building_ && activeInHierarchy()) {
    b->awoken_ = true;
    b->Awake();
    if (b->enabled_ && !b->enableCalled_ && activeInHierarchy() && !b->destroyPending()) {
      b->enableCalled_ = true;
      b->OnEnable();
    }
  }
}

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string full = (status == 0 && demangled) ? demangled : type.name();
  std::free(demangled);
  auto pos = full.rfind("::");
  return pos == std::string::npos ? full : full.substr(pos + 2);
}

}  // namespace engine
