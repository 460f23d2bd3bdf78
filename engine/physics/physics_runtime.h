#pragma once
// The physics of one engine: its PhysicsWorld, the collider components in it,
// the bodies' recorded moves, and the delivery of trigger contacts to
// behaviours.
//
// One runtime per Engine. It is made on first use (the first enabled collider
// or body, a Physics2D call, or InstallPhysics) for Engine::Current() and
// installs itself as the engine's physicsStep hook, chaining a hook set
// before it. The hook and the components in the world share ownership, so a
// fresh engine always gets a fresh world. A layer that sets physicsStep after
// the runtime exists must call the previous hook from its own.
//
// Each physics step (after every FixedUpdate of a fixed step):
//   1. every recorded Rigidbody2D move is applied to its transform;
//   2. colliders whose world position or layer changed are synced (the
//      transforms report their changes; see Transform's change tracking);
//   3. PhysicsWorld::Step();
//   4. trigger Exit then Enter events, in the world's order, are delivered to
//      the enabled behaviours of both objects: OnTriggerEnter2D(other) /
//      OnTriggerExit2D(other), side `a` first.
// Only the behaviours whose type overrides OnTriggerEnter2D or
// OnTriggerExit2D are told of contacts, so the world tracks only the pairs in
// which at least one object holds such a behaviour (a "listener"); the
// colliders of objects without one are not listened to. A collider looks for
// a listener on its object when it enters the world; a listener attached
// later makes the object's colliders listened from then on, and the pairs
// they already overlap begin (Enter) at the next step. A collider stays
// listened until it leaves the world, even if its listener goes first.
// Removing a collider (disable, deactivation, destroy) ends its contacts at
// once: the partners get OnTriggerExit2D right then, with `other` still a
// valid component whose object is inactive or about to be destroyed. The
// removed side is never called back. Nothing is delivered to an object that
// is inactive or waiting to be destroyed.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/physics/physics_world.h"

namespace engine {
class Engine;
class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;
}  // namespace engine

namespace engine::physics {

class PhysicsRuntime {
 public:
  PhysicsRuntime() = default;
  PhysicsRuntime(const PhysicsRuntime&) = delete;
  PhysicsRuntime& operator=(const PhysicsRuntime&) = delete;

  // The runtime of `engine`, made and installed when it has none.
  static std::shared_ptr<PhysicsRuntime> Of(Engine& engine);
  // The runtime of Engine::Current(); nullptr without an engine.
  static std::shared_ptr<PhysicsRuntime> Current();
  // The same runtime, made when missing, without taking a share: the
  // engine's physicsStep hook keeps it alive as long as the engine's hooks.
  static PhysicsRuntime* CurrentInUse();

  PhysicsWorld& world() { return world_; }

  // ----- components
  void Add(Collider2D& c);
  void Remove(Collider2D& c);
  void Forget(Collider2D& c);  // the component is going away
  // A behaviour that hears contacts was attached to `go`: its colliders in
  // the world are listened to from now on.
  static void ListenerAttached(GameObject& go);
  // A body appeared or went away: re-resolves the colliders below `root`.
  void RefreshBodiesBelow(GameObject& root);
  // `transform` is the body's object's. Every move of a step passes here:
  // the list grows out of line, so that a record saves no registers.
  void RecordMove(Rigidbody2D& body, Transform* transform) {
    if (moveCount_ == moves_.size()) GrowMoves();
    moves_[moveCount_++] = {&body, transform};
  }
  void DropMove(Rigidbody2D& body);

  // The component behind a world handle, also for a collider just removed
  // (until its component is destroyed); nullptr otherwise.
  Collider2D* ColliderOf(ColliderId id) const;

  // ----- frame
  // Brings the world up to date with the transforms and layers changed since
  // the last sync (of any runtime: the changes of every engine are taken, each
  // collider synced with its own world).
  void SyncTransforms();
  // The physics step, as above.
  void FixedStep();
  // Delivers the world's waiting contact events.
  void DeliverContacts();

  // Scratch storage for queries, kept warm between calls.
  std::vector<ColliderId>& idScratch() { return idScratch_; }
  std::vector<CastHit>& hitScratch() { return hitScratch_; }

 private:
  // Syncs the colliders on `t` and below it, each with its own runtime.
  static void SyncBelow(const Transform& t);
  static void SyncChildren(const Transform& t);  // SyncBelow of each watched child
  // Gives the world the collider's present position and layer; `t` is the
  // transform of its object (whose collider list holds it), so the sync
  // reads nothing of the component but its own physics fields.
  void Sync(Collider2D& c, const Transform& t);
  // The rare half of a sync: the object's layer changed.
  void SyncLayer(Collider2D& c, const GameObject& go);
  struct Entry {
    std::uint32_t generation = 0;
    Collider2D* collider = nullptr;
  };
  void Deliver(const ContactEvent& e);
  void ResolveBody(Collider2D& c);

  PhysicsWorld world_;
  std::vector<Entry> byIndex_;      // by ColliderId::index
  // A recorded move: the body and its object's transform (the body's
  // `bodyTransform_`, read while the body's line is at hand), so that the
  // step reaches the transform without a look through the body first.
  struct PendingMove {
    Rigidbody2D* body;
    Transform* transform;
  };
  std::vector<PendingMove> moves_;  // the first moveCount_ are recorded
  std::size_t moveCount_ = 0;
  void GrowMoves();
  std::vector<ColliderId> idScratch_;
  std::vector<CastHit> hitScratch_;
  bool delivering_ = false;
};

// Makes sure `engine` has its physics runtime and that its physicsStep hook
// runs it. Optional: the first collider does the same.
void InstallPhysics(Engine& engine);

}  // namespace engine::physics
