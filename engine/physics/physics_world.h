#pragma once
// The 2D physics world: circle and axis-aligned box colliders addressed by
// handles, layers with a 32 x 32 collision matrix, overlap and cast queries,
// kinematic moves applied at the fixed step, and trigger contacts.
//
// Result order (deterministic, independent of the spatial index):
// - Overlap queries (OverlapCircleAll, OverlapPoint) list colliders in
//   creation order: a collider created earlier comes first.
// - Casts (RaycastAll, CircleCastAll) list hits by distance, nearest first;
//   equal distances keep creation order. Raycast and CircleCast return the
//   first hit of that order.
// - A result buffer smaller than the hit count receives the first hits of
//   that order; LastQueryTotal() tells how many there were in all.
// Queries see every enabled collider whose layer is in the mask, triggers
// included; the collision matrix does not apply to queries. Touching counts
// as overlapping. A cast with a zero direction or a zero distance reports
// the colliders overlapping its start, all at distance 0.
//
// Fixed step: MovePosition only records the wanted position; Step() applies
// every recorded move (the last request wins), then recomputes trigger
// contacts. Until then queries see the old positions. SetPosition moves at
// once and drops a recorded move.
//
// Trigger contacts: a pair is in contact while both colliders are enabled,
// at least one is a trigger, at least one is kinematic, at least one is
// listened to (ColliderDesc::listened), the collision matrix lets their
// layers meet and their shapes overlap. Step() appends one Exit
// per pair that stopped being in contact, then one Enter per new pair, each
// group sorted by the creation order of (a, b). Destroying or disabling a
// collider ends its contacts at once: an Exit is appended for each, with the
// removed side marked not live, and events still waiting for delivery are
// marked not live on that side, so a dead owner is never called back while
// its partner's contact is always closed. Events wait in the world until the
// engine drains them (DrainContacts), normally right after Step().
//
// Nothing allocates once warm: storage keeps its capacity and grows only
// when the world holds more colliders, grid entries, contacts or hits than
// ever before.
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/physics/physics_types.h"
#include "engine/physics/shape_tests.h"
#include "engine/physics/spatial_grid.h"
#include "engine/physics/trigger_index.h"

namespace engine::physics {

inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

class PhysicsWorld {
 public:
  // cellSize: side of the spatial grid's cells in world units. 4 suits the
  // match boards best (measured against 2, 3, 5, 6 and 8 by bench_match_sim,
  // and against 1 and 2 by bench_physics_queries).
  explicit PhysicsWorld(float cellSize = 4.0f);

  // ----- colliders
  // Throws std::invalid_argument for a layer outside 0..31 or a negative or
  // non-finite size or radius.
  ColliderId Create(const ColliderDesc& desc);
  // Ends the collider's contacts (see above) and invalidates the handle.
  // A stale or empty handle is ignored.
  void Destroy(ColliderId id);
  bool IsValid(ColliderId id) const;
  int ColliderCount() const { return liveCount_; }

  // The collider's current description, or nullptr for a stale handle.
  // The pointer is valid until the next Create.
  const ColliderDesc* Get(ColliderId id) const;
  Vec2 Center(ColliderId id) const;  // position + offset; zero for a stale handle

  // Setters ignore stale handles. Shape and layer changes take effect at once
  // for queries and at the next Step() for contacts.
  // Inline: every moved collider comes here on every step.
  void SetPosition(ColliderId id, Vec2 position) {
    // Most moves keep a collider in the cells it was listed in: then only the
    // centre changes (the rest of its records is already in step) and the grid
    // stays as it is, which the nudge record alone tells. The move is written
    // there and in the hot record; the full record takes it when next read.
    // Anything else takes the full refit. (The spans fail every comparison for
    // a non-finite centre.)
    if (id.index < nudges_.size()) {
      Nudge& n = nudges_[id.index];
      if (n.quick && n.generation == id.generation) {
        const Vec2 center = position + n.offset;
        const Vec2 lo = center - n.ext;
        const Vec2 hi = center + n.ext;
        if (lo.x >= n.minLo.x && lo.x <= n.minHi.x && lo.y >= n.minLo.y && lo.y <= n.minHi.y &&
            hi.x >= n.maxLo.x && hi.x <= n.maxHi.x && hi.y >= n.maxLo.y && hi.y <= n.maxHi.y) {
          n.position = position;
          n.stale = true;
          hot_[id.index].geom.center = center;
          if (n.staticTrigger) staticTriggersDirty_ = true;
          return;
        }
      }
    }
    SetPositionRefit(id, position);
  }
  void MovePosition(ColliderId id, Vec2 position);
  void SetOffset(ColliderId id, Vec2 offset);
  void SetRadius(ColliderId id, float radius);
  void SetSize(ColliderId id, Vec2 size);
  void SetLayer(ColliderId id, int layer);
  void SetTrigger(ColliderId id, bool isTrigger);
  void SetBodyType(ColliderId id, BodyType body);
  void SetEnabled(ColliderId id, bool enabled);
  void SetListened(ColliderId id, bool listened);
  void SetTag(ColliderId id, std::int32_t tag);
  void SetUser(ColliderId id, void* user);

