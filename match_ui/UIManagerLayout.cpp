/*
 * Builds the match interface's info boxes in code and stores their parts in UIManager's fields,
 * where the rest of the interface finds them. BuildInfoBoxes drives the work: it fills in missing
 * icon paths, lays one layer over canvas0 and calls the Build functions in turn, which place their
 * parts through the small helpers at the top. Buttons are collected in BoxButtons on the way and
 * reach ButtonsManager at the end through a stored callback that can be run again. The tower box
 * must be built before the upgrade boxes, which hang from it. The boxes start out inactive.
 */
#include "match_ui/UIManagerLayout.h"

#include <string>
#include <tuple>
#include <utility>

#include "battle/SpawCreep.h"
#include "core/ConstantsTD.h"
#include "core/ResourcesManager.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "match/CreepSlotManager.h"
#include "match/LayoutParts.h"
#include "match/MatchLayout.h"
#include "match_ui/BuffImage.h"
#include "match_ui/ButtonsManager.h"
#include "match_ui/TranslateGame.h"
#include "match_ui/UIManager.h"

namespace td {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
namespace ui = engine::ui;

// The boxes open right of the build/send panel, under the item box.
constexpr float kBoxLeft = layout::kBoardLeft + 6;

// Caption colour for titles, the priority name and the hint; kValue is what Label uses when no
// colour is given.
constexpr engine::Color kCaption = engine::Color::From8(255, 236, 179);
constexpr engine::Color kValue = engine::Color::From8(240, 240, 240);
constexpr engine::Color kDim = engine::Color::From8(170, 170, 190);

// An element whose pivot sits `pos` away from its anchor point (anchor and
// pivot given together).
GameObject* Element(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                    Vector2 pivot = {0.5f, 0.5f}) {
  GameObject* go = layout::Element(name, parent, anchor, pos, size);
  // The pivot decides which point of the element lands on `pos`. The tower box has anchor and
  // pivot {0, 0}, y 4 and height 266, so it spans 4 to 270 above the bottom edge; with the default
  // pivot it would be centred on 4.
  go->GetComponent<ui::RectTransform>()->pivot = pivot;
  return go;
}

// A centred picture that keeps its aspect.
ui::Image* Picture(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   const char* sprite, bool raycast = false) {
  ui::Image* img = layout::Picture(name, parent, anchor, pos, size, sprite, raycast);
  img->preserveAspect = true;
  return img;
}

// A framed panel background that takes clicks, so the board under it is not
// hit; call before adding the panel's content.
ui::Image* Panel(GameObject* go, const char* sprite, float alpha = 0.96f, bool catches = true) {
  auto* img = go->AddComponent<ui::Image>();
  // The returned image is invisible and exists for hit tests, while the visible frame gets its own
  // tint below. To let clicks through, clear raycastTarget on this image; recolouring it does not
  // tint the frame.
  img->color = engine::Color::Clear();
  img->raycastTarget = catches;
  layout::Frame(go, sprite, 10, {1, 1, 1, alpha});
  return img;
}

// A centred label, left-aligned in the boxes' value colour unless told.
ui::Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, int fontSize,
                engine::TextAnchor align = engine::TextAnchor::MiddleLeft, engine::Color color = kValue) {
  ui::Text* t = layout::Label(name, parent, anchor, pos, size, fontSize, align);
  t->color = color;
  return t;
}

using layout::MakeButton;

// One stat row: icon, value and (optionally) its bonus.
struct StatRow {
  ui::Image* icon;
  ui::Text* value;
  ui::Text* bonus;
};

StatRow Stat(const std::string& name, Transform* parent, float y, const char* icon, bool withBonus) {
  // Zeroed first, so `bonus` stays null for a row made without one.
  StatRow r{};
  r.icon = Picture(name + "Icon", parent, {0, 1}, {16, y}, {18, 18}, icon);
  // Labels are placed by their centre, so x is written as left edge plus half the width: 30 + 40
  // with width 80 spans 30 to 110, and the bonus at 112 + 30 with width 60 spans 112 to 172. The
  // same notation is used in the boxes below.
  r.value = Label(name + "Label", parent, {0, 1}, {30 + 40, y}, {80, 20}, 13);
  if (withBonus) r.bonus = Label(name + "AmplificationLabel", parent, {0, 1}, {112 + 30, y}, {60, 20}, 12);
  return r;
}

// Makes a template's root an icon that keeps its aspect and lets presses
// through, `pos` away from its parent's top-left corner.
void IconRoot(GameObject& root, Vector2 pos, Vector2 size, Vector2 pivot) {
  auto* rt = root.AddComponent<ui::RectTransform>();
  rt->SetAnchored({0, 1}, pos, size);
  rt->pivot = pivot;
  auto* img = root.AddComponent<ui::Image>();
  img->raycastTarget = false;
  img->preserveAspect = true;
}

