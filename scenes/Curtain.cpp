/*
 * Builds the loading curtain out of engine objects and hands its parts to a Loading component.
 * BuildCurtain creates the canvas, two half-screen images, the texts and the progress bar, then
 * stores pointers to them in Loading, which is returned to the caller. Each half gets its own
 * animator controller from CurtainController, whose clips call PlaceHalf to set the half's
 * position. The closed flag decides both the order of the animator states and whether the canvas
 * starts active.
 */
#include "scenes/Curtain.h"

#include <memory>

#include "engine/render/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace td::scenes {
namespace {

using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

// A half slides in from its side of the screen (closed at t = 1).
void PlaceHalf(GameObject& go, bool left, float closedAmount) {
  // The offset is measured from the closed position, which is 0. With a width of 480 the left half
  // rests at -489.6 when open, and at -244.8 when closedAmount is 0.5.
  auto* rt = go.GetComponent<ui::RectTransform>();
  if (!rt) return;
  float w = rt->size().x;
  float open = (left ? -w : w) * 1.02f;  // a little past the edge: no sliver stays
  rt->anchoredPosition = {open * (1 - closedAmount), 0};
}

// The side is captured by value in the clips, so a controller serves one half only. Load slides to
// Closed and Unload slides back to Default; both resting states hold a fixed pose.
std::shared_ptr<const engine::AnimatorController> CurtainController(bool left, bool startClosed) {
  auto ctl = std::make_shared<engine::AnimatorController>(left ? "CurtainLeft" : "CurtainRight");
  auto pose = [left](float amount) { return [left, amount](GameObject& go, float) { PlaceHalf(go, left, amount); }; };
  auto slide = [left](bool closing) {
    return [left, closing](GameObject& go, float t) {
      // Smoothstep: slow at both ends and exactly 0 and 1 at t = 0 and 1, so a slide meets the
      // resting poses without a jump. At t = 0.25 it gives 0.15625; an opening half is then still
      // 0.84375 closed.
      float eased = t * t * (3 - 2 * t);
      PlaceHalf(go, left, closing ? eased : 1 - eased);
    };
  };
  // The state added first is the one the animator starts in, so startClosed changes nothing but
  // the place of Closed before or after Default. Keep this order when adding states.
  if (startClosed) ctl->AddState("Closed").clip().sample = pose(1);
  ctl->AddState("Default").clip().sample = pose(0);
  if (!startClosed) ctl->AddState("Closed").clip().sample = pose(1);
  ctl->AddState("Load", 0.5f).clip().sample = slide(true);
  ctl->AddState("Unload", 0.5f).clip().sample = slide(false);
  ctl->AddTransition("", "Load").OnTrigger("Load");
  ctl->AddTransition("Load", "Closed").AtEnd();
  ctl->AddTransition("", "Unload").OnTrigger("Unload");
  ctl->AddTransition("Unload", "Default").AtEnd();
  ctl->AddTransition("", "Default").OnTrigger("Default");
  return ctl;
}

GameObject* Element(engine::Scene& s, const char* name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                    Vector2 size) {
  GameObject* go = s.CreateObject(name, parent);
  go->AddComponent<ui::RectTransform>()->SetAnchored(anchor, pos, size);
  return go;
}

ui::Text* Label(GameObject* go, const char* text, int size, engine::Color color) {
  auto* t = go->AddComponent<ui::Text>();
  t->text = text;
  t->fontSize = size;
  t->fontStyle = ui::FontStyle::Bold;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->color = color;
  return t;
}

}  // namespace

Loading* BuildCurtain(engine::Scene& s, bool closed) {
  GameObject* canvasGo = s.CreateObject("LoadingCanvas");
  auto* canvas = canvasGo->AddComponent<ui::Canvas>();
  canvas->sortingOrder = 1000;
  canvas->referenceResolution = {960, 540};
  canvas->matchWidthOrHeight = 0.5f;
  canvasGo->tag = "Canvas";
  engine::Transform* root = &canvasGo->transform();

  GameObject* halves[2];
  for (int i = 0; i < 2; ++i) {
    bool left = i == 0;
    GameObject* half = s.CreateObject(left ? "LoadingLeft" : "LoadingRight", root);
    auto* rt = half->AddComponent<ui::RectTransform>();
    // The anchors give each half its side of the canvas at full height, and the zero sizeDelta
    // adds nothing to that: 480 by 540 at the reference resolution.
    rt->anchorMin = {left ? 0.f : 0.5f, 0};
    rt->anchorMax = {left ? 0.5f : 1.f, 1};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = {0, 0};
    auto* img = half->AddComponent<ui::Image>();
    img->SetSprite(left ? "Sprites/UI/curtainLeft" : "Sprites/UI/curtainRight");
    half->AddComponent<engine::Animator>()->SetController(CurtainController(left, closed));
    halves[i] = half;
  }

  GameObject* loadingText = Element(s, "LoadingText", root, {0.5f, 0.5f}, {0, 40}, {420, 48});
  Label(loadingText, "Loading...", 34, engine::Color::From8(255, 236, 179));
  GameObject* waiting = Element(s, "WaitingText", root, {0.5f, 0.5f}, {0, 0}, {600, 40});
  Label(waiting, "Waiting for your opponent...", 24, engine::Color::From8(255, 255, 255));

  GameObject* back = Element(s, "BackgroundBar", root, {0.5f, 0.5f}, {-200, -20}, {400, 18});
  // With the pivot on the left edge, x = -200 and a width of 400 cover -200 to 200, centred on the
  // canvas. The bar below uses the same numbers to lie exactly on its background.
  back->GetComponent<ui::RectTransform>()->pivot = {0, 0.5f};
  back->AddComponent<ui::Image>()->color = engine::Color::From8(30, 24, 40, 230);
  GameObject* bar = Element(s, "ProgressBar", root, {0.5f, 0.5f}, {-200, -20}, {400, 18});
  bar->GetComponent<ui::RectTransform>()->pivot = {0, 0.5f};
  bar->AddComponent<ui::Image>()->color = engine::Color::From8(250, 190, 60);
  // The bar's fill is its horizontal scale, starting empty. Scaling from the left pivot makes it
  // grow to the right: 0.25 would cover -200 to -100.
  bar->transform().localScale = {0, 1, 1};
  GameObject* progress = Element(s, "ProgressText", root, {0.5f, 0.5f}, {0, -52}, {200, 30});
  Label(progress, "0%", 22, engine::Color::White());

  for (GameObject* go : {loadingText, waiting, back, bar, progress}) go->SetActive(false);

  // The holder is not a child of the canvas, so switching the canvas off below does not switch off
  // the object that carries Loading.
  GameObject* holder = s.CreateObject("Loading");
  auto* loading = holder->AddComponent<Loading>();
  loading->backgoundBar = back;
  loading->progressBar = bar;
  loading->progressText = progress;
  loading->loadingCanvas = canvasGo;
  loading->loadingText = loadingText;
  loading->waitingText = waiting;
  loading->loadingLeft = halves[0];
  loading->loadingRight = halves[1];
  canvasGo->SetActive(closed);
  return loading;
}

}  // namespace td::scenes
