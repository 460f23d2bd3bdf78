/*
 * Implements the behaviour behind the scene's object tree: mapping points through transforms,
 * re-parenting, activation and attaching components. Facts needed often are cached (whether a
 * parent chain is all identities, whether an object is active under its parents), so a change to a
 * parent or flag must refresh or forget them before they are read again. Moves of watched
 * transforms are queued in one shared change list, and failed type searches in one shared chain
 * that each attach prunes. Activation and attaching call game code midway, so both set their flags
 * before a callback and test the state again after it.
 */
#include "engine/object.h"

#include <algorithm>
#include <cmath>
#include <cxxabi.h>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/physics/physics_runtime.h"
#include "engine/scene.h"

namespace engine {

namespace detail {
std::uint64_t g_searchWorld = 0;
SearchMiss* g_searchMisses = nullptr;

void RecordMiss(SearchMiss& m) {
  // Stamped even when already listed: a miss left over from an earlier world becomes valid again
  // without being linked twice, which would make the chain loop.
  m.world = g_searchWorld;
  if (m.listed) return;
  m.listed = true;
  m.next = g_searchMisses;
  g_searchMisses = &m;
}

void ForgetMissesFor(const Component* attached) {
  // Walks the links rather than the nodes, so the head and inner entries unlink alike. After a
  // removal the link already points at the next miss and must not advance.
  for (SearchMiss** link = &g_searchMisses; *link;) {
    SearchMiss* m = *link;
    if (m->couldBe(attached)) {
      *link = m->next;
      m->next = nullptr;
      m->listed = false;
    } else {
      link = &m->next;
    }
  }
}
}  // namespace detail

// ---------------------------------------------------------------- Transform

Transform::~Transform() {
  // The entry is blanked, not erased, because erasing would shift the entries behind it and make
  // their stored indexes wrong. Readers of the list have to skip nulls.
  if (changeListed_) ChangeList()[changeIndex_] = nullptr;
}

std::vector<Transform*>& Transform::ChangeList() {
  // Never destroyed: transforms of objects that outlive static destruction
  // may still unlist themselves.
  static auto* list = new std::vector<Transform*>();
  return *list;
}

void Transform::ListChange() {
  std::vector<Transform*>& list = ChangeList();
  changeListed_ = true;
  changeIndex_ = static_cast<std::uint32_t>(list.size());
  list.push_back(this);
}

void Transform::AddWatchers(std::int64_t delta) {
  // The signed delta lets one walk both add and remove; the count itself stays unsigned.
  for (Transform* t = this; t; t = t->parent_) t->watchers_ = static_cast<std::uint32_t>(t->watchers_ + delta);
}

bool Transform::LearnIdentityChain() const {
  selfIdentity_ = IsIdentity(*this);
  // A transform that is no identity answers 0 without asking its parent, so it can know its answer
  // while the parent does not. That 0 holds whatever the parents become, which is why forgetting
  // may stop at an unknown child.
  const bool chain = selfIdentity_ && (!parent_ || parent_->IdentityChain());
  identityChain_ = chain ? 1 : 0;
  return chain;
}

void Transform::ForgetIdentityChains() {
  identityChain_ = -1;
  for (Transform* c : children_)
    if (c->identityChain_ >= 0) c->ForgetIdentityChains();
}

Transform* Transform::Find(const std::string& childName) const {
  for (Transform* c : children_)
    if (c->gameObject()->name == childName) return c;
  return nullptr;
}

// Works from this transform up to the root, at each level scaling, then turning, then moving. With
// scale 2, rotation 90 and position (5, 0), the local point (1, 0) becomes (2, 0), then (0, 2),
// then (5, 2).
Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = local;
  for (const Transform* t = this; t; t = t->parent_) {
    if (t->IdentityChain()) {
      // What the identities up from here would do: scaling by 1 keeps p,
      // adding +0 turns -0 into +0; further ones change nothing.
      return p + Vector3{0, 0, 0};
    }
    p = Vector3::Scale(p, t->localScale);
    // Most transforms are not rotated: the turn by zero degrees is skipped.
    if (t->localRotation != 0) {
      float r = t->localRotation * mathf::kDeg2Rad;
      float c = std::cos(r), s = std::sin(r);
      p = Vector3{p.x * c - p.y * s, p.x * s + p.y * c, p.z};
    }
    p = p + t->localPosition;
  }
  return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // Subtracting +0 and dividing by 1 keep every value.
  if (IdentityChain()) return world;
  // The recursion undoes the outermost parent first, then each level in the reverse order of
  // TransformPoint: (5, 2) becomes (0, 2), then (2, 0), then (1, 0) in the example there.
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vector3 d = inParent - localPosition;
  Vector3 unrotated = d;
  if (localRotation != 0) {
    float r = -localRotation * mathf::kDeg2Rad;
    float c = std::cos(r), s = std::sin(r);
    unrotated = {d.x * c - d.y * s, d.x * s + d.y * c, d.z};
  }
  // An axis scaled to zero has lost its coordinate, so it maps back to 0 instead of infinity or
  // NaN.
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.f; };
  return {safeDiv(unrotated.x, localScale.x), safeDiv(unrotated.y, localScale.y), safeDiv(unrotated.z, localScale.z)};
}