// A skill row: the icon is the row's own image, its text a child.
void BuildSkillRow(GameObject& root) {
  IconRoot(root, {2, -20}, {22, 22}, {0, 0.5f});
  // Anchored to the icon's right edge. The icon covers 2 to 24, so the text starts at 30 and,
  // being 210 wide, ends at 240, just inside the 242 wide skill list.
  ui::Text* t = Label("Text", &root.transform(), {1, 0.5f}, {6 + 105, 0}, {210, 22}, 12);
  t->color = kValue;
}

void BuildBuffIcon(GameObject& root) {
  // A 20 high icon placed 2.5 below the top leaves equal margins in the 25 high row made by
  // BuffRow.
  IconRoot(root, {5, -2.5f}, {20, 20}, {0, 1});
  root.AddComponent<BuffImage>();
}

void BuildRangeCircle(GameObject& root) {
  auto* sr = root.AddComponent<engine::SpriteRenderer>();
  sr->sprite = engine::LoadSprite("Sprites/Misc/rangeCircle");
  // A fixed draw size of 1 by 1 makes the circle independent of the picture's own size, so an
  // object scaled by 6 shows a circle 6 across.
  sr->useDrawSize = true;
  sr->drawSize = {1, 1};
  sr->color = {1, 1, 1, 0.85f};
}

// A scroll view with a content rectangle along its top; returns the content.
GameObject* SkillList(const std::string& name, Transform* parent, float top, float height, GameObject** viewOut) {
  GameObject* view = Element(name, parent, {0, 1}, {4, top}, {242, height}, {0, 1});
  // Clips the rows that lie outside the view, so a long list does not spill over the box.
  view->AddComponent<ui::RectMask2D>();
  auto* scroll = view->AddComponent<ui::ScrollRect>();
  GameObject* content = engine::CreateObject(name + "Content", &view->transform());
  auto* rt = content->AddComponent<ui::RectTransform>();
  // The anchors span the view's width and the pivot sits on its top edge, so sizeDelta adds 0 to
  // the width and sets the height to 85, and a taller content grows downwards. At 85 the content
  // fits the tower's 88 high view and overhangs the creep's 60 high view by 25.
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  rt->sizeDelta = {0, 85};
  scroll->content = rt;
  // The view is handed out only on request; the creep box passes null because it keeps just the
  // content.
  if (viewOut) *viewOut = view;
  return content;
}

// A box's picture on a light back at its top-left, and its name beside it:
// "<kind>Icon" and "<kind>Name".
std::pair<ui::Image*, ui::Text*> BoxTitle(Transform* box, const std::string& kind) {
  // Made before the icon so that it is drawn behind it; both share the same centre.
  Picture("IconBack", box, {0, 1}, {34, -34}, {58, 58}, "Sprites/UI/panelLight");
  // No sprite yet: the icon is returned to the caller, which keeps it in UIManager for the
  // selected tower or creep.
  ui::Image* icon = Picture(kind + "Icon", box, {0, 1}, {34, -34}, {50, 50}, nullptr);
  ui::Text* name =
      Label(kind + "Name", box, {0, 1}, {68 + 88, -17}, {176, 22}, 15, engine::TextAnchor::MiddleLeft, kCaption);
  return {icon, name};
}

// A price on a button's right end: a gold coin (`iconName`) and the value.
GameObject* GoldTag(const std::string& name, Transform* button, float x, const char* iconName, int fontSize) {
  // `x` is the tag's centre measured from the button's right edge: -36 with width 64 covers 68 to
  // 4 from that edge. Inside the tag the coin takes 0 to 16 and the value 18 to 62. Only the tag
  // is returned, so the text has to be reached through its "Value" child.
  GameObject* tag = Element(name, button, {1, 0.5f}, {x, 0}, {64, 24});
  Picture(iconName, &tag->transform(), {0, 0.5f}, {8, 0}, {16, 16}, "Sprites/UI/gold");
  Label("Value", &tag->transform(), {0, 0.5f}, {18 + 22, 0}, {44, 22}, fontSize, engine::TextAnchor::MiddleLeft,
        ConstantsTD::GoldColor);
  return tag;
}

GameObject* BuffRow(const std::string& name, Transform* parent, float top) {
  // Shares its left offset and width with SkillList, so buffs and skills line up in both boxes.
  return Element(name, parent, {0, 1}, {4, top}, {242, 25}, {0, 1});
}

}  // namespace

