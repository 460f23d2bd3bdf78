#include "engine/physics/physics_runtime.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine::physics {
namespace {

struct RegistrySlot {
  Engine* engine = nullptr;
  std::weak_ptr<PhysicsRuntime> runtime;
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
  return c.gameObject() ? c.gameObject()->name : std::string("?");
}

// Clears a flag on scope exit, also when a callback unwinds.
struct FlagScope {
  bool& flag;
  explicit FlagScope(bool& f) : flag(f) { flag = true; }
  ~FlagScope() { flag = false; }
};

void SendTo(Collider2D& self, Collider2D* other, ContactKind kind) {
  GameObject* go = self.gameObject();
  if (!go) return;
  const auto& comps = go->components();
  // By index: a callback may add components (they are told too).
  for (std::size_t i = 0; i < comps.size(); ++i) {
    if (go->destroyPending() || !go->activeInHierarchy()) return;
    auto* b = dynamic_cast<Behaviour*>(comps[i].get());
    if (!b || !b->enabled() || b->destroyPending()) continue;
    if (kind == ContactKind::Enter)
      b->OnTriggerEnter2D(other);
    else
      b->OnTriggerExit2D(other);
  }
}

}  // namespace

std::shared_ptr<PhysicsRuntime> PhysicsRuntime::Of(Engine& engine) {
  auto& slots = Registry();
  std::erase_if(slots, [](const RegistrySlot& s) { return s.runtime.expired(); });
  for (const RegistrySlot& s : slots)
    if (s.engine == &engine)
      if (auto rt = s.runtime.lock()) return rt;
  auto rt = std::make_shared<PhysicsRuntime>();
  // The hook co-owns the runtime: it lives as long as the engine's hooks.
  std::function<void()> previous = std::move(engine.hooks().physicsStep);
  engine.hooks().physicsStep = [rt, previous = std::move(previous)] {
    rt->FixedStep();
    if (previous) previous();
  };
  slots.push_back({&engine, rt});
  return rt;
}

std::shared_ptr<PhysicsRuntime> PhysicsRuntime::Current() {
  Engine* e = Engine::Current();
  return e ? Of(*e) : nullptr;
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
  d.user = &c;
  const ColliderId id = world_.Create(d);
  c.id_ = id;
  c.lastId_ = id;
  if (byIndex_.size() <= id.index) byIndex_.resize(id.index + 1);
  byIndex_[id.index] = {id.generation, &c};
  c.denseIndex_ = inWorld_.size();
  Synced entry{};
  entry.object = go;
  entry.collider = &c;
  entry.id = id;
  entry.position = p;
  entry.layer = go->layer;
  inWorld_.push_back(entry);
}

void PhysicsRuntime::Remove(Collider2D& c) {
  if (!c.id_) return;
  const ColliderId id = c.id_;
  inWorld_[c.denseIndex_] = inWorld_.back();
  inWorld_[c.denseIndex_].collider->denseIndex_ = c.denseIndex_;
  inWorld_.pop_back();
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
      auto* rb = dynamic_cast<Rigidbody2D*>(comp.get());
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
    if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->id_) ResolveBody(*c);
  for (Transform* child : root.transform().children()) RefreshBodiesBelow(*child->gameObject());
}

void PhysicsRuntime::RecordMove(Rigidbody2D& body) { moves_.push_back(&body); }

void PhysicsRuntime::DropMove(Rigidbody2D& body) { std::erase(moves_, &body); }

// ------------------------------------------------------------------ frame

bool PhysicsRuntime::Capture(Chain& chain, const Transform* parent) {
  int n = 0;
  for (const Transform* t = parent; t; t = t->parent()) {
    if (n == kMaxChain) return false;
    chain.links[n++] = {t, t->localPosition, t->localRotation, t->localScale};
  }
  chain.length = n;
  return true;
}

void PhysicsRuntime::CheckChain(Chain& chain) {
  chain.checkedAt = syncStamp_;
  // Equal values give equal positions; a NaN never compares equal, so it
  // always counts as a change.
  const Transform* t = chain.links[0].transform;
  int i = 0;
  for (; t && i < chain.length; ++i, t = t->parent()) {
    const Link& l = chain.links[i];
    if (l.transform != t || !(l.position == t->localPosition) || !(l.rotation == t->localRotation) ||
        !(l.scale == t->localScale))
      break;
  }
  if (!t && i == chain.length) return;
  // Changed: take the new values (a chain grown too long keeps none valid).
  ++chain.version;
  if (!Capture(chain, chain.links[0].transform)) chain.length = -1;
}

std::uint32_t PhysicsRuntime::ChainOf(const Transform* parent) {
  for (std::uint32_t i = 0; i < chains_.size(); ++i)
    if (chains_[i].links[0].transform == parent) {
      if (chains_[i].checkedAt != syncStamp_) CheckChain(chains_[i]);
      return chains_[i].length < 0 ? kNoChain : i;
    }
  // Parents come and go with the objects: past a bound the table starts
  // afresh, and every collider finds its chain again.
  if (chains_.size() >= 2 * inWorld_.size() + 16) {
    chains_.clear();
    for (Synced& s : inWorld_) {
      s.settled = false;
      s.chain = kNoChain;
    }
  }
  Chain c;
  if (!Capture(c, parent)) return kNoChain;
  c.checkedAt = syncStamp_;
  chains_.push_back(c);
  return static_cast<std::uint32_t>(chains_.size() - 1);
}

void PhysicsRuntime::SyncTransforms() {
  ++syncStamp_;
  const std::size_t count = inWorld_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Synced& s = inWorld_[i];
    GameObject* go = s.object;
    const Transform& t = go->transform();
    const Transform* parent = t.parent();
    bool same = s.settled && s.parent == parent && t.localPosition == s.local;
    if (same && parent) {
      if (s.chain == kNoChain) {
        same = false;
      } else {
        Chain& c = chains_[s.chain];
        if (c.checkedAt != syncStamp_) CheckChain(c);
        same = c.length >= 0 && c.version == s.chainVersion && c.links[0].transform == parent;
      }
    }
    if (!same) {
      // A root's world position is its local one: no call needed.
      const Vector2 p = parent ? t.position().xy() : t.localPosition.xy();
      if (p != s.position) {
        s.position = p;
        world_.SetPosition(s.id, ToVec2(p));
      }
      s.local = t.localPosition;
      s.parent = parent;
      s.settled = p == s.position;  // a NaN is recomputed every time
      if (parent) {
        if (s.chain == kNoChain || s.chain >= chains_.size() || chains_[s.chain].links[0].transform != parent ||
            chains_[s.chain].length < 0)
          s.chain = ChainOf(parent);
        if (s.chain == kNoChain) {
          s.settled = false;
        } else {
          Chain& c = chains_[s.chain];
          if (c.checkedAt != syncStamp_) CheckChain(c);
          s.chainVersion = c.version;
          if (c.length < 0) s.settled = false;
        }
      }
    }
    if (go->layer != s.layer) {
      s.layer = go->layer;
      if (ValidLayer(go->layer))
        world_.SetLayer(s.id, go->layer);
      else
        LogError("Collider of " + go->name + " keeps its old layer: layer " +
                 std::to_string(go->layer) + " is not 0..31");
    }
  }
}

void PhysicsRuntime::FixedStep() {
  for (Rigidbody2D* rb : moves_) {
    if (!rb->hasMove_) continue;
    rb->hasMove_ = false;
    Transform& t = rb->transform();
    const float z = t.position().z;
    t.SetPosition({rb->target_.x, rb->target_.y, z});
  }
  moves_.clear();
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
