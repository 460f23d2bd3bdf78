#pragma once
// Scene objects, their transforms and components.
//
// A GameObject has a name, a tag, a layer, an active flag, a Transform and a
// list of components. Behaviours are the components with game callbacks (see
// behaviour.h). Objects are owned by their scene; game code holds them through
// Ref<T>, a weak handle that reads as empty once the object is destroyed.
// Destroy() takes effect at the end of the frame.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/math.h"

namespace engine {

class GameObject;
class Scene;
class Engine;
void MarkPersistent(GameObject* obj);

namespace detail {
// The every-frame callbacks a component type overrides, as a set of
// Behaviour::Callback bits (behaviour.h narrows it for behaviours). The
// engine calls a behaviour only for the callbacks in its set.
template <class T>
struct OverriddenCallbacks {
  static constexpr std::uint8_t value = 0xFF;
};
// Bumped whenever a component is attached anywhere: a search of the scene
// that found nothing stays valid while it is unchanged.
extern std::uint64_t g_attachGeneration;
}  // namespace detail

// Shared by an object and every Ref to it; `alive` turns false when the object
// is really destroyed (end of frame after Destroy, or its scene unloading).
struct LifeToken {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<LifeToken>()) {}
  virtual ~Object() { life_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<LifeToken>& life() const { return life_; }

 private:
  std::shared_ptr<LifeToken> life_;
};

// Weak handle to an engine object (GameObject or component).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) : ptr_(p) {   // NOLINT: a Ref is made from a raw pointer freely
    if (p) life_ = p->life();
  }
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}  // NOLINT

  T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { life_.reset(); ptr_ = nullptr; }

 private:
  std::shared_ptr<LifeToken> life_;
  T* ptr_ = nullptr;
};

// Position, rotation (degrees about z) and scale, relative to the parent.
class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}

  Vector3 localPosition{};
  float localRotation = 0;  // degrees, counter-clockwise
  Vector3 localScale{1, 1, 1};

  GameObject* gameObject() const { return gameObject_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(i); }
  Transform* Find(const std::string& childName) const;  // direct children only

  // World-space values, combined through the parents.
  Vector3 position() const;
  void SetPosition(Vector3 world);
  float rotation() const;
  void SetRotation(float worldDegrees);
  Vector3 lossyScale() const;
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  // Reparents; keeps the world position when `worldPositionStays`.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  void SetSiblingIndex(int index);
  int GetSiblingIndex() const;

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

class Component : public Object {
 public:
  ~Component() override = default;
  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  // Short-hands for the owning object.
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

  // Called by the engine once the component is attached; a Behaviour uses it
  // for its "created" callback.
  virtual void OnAttached() {}
  // Flags the component for destruction at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  bool destroyPending_ = false;
  std::uint8_t callbacks_ = 0xFF;  // detail::OverriddenCallbacks of the dynamic type
};

class GameObject : public Object {
 public:
  GameObject(Scene* scene, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  // Active itself and every parent active. Kept cached: activation and
  // re-parenting refresh the objects below them.
  bool activeInHierarchy() const { return activeCacheValid_ ? activeInHierarchy_ : RefreshActiveCache(); }
  // Activation runs "enabled" / "disabled" callbacks down the hierarchy;
  // deactivation also stops every routine of the behaviours below.
  void SetActive(bool active);
  bool CompareTag(const std::string& t) const { return tag == t; }

  // Adds a component. On a live object the component's "created" and
  // "enabled" callbacks run at once; inside a template or scene build they
  // run when the build completes.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    static_cast<Component*>(raw)->callbacks_ = detail::OverriddenCallbacks<T>::value;
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    if constexpr (std::is_final_v<T>) {
      // A final type has no subclasses: its exact type identifies it, far
      // cheaper than a cast through the hierarchy. One program holds one
      // type_info per type, so addresses are compared; should they ever
      // differ for equal types, the search below still finds the component.
      for (const auto& c : components_)
        if (&typeid(*c) == &typeid(T) && !c->destroyPending_) return static_cast<T*>(c.get());
    }
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_.children_)
      if (T* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
    for (Transform* ch : transform_.children_) ch->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool destroyPending() const { return destroyPending_; }
  bool persistent() const { return persistent_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Engine;
  friend void MarkPersistent(GameObject* obj);
  void Attach(std::unique_ptr<Component> c);
  void PropagateActive(bool becameActive);
  // Computes this object's cached state from its own flag and its parent's.
  bool RefreshActiveCache() const;
  // Refreshes the cached state of this object and of every object below it
  // whose state can follow it.
  void RefreshActiveBelow();

  Scene* scene_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  // activeInHierarchy(), valid when activeCacheValid_. A new object computes
  // it on first use (it may have been parented without a call of ours).
  mutable bool activeInHierarchy_ = true;
  mutable bool activeCacheValid_ = false;
  bool destroyPending_ = false;
  bool persistent_ = false;
  bool building_ = false;  // inside a template/scene build: callbacks wait
};

template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}

// Type name without namespaces ("engine::Foo" -> "Foo"), for logs.
std::string ShortTypeName(const std::type_info& type);

}  // namespace engine
