// The tutorial's template, laid out in code against the 960 x 540 reference:
// the story screen (a framed page over a dimmed match with the story text,
// the page's picture, the nickname box and the page buttons) and the guided
// screen (the teacher with a speech bubble bottom-right, the instruction box
// under the information bar, the next and skip buttons and the arrows that
// point at what the player should press).
#include "tutorial/TutorialLayout.h"

#include <string>

#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "match/LayoutParts.h"
#include "match/MatchLayout.h"
#include "tutorial/TutorialPath.h"

namespace td {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
namespace ui = engine::ui;

constexpr engine::Color kCaption = engine::Color::From8(255, 236, 179);
constexpr engine::Color kInk = engine::Color::From8(60, 38, 22);
constexpr engine::Color kArrow = engine::Color::From8(255, 214, 64);

using layout::Caption;

ui::Button* Btn(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                const char* sprite, const char* caption, int font = 15) {
  return layout::CaptionButton(name, parent, anchor, pos, size, sprite, caption, font, kCaption);
}

ui::Text* Words(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, int font,
                engine::Color color, engine::TextAnchor align = engine::TextAnchor::UpperLeft) {
  ui::Text* t = layout::Label(name, parent, anchor, pos, size, font, align);
  t->color = color;
  t->wrap = true;
  return t;
}

// An arrow glyph placed by its anchor; hidden until the tutorial shows it.
GameObject* Arrow(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, const char* glyph,
                  Vector2 pivot = {0.5f, 0.5f}) {
  ui::Text* t = layout::Label(name, parent, anchor, pos, {44, 44}, 34, engine::TextAnchor::MiddleCenter);
  t->color = kArrow;
  t->text = glyph;
  t->GetComponent<ui::RectTransform>()->pivot = pivot;
  t->gameObject()->SetActive(false);
  return t->gameObject();
}

constexpr const char* kDown = "\xE2\x96\xBC";   // a down-pointing triangle
constexpr const char* kUp = "\xE2\x96\xB2";
constexpr const char* kLeft = "\xE2\x97\x80";
constexpr const char* kRight = "\xE2\x96\xB6";

// The pictures of the eight story pages and of the nine guided steps.
constexpr const char* kStoryArt[8] = {"Sprites/UI/logo",         "Sprites/Creeps/goblin_default",
                                      "Sprites/Towers/archer_2", "Sprites/Skills/freezeScreen",
                                      "Sprites/Creeps/troll_default", "Sprites/UI/crown",
                                      "Sprites/Towers/cannon_4", "Sprites/UI/star"};
constexpr const char* kStepArt[9] = {"Sprites/UI/lives",  "Sprites/UI/gold",     "Sprites/UI/income",
                                     "Sprites/UI/wave",   "Sprites/UI/food",     "Sprites/UI/buttonUpgrade",
                                     "Sprites/UI/wood",   "Sprites/UI/miniMap",  "Sprites/UI/settings"};

// Only the buttons of the guided screen take the pointer: the player keeps
// playing the match under it.
void LetPointerThrough(GameObject* go) {
  if (!go->GetComponent<ui::Button>())
    if (auto* g = go->GetComponent<ui::Graphic>()) g->raycastTarget = false;
  for (Transform* child : go->transform().children()) LetPointerThrough(child->gameObject());
}

void BuildStory(TutorialPath* tp, Transform* root) {
  GameObject* screen = engine::CreateObject("historyCanvas", root);
  screen->AddComponent<ui::RectTransform>()->StretchToParent();
  screen->tag = "Canvas";
  screen->AddComponent<ui::Image>()->color = {0.05f, 0.04f, 0.08f, 0.78f};
  tp->historyCanvas = screen;
  Transform* s = &screen->transform();

  GameObject* page = layout::Centred("HistoryPage", s, {0.5f, 0.5f}, {0, 0}, {660, 420});
  layout::Frame(page, "Sprites/UI/panelWood", 14);
  Transform* p = &page->transform();
  tp->historyText = Words("historyText", p, {0.5f, 1}, {0, -80}, {600, 120}, 19, engine::Color::White(),
                          engine::TextAnchor::MiddleCenter);
  tp->historyText->fontStyle = ui::FontStyle::Bold;
  for (size_t i = 0; i < tp->history.size(); ++i) {
    ui::Image* img = layout::Picture("history" + std::to_string(i + 1), p, {0.5f, 0.5f}, {0, -30}, {180, 150},
                                     kStoryArt[i]);
    img->preserveAspect = true;
    img->gameObject()->SetActive(false);
    tp->history[i] = img->gameObject();
  }

  // The nickname box.
  GameObject* box = layout::Centred("displayNameBox", p, {0.5f, 0.5f}, {0, -45}, {520, 180});
  layout::Frame(box, "Sprites/UI/panelDark", 12);
  tp->displayNameBox = box;
  Transform* b = &box->transform();
  tp->whats_nickname_label = layout::Label("whats_nickname_label", b, {0.5f, 1}, {0, -24}, {480, 28}, 17);
  tp->whats_nickname_label->color = kCaption;
  tp->display_name = layout::Label("display_name", b, {0, 1}, {95, -68}, {160, 26}, 14,
                                   engine::TextAnchor::MiddleLeft);
  GameObject* field = layout::Centred("displayNameInput", b, {0.5f, 1}, {40, -68}, {300, 38});
  layout::Frame(field, "Sprites/UI/panelLight", 10);
  auto* fieldImg = field->AddComponent<ui::Image>();
  fieldImg->color = engine::Color::Clear();
  auto* input = field->AddComponent<ui::InputField>();
  input->textComponent = layout::Label("Text", &field->transform(), {0.5f, 0.5f}, {0, 0}, {280, 32}, 16,
                                       engine::TextAnchor::MiddleLeft);
  input->textComponent->color = kInk;
  ui::Text* hint = layout::Label("Placeholder", &field->transform(), {0.5f, 0.5f}, {0, 0}, {280, 32}, 15,
                                 engine::TextAnchor::MiddleLeft);
  hint->color = {kInk.r, kInk.g, kInk.b, 0.45f};
  hint->fontStyle = ui::FontStyle::Normal;
  hint->text = "...";
  input->placeholder = hint;
  tp->displayNameInput = input;
  tp->randomNameBt = Btn("randomNameBt", b, {0.5f, 0}, {-95, 38}, {170, 46}, "Sprites/UI/button", "Random");
  tp->confirmNameBt = Btn("confirmNameBt", b, {0.5f, 0}, {95, 38}, {170, 46}, "Sprites/UI/buttonGreen", "Confirm");
  tp->randomText = Caption(tp->randomNameBt);
  tp->confirmText = Caption(tp->confirmNameBt);
  box->SetActive(false);

  // The page buttons and the exit of a returning player.
  tp->previusBtHistory =
      Btn("previusBtHistory", p, {0, 0}, {110, 44}, {170, 50}, "Sprites/UI/button", "Back");
  tp->nextBtHistory =
      Btn("nextBtHistory", p, {1, 0}, {-110, 44}, {170, 50}, "Sprites/UI/buttonGreen", "Next");
  tp->previusHistory = Caption(tp->previusBtHistory);
  tp->nextHistory = Caption(tp->nextBtHistory);
  tp->exitTutorialBt = Btn("exitTutorialBt", s, {1, 1}, {-80, -34}, {140, 44}, "Sprites/UI/buttonRed", "Skip");
  tp->exitTutorialText = Caption(tp->exitTutorialBt);
}

void BuildGuided(TutorialPath* tp, Transform* root) {
  GameObject* screen = engine::CreateObject("tutorialCanvas", root);
  screen->AddComponent<ui::RectTransform>()->StretchToParent();
  tp->tutorialCanvas = screen;
  Transform* s = &screen->transform();

  // The teacher, bottom-right over the board, with the speech bubble left of
  // the picture. It draws under the match interface, so the boxes that open
  // during the steps stay in sight; the arrows and buttons draw above it.
  GameObject* prof = layout::Element("profTutorial", s, {1, 0}, {-14, 58}, {306, 124});
  auto* profCanvas = prof->AddComponent<ui::Canvas>();
  profCanvas->overrideSorting = true;
  profCanvas->sortingOrder = 5;
  tp->profTutorial = prof;
  Transform* pr = &prof->transform();
  ui::Image* teacher = layout::Picture("Teacher", pr, {1, 0.5f}, {-34, 4}, {68, 84}, "Sprites/Towers/alchemist_3");
  teacher->preserveAspect = true;
  GameObject* fala = layout::Element("falaTutorial", pr, {0, 0.5f}, {0, 0}, {236, 124});
  tp->falaTutorial = fala;
  tp->profBubble = fala->AddComponent<ui::Image>();
  tp->profBubble->color = engine::Color::Clear();
  layout::Frame(fala, "Sprites/UI/panelLight", 12);
  tp->textProfTutorial = Words("textProfTutorial", &fala->transform(), {0.5f, 0.5f}, {-10, 0}, {200, 112}, 13,
                               kInk, engine::TextAnchor::MiddleLeft);
  for (size_t i = 0; i < tp->tutorial.size(); ++i) {
    ui::Image* img =
        layout::Picture("tutorial" + std::to_string(i + 1), &fala->transform(), {1, 1}, {-16, -16}, {20, 20},
                        kStepArt[i]);
    img->preserveAspect = true;
    img->gameObject()->SetActive(false);
    tp->tutorial[i] = img->gameObject();
  }

  // The next button's box, left of the speed buttons.
  GameObject* next = layout::Element("nextCanvas", s, {1, 0}, {-210, 10}, {150, 42});
  tp->nextCanvas = next;
  tp->nextTutorialBt =
      Btn("nextTutorialBt", &next->transform(), {0.5f, 0.5f}, {0, 0}, {150, 42}, "Sprites/UI/buttonGreen", "Next");
  tp->nextTutorial = Caption(tp->nextTutorialBt);

  // The instruction box under the information bar.
  // The instruction box over the board's upper left, clear of the opponent
  // view's buttons.
  GameObject* aux = layout::Centred("textAuxCanvas", s, {0, 1}, {layout::kBoardLeft + 252, -layout::kTopBand - 56},
                                    {480, 56});
  layout::Frame(aux, "Sprites/UI/panelDark", 12, {1, 1, 1, 0.95f});
  tp->textAuxCanvas = aux;
  tp->textAuxTutorial = Words("textAuxTutorial", &aux->transform(), {0.5f, 0.5f}, {0, 0}, {460, 48}, 15, kCaption,
                              engine::TextAnchor::MiddleCenter);
  aux->SetActive(false);

  // The skip button takes the next button's place at the end.
  GameObject* skip = layout::Element("skipBox", s, {1, 0}, {-210, 10}, {150, 42});
  tp->skipBt = Btn("skipBt", &skip->transform(), {0.5f, 0.5f}, {0, 0}, {150, 42}, "Sprites/UI/buttonRed", "Skip");
  tp->skipBtText = Caption(tp->skipBt);

  // Arrows. Those over the board and the opponent's view are placed by the
  // tutorial; the others point at the match interface's buttons.
  const float top = layout::kTopBand;
  tp->seta61 = Arrow("seta61", s, {0, 0}, {0, 0}, kDown, {0.5f, 0});
  tp->seta62 = Arrow("seta62", s, {0, 1}, {484, -368}, kDown);
  tp->seta63 = Arrow("seta63", s, {0, 1}, {281, -222}, kDown);
  tp->seta64 = Arrow("seta64", s, {0, 1}, {722, -281}, kRight);
  tp->seta65 = Arrow("seta65", s, {0, 1}, {768, -470}, kRight);
  tp->seta71 = Arrow("seta71", s, {0, 1}, {45, -top - 38}, kUp);
  tp->seta72 = Arrow("seta72", s, {0, 1}, {168, -154}, kLeft);
  tp->seta81 = Arrow("seta81", s, {1, 1}, {-layout::kMiniViewWidth - 22, -top - 118}, kUp);
  tp->seta82 = Arrow("seta82", s, {0, 0}, {0, 0}, kDown, {0.5f, 1});
  tp->seta83 = Arrow("seta83", s, {0, 0}, {0, 0}, kUp, {0.5f, 1});
  tp->seta91 = Arrow("seta91", s, {1, 0}, {-26, 62}, kDown);
  tp->seta92 = Arrow("seta92", s, {0, 1}, {421, -336}, kDown);
  LetPointerThrough(screen);
  screen->SetActive(false);
}

}  // namespace

void BuildTutorial(GameObject& root) {
  auto* rt = root.AddComponent<ui::RectTransform>();
  rt->StretchToParent();
  auto* canvas = root.AddComponent<ui::Canvas>();
  canvas->sortingOrder = 42;  // over the match settings, under its end screen
  canvas->referenceResolution = {960, 540};
  auto* tp = root.AddComponent<TutorialPath>();
  BuildStory(tp, &root.transform());
  BuildGuided(tp, &root.transform());
}

}  // namespace td
