#pragma once
// CharacterRig: a layered 2D character drawn from named sprite slots.
//
// The figure is a small skeleton of child transforms under the rig's object
// (feet at the object's origin, facing right at a positive x scale):
//
//   rig ── "Body" (torso and legs)   ── "Torso" (armour, cape, back)
//       ├─ "Head" (head, ears, hair, eyebrows, eyes, mouth, beard, helmet, glasses, mask, earrings)
//       ├─ "ArmL" ── "HandL" ── "Shield", "MeleeWeaponL" (secondary weapon), "Bow" (its renderers)
//       └─ "ArmR[1]" ── "HandR" ── "MeleeWeapon" (primary weapon, trail, "Edge"), "Firearm"
//
// Each drawn piece is a RigRenderer: a name, a transform of the skeleton, a
// sprite, a tint and an order inside the figure. The rig itself is one
// Renderable, so the whole figure sorts as a group: its sorting layer and
// order place it among other renderers (by its origin under a position rule),
// and its pieces draw in their own order on top of one another.
//
// Slots (helmet, shield, the two melee weapons, the bow and firearm lists)
// hold what is equipped; Redraw() puts them on the renderers as the weapon
// kind allows (the shield only with one-handed, firearm and supply kinds;
// the melee sprites only with melee and supply kinds; the bow only with a
// bow). Pieces set directly (head parts, body list, armour parts) show at once.
//
// The figure's Animator (on the same object, built by UpdateAnimation) has
// the parameters "UpperBodySpeed" (float, playback speed of every state),
// "Walk" (bool), "Charge" (int: 1 draws the bow, 2 releases it, 0 rests),
// the triggers "Slash" and "Jab", and the states "Idle", "Walk", "Slash",
// "Jab", "ChargeAttack1H", "ChargeAttack2H", "ThrowSupply", "BowDraw" and
// "BowRelease"; its clips pose the arms and the body.
//
// RigLibrary is the sprite collection: one entry per picture found under
// `<root>/<Collection>/<Name>`, where the collections are the slot folders.
// List kinds (body, armour, bow, firearms) take their pieces from a folder
// `<root>/<Collection>/<Name>/` named by renderer, else the single picture
// goes to the kind's main renderer. Pictures are placed by the canvases
// described in the rig description file (size and pivot per collection).
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/renderable.h"
#include "engine/render/sprite.h"

namespace engine {

class Animator;
class Transform;

enum class RigWeapon : int { Melee1H = 0, Melee2H, MeleePaired, Bow, Firearms1H, Firearms2H, FirearmsPaired, Supplies };

// The kinds of sprite collection of the rig.
enum class RigKind : int {
  Head = 0, Ears, Hair, Eyebrows, Eyes, Mouth, Beard, Body, Helmet, Glasses, Mask, Earrings, Armor, Cape, Back,
  Shield, Melee1H, Melee2H, Bow, Firearms1H, Firearms2H, Supplies,
  Count
};

// One piece of a list entry: the renderer it is meant for, and its sprite.
struct RigSprite {
  std::string part;
  const Sprite* sprite = nullptr;
};
using RigSpriteList = std::vector<RigSprite>;

// One entry of a collection.
struct RigEntry {
  std::string name;
  std::string collection;
  RigSpriteList sprites;          // one piece for single kinds
  const Sprite* trail = nullptr;  // melee weapons: the linked trail picture
  const Sprite* sprite() const { return sprites.empty() ? nullptr : sprites.front().sprite; }
};

class RigLibrary {
 public:
  // The asset describing the parts' pivots: {"slots": {"<collection>":
  // {"pivot": [x, y]}, ...}} in pixels.
  static constexpr const char* kDescription = "Sprites/Rig/rig";
  // The library of the game's assets, loaded on first use from
  // "Sprites/Character" and kDescription.
  static const RigLibrary& Default();
  // Loads every collection folder found under `root`.
  void Load(std::string_view root, std::string_view description);
  // Adds an entry by hand (tests, generated looks).
  void Add(RigKind kind, RigEntry entry);
  // The entries of a kind whose name and collection both equal these.
  std::vector<const RigEntry*> FindAll(RigKind kind, std::string_view name, std::string_view collection) const;
  // The one such entry; nullptr when there is none or more than one.
  const RigEntry* Find(RigKind kind, std::string_view name, std::string_view collection) const;
  const std::vector<RigEntry>& entries(RigKind kind) const { return kinds_[static_cast<size_t>(kind)]; }
  // The folder name of a kind's collection ("Helmet", "MeleeWeapon1H", ...).
  static const char* Folder(RigKind kind);

 private:
  std::array<std::vector<RigEntry>, static_cast<size_t>(RigKind::Count)> kinds_;
};

// One drawn piece of the figure.
struct RigRenderer {
  std::string name;
  Transform* transform = nullptr;
  const Sprite* sprite = nullptr;
  Color color = Color::White();
  int sortingOrder = 0;  // inside the figure
  bool enabled = true;
};

// What a firearm shoots with; the rig only keeps it.
struct FirearmParams {
  std::string name;
  float fireRateInMinute = 0;
  int magazineCapacity = 0;
  float shotPower = 0;
};

class CharacterRig : public Renderable {
 public:
  // --- slots ---
  const Sprite* helmet = nullptr;
  const Sprite* shield = nullptr;
  const Sprite* primaryMelee = nullptr;
  const Sprite* secondaryMelee = nullptr;
  std::vector<const Sprite*> bow;      // one per bow renderer
  std::vector<const Sprite*> firearm;  // one per firearm renderer
  RigWeapon weaponType = RigWeapon::Melee1H;
  FirearmParams firearmParams;

