#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace engine::physics {
namespace {

// A collider spanning more cells than this is kept in a side list that every
// query visits, instead of being entered in each of its cells.
constexpr std::int64_t kMaxCellsPerCollider = 64;

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Unit direction and usable distance of a cast; a zero direction or distance
// degenerates to a test at the origin.
void NormalizeCast(Vec2& dir, float& maxDistance) {
  const float len = std::sqrt(Dot(dir, dir));
  if (!(len > 0.0f) || !std::isfinite(len)) {
    dir = {1.0f, 0.0f};
    maxDistance = 0.0f;
    return;
  }
  dir = dir * (1.0f / len);
  if (!(maxDistance > 0.0f)) maxDistance = 0.0f;  // negative or NaN
}

Aabb SweptBox(Vec2 origin, float radius, Vec2 dir, float maxDistance) {
  Aabb box{origin, origin};
  if (maxDistance > 0.0f) {
    const Vec2 end = std::isfinite(maxDistance)
                         ? origin + dir * maxDistance
                         : Vec2{dir.x == 0.0f ? origin.x : dir.x * kInfiniteDistance,
                                dir.y == 0.0f ? origin.y : dir.y * kInfiniteDistance};
    box.min = {std::min(origin.x, end.x), std::min(origin.y, end.y)};
    box.max = {std::max(origin.x, end.x), std::max(origin.y, end.y)};
  }
  box.min = box.min - Vec2{radius, radius};
  box.max = box.max + Vec2{radius, radius};
  return box;
}

}  // namespace

PhysicsWorld::PhysicsWorld(float cellSize) : grid_(cellSize) {
  std::fill(std::begin(matrix_), std::end(matrix_), kAllLayers);
}

// ----- colliders

void PhysicsWorld::CheckDesc(const ColliderDesc& d) {
  if (d.layer < 0 || d.layer >= kLayerCount) {
    throw std::invalid_argument("physics: collider layer must be 0..31");
  }
  if (!(d.radius >= 0.0f) || !std::isfinite(d.radius) || !(d.size.x >= 0.0f) ||
      !(d.size.y >= 0.0f) || !Finite(d.size)) {
    throw std::invalid_argument("physics: collider size and radius must be finite and >= 0");
  }
}

ColliderId PhysicsWorld::Create(const ColliderDesc& desc) {
  CheckDesc(desc);
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(colliders_.size());
    colliders_.emplace_back();
    hot_.emplace_back();
    roles_.push_back(kIdle);
    nudges_.emplace_back();
    stamps_.push_back(0);
  }
  Collider& c = colliders_[slot];
  const std::uint32_t generation = c.generation + 1 == 0 ? 1 : c.generation + 1;
  c = Collider{};
  nudges_[slot].stale = false;
  c.desc = desc;
  if (nextSerial_ > 0xFFFFFFFFu) Renumber();
  c.serial = nextSerial_++;
  c.generation = generation;
  c.alive = true;
  UpdateGeom(c);
  ++liveCount_;
  Refit(slot);
  return IdOf(slot);
}

void PhysicsWorld::Renumber() {
  std::vector<std::uint32_t> live;
  for (std::uint32_t slot = 0; slot < colliders_.size(); ++slot)
    if (colliders_[slot].alive) live.push_back(slot);
  std::sort(live.begin(), live.end(), [&](std::uint32_t x, std::uint32_t y) {
    return colliders_[x].serial < colliders_[y].serial;
  });
  nextSerial_ = 1;
  for (std::uint32_t slot : live) {
    colliders_[slot].serial = nextSerial_++;
    SyncHot(slot);
  }
  // The order is unchanged, so the contact list stays sorted.
  for (Pair& p : contacts_) p.key = colliders_[p.a].serial << 32 | colliders_[p.b].serial;
}

void PhysicsWorld::Destroy(ColliderId id) {
  Collider* c = Find(id);
  if (!c) return;
  const std::uint32_t slot = id.index;
  EndContactsOf(slot);
  Unlink(slot);
  c->alive = false;
  c->hasMove = false;
  c->desc.user = nullptr;
  SyncHot(slot);
  freeSlots_.push_back(slot);
  --liveCount_;
}

PhysicsWorld::Collider* PhysicsWorld::Find(ColliderId id) {
  if (id.generation == 0 || id.index >= colliders_.size()) return nullptr;
  Collider& c = colliders_[id.index];
  if (!c.alive || c.generation != id.generation) return nullptr;
  Settle(id.index);
  return &c;
}

