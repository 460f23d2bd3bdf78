// The help panel's objects, laid out in code against the 960 x 540 reference
// canvas: a framed panel with the tab buttons and the back button along its
// top, the selection strip under them, and below the strip the open tab's
// sheet (towers, monsters, shortcuts or tricks).
#include "match_ui/HelpPanelLayout.h"

#include <string>

#include "core/ConstantsTD.h"
#include "core/enums.h"
#include "engine/audio/audio.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "match/LayoutParts.h"
#include "match_ui/Learn.h"

namespace td {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
namespace ui = engine::ui;

constexpr engine::Color kCaption = engine::Color::From8(255, 236, 179);
constexpr engine::Color kValue = engine::Color::From8(240, 240, 240);
constexpr engine::Color kDim = engine::Color::From8(190, 190, 215);

// Centred on the 960 x 540 canvas, this leaves 30 units free at the left and right of the panel
// and 15 above and below.
constexpr float kPanelW = 900, kPanelH = 510;
// The strip's frame begins at 62 and is 100 high, so it ends at 162; moving or resizing it means
// changing this number too.
constexpr float kSheetTop = 170;  // the sheets start under the strip

// Centre of a box whose top-left corner is (x, y) below its parent's
// top-left corner.
Vector2 At(float x, float y, float w, float h) { return {x + w / 2, -(y + h / 2)}; }

// The anchor {0, 1} is the parent's top-left corner, so x counts to the right and y downwards, and
// At turns both into the centre that is passed on. A 90 x 90 box at (12, 12) gets the centre (57,
// -57). The helpers below place their objects by the same rule.
GameObject* Box(const std::string& name, Transform* parent, float x, float y, float w, float h) {
  return layout::Centred(name, parent, {0, 1}, At(x, y, w, h), {w, h});
}

ui::Text* Text(const std::string& name, Transform* parent, float x, float y, float w, float h, int font,
               engine::TextAnchor align = engine::TextAnchor::MiddleLeft, engine::Color color = kValue) {
  ui::Text* t = layout::Label(name, parent, {0, 1}, At(x, y, w, h), {w, h}, font, align);
  t->color = color;
  return t;
}

// A null sprite is for pictures that depend on the selection; the sheets load those later.
// preserveAspect keeps art that isn't square from being stretched to the box.
ui::Image* Pic(const std::string& name, Transform* parent, float x, float y, float w, float h, const char* sprite) {
  ui::Image* img = layout::Picture(name, parent, {0, 1}, At(x, y, w, h), {w, h}, sprite);
  img->preserveAspect = true;
  return img;
}

ui::Button* Btn(const std::string& name, Transform* parent, float x, float y, float w, float h, const char* sprite,
                const char* caption = nullptr, int font = 13) {
  return layout::CaptionButton(name, parent, {0, 1}, At(x, y, w, h), {w, h}, sprite, caption, font, kCaption);
}

using layout::Caption;

// A framed inset that groups a part of a sheet.
GameObject* Inset(const std::string& name, Transform* parent, float x, float y, float w, float h) {
  GameObject* go = Box(name, parent, x, y, w, h);
  layout::Frame(go, "Sprites/UI/panelDark", 10, {1, 1, 1, 0.9f});
  return go;
}

// A stat row: icon, caption and value; returns the row with its value label.
GameObject* StatRow(const std::string& name, Transform* parent, float x, float y, float w, const char* icon,
                    const std::string& caption, ui::Text** valueOut) {
  // The icon takes the first 26 units, the caption 55 percent of the width and the value what is
  // left, so the value ends flush with the row. For w = 190 the caption runs from 26 to 130.5 and
  // the value from there to 190. valueOut must not be null, as the new label is stored through it.
  GameObject* row = Box(name, parent, x, y, w, 24);
  Pic(name + "Icon", &row->transform(), 0, 2, 20, 20, icon);
  Text(name + "Caption", &row->transform(), 26, 0, w * 0.55f, 24, 13, engine::TextAnchor::MiddleLeft, kDim)->text =
      caption;
  *valueOut = Text(name + "Label", &row->transform(), 26 + w * 0.55f, 0, w * 0.45f - 26, 24, 14,
                   engine::TextAnchor::MiddleRight);
  return row;
}

// A vertical scroll list whose content the sheet sizes; returns the content.
GameObject* SkillList(const std::string& name, Transform* parent, float x, float y, float w, float h) {
  GameObject* frame = Inset(name, parent, x, y, w, h);
  Text(name + "Title", &frame->transform(), 10, 4, w - 20, 22, 14, engine::TextAnchor::MiddleLeft, kCaption)->text =
      "Skills";
  GameObject* view = Box(name + "View", &frame->transform(), 4, 28, w - 8, h - 32);
  view->AddComponent<ui::RectMask2D>();
  auto* catcher = view->AddComponent<ui::Image>();
  catcher->color = engine::Color::Clear();
  GameObject* content = engine::CreateObject(name + "Content", &view->transform());
  auto* rt = content->AddComponent<ui::RectTransform>();
  // Both anchors lie on the view's top edge, one at each end, so a width of 0 in sizeDelta means
  // as wide as the view, while the second number is the real height. The pivot at the top makes
  // the list grow downwards when SizeContent changes that height; 145 just serves until then.
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  rt->sizeDelta = {0, 145};
  auto* scroll = view->AddComponent<ui::ScrollRect>();
  scroll->content = rt;
  scroll->horizontal = false;
  scroll->vertical = true;
  return content;
}

// One skill row: its icon and its text, placed by the sheet (top-left anchor).
GameObject* SkillRow(const std::string& name, Transform* content, float w, const char* icon) {
  GameObject* row = layout::Element(name, content, {0, 1}, {10, -20}, {w - 20, 48});
  // With the pivot at the top-left corner, the position given to Place is the row's corner and not
  // its centre, so rows can be stacked by taking a fixed step off y.
  row->GetComponent<ui::RectTransform>()->pivot = {0, 1};
  Pic(name + "Icon", &row->transform(), 0, 12, 24, 24, icon);
  ui::Text* t = Text("Text", &row->transform(), 30, 0, w - 54, 48, 11);
  t->fontStyle = ui::FontStyle::Normal;
  t->wrap = true;
  row->SetActive(false);
  return row;
}

// An entry pairs the name of a row object with the name of its picture, which SkillIcon turns into
// a path. The entry's position in its table is what EnableSkills and EnableCreepSkills look up by
// enum value, so a new skill has to go where its enum value falls; anywhere else, the skills after
// it would show the wrong row.
struct SkillArt {
  const char* object;
  const char* icon;
};

// The tower skill rows by SkillType value.
constexpr SkillArt kTowerSkills[] = {
    {"SplashGO", "splash"},           {"CriticalGO", "critical"},         {"SlowGO", "slow"},
    {"StunGO", "stun"},               {"MultishotGO", "multishot"},       {"BounceGO", "bounce"},
    {"LaserBeamGO", "laserBeam"},     {"PoisonGO", "poison"},             {"SwiftnessAuraGO", "swiftnessAura"},
    {"RangeAuraGO", "rangeAura"},     {"CriticalAuraGO", "criticalAura"}, {"DmgAuraGO", "dmgAura"},
    {"SlowAuraGO", "slowAura"},       {"DmgCreepAuraGO", "dmgCreepAura"}, {"StunAuraGO", "stunAura"},
    {"GoldMakerGO", "goldMaker"},     {"globalMissileGO", "globalMissile"}, {"rangeMissileGO", "rangeMissile"},
    {"lineStrikeGO", "lineStrike"},   {"summonGO", "summon"},             {"arrestGO", "arrest"},
    {"cannonGO", "cannon"},           {"freezeScreenGO", "freezeScreen"}, {"frenesiGO", "frenesi"},
    {"lightScreenGO", "lightScreen"}, {"elephantStrikeGO", "elephantStrike"}, {"magicHornGO", "magicHorn"},
    {"superMissileGO", "superMissile"}, {"circleFireGO", "circleFire"}, {"lifePackGO", "lifePack"},
    {"gorillaRageGO", "gorillaRage"}, {"profiteBoxGO", "profiteBox"}};

// The creep skill rows by SkillCreepType value.
constexpr SkillArt kCreepSkills[] = {
    {"imuneSlowGO", "imuneSlow"},   {"imuneCritGO", "imuneCrit"},     {"imuneStunGO", "imuneStun"},
    {"regenCreepGO", "regen"},      {"hasteGO", "haste"},             {"weaknessGO", "weaknessAura"},
    {"blindAuraGO", "blindAura"},   {"coldAuraGO", "coldAura"},       {"imuneAuraGO", "imuneAura"},
    {"hasteAuraGO", "hasteAura"},   {"regenAuraGO", "regenAura"}};

std::string SkillIcon(const char* name) { return std::string("Sprites/Skills/") + name; }

// A strip of `count` list buttons of 80 x 80, 90 apart, each with a picture
// child `pictureName` (or a number caption when null).
GameObject* Strip(const std::string& name, Transform* viewport, int count, const char* pictureName,
                  std::vector<ui::Button*>& out) {
  GameObject* content = engine::CreateObject(name, viewport);
  auto* rt = content->AddComponent<ui::RectTransform>();
  rt->anchorMin = rt->anchorMax = {0, 0.5f};
  rt->pivot = {0, 0.5f};
  // The last button needs no gap after it, hence the minus 10: 16 buttons give 1430, and the last
  // one covers 1350 to 1430. SizeStrip uses the same formula.
  rt->sizeDelta = {90.f * static_cast<float>(count) - 10, 100};
  for (int i = 0; i < count; ++i) {
    const std::string caption = std::to_string(i + 1);
    ui::Button* bt = Btn(name + "Bt_" + std::to_string(i), &content->transform(), 90.f * static_cast<float>(i), 10,
                         80, 80, "Sprites/UI/button", pictureName ? nullptr : caption.c_str(), 20);
    // The picture covers most of the button, so it is taken out of hit testing to let clicks reach
    // the button. Its name is what ChildImage searches for when the sheets set the sprite.
    if (pictureName) Pic(pictureName, &bt->transform(), 8, 8, 64, 64, nullptr)->raycastTarget = false;
    out.push_back(bt);
  }
  return content;
}

// Level buttons: small framed buttons with a picture child.
void LevelButtons(const std::string& name, Transform* parent, float x, float y, int count, const char* pictureName,
                  std::vector<ui::Button*>& out) {
  // Buttons of 46 stand 50 apart. Six of them from x = 12 end at 308, just inside the tower card's
  // 310, so a seventh wouldn't fit.
  for (int i = 0; i < count; ++i) {
    ui::Button* bt = Btn(name + std::to_string(i + 1), parent, x + 50.f * static_cast<float>(i), y, 46, 46,
                         "Sprites/UI/button");
    Pic(pictureName, &bt->transform(), 5, 5, 36, 36, nullptr)->raycastTarget = false;
    Text("Level", &bt->transform(), 28, 28, 18, 18, 11, engine::TextAnchor::MiddleCenter, kCaption)->text =
        std::to_string(i + 1);
    out.push_back(bt);
  }
}

// The sheet has three columns with 10 units between them: 0 to 310, 320 to 570 and 580 to 880.
// Whatever depends on the selection is bound to a field of Learn here and written by
// FillTowerInfo, which silently skips a label that was left null.
void BuildTowerSheet(Learn* l, Transform* sheet) {
  // Left: the tower, its name, cost and range, and its levels.
  GameObject* who = Inset("TowerCard", sheet, 0, 0, 310, 320);
  Transform* w = &who->transform();
  l->towerIcon = Pic("towerIcon", w, 12, 12, 90, 90, nullptr);
  l->towerNameLabel = Text("towerNameLabel", w, 110, 14, 190, 26, 16, engine::TextAnchor::MiddleLeft, kCaption);
  ui::Text* unused = nullptr;
  StatRow("goldTower", w, 110, 48, 190, "Sprites/UI/gold", "Cost", &l->goldTowerLabel);
  StatRow("range", w, 110, 76, 190, "Sprites/Skills/rangeAura", "Range", &l->rangeLabel);
  (void)unused;
  Text("LevelsCaption", w, 12, 114, 200, 20, 13, engine::TextAnchor::MiddleLeft, kDim)->text = "Levels";
  LevelButtons("LevelBt", w, 12, 136, 6, "TowerSprite", l->towerLevelButtons);
  // The resource rows (resource towers only).
  l->timeSpaw = StatRow("timeSpaw", w, 12, 196, 286, "Sprites/UI/clock", "Spawn every (s)", &l->timeSpawLabel);
  l->qtSpawn = StatRow("qtSpawn", w, 12, 224, 286, "Sprites/Misc/dropGold", "Drops", &l->qtSpawnLabel);
  l->value = StatRow("value", w, 12, 252, 286, "Sprites/UI/gold", "Value", &l->valueLabel);
  l->lifeTime = StatRow("lifeTime", w, 12, 280, 286, "Sprites/UI/clock", "Lasts (s)", &l->lifeTimeLabel);

  // Middle: fire rate, weapon and the three projectile rows.
  GameObject* shots = Inset("TowerShots", sheet, 320, 0, 250, 320);
  Transform* s = &shots->transform();
  l->fireRate = StatRow("fireRate", s, 12, 12, 226, "Sprites/UI/clock", "Fire rate (s)", &l->cooldownLabel);
  // StatRow hands back its value label but not its icon. Here the icon changes with the weapon as
  // well, so the row is put together from single parts and both are kept.
  l->weaponType = Box("weaponType", s, 12, 42, 226, 28);
  Text("weaponTypeCaption", &l->weaponType->transform(), 26, 0, 110, 28, 13, engine::TextAnchor::MiddleLeft, kDim)
      ->text = "Weapon";
  l->weaponTypeIcon = Pic("weaponTypeIcon", &l->weaponType->transform(), 0, 4, 20, 20, nullptr);
  l->weaponTypeLabel = Text("weaponTypeLabel", &l->weaponType->transform(), 110, 0, 116, 28, 14,
                            engine::TextAnchor::MiddleRight);
  for (int i = 0; i < 3; ++i) {
    const std::string n = "bullet" + std::to_string(i + 1);
    ui::Button* bt = Btn(n, s, 12, 84 + 74.f * static_cast<float>(i), 226, 66, "Sprites/UI/panelLight");
    // The button list and the row arrays are filled in the same order, so the index a click passes
    // to SelectBullet is also the index into bulletRow, bulletLabel, bulletAttack and
    // bulletCooldown.
    l->towerBulletButtons.push_back(bt);
    l->bulletRow[static_cast<size_t>(i)] = bt->gameObject();
    Transform* r = &bt->transform();
    l->bulletLabel[static_cast<size_t>(i)] =
        Text(n + "Label", r, 10, 4, 206, 24, 14, engine::TextAnchor::MiddleLeft, engine::Color::From8(70, 44, 20));
    Pic(n + "AttackIcon", r, 10, 34, 20, 20, "Sprites/UI/attack_Normal");
    l->bulletAttack[static_cast<size_t>(i)] =
        Text(n + "Attack", r, 34, 32, 70, 24, 14, engine::TextAnchor::MiddleLeft, engine::Color::From8(60, 40, 30));
    Pic(n + "CooldownIcon", r, 118, 34, 20, 20, "Sprites/UI/clock");
    l->bulletCooldown[static_cast<size_t>(i)] =
        Text(n + "Cooldown", r, 142, 32, 74, 24, 14, engine::TextAnchor::MiddleLeft, engine::Color::From8(60, 40, 30));
  }

  // Right: the skills of the chosen projectile row.
  l->ContentGO = SkillList("TowerSkills", sheet, 580, 0, 300, 320);
  // Rows are added hidden and in table order, which makes a skill's enum value its index in
  // towerSkillRows. The width of 292 is the list's 300 less a border of 4 at either side. The
  // table has to reach SkillType::GoldFarm, because that row is indexed next without a range
  // check.
  for (const SkillArt& a : kTowerSkills)
    l->towerSkillRows.push_back(SkillRow(a.object, &l->ContentGO->transform(), 292, SkillIcon(a.icon).c_str()));
  // The gold farm's row keeps its own words.
  if (ui::Text* t = l->towerSkillRows[static_cast<size_t>(SkillType::GoldFarm)]->GetComponentInChildren<ui::Text>(true))
    t->text = "Gold Farm: drops gold on the board from time to time";
}

// Uses the same three columns as the tower sheet. The numbers go in the middle one and are written
// by FillCreepInfo.
void BuildCreepSheet(Learn* l, Transform* sheet) {
  GameObject* who = Inset("CreepCard", sheet, 0, 0, 310, 320);
  Transform* w = &who->transform();
  l->creepIcon = Pic("creepIcon", w, 12, 12, 90, 90, nullptr);
  l->creepNameLabel = Text("creepNameLabel", w, 110, 14, 190, 26, 16, engine::TextAnchor::MiddleLeft, kCaption);
  Text("LevelsCaption", w, 12, 114, 200, 20, 13, engine::TextAnchor::MiddleLeft, kDim)->text = "Levels";
  LevelButtons("CreepLevelBt", w, 12, 136, 3, "CreepSprite", l->creepLevelButtons);

  GameObject* stats = Inset("CreepStats", sheet, 320, 0, 250, 320);
  Transform* s = &stats->transform();
  // label is the address of a Learn field and not its value, because the text object doesn't exist
  // until the loop below calls StatRow, which stores the new pointer there.
  struct Row {
    const char* name;
    const char* icon;
    const char* caption;
    ui::Text** label;
  };
  const Row rows[] = {
      {"maxHP", "Sprites/UI/lives", "Health", &l->maxHPLabel},
      {"speed", "Sprites/UI/speed1", "Speed", &l->speedLabel},
      {"lifesCost", "Sprites/UI/lives", "Lives taken", &l->lifesCostLabel},
      {"waveUnlock", "Sprites/UI/wave", "Unlocks at wave", &l->waveUnlockLabel},
      {"wood", "Sprites/UI/wood", "Wood to send", &l->woodLabel},
      {"sentGold", "Sprites/UI/gold", "Gold to send", &l->sentGoldLabel},
      {"income", "Sprites/UI/income", "Income", &l->incomeLabel},
      {"bounty", "Sprites/UI/gold", "Bounty", &l->bountyLabel},
  };
  // The eight rows start at 12, 42 and so on to 222, which leaves y at 252 for the range row after
  // the loop. That row ends at 276 of the inset's 320, so the table has room for one more entry.
  float y = 12;
  for (const Row& r : rows) {
    StatRow(r.name, s, 12, y, 226, r.icon, r.caption, r.label);
    y += 30;
  }
  l->rangeCreep = StatRow("rangeCreep", s, 12, y, 226, "Sprites/Skills/rangeAura", "Range", &l->rangeCreepLabel);

  l->contentCreepGO = SkillList("CreepSkills", sheet, 580, 0, 300, 320);
  for (const SkillArt& a : kCreepSkills)
    l->creepSkillRows.push_back(SkillRow(a.object, &l->contentCreepGO->transform(), 292, SkillIcon(a.icon).c_str()));
}

// Builds fixed text from a table and binds nothing to Learn, as no selection changes it. The table
// holds words alone: editing a line changes what the player reads, not what a key does.
void BuildShortcuts(Transform* page) {
  struct Key {
    const char* keys;
    const char* what;
  };
  const Key keys[] = {
      {"1 - 6", "Pick a tower of the build panel"},
      {"Return", "Place the tower / open the chat"},
      {"Shift", "Hold: keep placing the same tower"},
      {"A  or  ,", "Upgrade the selected tower"},
      {"S  or  .", "Ultimate upgrade of the selected tower"},
      {"Space", "Fire the selected tower's ultimate"},
      {"Backspace", "Sell the selected tower"},
      {"Tab  /  `", "Next / previous target priority"},
      {"Q W E R T Y", "Fire the ultimates of the build slots"},
      {"F1 - F10", "Send the creeps of the send panel"},
      {"Alt", "Switch the panel: towers / monsters"},
      {"D", "Opponent's mini view"},
      {"F", "Look at the opponent's board"},
      {"Arrows", "Move the camera"},
      {"Escape", "Deselect / settings"},
      {"L", "Save a screenshot"},
  };
  GameObject* inset = Inset("ShortcutsTable", page, 0, 0, 880, 320);
  Transform* t = &inset->transform();
  int i = 0;
  for (const Key& k : keys) {
    // The first eight entries fill the left column and the rest the right one: entry 10 lands at x
    // = 450 and y = 14 + 37 * 2 = 88. The 16 entries fill both columns, and a 17th would land on
    // top of entry 8.
    const float x = i < 8 ? 16.f : 450.f;
    const float y = 14.f + 37.f * static_cast<float>(i % 8);
    GameObject* key = Box(std::string("Key_") + std::to_string(i), t, x, y, 120, 30);
    layout::Frame(key, "Sprites/UI/panelLight", 8);
    Text("Key", &key->transform(), 0, 0, 120, 30, 13, engine::TextAnchor::MiddleCenter,
         engine::Color::From8(70, 44, 20))
        ->text = k.keys;
    Text("What", t, x + 132, y, 290, 30, 13, engine::TextAnchor::MiddleLeft)->text = k.what;
    ++i;
  }
}

void BuildTricks(Learn* l, Transform* page) {
  GameObject* inset = Inset("TricksPage", page, 0, 0, 880, 320);
  Transform* t = &inset->transform();
  // One picture per page.
  const char* art[kTrickPages] = {"Sprites/Skills/rangeAura",   "Sprites/Skills/lineStrike", "Sprites/Skills/splash",
                                  "Sprites/Skills/slow",        "Sprites/Skills/critical",   "Sprites/UI/income",
                                  "Sprites/UI/spy",             "Sprites/Skills/haste",      "Sprites/Skills/stun",
                                  "Sprites/UI/wood",            "Sprites/UI/crown",          "Sprites/Skills/dmgAura",
                                  "Sprites/Skills/freezeScreen", "Sprites/Skills/imuneAura", "Sprites/UI/gold",
                                  "Sprites/Skills/superMissile"};
  // The pictures share one place, so they are made hidden and can be shown one at a time by their
  // index in trickPages. The art table is sized by kTrickPages: too few pictures would leave null
  // entries at its end, and too many wouldn't compile.
  for (int i = 0; i < kTrickPages; ++i) {
    ui::Image* img = Pic("trick" + std::to_string(i + 1), t, 40, 60, 160, 160, art[i]);
    l->trickPages[static_cast<size_t>(i)] = img->gameObject();
    img->gameObject()->SetActive(false);
  }
  l->infoText = Text("infoText", t, 240, 40, 600, 200, 18, engine::TextAnchor::MiddleLeft);
  l->infoText->fontStyle = ui::FontStyle::Normal;
  l->infoText->wrap = true;
  l->previusBt = Btn("previusTrickBt", t, 240, 256, 140, 44, "Sprites/UI/buttonYellow", "<", 20);
  l->nextBt = Btn("nextTrickBt", t, 700, 256, 140, 44, "Sprites/UI/buttonYellow", ">", 20);
}

}  // namespace

