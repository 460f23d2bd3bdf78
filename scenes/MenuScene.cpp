/*
 * Builds the whole menu as one tree of objects and hands the pieces to the components that run it.
 * The managers are created first, with their widget fields still to be filled; each builder then
 * makes one area of the screen and stores its widgets in those fields or in a component of the
 * panel. Many captions start as English text and are also registered with TranslateMenu under a
 * field or a text key. Some builders hang objects on what earlier ones made, such as the logo on
 * the centre frame, so their order in BuildMenuScene matters.
 */
#include "scenes/MenuScene.h"

#include <string>

#include "core/ConstantsTD.h"
#include "core/ResourcesManager.h"
#include "engine/app.h"
#include "engine/audio/audio.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "match/LayoutParts.h"
#include "menus/ButtonsMenu.h"
#include "menus/LabelManager.h"
#include "menus/MenuBoxes.h"
#include "menus/MenuCamera.h"
#include "menus/MenuManager.h"
#include "menus/MenuOverlay.h"
#include "menus/MenuPanels.h"
#include "menus/TranslateMenu.h"
#include "scenes/Curtain.h"
#include "scenes/DevToolsMenu.h"
#include "scenes/MapBoard.h"
#include "scenes/SceneSounds.h"

namespace td::scenes {
namespace {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using layout::Label;
using layout::Picture;

constexpr engine::Color kCaption = engine::Color::From8(255, 236, 179);
// The map behind the menu, as the number given to ResourcesManager::GetMap. If that returns null,
// the menu is built without a board.
constexpr int kMenuMap = 1;

// Keeps the whole 960 x 540 layout on screen: screens narrower than 16:9
// match the canvas's width, wider ones its height.
class CanvasFit : public engine::Behaviour {
 public:
  ui::Canvas* canvas = nullptr;
  void Update() override {
    // At 4:3 the value is 0: the width stays 960 units and the height grows to 720. At 21:9 it is
    // 1: the height stays 540 and the width grows to 1260. At exactly 16:9 both choices give 960 x
    // 540, so the border case does not matter.
    if (canvas) canvas->matchWidthOrHeight = engine::Application::aspect() < 16.0f / 9.0f ? 0.0f : 1.0f;
  }
};

// A group: an empty element covering its parent.
GameObject* Group(const std::string& name, Transform* parent) {
  // It has no image, so it neither draws nor catches presses itself. Its use is to show or hide
  // its children together while they keep anchoring to the full area of the parent.
  GameObject* go = engine::CreateObject(name, parent);
  go->AddComponent<ui::RectTransform>()->StretchToParent();
  return go;
}

// A framed panel that catches the pointer.
GameObject* Panel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                  const char* sprite = "Sprites/UI/panelWood", bool catches = true) {
  // Two parts do separate jobs: the clear image only receives presses, and Frame supplies the
  // visible picture. With catches false the image ignores the pointer, as for the two player
  // frames of the tower choice.
  GameObject* go = layout::Centred(name, parent, anchor, pos, size);
  auto* img = go->AddComponent<ui::Image>();
  img->color = engine::Color::Clear();
  img->raycastTarget = catches;
  layout::Frame(go, sprite, 14);
  return go;
}

// A bar of the background, stretched along one edge.
GameObject* Bar(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                Vector2 size, const char* sprite) {
  // size is added to the span between the anchors, not used as a plain width and height. With
  // anchors {0, 1} and {1, 1}, {0, 64} means the parent's full width and 64 units of height; a
  // negative value makes the bar shorter than its parent.
  GameObject* go = engine::CreateObject(name, parent);
  auto* rt = go->AddComponent<ui::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = size;
  layout::Frame(go, sprite, 12, {1, 1, 1, 0.94f});
  return go;
}

// Finds the caption by its child name "Text", so that name must stay the same wherever a caption
// is made. Returns null for a null button, a missing child or a child without a text component;
// callers that use the result directly must know that the button has a caption.
ui::Text* Caption(ui::Button* bt) {
  Transform* t = bt ? bt->transform().Find("Text") : nullptr;
  return t ? t->gameObject()->GetComponent<ui::Text>() : nullptr;
}

// A null caption is allowed, for buttons that carry a picture or a separately stored label; the
// colour is set only if a "Text" child is found.
ui::Button* Btn(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                const char* sprite, const char* caption, int font = 14) {
  ui::Button* bt = layout::MakeButton(name, parent, anchor, pos, size, sprite, caption, font);
  if (ui::Text* t = Caption(bt)) t->color = kCaption;
  return bt;
}

// A button with an icon on its left and a caption.
ui::Button* IconBtn(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                    const char* icon, const char* caption, int font = 13) {
  // The icon sits in a square as wide as the button is high, and the label takes the rest. For
  // {170, 44} the icon is 32 x 32 centred 22 from the left edge; the label is 170 - 44 - 4 = 122
  // wide and shifted right by 22, so it runs from 46 to 168. The label is named "Text" so that
  // Caption finds it, and a button narrower than its height plus 4 would leave it no width.
  ui::Button* bt = layout::MakeButton(name, parent, anchor, pos, size, "Sprites/UI/button", nullptr);
  Picture(name + "Icon", &bt->transform(), {0, 0.5f}, {size.y / 2, 0}, {size.y - 12, size.y - 12}, icon);
  ui::Text* t = Label("Text", &bt->transform(), {0.5f, 0.5f}, {size.y / 2, 0}, {size.x - size.y - 4, size.y - 4}, font);
  t->text = caption;
  t->color = kCaption;
  return bt;
}

// Returns an empty string when there is no resources manager or no language is loaded yet, so a
// caller can build its caption at any time and have it translated later.
std::string LangText(TextKey key) {
  ResourcesManager* res = ResourcesManager::InstanceIfAny();
  return res && res->currentLang ? res->currentLang->Get(key) : std::string();
}

void BuildBackground(MenuManager* mm, Transform* root) {
  mm->topBg = Bar("topBg", root, {0, 1}, {1, 1}, {0.5f, 1}, {0, 64}, "Sprites/UI/panelDark");
  mm->botBg = Bar("botBg", root, {0, 0}, {1, 0}, {0.5f, 0}, {0, 64}, "Sprites/UI/panelDark");
  // The side columns take the parent's height less 128, which leaves room for the 64-unit bars at
  // the top and the bottom. On a canvas 540 high they are 412 high; a change to either bar's
  // height has to be carried over here.
  mm->leftBg = Bar("leftBg", root, {0, 0}, {0, 1}, {0, 0.5f}, {190, -128}, "Sprites/UI/panel");
  mm->rightBg = Bar("rightBg", root, {1, 0}, {1, 1}, {1, 0.5f}, {190, -128}, "Sprites/UI/panel");
  mm->profBg = layout::Centred("profBg", root, {0, 1}, {280, -32}, {280, 52});
  layout::Frame(mm->profBg, "Sprites/UI/panelLight", 10);
  mm->quadroBg = layout::Centred("quadroBg", root, {0.5f, 0.5f}, {0, 4}, {540, 380});
  layout::Frame(mm->quadroBg, "Sprites/UI/panel", 14, {1, 1, 1, 0.55f});
  // The stage strip takes the same place as topBg. botTowerBg is 250 high to back the tower
  // choice, whose box is 248 high and stands on the bottom edge; both therefore overlap the
  // ordinary bars and are kept as separate objects that can be switched.
  mm->topStageBg = Bar("topStageBg", root, {0, 1}, {1, 1}, {0.5f, 1}, {0, 64}, "Sprites/UI/panelWood");
  mm->botTowerBg = Bar("botTowerBg", root, {0, 0}, {1, 0}, {0.5f, 0}, {0, 250}, "Sprites/UI/panelDark");
}

// Needs BuildBackground to have run, because the logo hangs on its centre frame. Each cluster of
// buttons gets its own group under ButtonsBox, stored in MenuManager, so that whole clusters can
// be switched without touching single buttons. The buttons themselves go to ButtonsMenu and their
// captions to TranslateMenu.
void BuildMainButtons(MenuManager* mm, ButtonsMenu* bm, TranslateMenu* tr, Transform* root) {
  // For captions that have no field of their own in TranslateMenu: the text and its key are stored
  // as a pair. The English text given to the button stays until a translation replaces it.
  auto other = [&](ui::Button* bt, TextKey key) { tr->others.push_back({Caption(bt), key}); };
  // The logo over the centre frame.
  mm->MainMenuBox = Group("MainMenuBox", root);
  Transform* main = &mm->MainMenuBox->transform();
  // Hangs on the centre frame instead of on MainMenuBox, so it appears and disappears with the
  // frame. The anchor is the frame's top edge: centred 70 below it and 150 high, the logo reaches
  // 5 units above the frame.
  Picture("Logo", &mm->quadroBg->transform(), {0.5f, 1}, {0, -70}, {300, 150}, "Sprites/UI/logo");
  mm->menuLabel = Label("menuLabel", main, {0.5f, 1}, {-20, -32}, {360, 40}, 22);
  mm->menuLabel->color = kCaption;
  mm->menuLabel->upperCase = true;
  mm->versionLabel = Label("versionLabel", main, {1, 0}, {-100, 84}, {190, 36}, 11, engine::TextAnchor::LowerRight);
  mm->versionLabel->wrap = true;

  mm->ButtonsBox = Group("ButtonsBox", root);
  Transform* bts = &mm->ButtonsBox->transform();

  // Online play in the centre.
  mm->mainBtBox = Group("mainBtBox", bts);
  Transform* m = &mm->mainBtBox->transform();
  bm->onlineBt = Btn("onlineBt", m, {0.5f, 0.5f}, {0, -10}, {260, 56}, "Sprites/UI/buttonGreen", "ONLINE", 22);
  other(bm->onlineBt, TextKey::online);
  mm->onlineBtAnimator = bm->onlineBt->gameObject()->AddComponent<engine::Animator>();
  bm->casualBt = Btn("casualBt", m, {0.5f, 0.5f}, {-68, -74}, {128, 40}, "Sprites/UI/button", "CASUAL");
  bm->competitiveBt = Btn("competitiveBt", m, {0.5f, 0.5f}, {68, -74}, {128, 40}, "Sprites/UI/button", "COMPETITIVE", 12);
  tr->casual = Caption(bm->casualBt);
  tr->competitive = Caption(bm->competitiveBt);

  // The offline modes under it.
  mm->offlineBtBox = Group("offlineBtBox", bts);
  Transform* o = &mm->offlineBtBox->transform();
  bm->trainingBt = Btn("trainingBt", o, {0.5f, 0.5f}, {-195, -140}, {124, 48}, "Sprites/UI/buttonYellow", "TRAINING", 13);
  bm->challengeBt = Btn("challengeBt", o, {0.5f, 0.5f}, {-65, -140}, {124, 48}, "Sprites/UI/buttonYellow", "CHALLENGE", 13);
  bm->botBt = Btn("botBt", o, {0.5f, 0.5f}, {65, -140}, {124, 48}, "Sprites/UI/buttonYellow", "BOTS", 12);
  bm->tutorialBt = Btn("tutorialBt", o, {0.5f, 0.5f}, {195, -140}, {124, 48}, "Sprites/UI/buttonYellow", "TUTORIAL", 13);
  bm->offlineBt = Btn("offlineBt", o, {0.5f, 0.5f}, {0, 60}, {120, 26}, "Sprites/UI/button", "OFFLINE", 11);
  bm->offlineBt->gameObject()->SetActive(false);  // the main menu lists the offline modes itself
  tr->training = Caption(bm->trainingBt);
  tr->challenge = Caption(bm->challengeBt);
  tr->tutorial = Caption(bm->tutorialBt);
  tr->offline = Caption(bm->offlineBt);
  other(bm->botBt, TextKey::MENU_PLAY_WITH_BOTS);

  // The lower bar.
  mm->botBtBox = Group("botBtBox", bts);
  Transform* b = &mm->botBtBox->transform();
  // Each row holds the object's name, its icon and its English caption. The order is also the
  // order on screen, and the assignments after the loop pick the buttons by index, so moving a row
  // means changing those too; otherwise a button would be stored under another one's field.
  const char* lower[][3] = {{"settingsBt", "Sprites/UI/settings", "SETTINGS"}, {"skinBt", "Sprites/UI/spy", "SKINS"},
                            {"voteBt", "Sprites/UI/star", "VOTE"},             {"newsBt", "Sprites/UI/wave", "NEWS"},
                            {"encyclopediaBt", "Sprites/UI/magic", "LEARN"},  {"shopBt", "Sprites/UI/gold", "STORE"},
                            {"rateBt", "Sprites/UI/crown", "RATE"},            {"shareBt", "Sprites/UI/play", "SHARE"}};
  ui::Button* row[8];
  // Centres are 114 apart and the buttons 108 wide, which leaves gaps of 6. The first centre is
  // -399 and the last -399 + 7 * 114 = 399, so the row is symmetric and reaches from -453 to 453,
  // inside the 480 on each side of a 960-wide canvas. Another button needs a new step and start as
  // well as a larger array.
  for (int i = 0; i < 8; ++i)
    row[i] = IconBtn(lower[i][0], b, {0.5f, 0}, {-399.0f + 114.0f * static_cast<float>(i), 32}, {108, 40}, lower[i][1],
                     lower[i][2], 11);
  bm->settingsBt = row[0];
  bm->skinBt = row[1];
  bm->voteBt = row[2];
  bm->newsBt = row[3];
  bm->encyclopediaBt = row[4];
  bm->shopBt = row[5];
  bm->rateBt = row[6];
  bm->shareBt = row[7];
  tr->settings = Caption(bm->settingsBt);
  tr->learn = Caption(bm->encyclopediaBt);
  tr->shop = Caption(bm->shopBt);
  tr->rate = Caption(bm->rateBt);
  tr->share = Caption(bm->shareBt);
  other(bm->newsBt, TextKey::news);

  // The left column: social and account.
  mm->leftBtBox = Group("leftBtBox", bts);
  Transform* l = &mm->leftBtBox->transform();
  bm->friendBt = IconBtn("friendBt", l, {0, 0.5f}, {95, 110}, {170, 44}, "Sprites/UI/lives", "FRIENDS");
  // Both marks are children of the friends button, so they move and hide with it. They are created
  // visible, and BuildMenuScene switches them off at the end.
  mm->imageFriendRequest = Picture("imageFriendRequest", &bm->friendBt->transform(), {1, 1}, {-4, -4}, {14, 14},
                                   "Sprites/UI/barFillRed")->gameObject();
  mm->imageOnlineFriend = Picture("imageOnlineFriend", &bm->friendBt->transform(), {1, 0}, {-4, 4}, {14, 14},
                                  "Sprites/UI/barFill")->gameObject();
  bm->ladderBt = IconBtn("ladderBt", l, {0, 0.5f}, {95, 58}, {170, 44}, "Sprites/UI/crown", "LADDER");
  bm->bugBt = IconBtn("bugBt", l, {0, 0.5f}, {95, 6}, {170, 44}, "Sprites/UI/cancel", "REPORT BUG", 12);
  bm->manageAccBt = IconBtn("manageAccBt", l, {0, 0.5f}, {95, -46}, {170, 44}, "Sprites/UI/settings", "ACCOUNT");
  tr->friends = Caption(bm->friendBt);
  tr->report_bug = Caption(bm->bugBt);
  other(bm->ladderBt, TextKey::rank);
  other(bm->manageAccBt, TextKey::player_info);

  // The right column: links.
  mm->linksBtBox = Group("linksBtBox", bts);
  Transform* k = &mm->linksBtBox->transform();
  bm->orvelle2Bt = Btn("orvelle2Bt", k, {1, 0.5f}, {-95, 110}, {170, 44}, "Sprites/UI/buttonYellow", "NEW GAME!", 13);
  bm->campaignBt = Btn("campaignBt", k, {1, 0.5f}, {-95, 58}, {170, 44}, "Sprites/UI/button", "CAMPAIGN", 13);
  bm->faceBt = Btn("faceBt", k, {1, 0.5f}, {-138, 6}, {80, 40}, "Sprites/UI/button", "PAGE", 11);
  bm->itchBt = Btn("itchBt", k, {1, 0.5f}, {-52, 6}, {80, 40}, "Sprites/UI/button", "WEB", 11);
  bm->gPlayBt = Btn("gPlayBt", k, {1, 0.5f}, {-138, -42}, {80, 40}, "Sprites/UI/button", "STORE", 11);
  bm->discBt = Btn("discBt", k, {1, 0.5f}, {-52, -42}, {80, 40}, "Sprites/UI/button", "CHAT", 11);
  other(bm->campaignBt, TextKey::MENU_MODE_CAMPAIGN);

  // Account buttons: the account screens carry their own (social login
  // among them), so the group stays empty.
  mm->loginBtBox = Group("loginBtBox", bts);
  // Also left empty: the online, casual and competitive buttons are in mainBtBox.
  mm->onlineBtBox = Group("onlineBtBox", bts);

  // Back.
  mm->previusBtBox = Group("previusBtBox", bts);
  bm->previusMenuBt = Btn("previusMenuBt", &mm->previusBtBox->transform(), {0, 1}, {62, -32}, {108, 42},
                          "Sprites/UI/buttonRed", "RETURN", 14);
  tr->back = Caption(bm->previusMenuBt);
}

// Needs the profile frame from BuildBackground, since the name label is its child and not a child
// of root. Hiding that frame hides the name too, while the box with the four numbers is
// independent of it.
void BuildPlayerInfo(MenuManager* mm, MenuBoxes* boxes, LabelManager* labels, Transform* root) {
  // The general name label in the profile frame.
  labels->displayNameGeneralLabel =
      Label("displayNameGeneralLabel", &mm->profBg->transform(), {0.5f, 0.5f}, {0, 0}, {260, 24}, 16);
  labels->displayNameGeneralLabel->color = kCaption;
  GameObject* info = layout::Centred("infoPlayerBox", root, {1, 1}, {-160, -32}, {304, 48});
  layout::Frame(info, "Sprites/UI/panelLight", 10);
  boxes->infoPlayerBox = info;
  Transform* t = &info->transform();
  // x is the icon's centre, measured from the box's left edge. The icon ends at x + 11 and the
  // label, 60 wide and centred at x + 44, starts at x + 14, a gap of 3. The callers step x by 74.
  // The labels start without text, to be filled by whoever holds the fields.
  auto stat = [&](const char* name, float x, const char* icon) {
    Picture(std::string(name) + "Icon", t, {0, 0.5f}, {x, 0}, {22, 22}, icon);
    ui::Text* label = Label(name, t, {0, 0.5f}, {x + 44, 0}, {60, 22}, 14, engine::TextAnchor::MiddleLeft);
    return label;
  };
  boxes->rankPathLabel = stat("rankPathLabel", 20, "Sprites/UI/crown");
  boxes->rankMazeLabel = stat("rankMazeLabel", 94, "Sprites/UI/wave");
  boxes->nutLabel = stat("nutLabel", 168, "Sprites/UI/gold");
  boxes->cookiesLabel = stat("cookiesLabel", 242, "Sprites/UI/food");
}

void BuildLists(MenuBoxes* boxes, Transform* root) {
  // Makes the visible box and an inner content element, and points the caller's grid at the
  // latter. grid is a reference to a member of MenuBoxes, so the settings are written straight
  // into the component. No cards are made here.
  auto list = [&](const std::string& name, CardGrid& grid, Vector2 cell) {
    GameObject* box = layout::Centred(name, root, {0.5f, 0.5f}, {0, -6}, {940, 300});
    GameObject* content = layout::Element(name + "Content", &box->transform(), {0.5f, 1}, {0, 0}, {940, 300});
    // The pivot is changed after the element is placed, so its anchored position from then on
    // refers to the top-left corner. Cards can then be laid out rightwards and downwards from that
    // corner.
    content->GetComponent<ui::RectTransform>()->pivot = {0, 1};
    grid.content = content->GetComponent<ui::RectTransform>();
    grid.cell = cell;
    grid.spacing = {12, 14};
    grid.left = grid.right = 8;
    grid.top = 8;
    return box;
  };
  boxes->roomBox = list("roomBox", boxes->roomContent, {164, 124});
  boxes->mapBox = list("mapBox", boxes->mapContent, {122, 118});
  // Must follow the list call, which sets a spacing of 12. Seven map cells need the narrower gap:
  // 7 * 122 + 6 * 8 = 902 fits into the 924 units left between the side margins (940 - 16),
  // whereas gaps of 12 would take 926.
  boxes->mapContent.spacing = {8, 14};
  boxes->levelBox = list("levelBox", boxes->levelContent, {124, 124});
}

// Anchored to the top-left corner: the box spans 12 to 248 across and 67 to 293 down, so it starts
// just under the 64-unit top strip. The picture has no sprite yet; preserveAspect keeps whatever
// is set later from being stretched to the 208 x 104 frame.
void BuildStageInfo(MenuBoxes* boxes, Transform* root) {
  GameObject* box = Panel("stageInfoBox", root, {0, 1}, {130, -180}, {236, 226}, "Sprites/UI/panelWood");
  boxes->stageInfoBox = box;
  Transform* t = &box->transform();
  boxes->stageNameLabel = Label("stageNameLabel", t, {0.5f, 1}, {0, -22}, {216, 24}, 15);
  boxes->stageNameLabel->color = kCaption;
  boxes->stageNameLabel->upperCase = true;
  boxes->stageImage = Picture("stageImage", t, {0.5f, 1}, {0, -92}, {208, 104}, nullptr);
  boxes->stageImage->preserveAspect = true;
  boxes->timeLabel = Label("timeLabel", t, {0.5f, 0}, {-52, 52}, {100, 40}, 32);
  boxes->timeLabel->color = ConstantsTD::GoldColor;
  boxes->skipBt = Btn("skipBt", t, {0.5f, 0}, {56, 52}, {96, 38}, "Sprites/UI/buttonYellow", nullptr);
  // A sibling of the skip button laid over it, not its child. Hiding or moving the button leaves
  // this label where it is, so both have to be changed together, and Caption does not find it.
  boxes->skipLabel = Label("skipLabel", t, {0.5f, 0}, {56, 52}, {90, 30}, 15);
  // A child of the time label, so the clock is shown and hidden along with the countdown.
  Picture("clockIcon", &boxes->timeLabel->transform(), {0, 0.5f}, {-4, 0}, {22, 22}, "Sprites/UI/clock");
}

void BuildSearchingBox(MenuBoxes* boxes, Transform* root) {
  GameObject* box = Panel("searchingBox", root, {0.5f, 0.5f}, {0, -20}, {520, 330});
  boxes->searchingBox = box;
  Transform* t = &box->transform();
  boxes->statusLabel = Label("statusLabel", t, {0.5f, 1}, {0, -36}, {480, 30}, 22);
  boxes->statusLabel->color = kCaption;
  boxes->estimatedTimeLabel = Label("estimatedTimeLabel", t, {0.5f, 1}, {0, -64}, {480, 20}, 12);
  boxes->waitingBt = Btn("waitingBt", t, {0.5f, 1}, {0, -104}, {200, 44}, "Sprites/UI/buttonRed", nullptr);
  // The button was made without a caption; its text is this separately stored child, which goes
  // away with the button. It is not named "Text", so Caption cannot be used to reach it.
  boxes->waitingLabel = Label("waitingLabel", &boxes->waitingBt->transform(), {0.5f, 0.5f}, {0, 0}, {190, 36}, 16);
  boxes->playWithBotsLabel = Label("playWithBotsLabel", t, {0.5f, 0.5f}, {0, -10}, {480, 24}, 13);
  boxes->playWithBotsLabel->wrap = true;
  boxes->botBtParent = layout::Centred("botBtParent", t, {0.5f, 0.5f}, {0, -56}, {480, 50});
  // The index sets the name, the icon, the place and the position in botBtList alike, so the list
  // runs from easy to insane. Centres are -180, -60, 60 and 180 with a width of 112: gaps of 8,
  // and 472 of the parent's 480 units used. The captions are empty, but their "Text" children
  // exist, so a text can be set through Caption.
  for (int i = 0; i < 4; ++i) {
    static const char* const names[] = {"BotBt_Easy", "BotBt_Normal", "BotBt_Hard", "BotBt_Insane"};
    static const char* const icons[] = {"Sprites/UI/easy", "Sprites/UI/normal", "Sprites/UI/hard", "Sprites/UI/insane"};
    boxes->botBtList.push_back(IconBtn(names[i], &boxes->botBtParent->transform(), {0.5f, 0.5f},
                                       {-180.0f + 120.0f * static_cast<float>(i), 0}, {112, 44}, icons[i], "", 12));
  }
  boxes->discordBt = Btn("discordBt", t, {0.5f, 0}, {0, 44}, {220, 36}, "Sprites/UI/button", nullptr);
  boxes->discordLabel = Label("discordLabel", &boxes->discordBt->transform(), {0.5f, 0.5f}, {0, 0}, {210, 30}, 12);
}

// The lower part of the screen in which towers are chosen: the grid above, the row of slots with
// the start button below, and a frame for each player at the sides. The box is centred 124 above
// the bottom edge and 248 high, so it stands exactly on that edge.
void BuildTowerChoice(MenuManager* mm, MenuBoxes* boxes, TranslateMenu* tr, Transform* root) {
  GameObject* box = layout::Centred("towerBox", root, {0.5f, 0}, {0, 124}, {960, 248});
  boxes->towerBox = box;
  Transform* t = &box->transform();
  GameObject* grid = layout::Element("towerContent", t, {0.5f, 1}, {0, -6}, {560, 140});
  auto* rt = grid->GetComponent<ui::RectTransform>();
  rt->pivot = {0, 1};
  boxes->towerContent.content = rt;
  boxes->towerContent.cell = {60, 60};
  boxes->towerContent.spacing = {8, 8};
  boxes->towerContent.left = boxes->towerContent.right = 4;
  boxes->towerContent.top = 4;
  GameObject* slots = layout::Element("towerSlotContent", t, {0.5f, 0}, {-300, 44}, {600, 60});
  // With the pivot on the left edge, the position -300 from the centre places that edge; the row
  // is 600 wide and so ends at +300. Children anchored to the left can then be positioned by their
  // distance from the row's start.
  slots->GetComponent<ui::RectTransform>()->pivot = {0, 0.5f};
  boxes->towerSlotContent = &slots->transform();
  // The start button is a child of the slot row and stands at its left end for now. Its caption is
  // taken from the loaded language, and the entry in others covers a later change or a language
  // not yet loaded. The string behind c_str() dies at the end of this statement, so the pointer
  // must not be kept.
  boxes->startBt = Btn("startBt", &slots->transform(), {0, 0.5f}, {0, 0}, {100, 48}, "Sprites/UI/buttonGreen",
                       LangText(TextKey::start).c_str(), 16);
  tr->others.push_back({Caption(boxes->startBt), TextKey::start});
  // Both players: names and ready marks.
  auto side = [&](const char* name, const char* ready, float x, ui::Text** label, GameObject** mark) {
    GameObject* frame = Panel(name, t, {0.5f, 1}, {x, -60}, {170, 64}, "Sprites/UI/panelLight", false);
    *label = Label(std::string(name) + "Name", &frame->transform(), {0.5f, 0.5f}, {0, 8}, {156, 22}, 14);
    (*label)->color = kCaption;
    // The mark is looked up again under the name it was just given, and the result is used without
    // a null check, so both must use the same string. It is hidden until someone sets the player
    // ready.
    Picture(std::string(ready), &frame->transform(), {0.5f, 0.5f}, {0, -14}, {20, 20}, "Sprites/UI/checkmark");
    *mark = frame->transform().Find(ready)->gameObject();
    (*mark)->SetActive(false);
  };
  // The frames are 170 wide and centred 390 from the middle, so they span 305 to 475 on each side
  // and stay within the box's half width of 480. The addresses of the fields are passed so that
  // the lambda can fill them.
  side("playerInfo", "playerReadyLabel", -390, &boxes->playerDisplayName, &boxes->playerReadyLabel);
  side("enemyInfo", "enemyReadyLabel", 390, &boxes->enemyDisplayName, &boxes->enemyReadyLabel);
  // MenuManager and MenuBoxes point to the same two objects, so a change through one is seen
  // through the other. The copies are taken after the calls above, which create the marks.
  mm->playerReadyLabel = boxes->playerReadyLabel;
  mm->enemyReadyLabel = boxes->enemyReadyLabel;
}

// ButtonsSettings sits on the box itself, so it is deactivated together with the panel, unlike the
// skin and vote components, which are placed on the boxes' root.
void BuildSettings(MenuManager* mm, TranslateMenu* tr, Transform* root) {
  GameObject* box = Panel("settingsBox", root, {0.5f, 0.5f}, {0, 0}, {420, 330});
  mm->settingsBox = box;
  auto* s = box->AddComponent<ButtonsSettings>();
  Transform* t = &box->transform();
  s->musicBt = IconBtn("musicBt", t, {0.5f, 1}, {-96, -56}, {180, 52}, "Sprites/UI/music", "MUSIC", 15);
  // Relies on IconBtn naming its picture after the button plus "Icon". Find's result is used
  // unchecked, so renaming the button means changing this string as well. The image is stored
  // apart from the button so that the icon can be altered on its own.
  s->musicImg = s->musicBt->transform().Find("musicBtIcon")->gameObject()->GetComponent<ui::Image>();
  s->effectsBt = IconBtn("effectsBt", t, {0.5f, 1}, {96, -56}, {180, 52}, "Sprites/UI/effects", "EFFECTS", 15);
  s->effectImg = s->effectsBt->transform().Find("effectsBtIcon")->gameObject()->GetComponent<ui::Image>();
  s->languageBt = Btn("languageBt", t, {0.5f, 1}, {-96, -124}, {180, 48}, "Sprites/UI/button", "LANGUAGE", 15);
  s->aboutBt = Btn("aboutBt", t, {0.5f, 1}, {96, -124}, {180, 48}, "Sprites/UI/button", "ABOUT", 15);
  s->exitGameBt = Btn("exitGameBt", t, {0.5f, 1}, {0, -186}, {180, 44}, "Sprites/UI/buttonRed", "EXIT", 15);
  s->continueBt = Btn("continueBt", t, {0.5f, 0}, {0, 44}, {220, 48}, "Sprites/UI/buttonGreen", "CONTINUE", 16);
  tr->music = Caption(s->musicBt);
  tr->effect = Caption(s->effectsBt);
  tr->language = Caption(s->languageBt);
  tr->about = Caption(s->aboutBt);
  tr->exit = Caption(s->exitGameBt);
  tr->continueSettings = Caption(s->continueBt);
}

void BuildSidePanels(MenuManager* mm, Transform* root) {
  // Skins.
  GameObject* skin = Panel("skinBox", root, {0.5f, 0.5f}, {0, -4}, {440, 300});
  mm->skinBox = skin;
  // The panels' components live on the boxes' root, which is never hidden:
  // their delayed closes run on after a state change has hidden the panel.
  auto* sk = root->gameObject()->AddComponent<ButtonsSkin>();
  Transform* t = &skin->transform();
  Label("skinTitle", t, {0.5f, 1}, {0, -32}, {400, 28}, 20)->text = "SKINS";
  sk->fantasyBt = Btn("fantasyBt", t, {0.5f, 0.5f}, {-100, 0}, {170, 120}, "Sprites/UI/button", nullptr);
  Picture("fantasyImg", &sk->fantasyBt->transform(), {0.5f, 0.5f}, {0, 12}, {80, 80}, "Sprites/Creeps/goblin_fantasy_icon");
  // The button was made without a caption because the picture fills its upper part; this label
  // sits near the lower edge. It bears the usual name "Text", so Caption still works on it.
  Label("Text", &sk->fantasyBt->transform(), {0.5f, 0}, {0, 16}, {160, 20}, 14)->text = "FANTASY";
  sk->defaultBt = Btn("defaultBt", t, {0.5f, 0.5f}, {100, 0}, {170, 120}, "Sprites/UI/button", nullptr);
  Picture("defaultImg", &sk->defaultBt->transform(), {0.5f, 0.5f}, {0, 12}, {80, 80}, "Sprites/Creeps/goblin_default_icon");
  Label("Text", &sk->defaultBt->transform(), {0.5f, 0}, {0, 16}, {160, 20}, 14)->text = "DEFAULT";
  sk->backBt = Btn("skinBackBt", t, {0.5f, 0}, {0, 40}, {160, 40}, "Sprites/UI/buttonRed", "RETURN");

  // Vote.
  GameObject* vote = Panel("voteBox", root, {0.5f, 0.5f}, {0, -4}, {440, 300});
  mm->voteBox = vote;
  auto* v = root->gameObject()->AddComponent<ButtonsVote>();
  Transform* vt = &vote->transform();
  Label("voteTitle", vt, {0.5f, 1}, {0, -32}, {400, 28}, 20)->text = "WHAT SHOULD COME NEXT?";
  // ButtonsVote is given only these two parents and no pointers to the pictures or vote buttons.
  // Those have to be reached as children, so their order and the numbers in their names are part
  // of the arrangement.
  v->imgPanel = layout::Centred("imgPanel", vt, {0.5f, 0.5f}, {0, 30}, {400, 90});
  v->btPanel = layout::Centred("btPanel", vt, {0.5f, 0.5f}, {0, -44}, {400, 50});
  const char* pics[] = {"Sprites/Rooms/tutorial", "Sprites/Rooms/crystal_caverns"};
  // Option i has its picture and its button on the same x, -100 for the first and 100 for the
  // second, in two panels one above the other. The captions are left empty to be filled later. A
  // third option needs a new picture in pics and a new spacing.
  for (int i = 0; i < 2; ++i) {
    Picture("voteImg" + std::to_string(i), &v->imgPanel->transform(), {0.5f, 0.5f}, {-100.0f + 200.0f * i, 0}, {84, 84},
            pics[i]);
    Btn("voteBt" + std::to_string(i), &v->btPanel->transform(), {0.5f, 0.5f}, {-100.0f + 200.0f * i, 0}, {184, 44},
        "Sprites/UI/buttonYellow", "", 13);
  }
  v->backBt = Btn("voteBackBt", vt, {0.5f, 0}, {0, 40}, {160, 40}, "Sprites/UI/buttonRed", "RETURN");
}

// The boxes made here are left active; BuildMenuScene hides the update, rate and banner boxes
// after all builders have run. Only the status text is switched off on the spot.
void BuildPrompts(MenuManager* mm, ButtonsMenu* bm, TranslateMenu* tr, Transform* root) {
  // Account box: the account screens' panels are drawn by their own canvas.
  mm->loginBox = layout::Centred("loginBox", root, {0.5f, 0.5f}, {0, -10}, {420, 260});

  // Forced update.
  mm->versionBox = Panel("versionBox", root, {0.5f, 0.5f}, {0, 0}, {460, 240});
  tr->your_game_is_out = Label("your_game_is_out", &mm->versionBox->transform(), {0.5f, 0.5f}, {0, 34}, {420, 90}, 17);
  tr->your_game_is_out->wrap = true;
  bm->updateBt = Btn("updateBt", &mm->versionBox->transform(), {0.5f, 0}, {0, 50}, {200, 48}, "Sprites/UI/buttonGreen",
                     "UPDATE", 17);
  tr->update = Caption(bm->updateBt);

  // Rate prompt.
  mm->rateGameBox = Panel("rateGameBox", root, {0.5f, 0.5f}, {0, 0}, {460, 250});
  Transform* r = &mm->rateGameBox->transform();
  Label("rateText", r, {0.5f, 1}, {0, -56}, {420, 60}, 18)->text = "Enjoying the game? Rate it!";
  bm->rateGameBt = Btn("rateGameBt", r, {0.5f, 0}, {-100, 60}, {170, 48}, "Sprites/UI/buttonGreen", "RATE", 16);
  bm->dislikeRateBt = Btn("dislikeRateBt", r, {0.5f, 0}, {100, 60}, {170, 48}, "Sprites/UI/buttonRed", "NO, THANKS", 14);
  bm->exitRateGameBt = Btn("exitRateGameBt", r, {1, 1}, {-26, -26}, {32, 32}, "Sprites/UI/cancel", nullptr);

  // News banner.
  mm->bannerBox = Panel("bannerBox", root, {0.5f, 1}, {0, -110}, {500, 100}, "Sprites/UI/panelLight");
  Transform* n = &mm->bannerBox->transform();
  // The banner's press area is a separate button of 480 x 84 inside the 500 x 100 panel, with a
  // transparent picture so that the panel shows through. It and the exit button are kept as plain
  // objects, not as button pointers.
  mm->bannerClick = Btn("bannerClick", n, {0.5f, 0.5f}, {0, 0}, {480, 84}, "Sprites/UI/transparent", nullptr)->gameObject();
  mm->bannerHeader = Label("bannerHeader", n, {0.5f, 1}, {0, -22}, {440, 24}, 16);
  mm->bannerContent = Label("bannerContent", n, {0.5f, 0.5f}, {0, -12}, {440, 40}, 13);
  mm->bannerExit = Btn("bannerExit", n, {1, 1}, {-18, -18}, {26, 26}, "Sprites/UI/cancel", nullptr)->gameObject();
  // Hangs directly on the boxes' root, not on one of the panels, so it can be shown whichever of
  // them is open.
  mm->statusMenuText = Label("statusMenuText", root, {0.5f, 0}, {0, 90}, {400, 24}, 14);
  mm->statusMenuText->gameObject()->SetActive(false);
}

// The overlay is attached to the canvas root and not to Boxes, so switching the boxes leaves it
// alone. Its dark image covers the full canvas and catches the pointer, which keeps presses from
// reaching the menu beneath while a page is open.
void BuildOverlay(MenuManager* mm, Transform* root) {
  GameObject* host = Group("GUIScriptObject", root);
  auto* shade = host->AddComponent<ui::Image>();
  shade->color = {0.04f, 0.03f, 0.07f, 0.75f};
  shade->raycastTarget = true;
  auto* o = host->AddComponent<MenuOverlay>();
  mm->GUIScriptObject = host;
  Transform* h = &host->transform();
  // Language.
  GameObject* lang = Panel("languagePage", h, {0.5f, 0.5f}, {0, 0}, {600, 500});
  o->languagePage = lang;
  o->currentLanguageLabel = Label("currentLanguage", &lang->transform(), {0.5f, 1}, {0, -26}, {560, 28}, 18);
  // Anchor and pivot are both the top-left corner, so the grid starts at the page's left edge, 56
  // units down, below the line with the current language. It is as wide as the page and starts
  // empty.
  o->languageGrid = &layout::Element("languageGrid", &lang->transform(), {0, 1}, {0, -56}, {600, 420})->transform();
  o->languageGrid->gameObject()->GetComponent<ui::RectTransform>()->pivot = {0, 1};
  // A child of the overlay and not of the language page: hiding the page alone does not hide this
  // button. The return buttons of the other two pages are children of their pages and are
  // collected in a list instead.
  o->languageReturnBt = Btn("languageReturnBt", h, {0, 0}, {80, 40}, {150, 56}, "Sprites/UI/buttonRed", "RETURN", 16);
  // About.
  GameObject* about = Panel("aboutPage", h, {0.5f, 0.5f}, {0, 0}, {600, 500});
  o->aboutPage = about;
  Label("aboutTitle", &about->transform(), {0.5f, 1}, {0, -26}, {560, 28}, 18)->text = "About this game";
  ui::Text* credits = Label("aboutText", &about->transform(), {0.5f, 0.5f}, {0, 0}, {540, 360}, 14);
  credits->wrap = true;
  credits->text =
      "A two-player tower-defense game.\n\nPictures and sounds were made for this game by its own generators; "
      "the text font is DejaVu Sans.\n\nThanks for playing!";
  o->otherReturnBts.push_back(Btn("aboutReturnBt", &about->transform(), {0.5f, 0}, {0, 40}, {150, 48},
                                  "Sprites/UI/buttonRed", "RETURN", 15));
  // Pages that need the backend.
  GameObject* other = Panel("otherPage", h, {0.5f, 0.5f}, {0, 0}, {480, 240});
  o->otherPage = other;
  o->otherText = Label("otherText", &other->transform(), {0.5f, 0.5f}, {0, 24}, {440, 60}, 15);
  o->otherText->wrap = true;
  o->otherReturnBts.push_back(Btn("otherReturnBt", &other->transform(), {0.5f, 0}, {0, 40}, {150, 48},
                                  "Sprites/UI/buttonRed", "RETURN", 15));
}

// The camera is made even when no map can be found. rect then keeps its starting size of 26 x 15,
// so the camera's bounds and position still have usable values.
void BuildMenuMap(engine::Scene& s, MenuManager* mm) {
  InstallSortingLayers();
  GameObject* camGo = s.CreateObject("Main Camera");
  camGo->tag = "MainCamera";
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->orthographicSize = 4;
  cam->backgroundColor = engine::Color::From8(26, 22, 36);
  auto* camMan = camGo->AddComponent<MenuCameraManager>();
  camMan->mainCamera = cam;
  engine::Vector2 rect{26, 15};
  if (ResourcesManager* res = ResourcesManager::InstanceIfAny())
    if (MapData* map = res->GetMap(kMenuMap)) {
      rect = {static_cast<float>(map->dimension.x), static_cast<float>(map->dimension.y)};
      GameObject* parent = s.CreateObject("MenuMap");
      BuildMapBoard(s, *map, &parent->transform(), true);
    }
  // Bounds and starting position come from the same rect. The board extends right and down from
  // its origin, so the centre of a 26 x 15 map is (13, -7.5); z = -10 places the camera in front
  // of the board.
  camMan->mapRect = rect;
  camGo->transform().localPosition = {rect.x / 2, -rect.y / 2, -10};
  auto* input = s.CreateObject("MenuInputManager")->AddComponent<MenuInputManager>();
  input->mainCamera = cam;
  (void)mm;
}

}  // namespace

