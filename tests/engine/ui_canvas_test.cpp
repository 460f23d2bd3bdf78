// Canvas layout, the pointer hit test and click routing through layered canvases.
#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "render_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

class CanvasTest : public engine::testing::PresentationTest {
 protected:
  CanvasTest() : PresentationTest(1280, 720) {}

  Canvas* MakeCanvas(const char* name, int order) {
    GameObject* go = CreateObject(name);
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = order;
    c->referenceResolution = {960, 540};
    return c;
  }
  // An element anchored at the canvas's lower-left corner, in canvas units.
  template <class G = Image>
  GameObject* Element(const char* name, GameObject* parent, Rect r, const char* tag = "Untagged") {
    GameObject* go = CreateObject(name, &parent->transform());
    go->tag = tag;
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchored({0, 0}, {r.x, r.y}, {r.width, r.height});
    go->AddComponent<G>();
    return go;
  }
  // Canvas units of the 960x540 reference -> screen pixels at 1280x720.
  static Vector2 Screen(float x, float y) { return {x * 4.f / 3.f, y * 4.f / 3.f}; }
};

TEST_F(CanvasTest, ScaleFollowsTheMatchedAxis) {
  Canvas* c = MakeCanvas("c", 0);
  EXPECT_NEAR(c->scaleFactor(), 1280.f / 960.f, 1e-4);
  struct Case {
    int w, h;
    float match, expected;
  } cases[] = {{1280, 960, 0, 1280.f / 960}, {1280, 960, 1, 960.f / 540}, {960, 540, 0.5f, 1},
               {1920, 540, 0.5f, std::sqrt(2.f)}};
  for (auto& k : cases) {
    Application::SetScreenSize(k.w, k.h);
    c->matchWidthOrHeight = k.match;
    EXPECT_NEAR(c->scaleFactor(), k.expected, 1e-3) << k.w << "x" << k.h << " match " << k.match;
  }
}

TEST_F(CanvasTest, AnchorsPivotAndScaleGiveTheScreenRect) {
  Canvas* c = MakeCanvas("c", 0);
  GameObject* panel = CreateObject("panel", &c->transform());
  auto* rt = panel->AddComponent<RectTransform>();
  // Top-right corner, 200x100, 10 units in from both edges.
  rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
  rt->anchoredPosition = {-10, -10};
  rt->sizeDelta = {200, 100};
  Rect r = rt->CanvasRect();
  EXPECT_FLOAT_EQ(r.x, 960 - 10 - 200);
  EXPECT_FLOAT_EQ(r.y, 540 - 10 - 100);
  // A stretched child with a margin, scaled by half about its centre.
  GameObject* bar = CreateObject("bar", &panel->transform());
  auto* brt = bar->AddComponent<RectTransform>();
  brt->anchorMin = {0, 0};
  brt->anchorMax = {1, 1};
  brt->sizeDelta = {-20, -20};
  bar->transform().localScale = {0.5f, 1, 1};
  Rect b = brt->CanvasRect();
  EXPECT_FLOAT_EQ(b.width, 90);
  EXPECT_FLOAT_EQ(b.height, 80);
  EXPECT_FLOAT_EQ(b.x, r.x + 100 - 45);
  auto s = ScreenRectOf(bar);
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->x, b.x * 4 / 3, 1e-3);
  EXPECT_NEAR(s->width, 120, 1e-3);
  auto found = FindScreenRect("bar");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, *s);
  panel->SetActive(false);
  EXPECT_FALSE(ScreenRectOf(bar));
  EXPECT_FALSE(FindScreenRect("bar"));
}

TEST_F(CanvasTest, HitTestAndClicksGoToTheTopmostCanvas) {
  Canvas* low = MakeCanvas("low", 0);
  Canvas* high = MakeCanvas("high", 5);
  GameObject* back = Element("back", low->gameObject(), {0, 0, 960, 100}, "Canvas");
  GameObject* btnGo = Element("button", back, {100, 10, 200, 80});
  auto* btn = btnGo->AddComponent<Button>();
  int clicks = 0, downs = 0;
  btn->onClick.AddListener([&] { ++clicks; });
  btn->onPointerDown.AddListener([&] { ++downs; });
  // The info panel of the higher canvas covers the right half of the button.
  GameObject* info = Element("info", high->gameObject(), {200, 0, 300, 200}, "CanvasInfo");
  // A label without raycast target on top of everything blocks nothing.
  GameObject* label = Element("label", high->gameObject(), {0, 0, 960, 540});
  label->GetComponent<Image>()->raycastTarget = false;

  std::string tag;
  EXPECT_TRUE(PointerOverCanvas(Screen(150, 50), &tag));
  EXPECT_EQ(tag, "Canvas");  // the button is untagged: its parent's tag counts
  EXPECT_EQ(RaycastTop(Screen(150, 50)), btnGo);
  EXPECT_TRUE(PointerOverCanvas(Screen(250, 50), &tag));
  EXPECT_EQ(tag, "CanvasInfo");
  EXPECT_FALSE(PointerOverCanvas(Screen(700, 400), &tag));

  Tap(Screen(250, 50));  // over the info panel
  EXPECT_EQ(clicks, 0);
  Tap(Screen(150, 50));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(downs, 1);

  // Pressing on the button and releasing elsewhere is no click.
  Press(Screen(150, 50));
  Release(Screen(700, 400));
  EXPECT_EQ(clicks, 1);

  // Hiding the higher canvas lets the pointer reach the button below.
  high->gameObject()->SetActive(false);
  Tap(Screen(250, 50));
  EXPECT_EQ(clicks, 2);
  (void)info;

  // A disabled button swallows the press, looks disabled and does not click.
  btn->interactable = false;
  Tap(Screen(150, 50));
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(btnGo->GetComponent<Image>()->stateTint, btn->disabledColor);
  EXPECT_TRUE(PointerOverCanvas(Screen(150, 50)));
}

