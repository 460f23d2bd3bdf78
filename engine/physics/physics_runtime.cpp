#include "engine/physics/physics_runtime.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/flag_scope.h"
#include "engine/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine::physics {
namespace {

struct RegistrySlot {
  Engine* engine = nullptr;
  std::weak_ptr<PhysicsRuntime> runtime;
  PhysicsRuntime* raw = nullptr;  // runtime's object, while it has not expired
};

// Runtimes by engine. A slot expires with its engine's hooks and components,
// so an engine made later at the same address starts afresh.
std::vector<RegistrySlot>& Registry() {
  static std::vector<RegistrySlot> slots;
  return slots;
}

Vec2 ToVec2(Vector2 v) { return {v.x, v.y}; }

bool ValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

std::string ObjectName(const Collider2D& c) {
  return c.gameObject() ? c.gameObject()->name.str() : std::string("?");
}

void SendTo(Collider2D& self, Collider2D* other, ContactKind kind) {
  GameObject* go = self.gameObject();
  if (!go) return;
  const auto& comps = go->components();
  // By index: a callback may add components (they are told too).
  for (std::size_t i = 0; i < comps.size(); ++i) {
    if (go->destroyPending() || !go->activeInHierarchy()) return;
    Component* comp = comps[i].get();
    if (!comp->isBehaviour()) continue;
    auto* b = static_cast<Behaviour*>(comp);
    if (!b->enabled() || b->destroyPending()) continue;
    if (kind == ContactKind::Enter)
      b->OnTriggerEnter2D(other);
    else
      b->OnTriggerExit2D(other);
  }
}

// Does `go` hold a behaviour that SendTo would tell of a contact?
bool HasListener(const GameObject& go) {
  for (const auto& comp : go.components())
    if (comp->isBehaviour() && static_cast<const Behaviour*>(comp.get())->hearsContacts()) return true;
  return false;
}

}  // namespace

void PhysicsRuntime::ListenerAttached(GameObject& go) {
  for (Collider2D* c = go.transform().colliders_; c; c = c->nextOnTransform_)
    if (c->runtime_) c->runtime_->world_.SetListened(c->id_, true);
}

std::shared_ptr<PhysicsRuntime> PhysicsRuntime::Of(Engine& engine) {
  auto& slots = Registry();
  // Every query asks: the engine's live runtime is looked up before the
  // expired slots are swept (only a new runtime needs the sweep).
  for (const RegistrySlot& s : slots)
    if (s.engine == &engine)
      if (auto rt = s.runtime.lock()) return rt;
  std::erase_if(slots, [](const RegistrySlot& s) { return s.runtime.expired(); });
  auto rt = std::make_shared<PhysicsRuntime>();
  // The hook co-owns the runtime: it lives as long as the engine's hooks.
  std::function<void()> previous = std::move(engine.hooks().physicsStep);
  engine.hooks().physicsStep = [rt, previous = std::move(previous)] {
    rt->FixedStep();
    if (previous) previous();
  };
  slots.push_back({&engine, rt, rt.get()});
  return rt;
}

std::shared_ptr<PhysicsRuntime> PhysicsRuntime::Current() {
  Engine* e = Engine::Current();
  return e ? Of(*e) : nullptr;
}

PhysicsRuntime* PhysicsRuntime::CurrentInUse() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  // Every query comes here: the live slot is found without taking a share.
  for (const RegistrySlot& s : Registry())
    if (s.engine == e && !s.runtime.expired()) return s.raw;
  return Of(*e).get();  // the engine's hook keeps the new runtime alive
}

void InstallPhysics(Engine& engine) { PhysicsRuntime::Of(engine); }

// ------------------------------------------------------------ components