// The managers come first because the builders write into them. After that the background must
// precede the main buttons and the player information, which use quadroBg and profBg, and the
// final hiding must wait until the objects it names exist.
void BuildMenuScene(engine::Scene& s) {
  BuildCurtain(s, true);
  GameObject* managers = s.CreateObject("MenuManager");
  auto* mm = managers->AddComponent<MenuManager>();
  auto* bm = managers->AddComponent<ButtonsMenu>();
  auto* boxes = managers->AddComponent<MenuBoxes>();
  auto* labels = managers->AddComponent<LabelManager>();
  auto* tr = managers->AddComponent<TranslateMenu>();
  mm->translate = tr;
  mm->musicSource = BuildSource(s, "MusicSource", engine::audio::MusicMixer(), &managers->transform());
  mm->musicSource->loop = true;
  mm->effectsSource = BuildSource(s, "EffectsSource", engine::audio::EffectsMixer(), &managers->transform());
  // A source of its own, so the clock can be started and stopped without cutting off other
  // effects, while the shared effects mixer keeps their volume in step.
  mm->clockAudio = BuildSource(s, "ClockAudio", engine::audio::EffectsMixer(), &managers->transform());

  BuildMenuMap(s, mm);

  GameObject* canvasGo = s.CreateObject("MenuCanvas");
  canvasGo->tag = "Canvas";  // presses on the panels never drag the map
  auto* canvas = canvasGo->AddComponent<ui::Canvas>();
  canvas->referenceResolution = {960, 540};
  canvas->sortingOrder = 10;
  auto* fit = canvasGo->AddComponent<CanvasFit>();
  fit->canvas = canvas;
  // Run once by hand so that the canvas already has the right scaling before the first regular
  // update; otherwise it would start with its default setting.
  fit->Update();
  Transform* root = &canvasGo->transform();

  mm->BGBox = Group("BGBox", root);
  BuildBackground(mm, &mm->BGBox->transform());
  BuildMainButtons(mm, bm, tr, root);
  mm->LabelsBox = Group("LabelsBox", root);
  mm->Boxes = Group("Boxes", root);
  Transform* boxRoot = &mm->Boxes->transform();
  BuildPlayerInfo(mm, boxes, labels, &mm->LabelsBox->transform());
  BuildLists(boxes, boxRoot);
  BuildStageInfo(boxes, boxRoot);
  BuildSearchingBox(boxes, boxRoot);
  BuildTowerChoice(mm, boxes, tr, boxRoot);
  BuildSettings(mm, tr, boxRoot);
  BuildSidePanels(mm, boxRoot);
  BuildPrompts(mm, bm, tr, boxRoot);
  BuildOverlay(mm, root);
  // The pointers are used without a null check, so BuildMainButtons and BuildPrompts must both
  // have run. Hiding happens here and not at creation, which lets the builders treat these objects
  // like the others.
  for (GameObject* go : {mm->versionBox, mm->rateGameBox, mm->bannerBox, mm->imageFriendRequest, mm->imageOnlineFriend})
    go->SetActive(false);
  // Called only now because bannerClick and bannerExit are filled by BuildPrompts.
  mm->SetButtonsBanner();
  BuildDevToolsMenu(bm, root);
}

}  // namespace td::scenes
