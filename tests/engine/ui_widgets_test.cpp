// Scroll views with grid layouts, input fields, and UTF-8 text helpers.
#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_layout.h"
#include "render_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Checks grid layout, scrolling, text entry and UTF-8 handling. The grid's arithmetic and the text
// helpers are called directly, with no scene. The scroll and input tests build a canvas by hand
// and drive it with simulated taps, drags, keys and queued text. There a frame must pass before
// some results are read, because the grid places its cells in late update and queued text is taken
// up by a frame.
TEST(GridLayoutArithmetic, ColumnsRowsOffsetsAndContentSize) {
  GridLayoutGroup g;  // a detached component: only its arithmetic is used
  g.cellSize = {100, 50};
  g.spacing = {10, 5};
  g.padding = {4, 6, 8, 2};  // left, right, top, bottom
  // Flexible fits as many columns as the width allows: 330 less 10 of padding leaves 320 = 3 * 100
  // + 2 * 10, so three columns; one unit less gives two, and 9 children then need 5 rows. With no
  // room at all there is still one column. A fixed count of 2 rows spreads 5 children over 3
  // columns, while 2 children under a count of 4 use only 2 rows.
  struct Case {
    GridConstraint constraint;
    int count, children;
    float width;
    int columns, rows;
  } cases[] = {
      {GridConstraint::FixedColumnCount, 3, 7, 0, 3, 3},  {GridConstraint::FixedColumnCount, 3, 0, 0, 3, 0},
      {GridConstraint::FixedColumnCount, 3, 3, 0, 3, 1},  {GridConstraint::FixedRowCount, 2, 5, 0, 3, 2},
      {GridConstraint::FixedRowCount, 4, 2, 0, 1, 2},     {GridConstraint::Flexible, 0, 9, 4 + 6 + 320, 3, 3},
      {GridConstraint::Flexible, 0, 9, 4 + 6 + 319, 2, 5}, {GridConstraint::Flexible, 0, 1, 10, 1, 1},
  };
  for (const Case& k : cases) {
    g.constraint = k.constraint;
    g.constraintCount = k.count;
    int c = 0, r = 0;
    g.GridSize(k.children, k.width, c, r);
    EXPECT_EQ(c, k.columns) << k.children << " children";
    EXPECT_EQ(r, k.rows) << k.children << " children";
  }
  EXPECT_EQ(g.CellOffset(0, 3), (Vector2{4, 8}));
  // Index 4 in three columns is column 1, row 1: one step of 100 + 10 across and 50 + 5 down from
  // the padding.
  EXPECT_EQ(g.CellOffset(4, 3), (Vector2{4 + 110, 8 + 55}));
  EXPECT_EQ(g.ContentSize(3, 3), (Vector2{4 + 6 + 3 * 100 + 2 * 10, 8 + 2 + 3 * 50 + 2 * 5}));
  // With no rows the height is the top and bottom padding alone, with no negative gap.
  EXPECT_EQ(g.ContentSize(3, 0), (Vector2{4 + 6 + 320, 10}));
}

class ScrollTest : public engine::testing::PresentationTest {
 protected:
  ScrollTest() : PresentationTest(960, 540) {}  // canvas units are pixels
};

TEST_F(ScrollTest, GridContentScrollsClampsAndClipsItsHits) {
  auto* canvas = CreateObject("canvas")->AddComponent<Canvas>();
  GameObject* view = CreateObject("scroll", &canvas->transform());
  view->tag = "Scroll";
  auto* vrt = view->AddComponent<RectTransform>();
  vrt->SetAnchored({0, 0}, {100, 100}, {220, 200});
  view->AddComponent<Image>();
  view->AddComponent<RectMask2D>();
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = CreateObject("content", &view->transform());
  auto* crt = content->AddComponent<RectTransform>();
  // Pinned by its top-left corner to the view's, so the content grows downwards and a positive
  // anchoredPosition.y moves it up.
  crt->anchorMin = {0, 1};
  crt->anchorMax = {0, 1};
  crt->pivot = {0, 1};
  crt->sizeDelta = {220, 0};
  auto* grid = content->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 100};
  grid->spacing = {20, 20};
  grid->constraintCount = 2;
  scroll->content = crt;
  std::vector<Button*> buttons;
  int clicked = -1;
  for (int i = 0; i < 10; ++i) {
    GameObject* cell = CreateObject("cell" + std::to_string(i), &content->transform());
    cell->AddComponent<RectTransform>();
    cell->AddComponent<Image>();
    auto* b = cell->AddComponent<Button>();
    b->onClick.AddListener([&clicked, i] { clicked = i; });
  }
  eng->Frame(1.0 / 60);  // late update lays out
  // 5 rows of 100 with 20 between: 580 high.
  EXPECT_FLOAT_EQ(crt->sizeDelta.y, 580);
  // Cell 3 is column 1, row 1: one step of 100 + 20 right and down from the view's top-left corner
  // at (100, 300).
  Rect cell3 = content->transform().GetChild(3)->gameObject()->GetComponent<RectTransform>()->CanvasRect();
  EXPECT_FLOAT_EQ(cell3.x, 100 + 120);
  EXPECT_FLOAT_EQ(cell3.yMax(), 300 - 120);
  EXPECT_EQ(scroll->normalizedPosition().y, 1);

  // Row 3 (cells 4, 5) is below the view: hidden from the pointer.
  EXPECT_EQ(RaycastTop({150, 55}), nullptr);
  Tap({150, 250});
  EXPECT_EQ(clicked, 0);

  // A drag up by 240 pixels scrolls two rows and clicks nothing.
  clicked = -1;
  Press({150, 250});
  // This point and the release lie above the view's top edge at 300; the drag goes on outside it.
  Move({150, 370});
  Release({150, 490});
  EXPECT_EQ(clicked, -1);
  EXPECT_FLOAT_EQ(crt->anchoredPosition.y, 240);
  Tap({150, 250});
  // 240 is two row steps of 120, so cell 4 now lies where cell 0 was.
  EXPECT_EQ(clicked, 4);

  // Scrolling past the end stops at the bottom of the content.
  scroll->ScrollBy({0, 10000});
  EXPECT_FLOAT_EQ(crt->anchoredPosition.y, 580 - 200);
  EXPECT_NEAR(scroll->normalizedPosition().y, 0, 1e-5);
  scroll->SetNormalizedPosition({0, 1});
  EXPECT_NEAR(crt->anchoredPosition.y, 0, 1e-4);
  std::string tag;
  // The point is on cell 2, which is given no tag, so the tag comes from the view further up.
  EXPECT_TRUE(PointerOverCanvas({110, 105}, &tag));
  EXPECT_EQ(tag, "Scroll");
}

