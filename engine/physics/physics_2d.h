#pragma once
// Physics2D: the game's queries against the physics world of the current
// engine, its layer-collision matrix and its layer names; LayerMask helpers.
//
// Every query first syncs colliders whose transform or layer changed, then
// reports colliders whose layer is in `layerMask`, triggers included (the
// collision matrix does not apply to queries). Touching counts as
// overlapping. Order: overlaps in collider creation order (a collider
// re-enabled counts as new); casts nearest first, ties in creation order.
//
// Results go into the caller's storage:
// - a std::span overload writes at most span.size() results (the first ones
//   of the order above) and returns how many it wrote;
// - a std::vector overload replaces the vector's content with every result.
// Neither allocates once warm: the span is the caller's, the vector keeps its
// capacity, and the engine's scratch keeps its own.
//
// Casts: `direction` need not be unit length; `distance` is measured along
// it, from `origin`. A cast starting inside a collider hits it at distance 0
// with the origin as point. Without an engine every query finds nothing.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Collider2D;
class Transform;

// A bit per layer (bit i = layer i), convertible to and from its value.
struct LayerMask {
  std::uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(std::uint32_t v) : value(v) {}  // NOLINT: masks mix freely with ints
  constexpr operator std::uint32_t() const { return value; }  // NOLINT

  // The mask of the named layers; unknown names add nothing.
  static LayerMask GetMask(std::initializer_list<std::string_view> layerNames);
  // The layer of that name (the lowest when names repeat); -1 when none.
  static int NameToLayer(std::string_view layerName);
  // The layer's name; empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point{};     // on the collider's surface (the origin when starting inside)
  Vector2 normal{};    // surface normal there
  float distance = 0;  // along the cast direction

  Transform* transform() const;
  explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
 public:
  static constexpr std::uint32_t AllLayers = physics::kAllLayers;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  // ----- overlaps
  static int OverlapCircleAll(Vector2 point, float radius, std::uint32_t layerMask,
                              std::span<Collider2D*> results);
  static int OverlapCircleAll(Vector2 point, float radius, std::uint32_t layerMask,
                              std::vector<Collider2D*>& results);
  // The first collider of the order above, or nullptr.
  static Collider2D* OverlapCircle(Vector2 point, float radius, std::uint32_t layerMask = AllLayers);
  static int OverlapPointAll(Vector2 point, std::uint32_t layerMask, std::span<Collider2D*> results);
  static int OverlapPointAll(Vector2 point, std::uint32_t layerMask, std::vector<Collider2D*>& results);
  static Collider2D* OverlapPoint(Vector2 point, std::uint32_t layerMask = AllLayers);

  // ----- casts
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Infinity,
                              std::uint32_t layerMask = AllLayers);
  static int RaycastAll(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask,
                        std::span<RaycastHit2D> results);
  static int RaycastAll(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask,
                        std::vector<RaycastHit2D>& results);
  static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction,
                                 float distance = Infinity, std::uint32_t layerMask = AllLayers);
  static int CircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance,
                           std::uint32_t layerMask, std::span<RaycastHit2D> results);
  static int CircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance,
                           std::uint32_t layerMask, std::vector<RaycastHit2D>& results);

  // ----- layer-collision matrix of the current engine: which layers meet in
  // trigger contacts (all pairs by default). Out-of-range layers are logged
  // and ignored (GetLayerCollision answers false).
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetLayerCollision(int layerA, int layerB);

  // ----- layer names, shared by every engine of the process. An empty name
  // clears the layer's name; an out-of-range layer is logged and ignored.
  static void SetLayerName(int layer, std::string name);

  // Brings the world up to date with the transforms now (queries and the
  // physics step do it on their own).
  static void SyncTransforms();
};

}  // namespace engine
