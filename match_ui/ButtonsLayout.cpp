/*
 * Builds the match interface's object tree in code and hands out pointers into it. Small helpers
 * on top of the layout functions make overlays, panels, icon and caption buttons and toggle rows.
 * One builder per screen uses them and stores the results in the ButtonsManager, which listens for
 * clicks, and in the UIManager, which gets the objects to show, hide or fill with text. The
 * settings, result and disconnect layers are built complete and left inactive. No click is wired
 * here: the ButtonsManager does that when it starts, so its fields have to be filled before then.
 */
#include "match_ui/ButtonsLayout.h"

#include <cctype>
#include <string>

#include "core/ConstantsTD.h"
#include "core/ResourcesManager.h"
#include "core/TranslateScript.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "match/LayoutParts.h"
#include "match/MatchLayout.h"
#include "match_ui/ButtonsManager.h"
#include "match_ui/FinishCounters.h"
#include "match_ui/TranslateGame.h"
#include "match_ui/UIManager.h"

namespace td {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::Text;
namespace ui = engine::ui;

// The alpha of 0.66 leaves about a third of the match's brightness showing through the dimming.
constexpr Color kDim{0.05f, 0.04f, 0.08f, 0.66f};
// Written as 8-bit channels over 255, so 236 and 179 are the green and blue bytes.
constexpr Color kCream = {1.0f, 236.0f / 255.0f, 179.0f / 255.0f, 1.0f};

// Works byte by byte. The cast to unsigned char is required, since std::toupper is undefined for
// the negative values that a signed char gives for bytes above 127. In the default C locale those
// bytes come back unchanged, so the accented letters of a UTF-8 text keep their case.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Takes the text from the current language and uses the fallback when there is no resources
// manager, no language or an empty entry: with no language loaded, the key spy gives "SPY". The
// result is a copy made at build time, so it does not follow a later change of language by itself.
std::string Caption(TextKey key, const char* fallback) {
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  std::string s = res && res->currentLang ? res->currentLang->Get(key) : std::string();
  return Upper(s.empty() ? fallback : s);
}

// A layer of the interface that draws (and takes the pointer) above the rest.
GameObject* Overlay(const char* name, Transform* parent, int order) {
  // The layer carries a canvas of its own so that it can be sorted apart from its parent: with
  // overrideSorting set, the order given here decides. A higher order lies on top, so a new layer
  // has to pick its number against 40 (settings), 45 (disconnect) and 50 (result).
  GameObject* go = engine::CreateObject(name, parent);
  go->AddComponent<ui::RectTransform>()->StretchToParent();
  auto* c = go->AddComponent<ui::Canvas>();
  c->overrideSorting = true;
  c->sortingOrder = order;
  c->referenceResolution = {960, 540};
  // Halfway between scaling by width and scaling by height. At 1920 by 1080 both ratios to the
  // reference are 2 and the blend changes nothing; it matters for screens that are not 16:9.
  c->matchWidthOrHeight = 0.5f;
  return go;
}

// A dimmed full-screen back that keeps the pointer off the boards.
void Backdrop(Transform* parent) {
  // The builders call this before they make their panel, so the panel is the later sibling and
  // lies above the dimming. Made after the panel, the back would cover its buttons.
  GameObject* go = engine::CreateObject("Backdrop", parent);
  go->AddComponent<ui::RectTransform>()->StretchToParent();
  go->tag = "Canvas";
  auto* img = go->AddComponent<Image>();
  img->color = kDim;
  img->raycastTarget = true;
}

GameObject* Panel(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, const char* sprite) {
  // The panel's own image is clear yet takes the pointer, so a click between two buttons stops at
  // the panel instead of reaching what lies behind. The visible art comes from the frame added
  // below.
  GameObject* go = layout::Centred(name, parent, anchor, pos, size);
  auto* img = go->AddComponent<Image>();
  img->color = Color::Clear();
  img->raycastTarget = true;
  go->tag = "Canvas";
  layout::Frame(go, sprite, 14);
  return go;
}

// Finds the label inside a button; the argument true includes inactive objects, so a hidden
// caption is found as well. A null button gives nullptr. The overload above makes texts from keys,
// and the argument types choose between the two.
Text* Caption(Button* bt) { return bt ? bt->GetComponentInChildren<Text>(true) : nullptr; }

// A square icon button.
Button* IconButton(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, float size, const char* sprite) {
  return layout::MakeButton(name, parent, anchor, pos, {size, size}, sprite);
}

// A wide button with a caption.
Button* WideButton(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, const char* sprite,
                   const std::string& text, int fontSize = 13) {
  Button* bt = layout::MakeButton(name, parent, anchor, pos, size, sprite, text.c_str(), fontSize);
  if (Text* t = Caption(bt)) t->color = Color::White();
  return bt;
}

// A toggle with its check box on the left and a caption.
ui::Toggle* ToggleRow(const char* name, Transform* parent, Vector2 pos, const char* text) {
  // pos is the centre of the row, measured from the parent's top left corner: x = 130 with a width
  // of 200 spans 30 to 230.
  GameObject* row = layout::Centred(name, parent, {0, 1}, pos, {200, 26});
  // An invisible image over the whole row, so that a click on the caption counts like one on the
  // box.
  auto* hit = row->AddComponent<Image>();
  hit->color = Color::Clear();
  hit->raycastTarget = true;
  Image* box = layout::Picture("Box", &row->transform(), {0, 0.5f}, {13, 0}, {24, 24}, "Sprites/UI/panelLight");
  Image* mark = layout::Picture("Check", &box->transform(), {0.5f, 0.5f}, {0, 0}, {22, 22}, "Sprites/UI/checkmark");
  // The label is placed by its centre: 34 is the wanted left edge and 82 half of its 164 width. It
  // then runs from 34 to 198 in a row of 200, clear of the box, which ends at 25.
  Text* label = layout::Label("Label", &row->transform(), {0, 0.5f}, {34 + 82, 0}, {164, 22}, 13,
                              engine::TextAnchor::MiddleLeft);
  label->text = text;
  label->color = kCream;
  auto* t = row->AddComponent<ui::Toggle>();
  t->targetGraphic = box;
  t->graphic = mark;
  // The mark starts hidden; the stored preference is put into the toggle each time the settings
  // are opened.
  mark->SetEnabled(false);
  return t;
}

// ---------------------------------------------------------- control strip

void BuildControls(ButtonsManager* bm, UIManager* uim, Transform* root) {
  // Pause, the three speeds and the settings button, bottom right over the board.
  GameObject* strip = Panel("ControlStrip", root, {1, 0}, {-104, 24}, {200, 40}, "Sprites/UI/panelDark");
  // Five buttons of 32 at steps of 39, from 22 to 178, leave gaps of 7 and a margin of 6 at both
  // ends of the 200 wide strip. Another button needs a wider strip or smaller steps.
  Transform* s = &strip->transform();
  bm->pauseBt = IconButton("pauseBt", s, {0, 0.5f}, {22, 0}, 32, "Sprites/UI/pause");
  // In spite of its general name this is the threefold speed: its click is wired to factor 3.
  bm->speedUpBt = IconButton("speedUpBt", s, {0, 0.5f}, {61, 0}, 32, "Sprites/UI/speed3");
  bm->speed6xBt = IconButton("speed6xBt", s, {0, 0.5f}, {100, 0}, 32, "Sprites/UI/speed6");
  bm->speed12xBt = IconButton("speed12xBt", s, {0, 0.5f}, {139, 0}, 32, "Sprites/UI/speed12");
  bm->settingsBt = IconButton("settingsBt", s, {0, 0.5f}, {178, 0}, 32, "Sprites/UI/settings");

  // The enemy-view switches, left of the mini view under the names' row
  // (shown in matches with an opponent).
  const float x = -layout::kMiniViewWidth - 22;
  // With a centre 22 left of the mini view and a size of 34, the button's right edge stays 5 clear
  // of it. The two switches are 54 apart, which leaves 20 between them; the spy caption, reaching
  // 14.5 below its button, fits into that gap.
  bm->spyBt = IconButton("spyBt", root, {1, 1}, {x, -layout::kTopBand - 22}, 34, "Sprites/UI/spy");
  layout::Label("SpyCaption", &bm->spyBt->transform(), {0.5f, 0}, {0, -8}, {60, 13}, 10)->text =
      Caption(TextKey::spy, "spy");
  bm->enemyMiniCamBt =
      IconButton("enemyMiniCamBt", root, {1, 1}, {x, -layout::kTopBand - 76}, 34, "Sprites/UI/miniMap");
  bm->spyBt->gameObject()->SetActive(false);
  bm->enemyMiniCamBt->gameObject()->SetActive(false);
  // Both managers refer to the same buttons: the ButtonsManager holds the component for clicks,
  // the UIManager the object for showing and hiding.
  uim->spyBt = bm->spyBt->gameObject();
  uim->enemyMiniCamBt = bm->enemyMiniCamBt->gameObject();

  // The play-online button: shown while an invitation waits or a search runs.
  Button* online = WideButton("playOnlineBt", root, {0.5f, 1}, {60, -layout::kTopBand - 18}, {150, 28},
                              "Sprites/UI/buttonGreen", Caption(TextKey::online, "online"), 12);
  bm->playOnlineBt = online;
  uim->onlineBt = online->gameObject();
  // The label goes along with the object, so the UIManager can change the wording without
  // searching for it.
  uim->onlineBtLabel = Caption(online);
  online->gameObject()->SetActive(false);
}

// ---------------------------------------------------------- settings panel

void BuildSettings(ButtonsManager* bm, UIManager* uim, Transform* root) {
  GameObject* layer = Overlay("SettingsCanvas", root, 40);
  uim->settingsCanvas = layer;
  Backdrop(&layer->transform());
  GameObject* panel = Panel("SettingsPanel", &layer->transform(), {0.5f, 0.5f}, {0, 0}, {500, 330},
                            "Sprites/UI/panelWood");
  Transform* p = &panel->transform();
  Text* title = layout::Label("Title", p, {0.5f, 1}, {0, -26}, {300, 30}, 22);
  title->text = Caption(TextKey::settings, "settings");
  title->color = kCream;
  bm->backBt = IconButton("backBt", p, {1, 1}, {-26, -26}, 30, "Sprites/UI/cancel");

  // Options on the left.
  bm->zoomSelectToggle = ToggleRow("zoomSelectToggle", p, {130, -72}, "Zoom on selection");
  bm->confirmPlaceToggle = ToggleRow("confirmPlaceToggle", p, {130, -104}, "Confirm placement");
  bm->autoHideInfoToggle = ToggleRow("autoHideInfoToggle", p, {130, -136}, "Auto-hide information");
  bm->upgradeInBoxToggle = ToggleRow("upgradeInBoxToggle", p, {130, -168}, "Upgrade buttons on map");
  bm->showFPSToggle = ToggleRow("showFPSToggle", p, {130, -200}, "Show frame time");

  // Sound switches on the right.
  TranslateGame* tr = uim->translateGame;
  // The button itself is transparent and its icon is a separate child picture.
  // CheckMusicEffectsSprite darkens that picture to show the sound as off, without touching the
  // button's own image.
  bm->musicBt = IconButton("musicBt", p, {1, 1}, {-150, -90}, 44, "Sprites/UI/transparent");
  bm->musicImg = layout::Picture("Icon", &bm->musicBt->transform(), {0.5f, 0.5f}, {0, 0}, {44, 44}, "Sprites/UI/music");
  Text* musicText = layout::Label("MusicLabel", p, {1, 1}, {-150, -124}, {90, 16}, 12);
  musicText->text = Caption(TextKey::music, "music");
  bm->effectsBt = IconButton("effectsBt", p, {1, 1}, {-70, -90}, 44, "Sprites/UI/transparent");
  bm->effectImg =
      layout::Picture("Icon", &bm->effectsBt->transform(), {0.5f, 0.5f}, {0, 0}, {44, 44}, "Sprites/UI/effects");
  Text* effectsText = layout::Label("EffectsLabel", p, {1, 1}, {-70, -124}, {90, 16}, 12);
  effectsText->text = Caption(TextKey::effects, "effects");

  // The touch anchor: where the placed tower sits from the finger (phones and tablets).
  GameObject* anchor = layout::Centred("anchorMouse", p, {1, 1}, {-110, -190}, {150, 84});
  // The group is stored as one object so that Start can hide the label and the five anchors
  // together on desktop.
  bm->anchorMouse = anchor;
  Transform* a = &anchor->transform();
  layout::Label("AnchorLabel", a, {0.5f, 1}, {0, -6}, {150, 14}, 11)->text = "TOUCH ANCHOR";
  bm->ULBt = IconButton("ULBt", a, {0.5f, 0.5f}, {-44, 10}, 22, "Sprites/UI/button");
  bm->URBt = IconButton("URBt", a, {0.5f, 0.5f}, {44, 10}, 22, "Sprites/UI/button");
  // Placed at -8, midway between the upper row at 10 and the lower row at -26, so the five buttons
  // form a cross of four corners and a centre.
  bm->MiddleBt = IconButton("MiddleBt", a, {0.5f, 0.5f}, {0, -8}, 22, "Sprites/UI/button");
  bm->DLBt = IconButton("DLBt", a, {0.5f, 0.5f}, {-44, -26}, 22, "Sprites/UI/button");
  bm->DRBt = IconButton("DRBt", a, {0.5f, 0.5f}, {44, -26}, 22, "Sprites/UI/button");

  // The actions along the bottom.
  const Vector2 size{104, 34};
  // Four buttons of 104 at steps of 116 around the middle leave gaps of 12 and span -226 to 226 in
  // the 500 wide panel.
  bm->continueBt = WideButton("continueBt", p, {0.5f, 0}, {-174, 66}, size, "Sprites/UI/buttonGreen",
                              Caption(TextKey::continue_, "continue"));
  bm->helpBt = WideButton("helpBt", p, {0.5f, 0}, {-58, 66}, size, "Sprites/UI/button", Caption(TextKey::learn, "learn"));
  bm->restartBt = WideButton("restartBt", p, {0.5f, 0}, {58, 66}, size, "Sprites/UI/buttonYellow",
                             Caption(TextKey::restart, "restart"));
  bm->exitBt = WideButton("exitBt", p, {0.5f, 0}, {174, 66}, size, "Sprites/UI/buttonRed", Caption(TextKey::exit, "exit"));
  bm->scaleBt = WideButton("scaleBt", p, {0.5f, 0}, {0, 26}, {200, 26}, "Sprites/UI/button",
                           Caption(TextKey::fixResolution, "fix resolution"), 11);
  // Hands the labels over so that they can be translated later. Without a TranslateGame they keep
  // the captions given above.
  if (tr) {
    tr->music = musicText;
    tr->effects = effectsText;
    tr->continueText = Caption(bm->continueBt);
    tr->learn = Caption(bm->helpBt);
    tr->restart = Caption(bm->restartBt);
    tr->exit = Caption(bm->exitBt);
    tr->fixResolution = Caption(bm->scaleBt);
  }
  // SettingsButton decides by the layer's active state whether to open or close, so the layer has
  // to start inactive for the first click to open it.
  layer->SetActive(false);
}

// --------------------------------------------------------------- end canvas

// One side of the result screen: bar, name, rating, nuts and rematch answer.
struct SideLabels {
  // Plain pointers into the tree that BuildSide makes. The struct owns nothing and merely carries
  // them to BuildFinish, which copies them into the UIManager.
  GameObject* root;
  Image* bar;
  Text* name;
  // The whole row with crown and value, whereas nut is just the value text.
  GameObject* rank;
  Text* nut;
  Text* playAgain;
};

// Builds one half of the result screen; x is the only difference in layout between the two. At
// -132 and 132, with a width of 220, the halves leave 44 free in the middle, enough for the 40
// wide "VS" label.
SideLabels BuildSide(const char* name, Transform* parent, float x) {
  SideLabels s{};
  s.root = Panel(name, parent, {0.5f, 0.5f}, {x, 10}, {220, 130}, "Sprites/UI/panelDark");
  Transform* t = &s.root->transform();
  s.bar = layout::Picture("ResultBar", t, {0.5f, 1}, {0, -10}, {200, 8}, "Sprites/UI/barFill");
  s.name = layout::Label("Name", t, {0.5f, 1}, {0, -32}, {200, 22}, 16);
  s.name->color = kCream;
  GameObject* rank = layout::Centred("Rank", t, {0.5f, 1}, {0, -60}, {200, 22});
  layout::Picture("Icon", &rank->transform(), {0, 0.5f}, {40, 0}, {20, 20}, "Sprites/UI/crown");
  layout::Label("Value", &rank->transform(), {0, 0.5f}, {120, 0}, {140, 20}, 14, engine::TextAnchor::MiddleLeft);
  s.rank = rank;
  GameObject* nut = layout::Centred("Nuts", t, {0.5f, 1}, {0, -86}, {200, 22});
  layout::Picture("Icon", &nut->transform(), {0, 0.5f}, {40, 0}, {20, 20}, "Sprites/UI/gold");
  s.nut = layout::Label("Value", &nut->transform(), {0, 0.5f}, {120, 0}, {140, 20}, 14, engine::TextAnchor::MiddleLeft);
  s.playAgain = layout::Label("PlayAgain", t, {0.5f, 0}, {0, 12}, {200, 18}, 13);
  s.playAgain->gameObject()->SetActive(false);
  return s;
}

// The star box and the two-sided result occupy the same area of one panel. Both are built, and
// neither is hidden here: the UIManager receives the root object of each part so that the one not
// wanted can be switched off.
void BuildFinish(ButtonsManager* bm, UIManager* uim, Transform* root) {
  GameObject* layer = Overlay("GameFinishCanvas", root, 50);
  uim->gameFinishCanvas = layer;
  Backdrop(&layer->transform());
  GameObject* panel = Panel("FinishPanel", &layer->transform(), {0.5f, 0.5f}, {0, 0}, {560, 360},
                            "Sprites/UI/panelWood");
  Transform* p = &panel->transform();
  Text* result = layout::Label("ResultLabel", p, {0.5f, 1}, {0, -36}, {400, 40}, 30);
  // Stored as an object, so code that sets the result has to fetch its Text component first.
  uim->resultLabel = result->gameObject();

  // Match time and wave reached.
  GameObject* stats = layout::Centred("Stats", p, {0.5f, 1}, {0, -72}, {300, 22});
  Transform* st = &stats->transform();
  layout::Picture("ClockIcon", st, {0.5f, 0.5f}, {-110, 0}, {20, 20}, "Sprites/UI/clock");
  uim->fTimeLabel = layout::Label("TimeLabel", st, {0.5f, 0.5f}, {-56, 0}, {80, 20}, 15, engine::TextAnchor::MiddleLeft);
  layout::Picture("WaveIcon", st, {0.5f, 0.5f}, {20, 0}, {20, 20}, "Sprites/UI/wave");
  uim->fWaveLabel = layout::Label("WaveLabel", st, {0.5f, 0.5f}, {80, 0}, {100, 20}, 15, engine::TextAnchor::MiddleLeft);
  for (Text* t : {uim->fTimeLabel, uim->fWaveLabel}) t->color = kCream;

  // The star box of training, challenges and the tutorial.
  GameObject* starBox = layout::Centred("StarBox", p, {0.5f, 0.5f}, {0, -10}, {360, 170});
  uim->starBox = starBox;
  Transform* sb = &starBox->transform();
  // Each star over a dark slot, so that the missing ones still show their place.
  auto star = [sb](const char* name, Vector2 pos, float size) {
    // The bright star is a child centred on its dark slot, and only the bright one is returned.
    // Hiding what this returns therefore uncovers the slot; hiding the slot's object would take
    // both away.
    Image* slot = layout::Picture("StarSlot", sb, {0.5f, 1}, pos, {size, size}, "Sprites/UI/star");
    slot->color = {0.18f, 0.12f, 0.1f, 0.55f};
    return layout::Picture(name, &slot->transform(), {0.5f, 0.5f}, {0, 0}, {size, size}, "Sprites/UI/star");
  };
  uim->star1 = star("star1", {-78, -36}, 58);
  uim->star2 = star("star2", {0, -28}, 72);
  uim->star3 = star("star3", {78, -36}, 58);
  layout::Label("GradeCaption", sb, {0.5f, 0}, {-34, 48}, {80, 22}, 14)->text = "GRADE";
  uim->gradeText = layout::Label("GradeText", sb, {0.5f, 0}, {30, 48}, {60, 34}, 28);
  uim->gradeText->color = ConstantsTD::GoldColor;
  // A child of the star box, so it comes and goes with it. It is separate from playAgainBt because
  // it acts differently: this one reloads the scene at once, the other asks for a rematch through
  // the UIManager.
  bm->playAgain2Bt = WideButton("playAgain2Bt", sb, {0.5f, 0}, {0, 10}, {150, 32}, "Sprites/UI/buttonGreen",
                                Caption(TextKey::play_again, "play again"));

  // The result screen of matches with an opponent.
  SideLabels player = BuildSide("FinishPlayerInfo", p, -132);
  SideLabels enemy = BuildSide("FinishEnemyInfo", p, 132);
  uim->finishPlayerInfoCanvas = player.root;
  uim->finishEnemyInfoCanvas = enemy.root;
  uim->fPlayerResultBar = player.bar;
  uim->fEnemyResultBar = enemy.bar;
  uim->fPlayerNameLabel = player.name;
  uim->fEnemyNameLabel = enemy.name;
  uim->fPlayerRankLabel = player.rank;
  uim->fEnemyRankLabel = enemy.rank;
  uim->fPlayerNutLabel = player.nut;
  uim->fEnemyNutLabel = enemy.nut;
  uim->fPlayerPlayAgain = player.playAgain;
  uim->fEnemyPlayAgain = enemy.playAgain;
  GameObject* buttons = layout::Centred("ButtonsBox", p, {0.5f, 0}, {0, 78}, {520, 34});
  uim->buttonsBox = buttons;
  Transform* b = &buttons->transform();
  // The buttons box is centred 78 above the panel's bottom, so 112 more gives 190. That is also
  // the height of the two sides' centres: 180 for the middle of the 360 high panel plus their
  // offset of 10. Moving either of them means changing this offset.
  layout::Label("Versus", b, {0.5f, 0.5f}, {0, 112}, {40, 30}, 20)->text = "VS";
  bm->playAgainBt = WideButton("playAgainBt", b, {0.5f, 0.5f}, {-170, 0}, {150, 32}, "Sprites/UI/buttonGreen",
                               Caption(TextKey::play_again, "play again"));
  bm->addFriendBt = WideButton("addFriendBt", b, {0.5f, 0.5f}, {0, 0}, {150, 32}, "Sprites/UI/button",
                               Caption(TextKey::add_friend, "add friend"));
  bm->reportPlayerBt = WideButton("reportPlayerBt", b, {0.5f, 0.5f}, {170, 0}, {150, 32}, "Sprites/UI/buttonYellow",
                                  Caption(TextKey::report_player, "report player"), 12);

  // A child of the panel itself and not of the star or buttons box, so the way out stays whichever
  // of them is hidden.
  bm->finishExitBt = WideButton("finishExitBt", p, {0.5f, 0}, {0, 34}, {150, 34}, "Sprites/UI/buttonRed",
                                Caption(TextKey::exit, "exit"));
  if (TranslateGame* tr = uim->translateGame) {
    tr->exit2 = Caption(bm->finishExitBt);
    tr->playAgain = Caption(bm->playAgainBt);
    tr->reportPlayer = Caption(bm->reportPlayerBt);
    tr->addFriend = Caption(bm->addFriendBt);
    tr->playAgain2 = Caption(bm->playAgain2Bt);
  }
  layer->SetActive(false);
}

// -------------------------------------------------------- disconnect notice

void BuildDisconnect(ButtonsManager* bm, UIManager* uim, Transform* root) {
  // Order 45 puts the notice above open settings, while the result screen at 50 still covers it.
  GameObject* layer = Overlay("DisconnectCanvas", root, 45);
  uim->disconnectCanvas = layer;
  Backdrop(&layer->transform());
  GameObject* panel = Panel("DisconnectPanel", &layer->transform(), {0.5f, 0.5f}, {0, 40}, {460, 130},
                            "Sprites/UI/panelDark");
  Transform* p = &panel->transform();
  Text* label = layout::Label("Text", p, {0.5f, 1}, {0, -40}, {430, 50}, 15);
  // No message is set here. It arrives through disconnectLabel, and wrapping lets a long one
  // continue on a second line within the 430 width.
  label->wrap = true;
  label->color = kCream;
  uim->disconnectLabel = label;
  bm->exitDisconnectBt = WideButton("exitDisconnectBt", p, {0.5f, 0}, {0, 28}, {130, 32}, "Sprites/UI/buttonRed",
                                    Caption(TextKey::exit, "exit"));
  layer->SetActive(false);
}

}  // namespace

// Does nothing without an interface or a canvas. The manager component is made first, since the
// builders write into its fields and the hand-over hook needs it to exist. A button assigned after
// its wiring has run gets no listener, so new buttons belong in one of the builders called here.
void BuildMatchButtons(engine::Scene& scene, UIManager* uim, Transform* canvas) {
  if (!uim || !canvas) return;
  GameObject* go = scene.CreateObject("ButtonsManager");
  auto* bm = go->AddComponent<ButtonsManager>();
  BuildControls(bm, uim, canvas);
  BuildSettings(bm, uim, canvas);
  BuildFinish(bm, uim, canvas);
  BuildDisconnect(bm, uim, canvas);
  // The boxes' buttons (sell, upgrade, priority, ultimate, placement) were laid out first.
  if (uim->handOverButtons) uim->handOverButtons();
  // Comes last, when the end canvas and its fields in the UIManager are in place.
  FinishScreenRunner::Of(*uim);
}

}  // namespace td