const PhysicsWorld::Collider* PhysicsWorld::Find(ColliderId id) const {
  return const_cast<PhysicsWorld*>(this)->Find(id);
}

bool PhysicsWorld::IsValid(ColliderId id) const { return Find(id) != nullptr; }

const ColliderDesc* PhysicsWorld::Get(ColliderId id) const {
  const Collider* c = Find(id);
  return c ? &c->desc : nullptr;
}

Vec2 PhysicsWorld::Center(ColliderId id) const {
  const Collider* c = Find(id);
  return c ? c->geom.center : Vec2{};
}

void PhysicsWorld::UpdateGeom(Collider& c) {
  c.geom.shape = c.desc.shape;
  c.geom.center = c.desc.position + c.desc.offset;
  c.geom.half = c.desc.size * 0.5f;
  c.geom.radius = c.desc.radius;
}

void PhysicsWorld::Unlink(std::uint32_t slot) {
  Collider& c = colliders_[slot];
  if (!c.inGrid) return;
  if (c.oversize) {
    oversize_.erase(std::find(oversize_.begin(), oversize_.end(), slot));
  } else {
    grid_.Remove(slot, c.cells);
  }
  c.inGrid = false;
  SetInGrid(slot, false);
  c.oversize = false;
  c.cells = {};
  hot_[slot].cells = {};
}

template <class F>
void PhysicsWorld::ChangeHot(std::uint32_t slot, F&& change) {
  Hot& h = hot_[slot];
  CountStaticTrigger(h, -1);
  change(h);
  roles_[slot] = RoleOf(h);
  CountStaticTrigger(h, 1);
  SyncNudge(slot);
}

void PhysicsWorld::SyncHot(std::uint32_t slot) {
  Settle(slot);
  const Collider& c = colliders_[slot];
  const bool wasStaticTrigger = IsStaticTrigger(hot_[slot]);
  ChangeHot(slot, [&](Hot& h) {
    h.geom = c.geom;
    h.serial = c.serial;
    h.bit = c.alive && c.desc.enabled ? LayerBit(c.desc.layer) : 0;
    h.layer = static_cast<std::uint8_t>(c.desc.layer);
    h.trigger = c.desc.isTrigger;
    h.kinematic = c.desc.body == BodyType::Kinematic;
    h.listened = c.desc.listened;
    h.inGrid = c.inGrid;
    h.cells = c.cells;
    h.generation = c.generation;
  });
  // Every change of a static trigger (its place in or out of the grid
  // included: Refit and Destroy call here around it) passes through here.
  if (wasStaticTrigger || IsStaticTrigger(hot_[slot])) staticTriggersDirty_ = true;
}

void PhysicsWorld::SyncNudge(std::uint32_t slot) {
  const Collider& c = colliders_[slot];
  Nudge& n = nudges_[slot];
  n.offset = c.desc.offset;
  n.ext = HalfExtents(c.geom);
  n.generation = c.generation;
  n.quick = c.alive && c.desc.enabled && c.inGrid && !c.oversize;
  n.staticTrigger = IsStaticTrigger(hot_[slot]);
}

void PhysicsWorld::SetInGrid(std::uint32_t slot, bool inGrid) {
  ChangeHot(slot, [&](Hot& h) { h.inGrid = inGrid; });
}

// Puts the collider where its shape now is in the spatial index (or takes it
// out when disabled).
void PhysicsWorld::Refit(std::uint32_t slot) {
  SyncHot(slot);
  Collider& c = colliders_[slot];
  if (!c.desc.enabled || !Finite(c.geom.center)) {
    Unlink(slot);
    return;
  }
  SpatialGrid::CellRange range;
  const bool small = grid_.RangeOf(BoundsOf(c.geom), kMaxCellsPerCollider, range);
  if (c.inGrid && !c.oversize && small && range == c.cells) return;
  if (c.inGrid && c.oversize && !small) return;
  Unlink(slot);
  c.inGrid = true;
  SetInGrid(slot, true);
  if (small) {
    c.cells = range;
    hot_[slot].cells = range;
    Nudge& n = nudges_[slot];
    grid_.CellSpan(range.x0, n.minLo.x, n.minHi.x);
    grid_.CellSpan(range.y0, n.minLo.y, n.minHi.y);
    grid_.CellSpan(range.x1, n.maxLo.x, n.maxHi.x);
    grid_.CellSpan(range.y1, n.maxLo.y, n.maxHi.y);
    grid_.Insert(slot, range, static_cast<std::uint8_t>(c.desc.layer));
  } else {
    c.oversize = true;
    oversize_.push_back(slot);
    SyncNudge(slot);
  }
}

