// The immediate-mode GUI: recorded elements and clicks headless, and the
// Dear ImGui path on a real (offscreen-driver) window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL_image.h>

#include <filesystem>

#include "engine/gui/gui.h"
#include "engine/scene.h"
#include "render_fixture.h"

using namespace engine;

namespace {

// Runs the same small GUI first without a window, where the elements drawn in a frame are recorded
// and looked up by their text, and then through Dear ImGui in an SDL window. The behaviour redraws
// everything in OnGUI and keeps what the calls report in its fields. A test therefore needs a
// frame before it can look anything up, and another before queued typing shows.
struct Screen : Behaviour {
  std::string name = "ana", password = "secret";
  Vector2 scroll{};
  int clicks = 0;
  bool changed = false;
  void OnGUI() override {
    gui::GUIStyle big = gui::Style("label");
    big.fontSize = gui::RefFont(20);
    gui::Label(gui::Ref(10, 10, 300, 30), "Friends", big);
    gui::BeginWindow("w", gui::Ref(100, 100, 400, 300), "Window");
    if (gui::Button(gui::Ref(10, 40, 100, 30), "Add")) ++clicks;
    // Or-ed in because OnGUI runs again on later frames, where an unchanged field would otherwise
    // clear the flag.
    changed |= gui::TextField(gui::Ref(10, 80, 200, 30), name, 6);
    gui::PasswordField(gui::Ref(10, 120, 200, 30), password, '*', 12);
    gui::BeginScrollView(gui::Ref(10, 160, 300, 100), scroll, gui::Ref(0, 0, 280, 400));
    for (int i = 0; i < 10; ++i) gui::Label(gui::Ref(0, i * 40.f, 280, 30), "row " + std::to_string(i));
    gui::EndScrollView();
    gui::EndWindow();
  }
};

class GuiTest : public engine::testing::PresentationTest {
 protected:
  GuiTest() : PresentationTest(960, 540) {}  // the reference size: Ref() is the identity
};

TEST_F(GuiTest, HeadlessRecordsElementsAndTakesClicksAndTyping) {
  auto* s = CreateObject("screen")->AddComponent<Screen>();
  eng->Frame(1.0 / 60);
  const gui::Element* title = gui::FindElement("Friends");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->style.fontSize, 20);
  const gui::Element* add = gui::FindElement("Add");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->rect, (Rect{110, 140, 100, 30}));  // placed inside the window
  EXPECT_NE(gui::FindElement("******"), nullptr);    // the password, masked
  EXPECT_EQ(gui::FindElement("secret"), nullptr);
  const gui::Element* row2 = gui::FindElement("row 2");
  ASSERT_NE(row2, nullptr);
  // Window top 100, the scroll view 160 below it, and row 2 at 2 * 40 = 80 in the unscrolled
  // content.
  EXPECT_FLOAT_EQ(row2->rect.y, 100 + 160 + 80);

  // GUI y grows downwards; input's upwards.
  Tap({150, 540 - 155.f});
  EXPECT_EQ(s->clicks, 1);
  Tap({150, 540 - 195.f});  // focus the name field
  ui::QueueTextInput("belle");
  eng->Frame(1.0 / 60);
  EXPECT_EQ(s->name, "anabel");  // cut at six letters
  EXPECT_TRUE(s->changed);
}

TEST(GuiWindowed, DrawsThroughImGuiOnAWindow) {
  // Must come before the Window below, since SDL reads it when its video starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Application::ResetForTests();
  Engine eng({false, 640, 360});
  eng.scenes().Register(0, "T", [](Scene&) {});
  eng.scenes().LoadScene(0);
  {
    // The inner block ends the window's life before the engine's and lets the last check see
    // drawing() once it is gone.
    Window win(eng, {.windowed = true, .width = 640, .height = 360, .vsync = false, .audio = false});
    if (!win.hasRenderer()) GTEST_SKIP() << "no offscreen video driver";
    ASSERT_TRUE(gui::drawing());
    CreateObject("screen")->AddComponent<Screen>();
    eng.RunFrames(5);
    EXPECT_NE(gui::FindElement("Friends"), nullptr);
    // The process id keeps test processes running side by side from writing the same file.
    auto path = std::filesystem::temp_directory_path() / ("td_gui_windowed-" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(win.SaveScreenshot(path.string()));
    std::filesystem::remove(path);
    eng.DestroyAll();
  }
  EXPECT_FALSE(gui::drawing());
}

}  // namespace