  // ----- layers: which layers meet in trigger contacts (all, by default)
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool GetLayerCollision(int layerA, int layerB) const;
  LayerMask CollisionMaskOf(int layer) const;

  // ----- queries: each returns the number of entries written to `out`
  int OverlapCircleAll(Vec2 center, float radius, LayerMask mask, std::span<ColliderId> out);
  int OverlapPoint(Vec2 point, LayerMask mask, std::span<ColliderId> out);
  bool Raycast(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask, CastHit& hit);
  int RaycastAll(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask,
                 std::span<CastHit> out);
  bool CircleCast(Vec2 origin, float radius, Vec2 direction, float maxDistance, LayerMask mask,
                  CastHit& hit);
  int CircleCastAll(Vec2 origin, float radius, Vec2 direction, float maxDistance, LayerMask mask,
                    std::span<CastHit> out);
  // Hits found by the last query, before any cut to the buffer's size.
  int LastQueryTotal() const { return lastTotal_; }

  // ----- fixed step and contacts
  void Step();
  // Events waiting for delivery, oldest first.
  std::span<const ContactEvent> PendingContacts() const { return events_; }
  void ClearContacts() { events_.clear(); }
  // Calls fn(const ContactEvent&) for every waiting event, including those
  // appended or re-marked by fn itself (a callback that destroys a collider),
  // then empties the list.
  template <class F>
  void DrainContacts(F&& fn) {
    for (std::size_t i = 0; i < events_.size(); ++i) {
      const ContactEvent e = events_[i];
      fn(e);
    }
    events_.clear();
  }
  // Number of pairs currently in contact (as of the last Step and removals).
  int ContactPairCount() const { return static_cast<int>(contacts_.size()); }

 private:
  struct Collider {
    ColliderDesc desc;
    ShapeGeom geom;
    std::uint64_t serial = 0;
    std::uint32_t generation = 0;
    bool alive = false;
    bool hasMove = false;
    bool inGrid = false;
    bool oversize = false;
    Vec2 movePosition{};
    SpatialGrid::CellRange cells{};
  };
  // All that a move within a collider's cells reads, in one cache line per
  // slot (SetPosition's common case). Kept by SyncHot and Refit.
  // Such a move writes only this record and the hot one: the full record
  // takes the position when it is next read (Settle).
  struct alignas(64) Nudge {
    Vec2 offset{};
    Vec2 ext{};  // the half extents of its bounds (BoundsOf)
    // While listed in its cells: the corners of its bounds may lie anywhere
    // in [minLo, minHi] and [maxLo, maxHi] without changing those cells.
    Vec2 minLo{}, minHi{}, maxLo{}, maxHi{};
    Vec2 position{};  // the last such move's, while `stale`
    std::uint32_t generation = 0;
    bool quick = false;  // alive, enabled and listed in (few) cells
    bool staticTrigger = false;
    bool stale = false;  // the full record has yet to take `position`
  };
  static_assert(sizeof(Nudge) == 64);
  // What the grid walks read of each slot, kept apart from the full records
  // so that a walk touches little memory. Mirrors `colliders_` (SyncHot).
  struct Hot {
    ShapeGeom geom;
    std::uint64_t serial = 0;
    LayerMask bit = 0;  // LayerBit(layer) while alive and enabled, 0 otherwise
    std::uint8_t layer = 0;
    bool trigger = false;
    bool kinematic = false;
    bool listened = false;
    bool inGrid = false;  // Collider::inGrid, as of the last SyncHot
    SpatialGrid::CellRange cells{};  // Collider::cells
    std::uint32_t generation = 0;    // Collider::generation: a query's result handles
  };
  // A contact, ordered by the serials of its members: `key` is
  // serial(a) << 32 | serial(b) with serial(a) < serial(b), so one integer
  // compare orders pairs (serials stay below 2^32, see Renumber).
  struct Pair {
    std::uint64_t key;
    std::uint32_t a, b;  // slots
  };
  struct Ordered {
    float distance;
    std::uint64_t serial;
    std::uint32_t slot;
    CastHit hit;
  };