// The icons the boxes show, where the content left them unset.
void FillIconPaths(SharedAssets& a) {
  SharedAssets::Default(a.BasicAttackSprite, "Sprites/UI/basic");
  SharedAssets::Default(a.ExplosiveAttackSprite, "Sprites/UI/explosive");
  SharedAssets::Default(a.MagicAttackSprite, "Sprites/UI/magic");
  SharedAssets::Default(a.PiercingAttackSprite, "Sprites/UI/piercing");
  SharedAssets::Default(a.Missile, "Sprites/Bullets/missile");
  SharedAssets::Default(a.TargetShot, "Sprites/Bullets/homing_bolt");
  SharedAssets::Default(a.Shot, "Sprites/Bullets/lightning");
  SharedAssets::Default(a.buttonCheckmark, "Sprites/UI/buttonCheckmark");
  SharedAssets::Default(a.buttonSell, "Sprites/UI/buttonSell");
  SharedAssets::Default(a.buttonUpgrade, "Sprites/UI/buttonUpgrade");
  // Pairs each field with its file name, so a new skill icon needs one entry here: "critical"
  // becomes "Sprites/Skills/critical". Paths that are already set are kept by the loop below,
  // which makes a repeated call harmless.
  const std::pair<SpriteRef*, const char*> skills[] = {
      {&a.criticalIcon, "critical"},       {&a.splashIcon, "splash"},
      {&a.slowIcon, "slow"},               {&a.stunIcon, "stun"},
      {&a.multishotIcon, "multishot"},     {&a.bounceIcon, "bounce"},
      {&a.laserBeamIcon, "laserBeam"},     {&a.poisonIcon, "poison"},
      {&a.goldMakerIcon, "goldMaker"},     {&a.swiftnessAuraIcon, "swiftnessAura"},
      {&a.dmgAuraIcon, "dmgAura"},         {&a.rangeAuraIcon, "rangeAura"},
      {&a.criticalAuraIcon, "criticalAura"}, {&a.slowAuraIcon, "slowAura"},
      {&a.dmgCreepAuraIcon, "dmgCreepAura"}, {&a.stunAuraIcon, "stunAura"},
      {&a.globalMissileIcon, "globalMissile"}, {&a.rangeMissileIcon, "rangeMissile"},
      {&a.lineStrikeIcon, "lineStrike"},   {&a.summonIcon, "summon"},
      {&a.arrestIcon, "arrest"},           {&a.cannonIcon, "cannon"},
      {&a.freezeScreenIcon, "freezeScreen"}, {&a.frenesiIcon, "frenesi"},
      {&a.lightScreenIcon, "lightScreen"}, {&a.elephantStrikeIcon, "elephantStrike"},
      {&a.magicHornIcon, "magicHorn"},     {&a.superMissileIcon, "superMissile"},
      {&a.circleFireIcon, "circleFire"},   {&a.profiteBoxIcon, "profiteBox"},
      {&a.lifePackIcon, "lifePack"},       {&a.gorillaRageIcon, "gorillaRage"},
      {&a.imuneAuraIcon, "imuneAura"},     {&a.hasteAuraIcon, "hasteAura"},
      {&a.regenAuraIcon, "regenAura"},     {&a.coldAuraIcon, "coldAura"},
      {&a.blindAuraIcon, "blindAura"},     {&a.weaknessAuraIcon, "weaknessAura"},
      {&a.hasteIcon, "haste"},             {&a.regenIcon, "regen"},
      {&a.imuneSlowIcon, "imuneSlow"},     {&a.imuneStunIcon, "imuneStun"},
      {&a.imuneCritIcon, "imuneCrit"},
  };
  for (const auto& [ref, file] : skills)
    if (ref->empty()) *ref = std::string("Sprites/Skills/") + file;
}

namespace {

struct BoxButtons {
  // Each pointer is null until its builder has run. For sell, upgrade and ultimate upgrade there
  // are two buttons: the plain names are the ones on the board, and the names ending in 1 belong
  // to the panels beside the tower box.
  ui::Button *sellBt = nullptr, *upgradeBt = nullptr, *upgradeUltimateBt = nullptr;
  ui::Button *sellBt1 = nullptr, *upgradeBt1 = nullptr, *upgradeUltimateBt1 = nullptr;
  ui::Button *nextAttackModeBt = nullptr, *previusAttackModeBt = nullptr, *ultimateBt = nullptr;
  ui::Button *confirmPlaceBt = nullptr, *cancelPlaceBt = nullptr;
  // The name between the priority arrows, rewritten by the arrows' clicks.
  ui::Text* priorityLabel = nullptr;

