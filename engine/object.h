#pragma once
// Scene objects, their transforms and components.
//
// A GameObject has a name, a tag, a layer, an active flag, a Transform and a
// list of components. Behaviours are the components with game callbacks (see
// behaviour.h). Objects are owned by their scene; game code holds them through
// Ref<T>, a weak handle that reads as empty once the object is destroyed.
// Destroy() takes effect at the end of the frame.
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/block_pool.h"
#include "engine/math.h"

namespace engine {

class GameObject;
class Component;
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
// A failed search of the scene for one component type (a singleton's). It
// holds while no component that could be of that type is attached: objects
// and components only ever leave a search's reach otherwise. The misses that
// hold are chained, so an attach asks only the types still missing.
struct SearchMiss {
  bool (*couldBe)(const Component*);  // is the component of the searched type?
  std::uint64_t world = 0;            // g_searchWorld when the search failed
  SearchMiss* next = nullptr;
  bool listed = false;                // in the chain of g_searchMisses
};
// Bumped by every new engine: a miss recorded in an earlier world holds no more.
extern std::uint64_t g_searchWorld;
extern SearchMiss* g_searchMisses;
// A miss that holds in the current world.
inline bool MissHolds(const SearchMiss& m) { return m.listed && m.world == g_searchWorld; }
// Records a failed search.
void RecordMiss(SearchMiss& m);
// Drops the misses `attached` could satisfy.
void ForgetMissesFor(const Component* attached);
}  // namespace detail

// Shared by an object and every Ref to it; `alive` turns false when the object
// is really destroyed (end of frame after Destroy, or its scene unloading).
// `holders` counts the object (while it lives) and the handles that hold the
// token; the last one gives it back to the pool. Objects and handles belong
// to one thread, so the count is a plain number.
struct LifeToken {
  bool alive = true;
  std::uint32_t holders = 1;
};

namespace detail {
// Counts the objects really destroyed, from 1: a handle that saw its object
// alive at some count knows it still is while the count stays the same,
// without reading the token (objects die rarely, handles are read all the
// time).
inline std::atomic<std::uint64_t> g_lifeEpoch{1};
inline std::uint64_t LifeEpoch() { return g_lifeEpoch.load(std::memory_order_relaxed); }

// Objects, components and their life tokens come from one pool per thread,
// carved in creation order: an object and the components built with it sit
// side by side for the walks of every step (see block_pool.h).
inline BlockPool& ObjectPool() {
  static thread_local BlockPool pool;
  return pool;
}

// A held share of a life token: one pointer, where a shared_ptr would take
// two (every object carries one in its first cache line).
class LifeShare {
 public:
  LifeShare() = default;
  static LifeShare Make() {
    LifeShare s;
    s.token_ = new (ObjectPool().Allocate(sizeof(LifeToken))) LifeToken();
    return s;
  }
  LifeShare(const LifeShare& o) noexcept : token_(o.token_) {
    if (token_) ++token_->holders;
  }
  LifeShare(LifeShare&& o) noexcept : token_(o.token_) { o.token_ = nullptr; }
  LifeShare& operator=(const LifeShare& o) noexcept {
    if (o.token_) ++o.token_->holders;
    Release();
    token_ = o.token_;
    return *this;
  }
  LifeShare& operator=(LifeShare&& o) noexcept {
    if (this != &o) {
      Release();
      token_ = o.token_;
      o.token_ = nullptr;
    }
    return *this;
  }
  ~LifeShare() { Release(); }

  LifeToken* get() const { return token_; }
  LifeToken* operator->() const { return token_; }
  explicit operator bool() const { return token_ != nullptr; }
  void reset() noexcept {
    Release();
    token_ = nullptr;
  }

 private:
  void Release() noexcept {
    if (token_ && --token_->holders == 0) {
      token_->~LifeToken();
      ObjectPool().Free(token_, sizeof(LifeToken));
    }
  }
  LifeToken* token_ = nullptr;
};
}  // namespace detail