void PhysicsWorld::SetPositionRefit(ColliderId id, Vec2 position) {
  Collider* c = Find(id);
  if (!c) return;
  c->desc.position = position;
  c->hasMove = false;
  c->geom.center = position + c->desc.offset;
  Refit(id.index);
}

void PhysicsWorld::MovePosition(ColliderId id, Vec2 position) {
  Collider* c = Find(id);
  if (!c) return;
  if (!c->hasMove) moves_.push_back(id.index);
  c->hasMove = true;
  c->movePosition = position;
}

void PhysicsWorld::SetOffset(ColliderId id, Vec2 offset) {
  Collider* c = Find(id);
  if (!c) return;
  c->desc.offset = offset;
  UpdateGeom(*c);
  Refit(id.index);
}

// Applies `change` to a copy of the collider's description, checks it (a bad
// value throws and changes nothing), then stores it; shape changes refit.
template <class F>
void PhysicsWorld::ChangeDesc(ColliderId id, bool shape, F&& change) {
  Collider* c = Find(id);
  if (!c) return;
  ColliderDesc d = c->desc;
  change(d);
  CheckDesc(d);
  c->desc = d;
  SyncHot(id.index);
  if (!shape) return;
  UpdateGeom(*c);
  Refit(id.index);
}

void PhysicsWorld::SetRadius(ColliderId id, float radius) {
  ChangeDesc(id, true, [&](ColliderDesc& d) { d.radius = radius; });
}

void PhysicsWorld::SetSize(ColliderId id, Vec2 size) {
  ChangeDesc(id, true, [&](ColliderDesc& d) { d.size = size; });
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
  const ColliderDesc* before = Get(id);
  const bool relist = before && before->layer != layer;
  ChangeDesc(id, false, [&](ColliderDesc& d) { d.layer = layer; });  // throws for a bad layer
  // The grid's entries carry the layer: a collider on a new one is listed afresh.
  if (relist) {
    Unlink(id.index);
    Refit(id.index);
  }
}

void PhysicsWorld::SetTrigger(ColliderId id, bool isTrigger) {
  if (Collider* c = Find(id)) {
    c->desc.isTrigger = isTrigger;
    SyncHot(id.index);
  }
}

void PhysicsWorld::SetBodyType(ColliderId id, BodyType body) {
  if (Collider* c = Find(id)) {
    c->desc.body = body;
    SyncHot(id.index);
  }
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
  Collider* c = Find(id);
  if (!c || c->desc.enabled == enabled) return;
  if (!enabled) EndContactsOf(id.index);
  c->desc.enabled = enabled;
  Refit(id.index);
}

void PhysicsWorld::SetListened(ColliderId id, bool listened) {
  if (Collider* c = Find(id)) {
    c->desc.listened = listened;
    SyncHot(id.index);
  }
}

void PhysicsWorld::SetTag(ColliderId id, std::int32_t tag) {
  if (Collider* c = Find(id)) c->desc.tag = tag;
}

void PhysicsWorld::SetUser(ColliderId id, void* user) {
  if (Collider* c = Find(id)) c->desc.user = user;
}

// ----- layers

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
    throw std::invalid_argument("physics: layer must be 0..31");
  }
  if (collide) {
    matrix_[layerA] |= LayerBit(layerB);
    matrix_[layerB] |= LayerBit(layerA);
  } else {
    matrix_[layerA] &= ~LayerBit(layerB);
    matrix_[layerB] &= ~LayerBit(layerA);
  }
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return false;
  return (matrix_[layerA] & LayerBit(layerB)) != 0;
}

LayerMask PhysicsWorld::CollisionMaskOf(int layer) const {
  return layer < 0 || layer >= kLayerCount ? 0 : matrix_[layer];
}

// ----- queries

std::uint32_t PhysicsWorld::NextStamp() {
  if (++stamp_ == 0) {
    std::fill(stamps_.begin(), stamps_.end(), 0u);
    stamp_ = 1;
  }
  return stamp_;
}