void PhysicsRuntime::Add(Collider2D& c) {
  if (c.id_) return;
  GameObject* go = c.gameObject();
  if (!go) return;
  if (!ValidLayer(go->layer)) {
    LogError("Collider of " + ObjectName(c) + " stays out of physics: layer " +
             std::to_string(go->layer) + " is not 0..31");
    return;
  }
  ResolveBody(c);
  const Vector2 p = go->transform().position().xy();
  ColliderDesc d;
  c.DescribeShape(d);
  d.position = ToVec2(p);
  d.offset = ToVec2(c.offset_);
  d.layer = go->layer;
  d.isTrigger = c.isTrigger_;
  d.body = c.rigidbody_ ? BodyType::Kinematic : BodyType::Static;
  d.listened = HasListener(*go);
  d.user = &c;
  const ColliderId id = world_.Create(d);
  c.id_ = id;
  c.lastId_ = id;
  if (byIndex_.size() <= id.index) byIndex_.resize(id.index + 1);
  byIndex_[id.index] = {id.generation, &c};
  c.syncedPosition_ = p;
  c.syncedLayer_ = go->layer;
  // From now on the transforms from here up report their changes.
  Transform& t = go->transform();
  c.nextOnTransform_ = t.colliders_;
  t.colliders_ = &c;
  t.AddWatchers(1);
}

void PhysicsRuntime::Remove(Collider2D& c) {
  if (!c.id_) return;
  const ColliderId id = c.id_;
  Transform& t = c.transform();
  for (Collider2D** link = &t.colliders_; *link; link = &(*link)->nextOnTransform_)
    if (*link == &c) {
      *link = c.nextOnTransform_;
      break;
    }
  c.nextOnTransform_ = nullptr;
  t.AddWatchers(-1);
  c.id_ = {};
  c.rigidbody_ = nullptr;
  // The world ends the contacts now; the partners hear of it at once, while
  // this component is still whole.
  world_.Destroy(id);
  if (!delivering_) DeliverContacts();
}

void PhysicsRuntime::Forget(Collider2D& c) {
  Remove(c);
  if (ColliderOf(c.lastId_) == &c) byIndex_[c.lastId_.index] = {};
}

Collider2D* PhysicsRuntime::ColliderOf(ColliderId id) const {
  if (!id || id.index >= byIndex_.size()) return nullptr;
  const Entry& e = byIndex_[id.index];
  return e.generation == id.generation ? e.collider : nullptr;
}

void PhysicsRuntime::ResolveBody(Collider2D& c) {
  Rigidbody2D* body = nullptr;
  for (Transform* t = &c.transform(); t && !body; t = t->parent()) {
    for (const auto& comp : t->gameObject()->components()) {
      auto* rb = GameObject::As<Rigidbody2D>(comp.get());
      if (rb && rb->simulated_ && !rb->destroyPending()) {
        body = rb;
        break;
      }
    }
  }
  const bool wasKinematic = c.rigidbody_ != nullptr;
  c.rigidbody_ = body;
  if (c.id_ && wasKinematic != (body != nullptr))
    world_.SetBodyType(c.id_, body ? BodyType::Kinematic : BodyType::Static);
}

void PhysicsRuntime::RefreshBodiesBelow(GameObject& root) {
  for (const auto& comp : root.components())
    if (auto* c = GameObject::As<Collider2D>(comp.get()); c && c->id_) ResolveBody(*c);
  for (Transform* child : root.transform().children()) RefreshBodiesBelow(*child->gameObject());
}

void PhysicsRuntime::DropMove(Rigidbody2D& body) {
  const auto end = moves_.begin() + static_cast<std::ptrdiff_t>(moveCount_);
  moveCount_ = static_cast<std::size_t>(
      std::remove_if(moves_.begin(), end, [&body](const PendingMove& m) { return m.body == &body; }) -
      moves_.begin());
}

void PhysicsRuntime::GrowMoves() {
  moves_.resize(std::max<std::size_t>(64, 2 * moves_.size()));
}

// ------------------------------------------------------------------ frame