class Object {
 public:
  Object() : life_(detail::LifeShare::Make()) {}
  virtual ~Object() {
    life_->alive = false;
    detail::g_lifeEpoch.fetch_add(1, std::memory_order_relaxed);
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  // The virtual destructor hands the dynamic type's size back.
  static void* operator new(std::size_t n) { return detail::ObjectPool().Allocate(n); }
  static void operator delete(void* p, std::size_t n) noexcept { detail::ObjectPool().Free(p, n); }

  const detail::LifeShare& life() const { return life_; }

 private:
  detail::LifeShare life_;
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
  Ref(const Ref&) = default;
  Ref& operator=(const Ref&) = default;
  // A moved-from handle reads empty.
  Ref(Ref&& o) noexcept : ptr_(o.ptr_), seen_(o.seen_), life_(std::move(o.life_)) { o.Forget(); }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      life_ = std::move(o.life_);
      ptr_ = o.ptr_;
      seen_ = o.seen_;
      o.Forget();
    }
    return *this;
  }

  T* get() const {
    const std::uint64_t epoch = detail::LifeEpoch();
    if (seen_ == epoch) return ptr_;
    if (!life_ || !life_->alive) return nullptr;
    seen_ = epoch;
    return ptr_;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    life_.reset();
    Forget();
  }

 private:
  void Forget() {
    ptr_ = nullptr;
    seen_ = 0;
  }
  // What get() reads while nothing has died comes first: a holder that lays
  // out its fields for a step needs only these 16 bytes in its line.
  T* ptr_ = nullptr;
  // The destroy count (detail::g_lifeEpoch) at which the object was last
  // seen alive; 0: not seen yet.
  mutable std::uint64_t seen_ = 0;
  detail::LifeShare life_;
};

class Transform;
class Collider2D;
namespace physics {
class PhysicsRuntime;
}

namespace detail {
// Which tracked value a tracked value is. A tracked value holds no pointer
// to its transform: it is always the same member of a transform (or, for the
// layer, of the transform's object), so its transform lies at a fixed
// distance from its own address (TrackedOwner, after GameObject). Without
// the pointers, all that a move or a position read needs of an object fits
// its first cache line.
enum class TrackedSlot : std::uint8_t { Position, Rotation, Scale, Layer };
template <TrackedSlot S>
Transform& TrackedOwner(void* self);
}  // namespace detail

// A local value of a Transform (position or scale). It reads and converts
// like a Vector3; every assignment tells its transform, so the physics learns
// of moved objects instead of comparing every collider's transform each time.
// Assign whole values: a component written through the plain Vector3
// (`localPosition.x = 1`) is not seen, neither by the physics nor by the
// transforms' cached knowledge of which parent chains are identities. It
// exists only as a transform's member: a copy is a plain Vector3.
template <detail::TrackedSlot S>
class TrackedVector3 : public Vector3 {
 public:
  explicit TrackedVector3(Vector3 v) : Vector3(v) {}
  TrackedVector3(const TrackedVector3&) = delete;
  TrackedVector3& operator=(const TrackedVector3& o) { return *this = static_cast<const Vector3&>(o); }
  TrackedVector3& operator=(const Vector3& v) {
    Vector3::operator=(v);
    Changed();
    return *this;
  }
  TrackedVector3& operator+=(Vector3 o) { return *this = *this + o; }
  TrackedVector3& operator-=(Vector3 o) { return *this = *this - o; }

 private:
  void Changed();
};

// The same for a plain number: the rotation (a float) and an object's layer
// (an int, so the physics syncs the layers of the colliders it has to instead
// of comparing every collider's layer each time). Writing the value it holds
// changes nothing and tells nothing. A copy is a plain number.
template <class T, detail::TrackedSlot S>
class TrackedValue {
 public:
  explicit TrackedValue(T v) : value_(v) {}
  TrackedValue(const TrackedValue&) = delete;
  TrackedValue& operator=(const TrackedValue& o) { return *this = o.value_; }
  TrackedValue& operator=(T v) {
    if (v == value_) return *this;
    value_ = v;
    Changed();
    return *this;
  }
  TrackedValue& operator+=(T v) { return *this = value_ + v; }
  TrackedValue& operator-=(T v) { return *this = value_ - v; }
  TrackedValue& operator*=(T v) { return *this = value_ * v; }
  TrackedValue& operator/=(T v) { return *this = value_ / v; }
  operator T() const { return value_; }  // NOLINT: reads as the plain value

 private:
  void Changed();
  T value_;
};
using TrackedFloat = TrackedValue<float, detail::TrackedSlot::Rotation>;
using TrackedLayer = TrackedValue<int, detail::TrackedSlot::Layer>;

// Position, rotation (degrees about z) and scale, relative to the parent.
class Transform {
  // Made only as an object's member (see gameObject(); GameObject is a friend).
  Transform() = default;

 public:
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  TrackedVector3<detail::TrackedSlot::Position> localPosition{{}};