  void HandTo(ButtonsManager& b) const {
    // Fills a field only while it is empty, so a button that ButtonsManager already has is kept
    // and the hand-over can be repeated.
    auto give = [](ui::Button*& field, ui::Button* mine) {
      if (!field) field = mine;
    };
    give(b.sellBt, sellBt);
    give(b.upgradeBt, upgradeBt);
    give(b.upgradeUltimateBt, upgradeUltimateBt);
    give(b.sellBt1, sellBt1);
    give(b.upgradeBt1, upgradeBt1);
    give(b.upgradeUltimateBt1, upgradeUltimateBt1);
    give(b.nextAttackModeBt, nextAttackModeBt);
    give(b.previusAttackModeBt, previusAttackModeBt);
    give(b.ultimateBt, ultimateBt);
    give(b.confirmPlaceBt, confirmPlaceBt);
    give(b.cancelPlaceBt, cancelPlaceBt);
    if (!b.modeLabel) b.modeLabel = priorityLabel;
  }
};

// ---------------------------------------------------------------- tower box

void BuildTowerBox(Transform* root, UIManager* uim, BoxButtons& bts) {
  GameObject* box = Element("TowerInfo", root, {0, 0}, {kBoxLeft, 4}, {250, 266}, {0, 0});
  Panel(box, "Sprites/UI/panelDark");
  uim->towerInfoBox = box;
  Transform* b = &box->transform();

  // BoxTitle returns the pair in the order icon, name, which must match the order in the tie.
  std::tie(uim->towerIcon, uim->towerNameLabel) = BoxTitle(b, "Tower");
  // Six marks, 15 apart with centres from 76 to 151, are stored in order, so the index in
  // levelMark is the mark's position. The last one is tinted orange to stand out, and all start
  // hidden.
  for (int i = 0; i < 6; ++i) {
    ui::Image* mark = Picture("LevelMark" + std::to_string(i), b, {0, 1}, {76 + 15.0f * i, -37}, {13, 13},
                              "Sprites/UI/star");
    mark->color = i == 5 ? engine::Color::From8(255, 120, 60) : engine::Color::White();
    mark->gameObject()->SetActive(false);
    uim->levelMark.push_back(mark->gameObject());
  }

  // Target priority: previous, name, next.
  bts.previusAttackModeBt = MakeButton("PreviusAttackModeBt", b, {0, 1}, {78, -60}, {22, 22}, "Sprites/UI/button");
  Label("Arrow", &bts.previusAttackModeBt->transform(), {0.5f, 0.5f}, {0, 0}, {20, 20}, 13,
        engine::TextAnchor::MiddleCenter)->text = "<";
  uim->attackPriorityLabel = Label("AttackPriority", b, {0, 1}, {128, -60}, {74, 20}, 12,
                                   engine::TextAnchor::MiddleCenter, kCaption);
  // The same text object is kept in two places: UIManager holds it as attackPriorityLabel, and
  // ButtonsManager receives it as modeLabel.
  bts.priorityLabel = uim->attackPriorityLabel;
  bts.nextAttackModeBt = MakeButton("NextAttackModeBt", b, {0, 1}, {178, -60}, {22, 22}, "Sprites/UI/button");
  Label("Arrow", &bts.nextAttackModeBt->transform(), {0.5f, 0.5f}, {0, 0}, {20, 20}, 13,
        engine::TextAnchor::MiddleCenter)->text = ">";

  // The ultimate button with its reload overlay.
  bts.ultimateBt = MakeButton("UltimateBt", b, {1, 1}, {-26, -60}, {36, 36}, "Sprites/UI/buttonUltimate");
  GameObject* count = Element("UltimateInfoCount", &bts.ultimateBt->transform(), {0.5f, 0.5f}, {0, 0}, {36, 36});
  auto* fill = count->AddComponent<ui::Image>();
  fill->color = {0, 0, 0, 0.6f};
  // A radial fill of 0 covers nothing and 1 would darken the whole button. The overlay lies on top
  // of the button, so it must not be a raycast target or it would take the button's presses.
  fill->type = ui::ImageType::Filled;
  fill->fillMethod = ui::FillMethod::Radial360;
  fill->fillAmount = 0;
  fill->raycastTarget = false;
  uim->ultimateInfoCount = count;
  bts.ultimateBt->gameObject()->SetActive(false);

  // Damage, range and fire rate, with the weapon kind beside them.
  StatRow dmg = Stat("Damage", b, -88, nullptr, true);
  uim->towerAttackIcon = dmg.icon;
  uim->towerDamageLabel = dmg.value;
  uim->damageAmplificationLabel = dmg.bonus;
  StatRow range = Stat("Range", b, -110, "Sprites/Misc/rangeCircle", true);
  uim->rangeLabel = range.value;
  uim->rangeAmplificationLabel = range.bonus;
  StatRow cd = Stat("Cooldown", b, -132, "Sprites/UI/clock", true);
  uim->cooldownLabel = cd.value;
  uim->cooldownAmplificationLabel = cd.bonus;
  // Only the back is faded; the weapon icon is made after it, at the same centre, and is drawn
  // over it at full strength.
  Picture("WeaponBack", b, {1, 1}, {-30, -110}, {40, 40}, "Sprites/UI/panelLight")->color = {1, 1, 1, 0.35f};
  uim->weaponTypeIcon = Picture("WeaponType", b, {1, 1}, {-30, -110}, {30, 30}, nullptr);

  // The lower part of the 266 high box is tightly filled: buffs take 146 to 171 below the top and
  // skills 172 to 260.
  uim->towerBuffContent = BuffRow("TowerBuffs", b, -146);
  GameObject* view = nullptr;
  uim->towerSkillContent = SkillList("TowerSkills", b, -172, 88, &view);
  uim->skillScroll = view;

  // Sell box (also the build price of a preview), right of the box.
  GameObject* sell = Element("SellBox", b, {1, 0}, {4, 0}, {150, 54}, {0, 0});
  Panel(sell, "Sprites/UI/panelDark");
  bts.sellBt1 = MakeButton("SellTowerBt", &sell->transform(), {0.5f, 0.5f}, {0, 0}, {140, 40}, "Sprites/UI/buttonRed");
  uim->sellText = Label("SellText", &bts.sellBt1->transform(), {0, 0.5f}, {8 + 30, 0}, {60, 24}, 14,
                        engine::TextAnchor::MiddleLeft);
  // On the 140 wide button the text covers 38 minus 30 to 38 plus 30, that is 8 to 68, and the tag
  // covers 72 to 136.
  uim->goldSell = GoldTag("GoldSell", &bts.sellBt1->transform(), -36, "Gold", 13);
}

// An upgrade-style box: a button with caption and price, then the level's
// damage, range and fire rate.
struct UpgradeParts {
  GameObject* box;
  ui::Button* bt;
  ui::Image* attack;
  // These are whole rows, each with its text in a "Value" child, so a row can be hidden together
  // with its icon.
  GameObject *gold, *damage, *range, *cooldown;
};

GameObject* ValueRow(const std::string& name, Transform* parent, float y, const char* icon, ui::Image** iconOut) {
  GameObject* row = Element(name, parent, {0, 1}, {75, y}, {140, 18});
  // The icon is passed out through `iconOut` only for the damage row, whose sprite is left open
  // here; range and fire rate have fixed pictures.
  ui::Image* img = Picture("Icon", &row->transform(), {0, 0.5f}, {9, 0}, {16, 16}, icon);
  if (iconOut) *iconOut = img;
  Label("Value", &row->transform(), {0, 0.5f}, {24 + 55, 0}, {110, 18}, 12);
  return row;
}

UpgradeParts UpgradeBox(const std::string& name, Transform* parent, float y, const char* caption,
                        const char* buttonSprite) {
  UpgradeParts u{};
  // `y` is the bottom edge within the parent canvas. From the top of the 100 high box the button
  // takes 4 to 36, and three 18 high rows follow without gaps from 39 to 93.
  u.box = Element(name, parent, {0, 0}, {0, y}, {150, 100}, {0, 0});
  Panel(u.box, "Sprites/UI/panelDark");
  Transform* t = &u.box->transform();
  u.bt = MakeButton(name + "Bt", t, {0.5f, 1}, {0, -20}, {140, 32}, buttonSprite);
  Label("Caption", &u.bt->transform(), {0, 0.5f}, {6 + 36, 0}, {72, 24}, 12, engine::TextAnchor::MiddleLeft)->text =
      caption;
  u.gold = GoldTag("Gold", &u.bt->transform(), -34, "GoldIcon", 12);
  u.damage = ValueRow("NewDamage", t, -48, nullptr, &u.attack);
  u.range = ValueRow("NewRange", t, -66, "Sprites/Misc/rangeCircle", nullptr);
  u.cooldown = ValueRow("NewCooldown", t, -84, "Sprites/UI/clock", nullptr);
  return u;
}

void BuildUpgradeBoxes(UIManager* uim, BoxButtons& bts) {
  // Reads towerInfoBox, so BuildTowerBox must have run before this.
  Transform* box = &uim->towerInfoBox->transform();
  // Starts at 58, which is 4 above the 54 high sell box, and 58 + 208 = 266 brings its top level
  // with the tower box. A change to either height has to be carried over here.
  GameObject* canvas = Element("UpgradeSellCanvas", box, {1, 0}, {4, 58}, {150, 208}, {0, 0});
  uim->upgradeSellCanvas = canvas;
  UpgradeParts up = UpgradeBox("Upgrade", &canvas->transform(), 0, "UPGRADE", "Sprites/UI/buttonGreen");
  // Replaces the name "UpgradeBt" that UpgradeBox gave the button.
  up.bt->gameObject()->name = "UpgradeTowerBt";
  uim->upgradeInfoCanvas = up.box;
  bts.upgradeBt1 = up.bt;
  uim->newAttackIcon = up.attack;
  uim->goldUpgradeLabel = up.gold;
  uim->newDamageLabel = up.damage;
  uim->newRangeLabel = up.range;
  uim->newCooldownLabel = up.cooldown;
  // Stacked above the first box: that one covers 0 to 100, this one 104 to 204. Each has its own
  // object, so either can be hidden without the other.
  UpgradeParts ult = UpgradeBox("UltimateUpgrade", &canvas->transform(), 104, "ULTIMATE", "Sprites/UI/buttonYellow");
  uim->ultimateUpgradeCanvas = ult.box;
  bts.upgradeUltimateBt1 = ult.bt;
  uim->ultimateNewAttackIcon = ult.attack;
  uim->ultimateGoldLabel = ult.gold;
  uim->ultimateNewDamageLabel = ult.damage;
  uim->ultimateNewRangeLabel = ult.range;
  uim->ultimateNewCooldownLabel = ult.cooldown;
}

// ---------------------------------------------------------------- creep box

void BuildCreepBox(Transform* root, UIManager* uim) {
  // Stands on the same corner as the tower box, so the two would overlap if both were shown.
  GameObject* box = Element("CreepInfo", root, {0, 0}, {kBoxLeft, 4}, {250, 196}, {0, 0});
  Panel(box, "Sprites/UI/panelDark");
  uim->creepInfoBox = box;
  Transform* b = &box->transform();
  std::tie(uim->creepIcon, uim->creepNameLabel) = BoxTitle(b, "Creep");
  // Picture keeps a sprite's aspect, which would stop the back from filling its 172 by 14 area, so
  // that is turned off here.
  Picture("HealthBack", b, {0, 1}, {68 + 86, -42}, {172, 14}, "Sprites/UI/barBack")->preserveAspect = false;
  // The pivot on the left edge keeps the bar's start in place when its width changes. At 170 by 12
  // it leaves a border of 1 inside the back.
  GameObject* bar = Element("HealthBarInfoCreep", b, {0, 1}, {69, -42}, {170, 12}, {0, 0.5f});
  auto* fill = bar->AddComponent<ui::Image>();
  fill->SetSprite("Sprites/UI/barFill");
  fill->raycastTarget = false;
  uim->healthBarInfoCreep = bar;
  // Equals the full width given to the bar above; the two numbers have to be changed together.
  uim->originalScale = 170;
  // Made after the fill, so the numbers are drawn over the bar.
  uim->healthInfoCreepLabel = Label("HealthInfoCreep", b, {0, 1}, {68 + 86, -42}, {172, 14}, 11,
                                    engine::TextAnchor::MiddleCenter);
  StatRow speed = Stat("Speed", b, -70, "Sprites/Skills/haste", true);
  uim->speedLabel = speed.value;
  uim->speedAmplificationLabel = speed.bonus;
  StatRow reward = Stat("Reward", b, -92, "Sprites/UI/gold", false);
  uim->rewardLabel = reward.value;
  uim->rewardLabel->color = ConstantsTD::GoldColor;
  uim->creepBuffContent = BuffRow("CreepBuffs", b, -106);
  uim->creepSkillContent = SkillList("CreepSkills", b, -132, 60, nullptr);
}

// ---------------------------------------------------------------- send-queue list

void BuildCreepList(Transform* root, UIManager* uim, int rows) {
  // A row of batches along the top of the board, beside the panel column.
  const float cell = 44;
  // The batches run side by side. With 7 of them the view is 44 * 7 + 8 = 316 wide and 52 high;
  // the cell centres lie at 26, 70 and so on up to 290, and 40 wide cells leave gaps of 4.
  GameObject* view = Element("CreepListView", root, {0, 1}, {kBoxLeft, -layout::kTopBand - 2},
                             {cell * rows + 8, cell + 8}, {0, 1});
  // Neither the view nor its cells catch clicks, so the board under the list can still be pressed.
  Panel(view, "Sprites/UI/panelDark", 0.85f, false);
  for (int i = 0; i < rows; ++i) {
    GameObject* row = Element("CreepListRow" + std::to_string(i), &view->transform(), {0, 0.5f},
                              {4 + cell * 0.5f + cell * i, 0}, {cell - 4, cell - 4});
    Panel(row, "Sprites/UI/panelLight", 0.6f, false);
    auto* send = row->AddComponent<CreepListSend>();
    send->icon = Picture("Icon", &row->transform(), {0.5f, 0.5f}, {0, 2}, {32, 32}, nullptr);
    send->quantityLabel = Label("Quantity", &row->transform(), {1, 0}, {-12, 8}, {24, 14}, 11,
                                engine::TextAnchor::MiddleRight);
    row->SetActive(false);
    // Stored from left to right, so the index in creepList is the cell's position. Each cell
    // starts hidden, and so does the view as a whole.
    uim->creepList.push_back(send);
  }
  view->SetActive(false);
  uim->creepListView = view;
}

// ---------------------------------------------------------------- on the board

struct InMapButton {
  // Holds the button and its price tag together, so hiding the holder removes both.
  GameObject* holder;
  ui::Button* bt;
  ui::Image* image;
  ui::Text* price;
};

InMapButton MakeInMapButton(const std::string& name, Transform* panel, float x, const char* sprite) {
  InMapButton m{};
  // The 60 high holder covers 4 to 64 in its panel. Within it the button takes 1 to 39 from the
  // bottom and the price tag 44 to 60, so they do not touch.
  m.holder = Element(name, panel, {0.5f, 0}, {x, 34}, {40, 60});
  m.bt = MakeButton(name + "Bt", &m.holder->transform(), {0.5f, 0}, {0, 20}, {38, 38}, sprite);
  // The button's own image is kept so that its picture or colour can be changed later without
  // rebuilding the button.
  m.image = m.bt->GetComponent<ui::Image>();
  GameObject* tag = Element("PriceTag", &m.holder->transform(), {0.5f, 1}, {0, -8}, {48, 16});
  // The tag's background is no raycast target, so a press on the price is not caught by it.
  Panel(tag, "Sprites/UI/panelDark", 0.9f)->raycastTarget = false;
  m.price = Label("Price", &tag->transform(), {0.5f, 0.5f}, {0, 0}, {48, 16}, 10, engine::TextAnchor::MiddleCenter,
                  ConstantsTD::GoldColor);
  return m;
}

void BuildInMapButtons(Transform* root, UIManager* uim, BoxButtons& bts) {
  // The control comes in two halves: an empty anchor object under the UI manager and the visible
  // panel in the canvas layer. The pair is entered in worldPanels at the end, which is the only
  // link between them made here.
  GameObject* anchor = engine::CreateObject("TowerSellUpgradeCanvas", &uim->transform());
  anchor->SetActive(false);
  uim->towerSellUpgradeCanvas = anchor;
  // The pivot at the bottom centre makes the panel stand above its position; the confirm panel
  // below has its pivot at the top and hangs beneath it.
  GameObject* panel = Element("InMapButtons", root, {0, 0}, {0, 0}, {140, 64}, {0.5f, 0});
  panel->SetActive(false);
  Transform* p = &panel->transform();
  // Offsets of -46, 0 and 46 with 40 wide holders span -66 to 66, inside the 140 wide panel.
  InMapButton up = MakeInMapButton("UpgradeInMap", p, -46, "Sprites/UI/buttonUpgrade");
  InMapButton ult = MakeInMapButton("UpgradeUltimateInMap", p, 0, "Sprites/UI/buttonUltimate");
  InMapButton sell = MakeInMapButton("SellInMap", p, 46, "Sprites/UI/buttonSell");
  // Only the two upgrade holders are kept, so these can be hidden one by one; the sell button goes
  // with the panel.
  uim->upgradeCanvas = up.holder;
  uim->upgradeUltimate = ult.holder;
  // The in-map buttons are the two-press ones.
  bts.upgradeBt = up.bt;
  bts.upgradeUltimateBt = ult.bt;
  bts.sellBt = sell.bt;
  uim->upgradeImage = up.image;
  uim->upgradeUltimateImage = ult.image;
  uim->sellImage = sell.image;
  uim->upgradeInMapLabel = up.price;
  uim->upgradeUltimateInMapLabel = ult.price;
  uim->sellInMapLabel = sell.price;
  // The caption is made only if there is a TranslateGame to own its text; BuildInfoBoxes adds one
  // before calling this.
  if (uim->translateGame)
    uim->translateGame->sell = Label("SellCaption", &sell.bt->transform(), {0.5f, 0}, {0, 5}, {38, 10}, 8,
                                     engine::TextAnchor::MiddleCenter);
  uim->worldPanels.emplace_back(anchor, panel);
}

void BuildConfirmPlace(Transform* root, UIManager* uim, BoxButtons& bts) {
  GameObject* anchor = engine::CreateObject("ConfirmPlaceTowerCanvas", &uim->transform());
  anchor->SetActive(false);
  uim->confirmPlaceTowerCanvas = anchor;
  GameObject* panel = Element("ConfirmPlaceTower", root, {0, 0}, {0, 0}, {100, 44}, {0.5f, 1});
  panel->SetActive(false);
  bts.confirmPlaceBt = MakeButton("ConfirmPlaceBt", &panel->transform(), {0.5f, 0.5f}, {-24, -2}, {40, 40},
                                  "Sprites/UI/buttonGreen");
  // Picture is no raycast target by default, so presses on the check mark or the cross reach the
  // button underneath.
  Picture("Check", &bts.confirmPlaceBt->transform(), {0.5f, 0.5f}, {0, 0}, {28, 28}, "Sprites/UI/checkmark");
  bts.cancelPlaceBt = MakeButton("CancelPlaceBt", &panel->transform(), {0.5f, 0.5f}, {24, -2}, {40, 40},
                                 "Sprites/UI/buttonRed");
  Picture("Cross", &bts.cancelPlaceBt->transform(), {0.5f, 0.5f}, {0, 0}, {28, 28}, "Sprites/UI/cancel");
  uim->worldPanels.emplace_back(anchor, panel);
}

void BuildUpgradeHint(Transform* root, UIManager* uim) {
  // Anchored to the middle of the bottom edge and placed by its centre, so it covers 112 to 152
  // above that edge.
  GameObject* box = Element("UpgradeTextLearnBox", root, {0.5f, 0}, {0, 132}, {320, 40});
  Panel(box, "Sprites/UI/panelWood");
  Picture("Icon", &box->transform(), {0, 0.5f}, {22, 0}, {28, 28}, "Sprites/UI/buttonUpgrade");
  Label("Text", &box->transform(), {0, 0.5f}, {44 + 134, 0}, {268, 30}, 13, engine::TextAnchor::MiddleLeft,
        kCaption)
      ->text = "Tap a tower to upgrade it";
  box->SetActive(false);
  uim->upgradeTextLearnBox = box;
}

}  // namespace