template <class F>
void PhysicsWorld::Gather(const Aabb& box, LayerMask mask, F&& f) {
  const std::uint32_t stamp = NextStamp();
  auto visit = [&](std::uint32_t slot) {
    if (stamps_[slot] == stamp) return;
    stamps_[slot] = stamp;
    if (mask & hot_[slot].bit) f(slot);
  };
  SpatialGrid::CellRange range;
  if (grid_.RangeOf(box, grid_.bucketCount(), range)) {
    // The grid's entries are tagged with their layers (and only enabled
    // colliders are listed): it passes over the other layers' entries
    // itself, and what it gives is in the mask.
    grid_.ForEach(range, mask, [&](std::uint32_t slot) {
      if (stamps_[slot] == stamp) return;
      stamps_[slot] = stamp;
      f(slot);
    });
    for (std::uint32_t slot : oversize_) visit(slot);
  } else {
    // A query wider than the grid itself: a plain scan is cheaper.
    for (std::uint32_t slot = 0; slot < colliders_.size(); ++slot) {
      if (hot_[slot].inGrid) visit(slot);
    }
  }
}

int PhysicsWorld::FinishOverlap(std::span<ColliderId> out) {
  std::sort(overlaps_.begin(), overlaps_.end());
  lastTotal_ = static_cast<int>(overlaps_.size());
  const std::size_t n = std::min(out.size(), overlaps_.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto slot = static_cast<std::uint32_t>(overlaps_[i]);
    out[i] = {slot, hot_[slot].generation};  // the hot record was just read by the test
  }
  return static_cast<int>(n);
}

int PhysicsWorld::FinishCast(std::span<CastHit> out) {
  std::sort(ordered_.begin(), ordered_.end(), [](const Ordered& x, const Ordered& y) {
    return x.distance != y.distance ? x.distance < y.distance : x.serial < y.serial;
  });
  lastTotal_ = static_cast<int>(ordered_.size());
  const std::size_t n = std::min(out.size(), ordered_.size());
  for (std::size_t i = 0; i < n; ++i) out[i] = ordered_[i].hit;
  return static_cast<int>(n);
}

int PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, LayerMask mask,
                                   std::span<ColliderId> out) {
  overlaps_.clear();
  if (Finite(center) && radius >= 0.0f && std::isfinite(radius)) {
    const Aabb box{center - Vec2{radius, radius}, center + Vec2{radius, radius}};
    Gather(box, mask, [&](std::uint32_t slot) {
      const Hot& c = hot_[slot];
      if (OverlapsCircle(c.geom, center, radius)) overlaps_.push_back(c.serial << 32 | slot);
    });
  }
  return FinishOverlap(out);
}

int PhysicsWorld::OverlapPoint(Vec2 point, LayerMask mask, std::span<ColliderId> out) {
  overlaps_.clear();
  if (Finite(point)) {
    Gather({point, point}, mask, [&](std::uint32_t slot) {
      const Hot& c = hot_[slot];
      if (ContainsPoint(c.geom, point)) overlaps_.push_back(c.serial << 32 | slot);
    });
  }
  return FinishOverlap(out);
}

int PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask,
                             std::span<CastHit> out) {
  return CircleCastAll(origin, 0.0f, direction, maxDistance, mask, out);
}

bool PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask,
                           CastHit& hit) {
  return CircleCast(origin, 0.0f, direction, maxDistance, mask, hit);
}

int PhysicsWorld::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float maxDistance,
                                LayerMask mask, std::span<CastHit> out) {
  ordered_.clear();
  if (Finite(origin) && radius >= 0.0f && std::isfinite(radius)) {
    NormalizeCast(direction, maxDistance);
    Gather(SweptBox(origin, radius, direction, maxDistance), mask, [&](std::uint32_t slot) {
      const Hot& c = hot_[slot];
      CastHit h;
      const bool ok = radius > 0.0f
                          ? CircleCastShape(c.geom, origin, radius, direction, maxDistance, h)
                          : RaycastShape(c.geom, origin, direction, maxDistance, h);
      if (!ok) return;
      h.collider = IdOf(slot);
      ordered_.push_back({h.distance, c.serial, slot, h});
    });
  }
  return FinishCast(out);
}