TEST_F(CanvasTest, HitTestFindsWhatIsDrawnOnTopWithinACanvas) {
  Canvas* c = MakeCanvas("c", 0);
  GameObject* a = Element("a", c->gameObject(), {0, 0, 400, 400});
  // a's child reaches under b, a later sibling of a: b is drawn over it.
  // (A child's rectangle is placed from its parent's lower-left corner.)
  GameObject* a1 = Element("a1", a, {50, 50, 300, 100});
  GameObject* label = Element("label", a1, {10, 10, 20, 20});
  label->GetComponent<Image>()->raycastTarget = false;
  GameObject* b = Element("b", c->gameObject(), {300, 0, 200, 400});
  // The mask clips its child to its own rectangle.
  GameObject* m = Element("m", c->gameObject(), {600, 0, 200, 200});
  m->AddComponent<RectMask2D>();
  GameObject* m1 = Element("m1", m, {100, 0, 250, 100});
  // An inactive element is not hit.
  GameObject* off = Element("off", c->gameObject(), {0, 0, 960, 540});
  off->SetActive(false);
  struct Case {
    float x, y;
    GameObject* expected;
  } cases[] = {
      {20, 20, a},     {100, 75, a1},   {65, 65, a1},      {320, 75, b},       {450, 300, b},
      {750, 50, m1},   {650, 150, m},   {850, 50, nullptr}, {900, 500, nullptr},
  };
  for (const Case& k : cases)
    EXPECT_EQ(RaycastTop(Screen(k.x, k.y)), k.expected) << k.x << "," << k.y << " expected "
                                                         << (k.expected ? std::string(k.expected->name) : "none");
  // Below the top element the next one down is found.
  b->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(RaycastTop(Screen(320, 75)), a1);
  EXPECT_EQ(RaycastTop(Screen(450, 300)), nullptr);
}

TEST_F(CanvasTest, ToggleAndEventTrigger) {
  Canvas* c = MakeCanvas("c", 0);
  GameObject* tGo = Element("toggle", c->gameObject(), {0, 0, 100, 100});
  GameObject* check = Element("check", tGo, {10, 10, 80, 80});
  check->GetComponent<Image>()->raycastTarget = false;
  auto* toggle = tGo->AddComponent<Toggle>();
  toggle->graphic = check->GetComponent<Image>();
  std::vector<bool> changes;
  toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  Tap(Screen(50, 50));
  Tap(Screen(50, 50));
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_FALSE(check->GetComponent<Image>()->enabled());
  toggle->SetIsOn(true, false);
  EXPECT_EQ(changes.size(), 2u);

  GameObject* eGo = Element("trigger", c->gameObject(), {500, 0, 100, 100});
  auto* et = eGo->AddComponent<EventTrigger>();
  std::vector<std::string> seen;
  et->Add(EventTriggerType::PointerDown, [&] { seen.push_back("down"); });
  et->Add(EventTriggerType::PointerUp, [&] { seen.push_back("up"); });
  et->Add(EventTriggerType::PointerEnter, [&] { seen.push_back("enter"); });
  et->Add(EventTriggerType::PointerExit, [&] { seen.push_back("exit"); });
  Tap(Screen(550, 50));
  Move(Screen(900, 500));
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "up", "exit"}));
}

// Until a pointer event comes there is no pointer: an element at the corner
// where the position starts is not entered; the first move over it is.
TEST_F(CanvasTest, NothingIsHoveredBeforeThePointerComes) {
  Canvas* c = MakeCanvas("c", 0);
  GameObject* go = Element("corner", c->gameObject(), {0, 0, 100, 100});
  std::vector<std::string> seen;
  go->AddComponent<EventTrigger>()->Add(EventTriggerType::PointerEnter, [&] { seen.push_back("enter"); });
  eng->Frame(1.0 / 60);
  eng->Frame(1.0 / 60);
  EXPECT_FALSE(Input::mousePresent());
  EXPECT_TRUE(seen.empty());
  Move(Screen(50, 50));
  EXPECT_TRUE(Input::mousePresent());
  EXPECT_EQ(seen, (std::vector<std::string>{"enter"}));
}

}  // namespace
