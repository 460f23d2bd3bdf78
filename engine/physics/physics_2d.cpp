/*
 * Answers static overlap and cast queries by running them on the current engine's physics world
 * and turning handles back into collider pointers. Each query first syncs moved transforms, lets
 * the world write into scratch buffers owned by the runtime, then copies the translated results to
 * the caller. The query-specific part is a small lambda handed to shared helpers, one pair for
 * overlaps and one for casts. Layer names live in one process-wide table, whereas the collision
 * matrix belongs to each engine's world.
 */
#include "engine/physics/physics_2d.h"

#include <array>
#include <string>

#include "engine/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_runtime.h"

namespace engine {
namespace {

using physics::CastHit;
using physics::ColliderId;
using physics::PhysicsRuntime;
using physics::PhysicsWorld;
using physics::Vec2;

// First buffer size for the vector overloads. Up to 64 results need one query; more cost a second
// one.
constexpr std::size_t kFirstScratch = 64;

std::array<std::string, physics::kLayerCount>& LayerNames() {
  static std::array<std::string, physics::kLayerCount> names;
  return names;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < physics::kLayerCount; }

Vec2 ToVec2(Vector2 v) { return {v.x, v.y}; }
Vector2 ToVector2(Vec2 v) { return {v.x, v.y}; }

// The current engine's runtime, synced for a query; nullptr without an engine.
PhysicsRuntime* Ready() {
  // This pointer takes no share of the runtime, so use it within the call and don't store it. The
  // sync must come before the query, or the world would answer with old positions and layers.
  PhysicsRuntime* rt = PhysicsRuntime::CurrentInUse();
  if (rt) rt->SyncTransforms();
  return rt;
}

template <class T>
std::span<T> Scratch(std::vector<T>& v, std::size_t atLeast) {
  // The scratch grows and never shrinks here, which spares later queries the allocation. Growing
  // may move the storage, so spans taken earlier become invalid. The returned span covers the
  // whole vector and can be longer than asked for.
  if (v.size() < atLeast) v.resize(atLeast);
  return {v.data(), v.size()};
}

// Runs an overlap query into the caller's span.
template <class Query>
int OverlapInto(std::span<Collider2D*> results, Query&& query) {
  PhysicsRuntime* rt = Ready();
  if (!rt || results.empty()) return 0;
  // The trim to the caller's size matters: after a large query the scratch may hold 64 or more
  // slots while results has one, and the loop below would write past its end.
  std::span<ColliderId> ids = Scratch(rt->idScratch(), results.size()).first(results.size());
  const int n = query(rt->world(), ids);
  for (int i = 0; i < n; ++i) results[i] = rt->ColliderOf(ids[i]);
  return n;
}

// Runs an overlap query for every result, into the caller's vector.
template <class Query>
int OverlapAll(std::vector<Collider2D*>& results, Query&& query) {
  results.clear();
  PhysicsRuntime* rt = Ready();
  if (!rt) return 0;
  std::span<ColliderId> ids = Scratch(rt->idScratch(), kFirstScratch);
  int n = query(rt->world(), ids);
  // The world reports how many colliders matched, even those that did not fit. With 100 matches
  // and a 64-slot scratch, n is 64 and the total 100, so the scratch grows to 100 and the query
  // runs again. The total belongs to the latest query, so read it before starting another.
  if (rt->world().LastQueryTotal() > n) {
    ids = Scratch(rt->idScratch(), static_cast<std::size_t>(rt->world().LastQueryTotal()));
    n = query(rt->world(), ids);
  }
  // Appended rather than resized: the vector is empty and keeps its room,
  // so nothing is filled in only to be overwritten.
  for (int i = 0; i < n; ++i) results.push_back(rt->ColliderOf(ids[i]));
  return n;
}

// Looks the collider up by handle, so the hit carries a plain pointer that does not keep the
// collider alive.
RaycastHit2D ToHit(const PhysicsRuntime& rt, const CastHit& h) {
  RaycastHit2D out;
  out.collider = rt.ColliderOf(h.collider);
  out.point = ToVector2(h.point);
  out.normal = ToVector2(h.normal);
  out.distance = h.distance;
  return out;
}

template <class Query>
int CastInto(std::span<RaycastHit2D> results, Query&& query) {
  PhysicsRuntime* rt = Ready();
  if (!rt || results.empty()) return 0;
  // Trimmed to the caller's size for the same reason as in OverlapInto.
  std::span<CastHit> hits = Scratch(rt->hitScratch(), results.size()).first(results.size());
  const int n = query(rt->world(), hits);
  for (int i = 0; i < n; ++i) results[i] = ToHit(*rt, hits[i]);
  return n;
}

template <class Query>
int CastAll(std::vector<RaycastHit2D>& results, Query&& query) {
  results.clear();
  PhysicsRuntime* rt = Ready();
  if (!rt) return 0;
  std::span<CastHit> hits = Scratch(rt->hitScratch(), kFirstScratch);
  int n = query(rt->world(), hits);
  // Same two-pass scheme as OverlapAll. The repeat overwrites the first pass from the start, so no
  // hit appears twice.
  if (rt->world().LastQueryTotal() > n) {
    hits = Scratch(rt->hitScratch(), static_cast<std::size_t>(rt->world().LastQueryTotal()));
    n = query(rt->world(), hits);
  }
  results.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) results[i] = ToHit(*rt, hits[i]);
  return n;
}

}  // namespace

// ---------------------------------------------------------------- LayerMask

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
  std::uint32_t mask = 0;
  // Names on layers 3 and 5 give 8 | 32 = 40. The sign test keeps the -1 of an unknown name from
  // reaching the shift.
  for (std::string_view name : layerNames)
    if (int layer = NameToLayer(name); layer >= 0) mask |= physics::LayerBit(layer);
  return mask;
}