// Degrees are summed and not wrapped: 350 below a parent at 20 reads 370.
float Transform::rotation() const { return localRotation + (parent_ ? parent_->rotation() : 0.f); }

void Transform::SetRotation(float worldDegrees) {
  localRotation = worldDegrees - (parent_ ? parent_->rotation() : 0.f);
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale) : Vector3(localScale);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this) return;
  GameObject* const go = gameObject();
  // World values and the active state are read while the old parent is still linked; afterwards
  // they would come out relative to the new one.
  Vector3 world = position();
  float worldRot = rotation();
  bool wasActive = go->activeInHierarchy();
  // The colliders below now depend on the new parents instead of the old.
  const std::uint32_t watchers = watchers_;
  if (parent_ && watchers) parent_->AddWatchers(-std::int64_t(watchers));
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  ForgetIdentityChains();
  if (parent_) parent_->children_.push_back(this);
  if (parent_ && watchers) parent_->AddWatchers(watchers);
  NoteChange();
  go->RefreshActiveBelow();
  if (worldPositionStays) {
    SetPosition(world);
    SetRotation(worldRot);
  }
  bool nowActive = go->activeInHierarchy();
  if (wasActive != nowActive && !go->building_) go->PropagateActive(nowActive);
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  std::erase(sib, this);
  // This transform is already out of the list, so the largest index is the number of its siblings.
  // Moving A of A, B, C to index 2 gives B, C, A, and so does index 9.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// ---------------------------------------------------------------- Component

const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& t) const { return gameObject_->tag == t; }

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene) {}

GameObject::~GameObject() = default;

bool GameObject::RefreshActiveCache() const {
  const Transform* p = transform_.parent_;
  activeInHierarchy_ = activeSelf_ && (!p || p->gameObject()->activeInHierarchy());
  activeCacheValid_ = true;
  return activeInHierarchy_;
}

void GameObject::RefreshActiveBelow() {
  RefreshActiveCache();
  for (Transform* ch : transform_.children_) {
    GameObject* child = ch->gameObject();
    // Below an object inactive itself nothing follows this one: all stay
    // inactive (and an unset cache is computed on first use).
    if (!child->activeSelf_) continue;
    child->RefreshActiveBelow();
  }
}

void GameObject::ChangeActive(bool active) {
  // Read before the flag changes: an unset cache would otherwise be computed from the new flag.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  const Transform* p = transform_.parent_;
  const bool now = active && (!p || p->gameObject()->activeInHierarchy());
  // Under an inactive parent the effective state stays false, so the objects below need no refresh
  // and no callbacks run.
  if (now != was)
    RefreshActiveBelow();
  else
    RefreshActiveCache();
  if (was != now && !building_) PropagateActive(now);
}

void GameObject::PropagateActive(bool becameActive) {
  // Index loops, not snapshots: pooled objects switch on and off every frame
  // and must not allocate. A callback that adds a component extends the walk;
  // one that removes components only flags them (destroys wait for the frame end).
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->isBehaviour_ || c->destroyPending()) continue;
    auto* b = static_cast<Behaviour*>(c);
    if (becameActive) {
      // An earlier callback may have switched this object off again; the remaining behaviours must
      // then not wake.
      if (!activeInHierarchy()) break;
      if (!b->awoken_) {
        b->awoken_ = true;
        b->Awake();
      }
      if (b->enabled_ && !b->enableCalled_ && activeInHierarchy()) {
        // Set before the call, so that an OnEnable which deactivates its own object is matched by
        // an OnDisable from the nested walk.
        b->SetEnableCalled(true);
        b->OnEnable();
      }
    } else {
      // Runs for disabled behaviours too, whose routines would otherwise survive the deactivation.
      b->StopAllRoutines();
      if (b->enableCalled_) {
        b->SetEnableCalled(false);
        b->OnDisable();
      }
    }
  }
  for (size_t i = 0; i < transform_.children_.size(); ++i) {
    GameObject* child = transform_.children_[i]->gameObject();
    // A child that is inactive itself did not change state with its parent, so its whole subtree
    // is skipped.
    if (child->activeSelf_ && !child->building_) child->PropagateActive(becameActive);
  }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  if (detail::g_searchMisses) detail::ForgetMissesFor(raw);
  components_.push_back(std::move(c));
  // The component is already owned and linked here, so the callback can reach its object and find
  // itself among the components.
  raw->OnAttached();
  if (raw->isBehaviour_ && transform_.colliders_ && static_cast<Behaviour*>(raw)->hearsContacts())
    physics::PhysicsRuntime::ListenerAttached(*this);
  if (raw->isBehaviour_ && !building_ && activeInHierarchy()) {
    auto* b = static_cast<Behaviour*>(raw);
    b->awoken_ = true;
    b->Awake();
    // Awake may have disabled or destroyed the behaviour or deactivated the object, so everything
    // is tested again.
    if (b->enabled_ && !b->enableCalled_ && activeInHierarchy() && !b->destroyPending()) {
      b->SetEnableCalled(true);
      b->OnEnable();
    }
  }
}

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string full = (status == 0 && demangled) ? demangled : type.name();
  // The demangler allocates its result with malloc, so it is freed here once copied; on failure
  // the pointer is null, which free accepts, and the raw name is used.
  std::free(demangled);
  auto pos = full.rfind("::");
  return pos == std::string::npos ? full : full.substr(pos + 2);
}

}  // namespace engine
