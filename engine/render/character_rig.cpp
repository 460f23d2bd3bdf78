/*
 * Builds, poses and draws a 2D character made of bones and sprite renderers. The library half
 * scans the asset folders, sets the pictures' pivots from a JSON description and files the pieces
 * by kind. The rig creates its bones and renderers in Build; setters and weapon fields supply
 * sprites, and Redraw turns the weapon type into visible pieces and a stance. Animator clips call
 * Pose, which adds their swing to that stance, and Draw walks the sorted renderers and resolves
 * their bone chains to screen pixels. A changed weapon field shows only after Redraw.
 */
#include "engine/render/character_rig.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/animator.h"
#include "engine/render/render_internal.h"
#include "engine/scene.h"

namespace engine {
namespace {

constexpr float kPixelsPerUnit = 32;  // the rig's pictures: 32 px = 1 world unit

// Skeleton points, in picture pixels from the feet (x right, y down).
constexpr Vector2 kHead{0, -39};
constexpr Vector2 kTorso{0, -21};
constexpr Vector2 kShoulderL{-7, -25};
constexpr Vector2 kShoulderR{4, -25};
constexpr Vector2 kShoulderBow{3, -25};  // the far arm reaches across the chest to hold a bow out
constexpr Vector2 kHandL{-9, -22};
constexpr Vector2 kHandR{8, -20};
constexpr Vector2 kEdge1H{0, -30};
constexpr Vector2 kEdge2H{0, -44};

// Flips y, because picture pixels run down and world units run up: the head at {0, -39} becomes 39
// / 32 = 1.22 units above the feet.
Vector3 ToLocal(Vector2 px) { return {px.x / kPixelsPerUnit, -px.y / kPixelsPerUnit, 0}; }

// Indexed by the RigKind value, so the order here must be that of the enum. The assertion below
// compares only the counts and would not notice two swapped names.
const char* const kFolders[] = {"Head",  "Ears",    "Hair",   "Eyebrows", "Eyes",          "Mouth",
                                "Beard", "Body",    "Helmet", "Glasses",  "Mask",          "Earrings",
                                "Armor", "Cape",    "Back",   "Shield",   "MeleeWeapon1H", "MeleeWeapon2H",
                                "Bow",   "Firearms1H", "Firearms2H", "Supplies"};
static_assert(std::size(kFolders) == static_cast<size_t>(RigKind::Count));

// The renderer a single picture of a list kind goes to.
const char* MainPiece(RigKind kind) {
  switch (kind) {
    case RigKind::Body: return "Body";
    case RigKind::Armor: return "Torso";
    case RigKind::Bow: return "Riser";
    case RigKind::Firearms1H:
    case RigKind::Firearms2H: return "Firearm";
    default: return "";
  }
}

// Where a list piece hangs, from its kind's anchor (picture pixels): a piece
// drawn on its kind's canvas turns about this point.
Vector2 PieceOffset(RigKind kind, std::string_view part) {
  // Arm pieces turn about the shoulder instead of the kind's own anchor. For an armour "ArmL" the
  // offset is {-7 - 0, -25 + 21} = {-7, -4}. Prefixes are compared, so an index after the name
  // does no harm.
  if (kind == RigKind::Body || kind == RigKind::Armor) {
    const Vector2 anchor = kind == RigKind::Body ? Vector2{0, 0} : kTorso;
    if (part.starts_with("ArmL") || part.starts_with("ForearmL") || part.starts_with("HandL"))
      return {kShoulderL.x - anchor.x, kShoulderL.y - anchor.y};
    if (part.starts_with("ArmR") || part.starts_with("ForearmR") || part.starts_with("HandR") ||
        part.starts_with("SleeveR") || part.starts_with("Finger"))
      return {kShoulderR.x - anchor.x, kShoulderR.y - anchor.y};
  }
  return {0, 0};
}

// "ArmR[1]" -> "ArmR": renderer names may carry an index the pictures do not.
std::string_view BaseName(std::string_view n) {
  const size_t b = n.find('[');
  return b == std::string_view::npos ? n : n.substr(0, b);
}

std::string Stem(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Piecewise-linear keys (t, value) with t rising from 0 to 1.
float Keys(std::initializer_list<std::pair<float, float>> keys, float t) {
  // Finds the first key at or after t and blends from the key before it. With keys (0.35, 125) and
  // (0.57, -65), t = 0.46 gives u = 0.5 and the value 30. Times before the first key take its
  // value, times past the last key hold the last value, and an empty list gives 0.
  const std::pair<float, float>* prev = nullptr;
  for (const auto& k : keys) {
    if (t <= k.first) {
      // Also covers two keys at the same time, which would otherwise divide by zero in the next
      // step.
      if (!prev || k.first <= prev->first) return k.second;
      const float u = (t - prev->first) / (k.first - prev->first);
      return prev->second + (k.second - prev->second) * u;
    }
    prev = &k;
  }
  return prev ? prev->second : 0.f;
}

void PoseOf(GameObject& go, float armR, float armL, float bob, float lean, float reach = 0) {
  if (auto* rig = go.GetComponent<CharacterRig>()) rig->Pose(armR, armL, bob, lean, reach);
}

// One controller is built on first use and shared by the rigs as const; what differs per figure,
// such as parameters and the current state, lives in its Animator. Clips reach their figure
// through the GameObject passed to sample, so they must not capture a rig.
std::shared_ptr<const AnimatorController> RigController() {
  static const std::shared_ptr<const AnimatorController> controller = [] {
    auto c = std::make_shared<AnimatorController>("CharacterRig");
    using M = AnimatorCondition::Mode;
    c->AddParameter("UpperBodySpeed", AnimatorParamType::Float);
    c->AddParameter("Walk", AnimatorParamType::Bool);
    c->AddParameter("Charge", AnimatorParamType::Int);
    c->AddParameter("Slash", AnimatorParamType::Trigger);
    c->AddParameter("Jab", AnimatorParamType::Trigger);
    c->AddState("Idle", 1.6f, true).clip().sample = [](GameObject& go, float t) {
      PoseOf(go, 0, 0, 0.6f * std::sin(t * 2 * mathf::kPi), 0);
    };
    c->AddState("Walk", 0.6f, true).clip().sample = [](GameObject& go, float t) {
      // The arms swing 12 degrees in opposite directions. The bob uses the absolute value of the
      // sine, so the body rises twice per cycle, once for each step.
      const float s = std::sin(t * 2 * mathf::kPi);
      PoseOf(go, 12 * s, -12 * s, 1.2f * std::fabs(s), -3);
    };
    // Attack clips: the hit lands at the time the attack routines wait for.
    c->AddState("Slash", 0.5f).clip().sample = [](GameObject& go, float t) {
      // The arm winds up to 125 degrees, then sweeps down to -65 at 0.57 of the clip, which is
      // 0.285 seconds at speed 1. Moving that key shifts the moment of the hit and has to be
      // matched in whatever waits for it.
      PoseOf(go, Keys({{0, 0}, {0.35f, 125}, {0.57f, -65}, {1, 0}}, t), 0, 0, Keys({{0, 0}, {0.57f, -6}, {1, 0}}, t));
    };
    c->AddState("Jab", 0.5f).clip().sample = [](GameObject& go, float t) {
      PoseOf(go, Keys({{0, 0}, {0.35f, 25}, {0.57f, -8}, {1, 0}}, t), 0, 0, Keys({{0, 0}, {0.57f, -8}, {1, 0}}, t),
             Keys({{0, 0}, {0.35f, -3}, {0.57f, 6}, {1, 0}}, t));
    };
    // No transition leads into these two states or into ThrowSupply, so they have to be entered by
    // name with Animator::Play. They do leave by the attack transitions below.
    for (const char* name : {"ChargeAttack1H", "ChargeAttack2H"}) {
      c->AddState(name, 1.0f).clip().sample = [](GameObject& go, float t) {
        PoseOf(go, Keys({{0, 0}, {0.55f, 160}, {0.75f, -80}, {1, 0}}, t), Keys({{0, 0}, {0.55f, -30}, {1, 0}}, t),
               Keys({{0, 0}, {0.55f, 1.5f}, {0.75f, -1}, {1, 0}}, t), Keys({{0, 0}, {0.55f, 6}, {0.75f, -10}, {1, 0}}, t));
      };
    }
    c->AddState("ThrowSupply", 0.5f).clip().sample = [](GameObject& go, float t) {
      PoseOf(go, Keys({{0, 0}, {0.45f, 150}, {0.63f, 70}, {1, 0}}, t), 0, 0, Keys({{0, 0}, {0.63f, -6}, {1, 0}}, t));
    };
    c->AddState("BowDraw", 0.4f).clip().sample = [](GameObject& go, float t) { PoseOf(go, 75 * t, 0, 0, 0); };
    // Starts at the 75 degrees where BowDraw ends, so going from a full draw to the release does
    // not make the arm jump.
    c->AddState("BowRelease", 0.167f).clip().sample = [](GameObject& go, float t) {
      PoseOf(go, 75 * (1 - t), 0, 0, 0);
    };
    // Order matters, since the first transition that fits is taken: an attack trigger wins over a
    // bow state when both are due.
    c->AddTransition("", "Slash").OnTrigger("Slash");
    c->AddTransition("", "Jab").OnTrigger("Jab");
    // Charge is a level, not a trigger: 1 draws, 2 releases and 0 returns to Idle. An any-state
    // transition does not re-enter its own state, so a steady value does not restart the clip.
    // Neither bow state has an exit at the end of its clip.
    c->AddTransition("", "BowRelease").When("Charge", M::Equals, 2);
    c->AddTransition("", "BowDraw").When("Charge", M::Equals, 1);
    c->AddTransition("BowRelease", "Idle").When("Charge", M::Equals, 0);
    c->AddTransition("BowDraw", "Idle").When("Charge", M::Equals, 0);
    for (const char* attack : {"Slash", "Jab", "ChargeAttack1H", "ChargeAttack2H", "ThrowSupply"}) {
      // Must come before the Idle line, which has no condition besides the end of the clip. In the
      // reverse order a walking figure would drop to Idle after an attack before it could walk
      // again.
      c->AddTransition(attack, "Walk").AtEnd().WhenBool("Walk", true);
      c->AddTransition(attack, "Idle").AtEnd();
    }
    c->AddTransition("Idle", "Walk").WhenBool("Walk", true);
    c->AddTransition("Walk", "Idle").WhenBool("Walk", false);
    return std::shared_ptr<const AnimatorController>(std::move(c));
  }();
  return controller;
}

bool Is(RigWeapon w, std::initializer_list<RigWeapon> kinds) {
  return std::find(kinds.begin(), kinds.end(), w) != kinds.end();
}

}  // namespace

// ------------------------------------------------------------- library

const char* RigLibrary::Folder(RigKind kind) { return kFolders[static_cast<size_t>(kind)]; }

const RigLibrary& RigLibrary::Default() {
  static const RigLibrary lib = [] {
    RigLibrary l;
    l.Load("Sprites/Character", kDescription);
    return l;
  }();
  return lib;
}

void RigLibrary::Load(std::string_view root, std::string_view description) {
  nlohmann::json slots;
  if (auto text = assets::LoadText(description)) {
    // Exceptions are turned off, so malformed text gives a discarded value that is no object. As
    // with absent text, slots then stays null and the pictures keep a centred pivot.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_object() && j.contains("slots")) slots = j["slots"];
  }
  // Loads one picture and sets its pivot. The description counts pixels from the top-left corner,
  // while a sprite pivot is a fraction from the bottom-left. On a 64 by 64 picture a slot pivot of
  // [32, 48] becomes {0.5, 0.25}; with the left arm's armour offset {-7, -4} it is (25, 44), or
  // {0.39, 0.31}.
  auto configure = [&](const std::string& path, const char* collection, Vector2 offset) {
    const Sprite* s = LoadSprite(path);
    Vector2 pivot{0.5f, 0.5f};
    // Both firearm folders share a single slot in the description, so their names are folded into
    // one key.
    const std::string key = std::string(collection) == "Firearms1H" || std::string(collection) == "Firearms2H"
                                ? std::string("Firearms")
                                : std::string(collection);
    if (slots.is_object() && slots.contains(key) && s->width > 0 && s->height > 0) {
      // A slot without a usable pivot keeps the centre (the content check
      // reports it).
      const auto& slot = slots[key];
      const nlohmann::json* p = slot.is_object() && slot.contains("pivot") ? &slot["pivot"] : nullptr;
      if (p && p->is_array() && p->size() == 2 && (*p)[0].is_number() && (*p)[1].is_number()) {
        const float px = (*p)[0].get<float>() + offset.x, py = (*p)[1].get<float>() + offset.y;
        pivot = {px / static_cast<float>(s->width), 1 - py / static_cast<float>(s->height)};
      }
    }
    ConfigureSprite(path, kPixelsPerUnit, pivot);
    return s;
  };
  for (int k = 0; k < static_cast<int>(RigKind::Count); ++k) {
    const RigKind kind = static_cast<RigKind>(k);
    const char* folder = Folder(kind);
    const std::string dir = std::string(root) + "/" + folder;
    for (const std::string& path : assets::List(dir, ".png")) {
      RigEntry e;
      e.name = Stem(path);
      e.collection = folder;
      // A path that lists pictures of its own is an entry made of pieces, each named after its
      // file. The trail is kept apart from them, so it is not handed out as a body or weapon
      // piece.
      const std::vector<std::string> pieces = assets::List(path, ".png");
      std::vector<std::string> drawn;
      for (const std::string& piece : pieces) {
        const std::string part = Stem(piece);
        if (part == "Trail") {
          e.trail = configure(piece, folder, {0, 0});
          continue;
        }
        e.sprites.push_back({part, configure(piece, folder, PieceOffset(kind, part))});
      }
      // With no pieces gathered, the path itself is loaded as a single picture and filed under the
      // renderer name for its kind. Kinds without such a name get an empty part.
      if (e.sprites.empty()) e.sprites.push_back({MainPiece(kind), configure(path, folder, {0, 0})});
      kinds_[static_cast<size_t>(k)].push_back(std::move(e));
    }
  }
}

void RigLibrary::Add(RigKind kind, RigEntry entry) { kinds_[static_cast<size_t>(kind)].push_back(std::move(entry)); }

std::vector<const RigEntry*> RigLibrary::FindAll(RigKind kind, std::string_view name,
                                                 std::string_view collection) const {
  std::vector<const RigEntry*> out;
  for (const RigEntry& e : entries(kind))
    if (e.name == name && e.collection == collection) out.push_back(&e);
  return out;
}

// Returns null both when nothing matches and when more than one entry does, so a caller is not
// given an arbitrary pick. FindAll tells the two cases apart.
const RigEntry* RigLibrary::Find(RigKind kind, std::string_view name, std::string_view collection) const {
  const RigEntry* found = nullptr;
  for (const RigEntry& e : entries(kind)) {
    if (e.name != name || e.collection != collection) continue;
    if (found) return nullptr;
    found = &e;
  }
  return found;
}

// ----------------------------------------------------------------- rig

const std::array<const char*, 12>& CharacterRig::ArmorParts() {
  // These names must equal the renderer names in Build's armour table, because SetArmorPart
  // compares them exactly.
  static const std::array<const char*, 12> parts{"ArmL", "ArmR",   "Finger", "ForearmL", "ForearmR", "HandL",
                                                 "HandR", "Leg",   "Pelvis", "Shin",     "SleeveR",  "Torso"};
  return parts;
}

void CharacterRig::Awake() { Build(); }

void CharacterRig::Update() {
  // Copies the parameter to the animator's playback speed each frame. A negative value is held at
  // 0, which freezes the clip instead of running it backwards.
  if (animator_) animator_->speed = std::max(0.f, animator_->GetFloat("UpperBodySpeed"));
}

// The offset is in picture pixels from the parent bone, not from the feet. The new object takes
// over the figure's layer, and its transform is remembered so that Bone can find it.
Transform* CharacterRig::AddBone(std::string name, Transform* parent, Vector2 pixels) {
  GameObject* go = gameObject()->scene()->CreateObject(std::move(name), parent);
  go->layer = gameObject()->layer;
  go->transform().localPosition = ToLocal(pixels);
  bones_.push_back(&go->transform());
  return &go->transform();
}

// Each renderer has its own allocation, so the raw pointers handed out stay valid while renderers_
// grows. A new one is not drawn until SortRenderers has run again.
RigRenderer* CharacterRig::AddRenderer(std::string name, Transform* t, int order) {
  auto r = std::make_unique<RigRenderer>();
  r->name = std::move(name);
  r->transform = t;
  r->sortingOrder = order;
  RigRenderer* raw = r.get();
  renderers_.push_back(std::move(r));
  return raw;
}

// Runs once: it returns early when already built, or while there is no object or scene to create
// bones in. Parents must be created before their children.
void CharacterRig::Build() {
  if (built() || !gameObject() || !gameObject()->scene()) return;
  Transform* root = &transform();
  // All other bones hang below this one, so Pose can bob and lean the whole figure without
  // touching the object's own transform, which game code moves.
  body_ = AddBone("Body", root, {0, 0});
  Transform* torso = AddBone("Torso", body_, kTorso);
  Transform* head = AddBone("Head", body_, kHead);
  Transform* armL = armL_ = AddBone("ArmL", body_, kShoulderL);
  Transform* armR = armR_ = AddBone("ArmR[1]", body_, kShoulderR);
  // The constants are measured from the feet, so the shoulder is subtracted to get an offset from
  // the arm: {-9 + 7, -22 + 25} = {-2, 3}, three pixels below the shoulder.
  handL = AddBone("HandL", armL, {kHandL.x - kShoulderL.x, kHandL.y - kShoulderL.y});
  handR = AddBone("HandR", armR, {kHandR.x - kShoulderR.x, kHandR.y - kShoulderR.y});
  meleeWeapon = AddBone("MeleeWeapon", handR, {0, 0});
  meleeEdge = AddBone("Edge", meleeWeapon, kEdge1H);
  firearmWeapon = AddBone("Firearm", handR, {0, 0});
  bowHolder_ = AddBone("Bow", handL, {0, 0});
  Transform* meleeL = meleeL_ = AddBone("MeleeWeaponL", handL, {0, 0});

  capeRenderer = AddRenderer("Cape", torso, 5);
  backRenderer = AddRenderer("Back", torso, 6);
  secondaryTrailRenderer = AddRenderer("TrailL", meleeL, 9);
  secondaryMeleeRenderer = AddRenderer("MeleeWeaponL", meleeL, 10);
  bodyRenderers = {AddRenderer("Body", body_, 100), AddRenderer("ArmL", armL, 15), AddRenderer("ArmR[1]", armR, 205)};
  const std::pair<const char*, Transform*> armour[] = {
      {"ArmL", armL}, {"ArmR", armR},  {"Finger", armR}, {"ForearmL", armL}, {"ForearmR", armR},   {"HandL", armL},
      {"HandR", armR}, {"Leg", torso}, {"Pelvis", torso}, {"Shin", torso},  {"SleeveR", armR}, {"Torso", torso}};
  for (const auto& [name, bone] : armour) {
    const bool left = bone == armL, right = bone == armR;
    const std::string_view n = name;
    // Armour sits just above the skin it covers: 16 over the left arm's 15, 206 over the right
    // arm's 205, and the torso at 150 over the legs at 140 and the body at 100.
    const int order = left ? 16 : right ? 206 : (n == "Torso" ? 150 : 140);
    armorRenderers.push_back(AddRenderer(name, bone, order));
  }
  headRenderer = AddRenderer("Head", head, 160);
  earsRenderer = AddRenderer("Ears", head, 161);
  earringsRenderer = AddRenderer("Earrings", head, 162);
  eyesRenderer = AddRenderer("Eyes", head, 165);
  eyebrowsRenderer = AddRenderer("Eyebrows", head, 166);
  mouthRenderer = AddRenderer("Mouth", head, 167);
  beardRenderer = AddRenderer("Beard", head, 168);
  hairRenderer = AddRenderer("Hair", head, 170);
  helmetRenderer = AddRenderer("Helmet", head, 180);
  glassesRenderer = AddRenderer("Glasses", head, 185);
  maskRenderer = AddRenderer("Mask", head, 186);
  primaryTrailRenderer = AddRenderer("Trail", meleeWeapon, 209);
  primaryMeleeRenderer = AddRenderer("MeleeWeapon", meleeWeapon, 210);
  firearmRenderers = {AddRenderer("Firearm", firearmWeapon, 211)};
  shieldHolder_ = AddBone("Shield", handL, {0, 0});
  shieldRenderer = AddRenderer("Shield", shieldHolder_, 220);
  bowRenderers = {AddRenderer("Limb", bowHolder_, 287), AddRenderer("String", bowHolder_, 288),
                  AddRenderer("Arrow", bowHolder_, 289), AddRenderer("Riser", bowHolder_, 290)};
  for (RigRenderer* r : {primaryTrailRenderer, secondaryTrailRenderer}) r->enabled = false;
  // These lists run parallel to their renderers by index: bow[0] is the limb, bow[1] the string,
  // bow[2] the arrow and bow[3] the riser.
  bow.assign(bowRenderers.size(), nullptr);
  firearm.assign(firearmRenderers.size(), nullptr);
  // Has to follow the last AddRenderer call, because Draw walks only the sorted list.
  SortRenderers();

  animator_ = gameObject()->GetComponent<Animator>();
  if (!animator_) animator_ = gameObject()->AddComponent<Animator>();
  UpdateAnimation();
  Redraw();
}

void CharacterRig::SortRenderers() {
  drawOrder_.clear();
  for (auto& r : renderers_) drawOrder_.push_back(r.get());
  // A stable sort keeps pieces of equal order as they were created. The left arm's armour pieces
  // all have 16, so the hand stays in front of the forearm. Call this again after changing a
  // renderer's sortingOrder.
  std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                   [](const RigRenderer* a, const RigRenderer* b) { return a->sortingOrder < b->sortingOrder; });
}

// The first match in creation order wins. "ArmL" names both a skin and an armour renderer, and
// this returns the skin one.
RigRenderer* CharacterRig::FindRenderer(std::string_view name) {
  for (auto& r : renderers_)
    if (r->name == name) return r.get();
  return nullptr;
}

Transform* CharacterRig::Bone(std::string_view name) const {
  for (Transform* t : bones_)
    if (t->gameObject()->name == name) return t;
  return nullptr;
}

void CharacterRig::Set(RigRenderer* r, const Sprite* s, Color c) {
  if (!r) return;
  r->sprite = s;
  r->color = c;
}

// Clears each body renderer before looking for its picture, so a part the new body lacks does not
// keep the old sprite. An unnamed piece counts as "Body", indices are ignored on both sides, and
// the last of several matches wins.
void CharacterRig::SetBody(const RigSpriteList& sprites, Color c) {
  for (RigRenderer* r : bodyRenderers) {
    r->sprite = nullptr;
    r->color = c;
    for (const RigSprite& s : sprites) {
      const std::string_view part = s.part.empty() ? std::string_view("Body") : std::string_view(s.part);
      if (BaseName(part) == BaseName(r->name)) r->sprite = s.sprite;
    }
  }
}

void CharacterRig::SetArmorPart(std::string_view part, const RigSpriteList& sprites) {
  for (RigRenderer* r : armorRenderers) {
    // A part name that fits no armour renderer changes nothing, while a known part without a
    // picture in the list is emptied.
    if (r->name != part) continue;
    r->sprite = nullptr;
    for (const RigSprite& s : sprites)
      if (BaseName(s.part) == part) r->sprite = s.sprite;
  }
}

// The stance is the arm's rest angle for the held weapon. Pose and RotateArm add their own angle
// to it, so neither has to know which weapon is held.
float CharacterRig::StanceArmL() const { return stanceL_; }
float CharacterRig::StanceArmR() const { return 0.f; }

// Derives visible pieces and stance from weaponType and the sprite fields. It sets both arms back
// to their rest angle, so a swing in progress is lost until the next Pose.
void CharacterRig::Redraw() {
  if (!built()) return;
  const RigWeapon w = weaponType;
  const bool melee = Is(w, {RigWeapon::Melee1H, RigWeapon::Melee2H, RigWeapon::MeleePaired, RigWeapon::Supplies});
  const bool firearms = Is(w, {RigWeapon::Firearms1H, RigWeapon::Firearms2H, RigWeapon::FirearmsPaired});
  helmetRenderer->sprite = helmet;
  shieldRenderer->sprite = Is(w, {RigWeapon::Melee1H, RigWeapon::Firearms1H, RigWeapon::Supplies}) ? shield : nullptr;
  primaryMeleeRenderer->sprite = melee ? primaryMelee : nullptr;
  secondaryMeleeRenderer->sprite = w == RigWeapon::MeleePaired ? secondaryMelee : nullptr;
  // The sprite lists can be replaced by shorter ones, so slots past their end are emptied instead
  // of read.
  for (size_t i = 0; i < bowRenderers.size(); ++i)
    bowRenderers[i]->sprite = w == RigWeapon::Bow && i < bow.size() ? bow[i] : nullptr;
  for (size_t i = 0; i < firearmRenderers.size(); ++i)
    firearmRenderers[i]->sprite = firearms && i < firearm.size() ? firearm[i] : nullptr;
  // The edge marks the far end of the blade: 30 / 32 = 0.94 units from the hand for one-handed
  // weapons, 44 / 32 = 1.38 for two-handed ones.
  meleeEdge->localPosition = ToLocal(w == RigWeapon::Melee2H ? kEdge2H : kEdge1H);
  // The stance: a bow is held out in front, upright; a shield in front of
  // the chest. Both bring the far arm across the body.
  const bool bowHeld = w == RigWeapon::Bow;
  // Reads the sprite chosen above, so a shield that the weapon type hides does not bend the arm.
  const bool shieldHeld = shieldRenderer->sprite != nullptr;
  stanceL_ = bowHeld ? 90.f : shieldHeld ? 35.f : 0.f;
  armL_->localPosition = ToLocal(bowHeld || shieldHeld ? kShoulderBow : kShoulderL);
  armL_->localRotation = StanceArmL();
  armR_->localRotation = StanceArmR();
  // Cancels the arm's stance: 90 - 90 = 0 keeps the bow upright. Only the stance is undone, so the
  // bow and the shield still follow the swing that Pose adds.
  bowHolder_->localRotation = bowHeld ? -StanceArmL() : 0.f;
  shieldHolder_->localRotation = -StanceArmL();
  // Blades are held pointing forward; supplies and firearms as drawn.
  const bool blade = melee && w != RigWeapon::Supplies;
  meleeWeapon->localRotation = blade ? -90.f : 0.f;
  meleeL_->localRotation = -90.f;
}

// Empties the weapon sprites but leaves weaponType, the shield and the helmet alone. The lists
// keep their length, so they still line up with their renderers.
void CharacterRig::ResetWeapon() {
  primaryMelee = nullptr;
  secondaryMelee = nullptr;
  std::fill(bow.begin(), bow.end(), nullptr);
  std::fill(firearm.begin(), firearm.end(), nullptr);
  Redraw();
}

void CharacterRig::UpdateAnimation() {
  if (!animator_) return;
  animator_->SetController(RigController());
  animator_->SetFloat("UpperBodySpeed", 1);
  // Parameters and triggers are cleared before Play; a leftover Charge or trigger would pull the
  // figure out of Idle on the next step.
  animator_->SetInteger("Charge", 0);
  animator_->SetBool("Walk", false);
  animator_->ResetTrigger("Slash");
  animator_->ResetTrigger("Jab");
  animator_->Play("Idle");
}

void CharacterRig::ResetLowerBody() {
  if (!body_) return;
  body_->localPosition = {0, 0, 0};
  body_->localRotation = 0;
}

// Sets absolute values from the stance, so repeated calls do not add up. Angles are in degrees,
// bob and reach in picture pixels. Bob skips ToLocal and so counts upwards: 1.2 lifts the body by
// 0.0375 units. Reach shifts only the right shoulder.
void CharacterRig::Pose(float armR, float armL, float bob, float lean, float reach) {
  if (!built()) return;
  armR_->localPosition = ToLocal({kShoulderR.x + reach, kShoulderR.y});
  armR_->localRotation = StanceArmR() + armR;
  armL_->localRotation = StanceArmL() + armL;
  body_->localPosition = {0, bob / kPixelsPerUnit, 0};
  body_->localRotation = lean;
}

float CharacterRig::RotateArm(Transform& arm, Transform& weapon, Vector3 target, float minAngle, float maxAngle) {
  // The weapon's turn relative to the arm, and the arm's stance.
  float weaponRel = 0;
  // Sums the turns from the weapon up to, but not including, the arm. The weapon should hang below
  // the arm; otherwise the walk goes on to the root.
  for (const Transform* t = &weapon; t && t != &arm; t = t->parent()) weaponRel += t->localRotation;
  const float stance = &arm == armL_ ? StanceArmL() : &arm == armR_ ? StanceArmR() : 0.f;
  // The aim in the arm's parent space (a mirrored figure mirrors it too).
  Vector3 local = arm.parent() ? arm.parent()->InverseTransformPoint(target) : target;
  local = local - arm.localPosition;
  float aim = std::atan2(local.y, local.x) * mathf::kRad2Deg;
  // The turn that points the weapon, not the arm, at the target. With a bow the stance is 90 and
  // the holder -90, so an aim of 20 gives a turn of 20 and an arm angle of 110. The wrap must come
  // before the clamp: -260 means 100, and would otherwise be cut to minAngle.
  float turn = aim - (stance + weaponRel);
  while (turn > 180) turn -= 360;
  while (turn < -180) turn += 360;
  // minAngle must not exceed maxAngle, as std::clamp requires. The limits and the returned value
  // are relative to the stance.
  turn = std::clamp(turn, minAngle, maxAngle);
  arm.localRotation = stance + turn;
  return turn;
}

void CharacterRig::SetSorting(std::string_view layer, int order) {
  SetSortingLayer(layer);
  // This orders the figure as a whole; the renderers' own sortingOrder only ranks pieces within
  // it.
  sortingOrder = order;
}

void CharacterRig::Draw(const DrawContext& ctx) {
  for (const RigRenderer* r : drawOrder_) {
    const Sprite* s = r->sprite;
    if (!r->enabled || !s || r->color.a <= 0 || !r->transform || !r->transform->gameObject()->activeInHierarchy())
      continue;
    SDL_Texture* tex = detail::TextureOf(ctx.renderer, s);
    if (!tex) continue;
    // World angle and mirror through the chain: a mirrored parent turns its
    // children's rotations the other way.
    std::array<const Transform*, 16> chain{};
    size_t n = 0;
    // Collects the chain from the piece upwards, at most 16 transforms including the piece itself.
    // The next loop runs backwards, from the outermost parent down.
    for (const Transform* t = r->transform; t && n < chain.size(); t = t->parent()) chain[n++] = t;
    float angle = 0, sign = 1;
    Vector2 scale{1, 1};
    for (size_t i = n; i-- > 0;) {
      const Transform* t = chain[i];
      // The sign changes only after a transform's own rotation is added, since a mirror affects
      // what lies below it. Under a parent with scale.x = -1, a child turned by 30 contributes
      // -30.
      angle += sign * t->localRotation;
      if (t->localScale.x * t->localScale.y < 0) sign = -sign;
      scale.x *= t->localScale.x;
      scale.y *= t->localScale.y;
    }
    const bool mirrorX = scale.x < 0, mirrorY = scale.y < 0;
    const float w = s->worldSize().x * std::fabs(scale.x) * ctx.ppu;
    const float h = s->worldSize().y * std::fabs(scale.y) * ctx.ppu;
    const Vector3 p = r->transform->position();
    const Vector2 px = ctx.ToPixels({p.x, p.y});
    // SDL flips the picture inside its rectangle, so the pivot has to move to the mirrored side as
    // well. The rectangle is measured from the top: pivot.y = 0.25 at a height of 64 gives cy =
    // 48, or 16 when mirrored.
    const float cx = (mirrorX ? 1 - s->pivot.x : s->pivot.x) * w;
    const float cy = (mirrorY ? s->pivot.y : 1 - s->pivot.y) * h;
    SDL_FRect dst{px.x - cx, px.y - cy, w, h};
    SDL_FPoint centre{cx, cy};
    int flip = SDL_FLIP_NONE;
    if (mirrorX) flip |= SDL_FLIP_HORIZONTAL;
    if (mirrorY) flip |= SDL_FLIP_VERTICAL;
    detail::Tint(tex, r->color);
    // The angle is negated because SDL turns clockwise, while the rig's positive angles are
    // counter-clockwise.
    SDL_RenderCopyExF(ctx.renderer, tex, nullptr, &dst, -angle, &centre, static_cast<SDL_RendererFlip>(flip));
  }
}

}  // namespace engine