 private:
  // What a position read or write of this transform also reads, next to
  // the position, so that the many objects moved and followed on every
  // step cost few cache lines.
  bool changeListed_ = false;
  mutable std::int8_t identityChain_ = -1;  // IdentityChain(): 1 yes, 0 no, -1 not known
  mutable bool selfIdentity_ = false;       // IsIdentity(*this) when identityChain_ was learnt
  Transform* parent_ = nullptr;
  std::uint32_t watchers_ = 0;
  std::uint32_t changeIndex_ = 0;    // its entry in ChangeList() while listed
  Collider2D* colliders_ = nullptr;  // the in-world colliders on this object (the physics' list)

 public:
  TrackedFloat localRotation{0};  // degrees, counter-clockwise
  TrackedVector3<detail::TrackedSlot::Scale> localScale{{1, 1, 1}};

  // A transform is always its object's member (GameObject::transform()):
  // the object lies at a fixed distance, and no pointer to it is kept.
  GameObject* gameObject() const;
  Transform* parent() const { return parent_; }
  // The list's buffer comes from the objects' pool, next to the objects:
  // the walks down the hierarchy read it for every node.
  using ChildList = std::vector<Transform*, BlockAllocator<Transform*, detail::ObjectPool>>;
  const ChildList& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(i); }
  Transform* Find(const std::string& childName) const;  // direct children only

  // World-space values, combined through the parents.
  // The common cases (no parent, or parents that are all identities) are
  // answered here, without a call.
  Vector3 position() const {
    if (!parent_) return localPosition;
    if (parent_->identityChain_ == 1) return localPosition + Vector3{0, 0, 0};  // see TransformPoint
    return parent_->TransformPoint(localPosition);
  }
  void SetPosition(Vector3 world) {
    if (!parent_ || parent_->identityChain_ == 1)
      localPosition = world;
    else
      localPosition = parent_->InverseTransformPoint(world);
  }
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
  template <detail::TrackedSlot>
  friend class TrackedVector3;
  template <class, detail::TrackedSlot>
  friend class TrackedValue;
  friend class physics::PhysicsRuntime;

  // Change tracking. A transform is watched while colliders in a physics
  // world sit on its object or below it (`watchers_` counts them); a change
  // of a watched transform's local values or parent, or of its object's
  // layer, puts it on the change list, once until the physics takes the list.
  void NoteChange() {
    if (watchers_ != 0 && !changeListed_) ListChange();
  }
  void ListChange();
  // Adds `delta` to the watcher count of this transform and its parents.
  void AddWatchers(std::int64_t delta);
  static std::vector<Transform*>& ChangeList();

  // Identity chains. Most objects hang below holders that never move
  // (position +0, no rotation, scale 1); mapping a point through such a
  // holder changes nothing (but -0 to +0 on the way up), so the walks stop
  // at the first transform that is, with all its parents, an identity.
  // Known lazily: a transform knows it only once its parents do, so
  // forgetting it for a subtree stops at the first transform that does not
  // know it.
  static bool IsIdentity(const Transform& t) {
    const Vector3& p = t.localPosition;
    const Vector3& s = t.localScale;
    // +0 only: subtracting -0 would turn -0 into +0 on the way down.
    return std::bit_cast<std::uint32_t>(p.x) == 0 && std::bit_cast<std::uint32_t>(p.y) == 0 &&
           std::bit_cast<std::uint32_t>(p.z) == 0 && static_cast<float>(t.localRotation) == 0 &&
           s.x == 1 && s.y == 1 && s.z == 1;
  }
  // This transform and all its parents are identities.
  bool IdentityChain() const { return identityChain_ >= 0 ? identityChain_ != 0 : LearnIdentityChain(); }
  bool LearnIdentityChain() const;
  // Its local values changed: the transforms below forget their chains when
  // this one stopped or may have started being an identity.
  void LocalChanged() {
    if (identityChain_ >= 0 && IsIdentity(*this) != selfIdentity_) ForgetIdentityChains();
    NoteChange();
  }
  void ForgetIdentityChains();

  ChildList children_;
};