  template <class F>
  void ChangeDesc(ColliderId id, bool shape, F&& change);
  Collider* Find(ColliderId id);
  const Collider* Find(ColliderId id) const;
  ColliderId IdOf(std::uint32_t slot) const { return {slot, colliders_[slot].generation}; }
  static void CheckDesc(const ColliderDesc& d);
  void UpdateGeom(Collider& c);
  void Refit(std::uint32_t slot);
  // Brings the slot's full record up to its last quick move (see Nudge).
  // Everything that reads a record's position, centre or pending move
  // settles it first: Find, SyncHot and Step's moves.
  void Settle(std::uint32_t slot) const {
    Nudge& n = nudges_[slot];
    if (!n.stale) return;
    Collider& c = colliders_[slot];
    c.desc.position = n.position;
    c.hasMove = false;
    c.geom.center = n.position + n.offset;
    n.stale = false;
  }
  void SyncHot(std::uint32_t slot);
  // SetPosition's other case: the full record takes the move and the
  // collider is listed anew.
  void SetPositionRefit(ColliderId id, Vec2 position);
  static bool IsStaticTrigger(const Hot& h) { return h.bit && h.trigger && !h.kinematic; }
  // What the contact pass of Step() does with a slot, kept in one byte per
  // slot so that the pass skips the rest without reading their records.
  enum Role : std::uint8_t {
    kIdle = 0,           // takes no part (static, disabled, out of the grid, dead)
    kMover = 1,          // kinematic, not a trigger: looks up the static triggers
    kMovingTrigger = 2,  // kinematic trigger: looks around itself in the grid
    kListenedRole = 4,   // with one of the above: listened to
  };
  static std::uint8_t RoleOf(const Hot& h) {
    if (!h.bit || !h.kinematic || !h.inGrid) return kIdle;
    return (h.trigger ? kMovingTrigger : kMover) | (h.listened ? kListenedRole : 0);
  }
  // Applies `change` to the slot's hot record and brings what is derived
  // from it up to date: its role, the static-trigger counts, its nudge record.
  template <class F>
  void ChangeHot(std::uint32_t slot, F&& change);
  void SetInGrid(std::uint32_t slot, bool inGrid);
  void SyncNudge(std::uint32_t slot);
  void RebuildTriggerIndex();
  // The grid cells of a shape however many they are; false when they cannot
  // be listed (non-finite or astronomically large bounds).
  bool AllCellsOf(const ShapeGeom& g, SpatialGrid::CellRange& range) const {
    return grid_.RangeOf(BoundsOf(g), std::numeric_limits<std::int64_t>::max(), range);
  }
  void Unlink(std::uint32_t slot);
  void EndContactsOf(std::uint32_t slot);
  static constexpr std::uint32_t kNoContact = 0xFFFFFFFFu;
  static std::size_t HashKey(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32);
  }
  void IndexContacts();
  // The index of the contact with `key` in contacts_, or kNoContact.
  std::uint32_t FindContact(std::uint64_t key) const;
  // Gives the live colliders the serials 1..n in their present order, once
  // the serials would outgrow 32 bits.
  void Renumber();
  std::uint32_t NextStamp();

  // Visits each enabled collider whose box may meet `box` and whose layer is
  // in `mask`, once per call: f(slot).
  template <class F>
  void Gather(const Aabb& box, LayerMask mask, F&& f);

  int FinishOverlap(std::span<ColliderId> out);
  int FinishCast(std::span<CastHit> out);

  SpatialGrid grid_;
  mutable std::vector<Collider> colliders_;  // settled by const readers too
  std::vector<Hot> hot_;                // by slot
  std::vector<std::uint8_t> roles_;     // by slot: RoleOf(hot_[slot])
  mutable std::vector<Nudge> nudges_;   // by slot
  std::vector<std::uint32_t> stamps_;   // by slot: the Gather call that last visited it
  std::vector<std::uint32_t> freeSlots_;
  std::vector<std::uint32_t> oversize_;
  std::vector<std::uint32_t> moves_;
  std::uint64_t nextSerial_ = 1;
  std::uint32_t stamp_ = 0;
  int liveCount_ = 0;
  int lastTotal_ = 0;
  LayerMask matrix_[kLayerCount];
  std::vector<Ordered> ordered_;
  // An overlap query's hits as serial << 32 | slot: sorted as plain integers
  // they come in creation order (serials are unique and below 2^32).
  std::vector<std::uint64_t> overlaps_;
  std::vector<Pair> contacts_;     // sorted by key
  std::vector<Pair> nextContacts_;
  std::vector<Pair> newContacts_;  // found in this Step, not in contact before
  // The contacts_ by key, rebuilt by each Step, and which of them it found again.
  // An entry is taken only when it carries the present indexing's stamp, so
  // a new indexing needs no clearing of the table.
  struct IndexEntry {
    std::uint64_t key;
    std::uint32_t at;     // index in contacts_
    std::uint32_t stamp;  // the indexing that wrote it; 0: never
  };
  std::vector<IndexEntry> contactIndex_;
  std::size_t contactIndexMask_ = 0;
  std::uint32_t indexStamp_ = 0;
  std::vector<std::uint8_t> stillInContact_;
  // The static triggers, for the movers' look-ups in Step(); rebuilt there
  // after any of them changed (SyncHot marks it).
  TriggerIndex staticTriggers_;
  bool staticTriggersDirty_ = true;
  // The static triggers in the grid (those the index holds once rebuilt),
  // and how many of them are listened to: kept by SyncHot and SetInGrid.
  int staticTriggerCount_ = 0;
  int listenedStaticTriggerCount_ = 0;
  void CountStaticTrigger(const Hot& h, int delta) {
    if (!IsStaticTrigger(h) || !h.inGrid) return;
    staticTriggerCount_ += delta;
    if (h.listened) listenedStaticTriggerCount_ += delta;
  }
  std::vector<ContactEvent> events_;
};

}  // namespace engine::physics