int LayerMask::NameToLayer(std::string_view layerName) {
  // Unnamed layers hold empty strings, so without this check an empty name would match the first
  // of them.
  if (layerName.empty()) return -1;
  const auto& names = LayerNames();
  for (int i = 0; i < physics::kLayerCount; ++i)
    if (names[i] == layerName) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  return ValidLayer(layer) ? LayerNames()[layer] : std::string();
}

Transform* RaycastHit2D::transform() const { return collider ? &collider->transform() : nullptr; }

// ---------------------------------------------------------------- overlaps

int Physics2D::OverlapCircleAll(Vector2 point, float radius, std::uint32_t layerMask,
                                std::span<Collider2D*> results) {
  // The lambda captures by reference, which is fine because the helper runs it before returning.
  return OverlapInto(results, [&](PhysicsWorld& w, std::span<ColliderId> ids) {
    return w.OverlapCircleAll(ToVec2(point), radius, layerMask, ids);
  });
}

int Physics2D::OverlapCircleAll(Vector2 point, float radius, std::uint32_t layerMask,
                                std::vector<Collider2D*>& results) {
  return OverlapAll(results, [&](PhysicsWorld& w, std::span<ColliderId> ids) {
    return w.OverlapCircleAll(ToVec2(point), radius, layerMask, ids);
  });
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, std::uint32_t layerMask) {
  Collider2D* first = nullptr;
  // A one-slot span makes the count 0 or 1, which serves directly as the condition.
  return OverlapCircleAll(point, radius, layerMask, std::span<Collider2D*>(&first, 1)) ? first : nullptr;
}

int Physics2D::OverlapPointAll(Vector2 point, std::uint32_t layerMask, std::span<Collider2D*> results) {
  return OverlapInto(results, [&](PhysicsWorld& w, std::span<ColliderId> ids) {
    return w.OverlapPoint(ToVec2(point), layerMask, ids);
  });
}

int Physics2D::OverlapPointAll(Vector2 point, std::uint32_t layerMask, std::vector<Collider2D*>& results) {
  return OverlapAll(results, [&](PhysicsWorld& w, std::span<ColliderId> ids) {
    return w.OverlapPoint(ToVec2(point), layerMask, ids);
  });
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, std::uint32_t layerMask) {
  Collider2D* first = nullptr;
  return OverlapPointAll(point, layerMask, std::span<Collider2D*>(&first, 1)) ? first : nullptr;
}

// ---------------------------------------------------------------- casts

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask) {
  PhysicsRuntime* rt = Ready();
  CastHit h;
  // h is read only after a reported hit. The empty result has a null collider and so converts to
  // false.
  if (!rt || !rt->world().Raycast(ToVec2(origin), ToVec2(direction), distance, layerMask, h)) return {};
  return ToHit(*rt, h);
}

int Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask,
                          std::span<RaycastHit2D> results) {
  return CastInto(results, [&](PhysicsWorld& w, std::span<CastHit> hits) {
    return w.RaycastAll(ToVec2(origin), ToVec2(direction), distance, layerMask, hits);
  });
}

int Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask,
                          std::vector<RaycastHit2D>& results) {
  return CastAll(results, [&](PhysicsWorld& w, std::span<CastHit> hits) {
    return w.RaycastAll(ToVec2(origin), ToVec2(direction), distance, layerMask, hits);
  });
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                   std::uint32_t layerMask) {
  PhysicsRuntime* rt = Ready();
  CastHit h;
  if (!rt || !rt->world().CircleCast(ToVec2(origin), radius, ToVec2(direction), distance, layerMask, h))
    return {};
  return ToHit(*rt, h);
}

int Physics2D::CircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance,
                             std::uint32_t layerMask, std::span<RaycastHit2D> results) {
  return CastInto(results, [&](PhysicsWorld& w, std::span<CastHit> hits) {
    return w.CircleCastAll(ToVec2(origin), radius, ToVec2(direction), distance, layerMask, hits);
  });
}

int Physics2D::CircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance,
                             std::uint32_t layerMask, std::vector<RaycastHit2D>& results) {
  return CastAll(results, [&](PhysicsWorld& w, std::span<CastHit> hits) {
    return w.CircleCastAll(ToVec2(origin), radius, ToVec2(direction), distance, layerMask, hits);
  });
}

// ---------------------------------------------------------------- layers

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
    LogError("IgnoreLayerCollision: layers must be 0..31, not " + std::to_string(layerA) + " and " +
             std::to_string(layerB));
    return;
  }
  // The world stores whether two layers meet, hence the negation: ignore = true stores false.
  // Without an engine the call has no effect.
  if (auto rt = PhysicsRuntime::Current()) rt->world().SetLayerCollision(layerA, layerB, !ignore);
}

bool Physics2D::GetLayerCollision(int layerA, int layerB) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  auto rt = PhysicsRuntime::Current();
  // Without an engine the answer is the default of a new matrix, where all pairs meet.
  return rt ? rt->world().GetLayerCollision(layerA, layerB) : true;
}

void Physics2D::SetLayerName(int layer, std::string name) {
  if (!ValidLayer(layer)) {
    LogError("SetLayerName: layer must be 0..31, not " + std::to_string(layer));
    return;
  }
  // Duplicate names are accepted; NameToLayer then finds the lowest such layer.
  LayerNames()[layer] = std::move(name);
}

void Physics2D::SyncTransforms() {
  // Current creates the engine's runtime if it has none yet, so this call can also set up physics.
  if (auto rt = PhysicsRuntime::Current()) rt->SyncTransforms();
}

}  // namespace engine