void BuildInfoBoxes(engine::Scene& s, UIManager* uim) {
  (void)s;
  // Without a manager or its canvas nothing is built and handOverButtons is not set.
  if (!uim || !uim->canvas0) return;
  if (ResourcesManager* res = ResourcesManager::InstanceIfAny()) FillIconPaths(res->assets);
  // Has to come before BuildInMapButtons, which stores the sell caption in it.
  if (!uim->translateGame) uim->translateGame = uim->gameObject()->AddComponent<TranslateGame>();

  GameObject* layer = Element("InfoBoxes", &uim->canvas0->transform(), {0, 0}, {0, 0}, {0, 0}, {0, 0});
  // Stretched over the canvas so that the anchors of the boxes refer to the canvas edges; at its
  // initial size of zero they would all fall on one point.
  layer->GetComponent<ui::RectTransform>()->StretchToParent();
  Transform* root = &layer->transform();
  BoxButtons bts;
  BuildTowerBox(root, uim, bts);
  BuildUpgradeBoxes(uim, bts);
  uim->towerInfoBox->SetActive(false);
  BuildCreepBox(root, uim);
  uim->creepInfoBox->SetActive(false);
  // Seven rows without a spawner, otherwise at least seven: a limit of 5 is raised to 7, while a
  // limit of 10 gives ten rows. The list is built once from this number.
  int rows = 7;
  if (SpawCreep* spawner = SpawCreep::InstanceIfAny()) {
    // The send code queues a seventh batch; the list has a row for each.
    if (spawner->maxCreepsList < 7) spawner->maxCreepsList = 7;
    rows = spawner->maxCreepsList;
  }
  BuildCreepList(root, uim, rows);
  BuildUpgradeHint(root, uim);
  BuildInMapButtons(root, uim, bts);
  BuildConfirmPlace(root, uim, bts);

  // Each template pairs a name with the function that sets up its root, so the looks of skill
  // rows, buff icons and range circles are defined by the builders above.
  uim->skillPrefab = engine::Prefab{"SkillRow", BuildSkillRow};
  uim->buffImagePrefab = engine::Prefab{"BuffImage", BuildBuffIcon};
  uim->rangeIndicatorPrefab = engine::Prefab{"RangeIndicator", BuildRangeCircle};

  // The struct is copied into the callback because `bts` is gone when this function returns. The
  // copy holds plain pointers, so the callback may be used only while the buttons exist.
  uim->handOverButtons = [bts] {
    if (ButtonsManager* b = ButtonsManager::InstanceIfAny()) bts.HandTo(*b);
  };
  // Tried at once. If there is no ButtonsManager yet, this does nothing, and the stored callback
  // has to be called again once there is one.
  uim->handOverButtons();
}

}  // namespace td