bool PhysicsWorld::CircleCast(Vec2 origin, float radius, Vec2 direction, float maxDistance,
                              LayerMask mask, CastHit& hit) {
  lastTotal_ = 0;
  if (!Finite(origin) || !(radius >= 0.0f) || !std::isfinite(radius)) return false;
  NormalizeCast(direction, maxDistance);
  bool found = false;
  std::uint64_t bestSerial = 0;
  Gather(SweptBox(origin, radius, direction, maxDistance), mask, [&](std::uint32_t slot) {
    const Hot& c = hot_[slot];
    CastHit h;
    const bool ok = radius > 0.0f
                        ? CircleCastShape(c.geom, origin, radius, direction, maxDistance, h)
                        : RaycastShape(c.geom, origin, direction, maxDistance, h);
    if (!ok) return;
    ++lastTotal_;
    if (!found || h.distance < hit.distance ||
        (h.distance == hit.distance && c.serial < bestSerial)) {
      found = true;
      bestSerial = c.serial;
      hit = h;
      hit.collider = IdOf(slot);
    }
  });
  return found;
}

// ----- fixed step and contacts

void PhysicsWorld::EndContactsOf(std::uint32_t slot) {
  const ColliderId id = IdOf(slot);
  for (ContactEvent& e : events_) {
    if (e.a == id) e.aLive = false;
    if (e.b == id) e.bLive = false;
  }
  auto kept = contacts_.begin();
  for (auto it = contacts_.begin(); it != contacts_.end(); ++it) {
    if (it->a == slot || it->b == slot) {
      ContactEvent e;
      e.kind = ContactKind::Exit;
      e.a = IdOf(it->a);
      e.b = IdOf(it->b);
      e.aLive = it->a != slot;
      e.bLive = it->b != slot;
      events_.push_back(e);
    } else {
      *kept++ = *it;
    }
  }
  contacts_.erase(kept, contacts_.end());
}

void PhysicsWorld::Step() {
  for (std::uint32_t slot : moves_) {
    Settle(slot);
    Collider& c = colliders_[slot];
    if (!c.alive || !c.hasMove) continue;
    c.hasMove = false;
    c.desc.position = c.movePosition;
    UpdateGeom(c);
    Refit(slot);
  }
  moves_.clear();

  // Most contacts last many steps. The current ones are indexed by key, so
  // each pair found is either ticked off there or is new; only the few new
  // ones are sorted, then merged with the lasting ones in their kept order.
  IndexContacts();
  newContacts_.clear();
  // Every contact has a trigger and a mover in it. Triggers are few, and
  // the static ones (most of them) rarely move: each mover that is not a
  // trigger looks up its pairs with static triggers in their index, by the
  // grid cells it is listed in, and each moving trigger looks around itself
  // in the grid for all of its pairs. That finds every pair once: a pair of
  // a static trigger and a moving one only from the moving side, a pair of
  // moving triggers only from the one created first. The collision matrix
  // is symmetric and the overlap test does not depend on the side, so
  // either member may lead. A pair nobody listens to is skipped: most
  // movers are not listened to, and then only the listened static triggers
  // concern them.
  auto found = [&](std::uint32_t x, std::uint64_t xSerial, std::uint32_t y, std::uint64_t ySerial) {
    const Pair p = xSerial < ySerial ? Pair{xSerial << 32 | ySerial, x, y}
                                     : Pair{ySerial << 32 | xSerial, y, x};
    const std::uint32_t at = FindContact(p.key);
    if (at != kNoContact)
      stillInContact_[at] = 1;
    else
      newContacts_.push_back(p);
  };
  // The index is rebuilt (when changed) only once a mover needs it.
  const bool noStaticTrigger = staticTriggerCount_ == 0;
  const bool noListenedStaticTrigger = listenedStaticTriggerCount_ == 0;
  const std::uint32_t slots = static_cast<std::uint32_t>(roles_.size());
  // Most slots are idle or plain movers that nobody hears: eight of them
  // are passed over at a time, by their role bytes outside `passable`.
  const std::uint64_t passable = noStaticTrigger || noListenedStaticTrigger
                                     ? ~(0x0101010101010101ull * kMover)
                                     : ~0ull;
  for (std::uint32_t slot = 0; slot < slots; ++slot) {
    if ((slot & 7) == 0 && slot + 8 <= slots) {
      std::uint64_t eight;
      std::memcpy(&eight, roles_.data() + slot, sizeof eight);
      if ((eight & passable) == 0) {
        slot += 7;
        continue;
      }
    }
    const std::uint8_t role = roles_[slot];
    if (role == kIdle) continue;
    // A mover with no static trigger it could be heard with has nothing to look up.
    if ((role & kMover) && (noStaticTrigger || (!(role & kListenedRole) && noListenedStaticTrigger)))
      continue;
    const Hot& a = hot_[slot];
    if (!a.trigger) {
      if (staticTriggersDirty_) RebuildTriggerIndex();
      const LayerMask meets = matrix_[a.layer];
      auto test = [&](const TriggerIndex::Record& t) {
        if (!(meets & LayerBit(t.layer))) return;
        if (!a.listened && !t.listened) return;
        if (!OverlapsShape(t.geom(), a.geom)) return;
        found(slot, a.serial, t.slot, t.serial);
      };
      if (a.cells.Count() > 0) {
        staticTriggers_.ForEachNear(a.cells, test);
        continue;
      }
      // Kept out of the grid's cells (too large for them): its cells are
      // worked out here, or every static trigger is tested.
      SpatialGrid::CellRange range;
      if (AllCellsOf(a.geom, range))
        staticTriggers_.ForEachNear(range, test);
      else
        staticTriggers_.ForEach(test);
      continue;
    }
    Gather(BoundsOf(a.geom), matrix_[a.layer], [&](std::uint32_t other) {
      if (other == slot) return;
      const Hot& b = hot_[other];
      if (!a.listened && !b.listened) return;
      if (b.trigger && b.kinematic && b.serial < a.serial) return;
      if (!OverlapsShape(a.geom, b.geom)) return;
      found(slot, a.serial, other, b.serial);
    });
  }
  auto less = [](const Pair& x, const Pair& y) { return x.key < y.key; };
  std::sort(newContacts_.begin(), newContacts_.end(), less);

  auto emit = [&](ContactKind kind, const Pair& p) {
    ContactEvent e;
    e.kind = kind;
    e.a = IdOf(p.a);
    e.b = IdOf(p.b);
    events_.push_back(e);
  };
  // The pairs not found again end, in their order; then the new ones begin.
  for (std::size_t i = 0; i < contacts_.size(); ++i)
    if (!stillInContact_[i]) emit(ContactKind::Exit, contacts_[i]);
  for (const Pair& p : newContacts_) emit(ContactKind::Enter, p);
  // The next list: the lasting pairs merged with the new (both sorted).
  nextContacts_.clear();
  auto fresh = newContacts_.begin();
  for (std::size_t i = 0; i < contacts_.size(); ++i) {
    if (!stillInContact_[i]) continue;
    while (fresh != newContacts_.end() && less(*fresh, contacts_[i])) nextContacts_.push_back(*fresh++);
    nextContacts_.push_back(contacts_[i]);
  }
  nextContacts_.insert(nextContacts_.end(), fresh, newContacts_.end());
  contacts_.swap(nextContacts_);
}