TEST_F(ScrollTest, InputFieldLimitMaskAndFocus) {
  auto* canvas = CreateObject("canvas")->AddComponent<Canvas>();
  GameObject* go = CreateObject("field", &canvas->transform());
  go->AddComponent<RectTransform>()->SetAnchored({0, 0}, {0, 0}, {300, 40});
  go->AddComponent<Image>();
  auto* field = go->AddComponent<InputField>();
  GameObject* label = CreateObject("text", &go->transform());
  label->AddComponent<RectTransform>()->StretchToParent();
  field->textComponent = label->AddComponent<Text>();
  field->characterLimit = 5;
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });

  // Typing before focus is lost; a press focuses the field.
  QueueTextInput("zz");
  eng->Frame(1.0 / 60);
  EXPECT_EQ(field->text(), "");
  Tap({10, 10});
  EXPECT_TRUE(field->isFocused());
  QueueTextInput("çãoçãoç");  // seven letters, two bytes each but the last ones
  eng->Frame(1.0 / 60);
  // The limit counts letters, not bytes: these five take 9 bytes.
  EXPECT_EQ(field->text(), "çãoçã");
  // Takes off the whole two-byte letter.
  field->Backspace();
  EXPECT_EQ(field->text(), "çãoç");
  field->contentType = ContentType::Password;
  eng->Frame(1.0 / 60);
  EXPECT_EQ(field->displayText(), "****");
  EXPECT_EQ(field->textComponent->text, "****");
  // Return ends the edit with the real text.
  Key("return");
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"çãoç"}));
  // SetText cuts to the limit too; digits-only mode drops the rest.
  field->SetText("abcdefgh");
  EXPECT_EQ(field->text(), "abcde");
  // Emptied first, because the five letters already fill the limit.
  field->SetText("");
  field->contentType = ContentType::IntegerNumber;
  field->ActivateInputField();
  // The leading minus stays; the letter and the line break are dropped.
  field->AppendText("-1a2\n3");
  EXPECT_EQ(field->text(), "-123");
}

TEST(TextHelpers, UpperCaseIsUtf8Aware) {
  // Both small sigmas share one capital, ß stays as it is, and bytes that are not valid UTF-8 pass
  // through unchanged.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"ção", "ÇÃO"},          {"abc xyz", "ABC XYZ"}, {"ÿ é ñ ü", "Ÿ É Ñ Ü"}, {"łódź", "ŁÓDŹ"},
               {"άλφα σς", "ΆΛΦΑ ΣΣ"}, {"привет ёж", "ПРИВЕТ ЁЖ"}, {"ß 1/2", "ß 1/2"}, {"\xff\xfe", "\xff\xfe"}};
  for (auto& k : cases) EXPECT_EQ(ToUpper(k.in), k.out) << k.in;
  EXPECT_EQ(ToLower("ÇÃO ПРИВЕТ"), "ção привет");
  EXPECT_EQ(Utf8Length("çãoX"), 4u);
  EXPECT_EQ(Utf8Prefix("çãoX", 2), "çã");
  // The <i> that is never closed stays as plain text.
  EXPECT_EQ(StripTags("a <color=#ff0000>red</color> <b>b</b> <i>x"), "a red b <i>x");
}

}  // namespace