  // --- renderers ---
  std::vector<RigRenderer*> bodyRenderers;   // "Body", "ArmL", "ArmR[1]"
  std::vector<RigRenderer*> armorRenderers;  // the twelve armour parts
  std::vector<RigRenderer*> bowRenderers;    // "Limb", "String", "Arrow", "Riser"
  std::vector<RigRenderer*> firearmRenderers;
  RigRenderer *headRenderer = nullptr, *earsRenderer = nullptr, *hairRenderer = nullptr,
              *eyebrowsRenderer = nullptr, *eyesRenderer = nullptr, *mouthRenderer = nullptr,
              *beardRenderer = nullptr, *glassesRenderer = nullptr, *maskRenderer = nullptr,
              *earringsRenderer = nullptr, *capeRenderer = nullptr, *backRenderer = nullptr;
  RigRenderer *helmetRenderer = nullptr, *shieldRenderer = nullptr;
  RigRenderer *primaryMeleeRenderer = nullptr, *secondaryMeleeRenderer = nullptr;
  RigRenderer *primaryTrailRenderer = nullptr, *secondaryTrailRenderer = nullptr;

  // --- skeleton points ---
  Transform* meleeWeapon = nullptr;  // holder of the primary weapon
  Transform* meleeEdge = nullptr;    // the primary weapon's edge
  Transform* firearmWeapon = nullptr;
  Transform* handL = nullptr;
  Transform* handR = nullptr;

  // The names of the armour parts, in the order the game sets them.
  static const std::array<const char*, 12>& ArmorParts();

  // --- operations ---
  // Builds the skeleton, the renderers and the animator (once; Awake does it).
  void Build();
  bool built() const { return !renderers_.empty(); }
  // Head parts and the other single pieces set directly.
  void SetHead(const Sprite* s, Color c) { Set(headRenderer, s, c); }
  void SetEars(const Sprite* s, Color c) { Set(earsRenderer, s, c); }
  void SetHair(const Sprite* s, Color c) { Set(hairRenderer, s, c); }
  void SetEyebrows(const Sprite* s, Color c) { Set(eyebrowsRenderer, s, c); }
  void SetEyes(const Sprite* s, Color c) { Set(eyesRenderer, s, c); }
  void SetMouth(const Sprite* s, Color c) { Set(mouthRenderer, s, c); }
  void SetBeard(const Sprite* s, Color c) { Set(beardRenderer, s, c); }
  void SetGlasses(const Sprite* s, Color c) { Set(glassesRenderer, s, c); }
  void SetMask(const Sprite* s, Color c) { Set(maskRenderer, s, c); }
  void SetEarrings(const Sprite* s, Color c) { Set(earringsRenderer, s, c); }
  void SetCape(const Sprite* s, Color c) { Set(capeRenderer, s, c); }
  void SetBack(const Sprite* s, Color c) { Set(backRenderer, s, c); }
  // The body renderers take the pieces of `sprites` named like them (a
  // piece with no name goes to "Body"); the others are cleared.
  void SetBody(const RigSpriteList& sprites, Color c);
  // The armour renderer `part` takes the piece of `sprites` named `part`,
  // or nothing.
  void SetArmorPart(std::string_view part, const RigSpriteList& sprites);
  // Puts the slots on the renderers by the weapon kind, and the stance.
  void Redraw();
  // Clears both melee slots and every bow and firearm slot, then redraws.
  void ResetWeapon();
  // Restarts the animator in the idle state of the current weapon kind.
  void UpdateAnimation();
  // Puts the legs and the body back to standing (the walk sets them again).
  void ResetLowerBody();
  // Turns `arm` so that `weapon`'s forward direction points at `target`
  // (world), the arm's turn from its stance kept within [minAngle, maxAngle]
  // degrees. Answers the angle used.
  float RotateArm(Transform& arm, Transform& weapon, Vector3 target, float minAngle, float maxAngle);
  // The figure's sorting layer and order among other renderers.
  void SetSorting(std::string_view layer, int order);

  // Finds a renderer by name (nullptr when none).
  RigRenderer* FindRenderer(std::string_view name);
  const std::vector<std::unique_ptr<RigRenderer>>& renderers() const { return renderers_; }
  Animator* animator() const { return animator_; }
  // A transform of the skeleton by name ("ArmL", "Head", ...).
  Transform* Bone(std::string_view name) const;

  // Pose offsets the clips set (degrees and picture pixels), applied on top of
  // the stance; the bow aim replaces the left arm's turn while it lasts.
  // `reach` moves the weapon arm forward (pixels).
  void Pose(float armR, float armL, float bob, float lean, float reach = 0);

  void Awake() override;
  // Plays the clips at "UpperBodySpeed".
  void Update() override;
  void Draw(const DrawContext& ctx) override;

 private:
  RigRenderer* AddRenderer(std::string name, Transform* t, int order);
  Transform* AddBone(std::string name, Transform* parent, Vector2 pixels);
  static void Set(RigRenderer* r, const Sprite* s, Color c);
  float StanceArmL() const;
  float StanceArmR() const;
  void SortRenderers();

  std::vector<std::unique_ptr<RigRenderer>> renderers_;
  std::vector<RigRenderer*> drawOrder_;
  std::vector<Transform*> bones_;
  Transform* bowHolder_ = nullptr;
  Transform* armL_ = nullptr;
  Transform* armR_ = nullptr;
  Transform* meleeL_ = nullptr;
  Transform* shieldHolder_ = nullptr;
  float stanceL_ = 0;  // the far arm's turn in the current stance
  Transform* body_ = nullptr;
  Animator* animator_ = nullptr;
};

}  // namespace engine