// An object's name: a text that stamps every assignment with a number no
// other name state ever had. A holder that remembered the name together with
// its stamp knows it unchanged while the stamp is the same, without comparing
// the text (projectiles check their target's name every step). The text is
// kept privately and handed out read-only, so the only way to change it is a
// whole assignment, which takes a new stamp.
class ObjectName {
 public:
  ObjectName() : revision_(NextRevision()) {}
  ObjectName(std::string s) : text_(std::move(s)), revision_(NextRevision()) {}  // NOLINT
  ObjectName(const char* s) : text_(s), revision_(NextRevision()) {}             // NOLINT
  ObjectName(const ObjectName& o) : text_(o.text_), revision_(NextRevision()) {}
  ObjectName& operator=(const ObjectName& o) { return Assign(o.text_); }
  ObjectName& operator=(const std::string& s) { return Assign(s); }
  ObjectName& operator=(std::string&& s) {
    text_ = std::move(s);
    revision_ = NextRevision();
    return *this;
  }
  ObjectName& operator=(const char* s) { return Assign(s); }

  // Unique over all names of the process and all their assignments.
  std::uint64_t revision() const { return revision_; }

  const std::string& str() const { return text_; }
  operator const std::string&() const { return text_; }  // NOLINT
  const char* c_str() const { return text_.c_str(); }
  bool empty() const { return text_.empty(); }
  std::size_t size() const { return text_.size(); }

  friend bool operator==(const ObjectName& a, const ObjectName& b) { return a.text_ == b.text_; }
  friend bool operator==(const ObjectName& a, const std::string& b) { return a.text_ == b; }
  friend bool operator==(const ObjectName& a, std::string_view b) { return a.text_ == b; }
  friend bool operator==(const ObjectName& a, const char* b) { return a.text_ == b; }
  friend std::string operator+(const ObjectName& a, const std::string& b) { return a.text_ + b; }
  friend std::string operator+(const std::string& a, const ObjectName& b) { return a + b.text_; }
  friend std::string operator+(const ObjectName& a, const char* b) { return a.text_ + b; }
  friend std::string operator+(const char* a, const ObjectName& b) { return a + b.text_; }

 private:
  template <class S>
  ObjectName& Assign(const S& s) {
    text_ = s;
    revision_ = NextRevision();
    return *this;
  }
  static std::uint64_t NextRevision() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
  std::string text_;
  std::uint64_t revision_;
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
  // Is this a Behaviour? (a flag: walks over components need no cast)
  bool isBehaviour() const { return isBehaviour_; }
  // Which of the canvas components the interface's walks look for on every
  // element this is (ui::UiKind; 0 for all others).
  std::uint8_t uiKind() const { return uiKind_; }
  // The callbacks its type overrides (Behaviour::Callback bits; all for a
  // component not added through AddComponent<T>).
  std::uint8_t callbacks() const { return callbacks_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  bool destroyPending_ = false;
  std::uint8_t callbacks_ = 0xFF;  // detail::OverriddenCallbacks of the dynamic type

 protected:
  // Set by Behaviour: the engine's walks over components tell behaviours
  // apart without a cast through the hierarchy.
  bool isBehaviour_ = false;
  // Set by those canvas components, so the walks test a byte, not a cast.
  std::uint8_t uiKind_ = 0;
};

class GameObject : public Object {
  // First, with the layer and the transform after them: the state that
  // whoever follows or moves this object reads on every step (active,
  // layer, position, identity flags, parent, watchers, colliders), in the
  // object's first cache line (objects start on a line, see BlockPool).
  bool activeSelf_ = true;
  // activeInHierarchy(), valid when activeCacheValid_. A new object computes
  // it on first use (it may have been parented without a call of ours).
  mutable bool activeInHierarchy_ = true;
  mutable bool activeCacheValid_ = false;
  bool destroyPending_ = false;

 public:
  // Read by the physics sync of every moved collider, next to the flags.
  TrackedLayer layer{0};  // 0..31 for a collider to take part in physics

 private:
  template <detail::TrackedSlot>
  friend Transform& detail::TrackedOwner(void* self);
  Transform transform_;
  bool persistent_ = false;
  bool building_ = false;  // inside a template/scene build: callbacks wait

 public:
  GameObject(Scene* scene, std::string name);
  ~GameObject() override;