void PhysicsWorld::RebuildTriggerIndex() {
  staticTriggers_.Clear();
  for (std::uint32_t slot = 0; slot < colliders_.size(); ++slot) {
    const Hot& h = hot_[slot];
    if (!IsStaticTrigger(h) || !h.inGrid) continue;
    SpatialGrid::CellRange range;
    const bool listed = AllCellsOf(h.geom, range);
    staticTriggers_.Add(h.geom, h.serial, slot, h.layer, h.listened, range, listed);
  }
  staticTriggers_.Build();
  staticTriggersDirty_ = false;
}

void PhysicsWorld::IndexContacts() {
  // Open addressing at most half full. The table is cleared only when it
  // grows or the stamps wrap; otherwise the new stamp frees every entry.
  std::size_t size = std::max<std::size_t>(16, contactIndex_.size());
  while (size < 2 * contacts_.size()) size *= 2;
  if (++indexStamp_ == 0 || size != contactIndex_.size()) {
    contactIndex_.assign(size, {0, 0, 0});
    if (indexStamp_ == 0) indexStamp_ = 1;
  }
  contactIndexMask_ = size - 1;
  const std::uint32_t stamp = indexStamp_;
  for (std::uint32_t i = 0; i < contacts_.size(); ++i) {
    std::size_t h = HashKey(contacts_[i].key) & contactIndexMask_;
    while (contactIndex_[h].stamp == stamp) h = (h + 1) & contactIndexMask_;
    contactIndex_[h] = {contacts_[i].key, i, stamp};
  }
  stillInContact_.assign(contacts_.size(), 0);
}

std::uint32_t PhysicsWorld::FindContact(std::uint64_t key) const {
  const std::uint32_t stamp = indexStamp_;
  for (std::size_t h = HashKey(key) & contactIndexMask_;; h = (h + 1) & contactIndexMask_) {
    const IndexEntry& e = contactIndex_[h];
    if (e.stamp != stamp) return kNoContact;
    if (e.key == key) return e.at;
  }
}

}  // namespace engine::physics