void PhysicsRuntime::Sync(Collider2D& c, const Transform& t) {
  // A root's world position is its local one: no call needed.
  const Vector2 p = t.parent() ? t.position().xy() : t.localPosition.xy();
  if (p != c.syncedPosition_) {
    c.syncedPosition_ = p;
    world_.SetPosition(c.id_, ToVec2(p));
  }
  if (const GameObject* go = t.gameObject(); go->layer != c.syncedLayer_) SyncLayer(c, *go);
}

void PhysicsRuntime::SyncBelow(const Transform& t) {
  // Mostly a moved object's one collider is all there is.
  if (Collider2D* c = t.colliders_; c && !c->nextOnTransform_ && t.watchers_ == 1) {
    c->runtime_->Sync(*c, t);
    return;
  }
  std::uint32_t own = 0;
  for (Collider2D* c = t.colliders_; c; c = c->nextOnTransform_, ++own) c->runtime_->Sync(*c, t);
  // The watchers beyond this object's own colliders sit below it; without
  // any the children need no visit.
  if (own != t.watchers_) SyncChildren(t);
}

void PhysicsRuntime::SyncChildren(const Transform& t) {
  for (const Transform* child : t.children_)
    if (child->watchers_) SyncBelow(*child);
}

void PhysicsRuntime::SyncLayer(Collider2D& c, const GameObject& go) {
  const int layer = go.layer;
  c.syncedLayer_ = layer;
  if (ValidLayer(layer))
    world_.SetLayer(c.id_, layer);
  else
    LogError("Collider of " + go.name + " keeps its old layer: layer " + std::to_string(layer) +
             " is not 0..31");
}

void PhysicsRuntime::SyncTransforms() {
  // The change list is shared by every engine's transforms; each collider is
  // synced with its own runtime.
  std::vector<Transform*>& changed = Transform::ChangeList();
  const std::size_t n = changed.size();
  for (std::size_t i = 0; i < n; ++i) {
    Transform* t = changed[i];
    if (!t) continue;  // destroyed since
    t->changeListed_ = false;
    SyncBelow(*t);
  }
  changed.clear();
}

void PhysicsRuntime::FixedStep() {
  const std::size_t n = moveCount_;
  const PendingMove* moves = moves_.data();
  for (std::size_t i = 0; i < n; ++i) {
    Rigidbody2D* rb = moves[i].body;
    if (!rb->hasMove_) continue;
    rb->hasMove_ = false;
    Transform& t = *moves[i].transform;
    const float z = t.position().z;
    // The colliders that move with the body are synced right after the
    // move, while their records are at hand, instead of through the change
    // list: the transform counts as listed during the move. Nothing else
    // moves in between, and the world's results do not depend on the order
    // of its updates, so this is the same as syncing them in the pass below.
    // (A transform listed before stays listed and is synced there.)
    const bool listed = t.changeListed_;
    t.changeListed_ = true;
    t.SetPosition({rb->target_.x, rb->target_.y, z});
    t.changeListed_ = listed;
    if (!listed && t.watchers_ != 0) SyncBelow(t);
  }
  moveCount_ = 0;
  SyncTransforms();
  world_.Step();
  DeliverContacts();
}

void PhysicsRuntime::DeliverContacts() {
  if (delivering_) return;  // the running delivery picks up new events
  FlagScope scope(delivering_);
  world_.DrainContacts([this](const ContactEvent& e) { Deliver(e); });
}

void PhysicsRuntime::Deliver(const ContactEvent& e) {
  Collider2D* a = ColliderOf(e.a);
  Collider2D* b = ColliderOf(e.b);
  if (!a || !b) return;  // cannot happen while components outlive their events
  // A side removed by an earlier callback of this same event is not told.
  if (e.aLive && a->id_ == e.a) SendTo(*a, b, e.kind);
  if (e.bLive && b->id_ == e.b) SendTo(*b, a, e.kind);
}

}  // namespace engine::physics