  ObjectName name;
  std::string tag = "Untagged";

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  // Active itself and every parent active. Kept cached: activation and
  // re-parenting refresh the objects below them.
  bool activeInHierarchy() const { return activeCacheValid_ ? activeInHierarchy_ : RefreshActiveCache(); }
  // Activation runs "enabled" / "disabled" callbacks down the hierarchy;
  // deactivation also stops every routine of the behaviours below. Setting
  // the state it already has does nothing (and costs no call: game code
  // repeats it on every step for display parts such as health bars).
  void SetActive(bool active) {
    if (active != activeSelf_) ChangeActive(active);
  }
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
      if (auto* t = As<T>(c.get()); t && !c->destroyPending_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->destroyPending_) out.push_back(t);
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
      if (auto* t = As<T>(c.get()); t && !c->destroyPending_) out.push_back(t);
    for (Transform* ch : transform_.children_) ch->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
  }
  // The component (not null) as a T, or null: dynamic_cast<T*>, but a type
  // of component costs a table look-up, not a walk through its bases, once
  // it has been met (the searches above ask every component they pass).
  template <class T>
  static T* As(Component* c);
  // The list's buffer comes from the objects' pool, next to the components
  // themselves: every component search and activation reads it first, and
  // from the general heap it would be one more wait on memory each time.
  using ComponentList =
      std::vector<std::unique_ptr<Component>, BlockAllocator<std::unique_ptr<Component>, detail::ObjectPool>>;
  const ComponentList& components() const { return components_; }

  bool destroyPending() const { return destroyPending_; }
  bool persistent() const { return persistent_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Engine;
  friend void MarkPersistent(GameObject* obj);
  void Attach(std::unique_ptr<Component> c);
  // SetActive to the state it does not have.
  void ChangeActive(bool active);
  void PropagateActive(bool becameActive);
  // Computes this object's cached state from its own flag and its parent's.
  bool RefreshActiveCache() const;
  // Refreshes the cached state of this object and of every object below it
  // whose state can follow it.
  void RefreshActiveBelow();

  Scene* scene_;
  ComponentList components_;
};

// The members' places below are fixed: neither class has virtual bases.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
namespace detail {
// A tracked value's transform, from the value's own address (see TrackedSlot).
template <TrackedSlot S>
inline Transform& TrackedOwner(void* self) {
  char* at = static_cast<char*>(self);
  if constexpr (S == TrackedSlot::Position) return *reinterpret_cast<Transform*>(at - offsetof(Transform, localPosition));
  if constexpr (S == TrackedSlot::Rotation) return *reinterpret_cast<Transform*>(at - offsetof(Transform, localRotation));
  if constexpr (S == TrackedSlot::Scale) return *reinterpret_cast<Transform*>(at - offsetof(Transform, localScale));
  if constexpr (S == TrackedSlot::Layer)
    return reinterpret_cast<GameObject*>(at - offsetof(GameObject, layer))->transform_;
}
}  // namespace detail

inline GameObject* Transform::gameObject() const {
  return reinterpret_cast<GameObject*>(reinterpret_cast<char*>(const_cast<Transform*>(this)) -
                                       offsetof(GameObject, transform_));
}
#pragma GCC diagnostic pop

template <detail::TrackedSlot S>
inline void TrackedVector3<S>::Changed() {
  detail::TrackedOwner<S>(this).LocalChanged();
}
template <class T, detail::TrackedSlot S>
inline void TrackedValue<T, S>::Changed() {
  detail::TrackedOwner<S>(this).LocalChanged();
}

inline Transform& Component::transform() const { return gameObject_->transform(); }

template <class T>
T* GameObject::As(Component* c) {
  // Whether a component is a T, and where in it the T sits, follow from its
  // type alone: the cast is made once per type and its outcome kept, in a
  // small table per T and per thread. Each set of the table holds two types,
  // the last met in front, so two types that fall on one set both stay.
  constexpr std::intptr_t kNoT = INTPTR_MIN;
  struct Seen {
    const std::type_info* type;
    std::intptr_t offset;  // from the component to its T, or kNoT
  };
  constexpr unsigned kSetBits = 5;
  thread_local Seen seen[1u << kSetBits][2] = {};
  const std::type_info* type = &typeid(*c);
  const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type));
  Seen* set = seen[(key * 0x9E3779B97F4A7C15ull) >> (64 - kSetBits)];
  const auto at = reinterpret_cast<std::intptr_t>(c);
  if (set[0].type != type) {
    if (set[1].type == type) {
      std::swap(set[0], set[1]);
    } else {
      set[1] = set[0];
      T* t = dynamic_cast<T*>(c);
      set[0] = {type, t ? reinterpret_cast<std::intptr_t>(t) - at : kNoT};
    }
  }
  return set[0].offset == kNoT ? nullptr : reinterpret_cast<T*>(at + set[0].offset);
}

template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}

// Type name without namespaces ("engine::Foo" -> "Foo"), for logs.
std::string ShortTypeName(const std::type_info& type);

}  // namespace engine