// Builds the canvas under root and binds its objects to l; neither pointer may be null. Call it
// once for a Learn and before StartTowers and StartCreeps. The button and row lists are appended
// to, so a second run would add another canvas and double the lists, and the start methods wire
// just the buttons that are already there.
void BuildLearnPanel(GameObject* root, Learn* l) {
  if (!l->thisAudioSource) l->thisAudioSource = root->GetComponent<engine::AudioSource>();
  GameObject* canvasGo = engine::CreateObject("LearnCanvas", &root->transform());
  auto* canvas = canvasGo->AddComponent<ui::Canvas>();
  canvas->sortingOrder = 200;
  canvas->referenceResolution = {960, 540};
  canvas->matchWidthOrHeight = 0.5f;

  GameObject* content = engine::CreateObject("learnContent", &canvasGo->transform());
  content->AddComponent<ui::RectTransform>()->StretchToParent();
  content->tag = "Canvas";
  auto* dim = content->AddComponent<ui::Image>();
  dim->color = {0.05f, 0.04f, 0.08f, 0.72f};
  l->learnContent = content;

  GameObject* panel = layout::Centred("LearnPanel", &content->transform(), {0.5f, 0.5f}, {0, 0}, {kPanelW, kPanelH});
  layout::Frame(panel, "Sprites/UI/panel", 14, {1, 1, 1, 0.98f});
  Transform* p = &panel->transform();

  // The tabs and the back button.
  const float tabW = 150, tabH = 44;
  // The four tabs of 150 stand 160 apart and end at 644, while the back button is placed from the
  // right edge and covers 746 to 886. The gap between them holds the tutorial's arrow, at 676 to
  // 736.
  l->towerLearnBt = Btn("towerLearnBt", p, 14, 10, tabW, tabH, "Sprites/UI/button", "Towers", 15);
  l->creepLearnBt = Btn("creepLearnBt", p, 14 + 160, 10, tabW, tabH, "Sprites/UI/button", "Monsters", 15);
  l->shortcutsBt = Btn("shortcutsBt", p, 14 + 320, 10, tabW, tabH, "Sprites/UI/button", "Shortcuts", 15);
  l->tricksBt = Btn("tricksBt", p, 14 + 480, 10, tabW, tabH, "Sprites/UI/button", "Tricks", 15);
  l->backBt = Btn("learnBackBt", p, kPanelW - 14 - 140, 10, 140, tabH, "Sprites/UI/buttonRed", "Back", 15);
  l->tower = Caption(l->towerLearnBt);
  l->creep = Caption(l->creepLearnBt);
  l->shortcuts = Caption(l->shortcutsBt);
  l->tricks = Caption(l->tricksBt);
  l->back = Caption(l->backBt);

  // The selection strip, shared by the towers, monsters and tricks tabs.
  GameObject* stripFrame = Inset("scrollSelect", p, 10, 62, kPanelW - 20, 100);
  GameObject* view = Box("Viewport", &stripFrame->transform(), 6, 0, kPanelW - 32, 100);
  view->AddComponent<ui::RectMask2D>();
  auto* catcher = view->AddComponent<ui::Image>();
  catcher->color = engine::Color::Clear();
  auto* scroll = view->AddComponent<ui::ScrollRect>();
  scroll->horizontal = true;
  scroll->vertical = false;
  l->scrollSelect = scroll;
  // The three strips lie at the same place in the viewport. 16 and 12 are the numbers of buttons
  // made, not of entries: StartTowers and StartCreeps later fit the width to the list they load,
  // so 10 towers give a strip of 890.
  l->scrollTower = Strip("scrollTower", &view->transform(), 16, "TowerSprite", l->towerSelectButtons);
  l->scrollCreep = Strip("scrollCreep", &view->transform(), 12, "CreepSprite", l->creepSelectButtons);
  l->scrollTricks = Strip("scrollTricks", &view->transform(), kTrickPages, nullptr, l->trickSelectButtons);
  // The scroll view moves one content object, so switching to another strip also means pointing
  // content at it.
  scroll->content = l->scrollTower->GetComponent<ui::RectTransform>();

  // A page is 880 wide and 510 - 170 - 10 = 330 high, which holds the 320 high insets. It starts
  // hidden, and its sheet is built while it is inactive.
  auto page = [&](const char* name) {
    GameObject* go = Box(name, p, 10, kSheetTop, kPanelW - 20, kPanelH - kSheetTop - 10);
    go->SetActive(false);
    return go;
  };
  l->towerLearn = page("towerLearn");
  BuildTowerSheet(l, &l->towerLearn->transform());
  l->creepLearn = page("creepLearn");
  BuildCreepSheet(l, &l->creepLearn->transform());
  l->shortCut = page("shortCut");
  BuildShortcuts(&l->shortCut->transform());
  l->tricksCanvas = page("tricksCanvas");
  BuildTricks(l, &l->tricksCanvas->transform());

  // The tutorial's arrow over the back button.
  GameObject* arrows = Box("tutorialArrows", p, kPanelW - 14 - 140 - 70, 8, 60, 48);
  Text("Arrow", &arrows->transform(), 0, 0, 60, 48, 34, engine::TextAnchor::MiddleCenter,
       engine::Color::From8(255, 214, 64))
      ->text = "\xE2\x9E\x9C";  // a heavy right arrow
  arrows->SetActive(false);
  l->tutorialArrows = arrows;

  // The session-ended overlay carried by the panel for either scene.
  GameObject* disc = engine::CreateObject("disconnectedCanvas", &canvasGo->transform());
  // The overlay is a child of the canvas and not of learnContent, so it can be shown while the
  // help panel itself is closed.
  disc->AddComponent<ui::RectTransform>()->StretchToParent();
  auto* discDim = disc->AddComponent<ui::Image>();
  discDim->color = {0.05f, 0.04f, 0.08f, 0.8f};
  GameObject* discBox = layout::Centred("DisconnectedBox", &disc->transform(), {0.5f, 0.5f}, {0, 0}, {420, 160});
  layout::Frame(discBox, "Sprites/UI/panel", 14);
  Text("DisconnectedText", &discBox->transform(), 20, 20, 380, 70, 18, engine::TextAnchor::MiddleCenter)->text =
      "You are disconnected";
  ui::Button* ok = Btn("disconnectedOkBt", &discBox->transform(), 140, 100, 140, 44, "Sprites/UI/buttonGreen", "OK");
  // The overlay's pointer is captured by value. The button is a descendant of the overlay, so the
  // object it hides exists for as long as it can be clicked.
  ok->onClick.AddListener([disc] { disc->SetActive(false); });
  disc->SetActive(false);
  l->disconnectedCanvas = disc;

  // This hides the panel but leaves the canvas active, as the overlay above needs it.
  content->SetActive(false);
}

}  // namespace td
