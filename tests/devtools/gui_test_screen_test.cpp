// The backend and advertising test screen: absent unless the run offers the
// developer tools; offered, the debug button shows it, and its buttons reach
// a real td-server and the local advertising client; passwords stay masked.
#include <gtest/gtest.h>

#include <string>

#include "devtools/DevTools.h"
#include "devtools/GuiTest3.h"
#include "engine/gui/gui.h"
#include "engine/scene.h"
#include "menus/AdManager.h"
#include "online/SparkManager.h"
#include "kit/NetKit.h"
#include "kit/WireProtocol.h"
#include "tests/scenario/menu_support.h"
#include "tests/support/server_process.h"

namespace td::devtools {
namespace {

namespace gui = engine::gui;

// The element showing exactly `text` in the last GUI pass.
const gui::Element* Exact(const std::string& text) {
  for (const gui::Element& e : gui::LastFrame())
    if (e.text == text) return &e;
  return nullptr;
}

struct DevToolsOn {
  DevToolsOn() { DevToolsEnabled() = true; }
  ~DevToolsOn() { DevToolsEnabled() = false; }
};

class TestScreen {
 public:
  explicit TestScreen(testing::MenuGame& g) : g_(g) {}
  // Taps the centre of the element showing `text`.
  bool Tap(const std::string& text) {
    const gui::Element* e = Exact(text);
    if (!e) {
      ADD_FAILURE() << "no element '" << text << "' on the test screen";
      return false;
    }
    return g_.Run("tap " + std::to_string(e->rect.x + e->rect.width / 2) + " " + std::to_string(e->rect.y + e->rect.height / 2) +
                  "\nframes 2") == 0;
  }
  // Taps the n-th text field of the page and types into it.
  bool Type(int n, const std::string& text) {
    int seen = 0;
    for (const gui::Element& e : gui::LastFrame())
      if (e.kind == gui::Element::Kind::TextField && seen++ == n)
        return g_.Run("tap " + std::to_string(e.rect.x + 4) + " " + std::to_string(e.rect.y + 4) + "\ntype " + text + "\nframes 2") == 0;
    return false;
  }

 private:
  testing::MenuGame& g_;
};

TEST(GuiTestScreen, WithoutTheDeveloperToolsTheMenusHaveNoDebugButtonNorTestScreen) {
  testing::MenuGame g;
  ASSERT_TRUE(g.Open());
  EXPECT_EQ(engine::FindObject("guiButton"), nullptr);
  EXPECT_EQ(engine::FindObject("GuiTest3"), nullptr);
  EXPECT_EQ(GuiTest3::Instance, nullptr);
  EXPECT_EQ(Exact("ConnectGS"), nullptr);
}

TEST(GuiTestScreen, ItsButtonsReachTheServerAndTheAdClientAndPasswordsStayMasked) {
  DevToolsOn on;
  testing::ServerProcess server;
  ASSERT_TRUE(server.running());
  testing::MenuGame g;
  ASSERT_TRUE(g.game.Start(StartRequest{0, std::nullopt, 0, {}, std::nullopt, 0, server.address(), server.cert()}));
  ASSERT_EQ(g.Run("wait 2.5\nuntil 20 online.state signed-in"), 0);
  TestScreen screen(g);
  ASSERT_TRUE(g.Click({"guiButton"}));
  EXPECT_EQ(g.State(), "GuiTest");
  ASSERT_NE(Exact("AVAILABLE"), nullptr);
  ASSERT_NE(Exact("AUTHENTICATED"), nullptr);
  auto* net = dynamic_cast<kit::NetKit*>(SparkManager::Instance()->kit());
  ASSERT_NE(net, nullptr);
  EXPECT_NE(Exact(net->playerId()), nullptr) << "the signed-in player's id";

  // The advertising page: the banner shows and hides, the static card opens.
  ASSERT_TRUE(screen.Tap("Next"));
  AdClient* ads = AdManager::Instance()->client();
  ASSERT_TRUE(screen.Tap("Banner"));
  EXPECT_TRUE(ads->bannerShown());
  ASSERT_TRUE(screen.Tap("HideBanner"));
  EXPECT_FALSE(ads->bannerShown());
  ASSERT_TRUE(screen.Tap("Static"));
  EXPECT_EQ(ads->shownCard(), static_cast<int>(AdPlacement::Static));
  ASSERT_NE(Exact("0"), nullptr) << "the reward";
  ASSERT_TRUE(screen.Tap("Back"));
  ASSERT_NE(Exact("ConnectGS"), nullptr);

  // Sign-out; the client signs in again by itself once the kit has
  // reconnected, and the device sign-in button asks the server once more.
  ASSERT_TRUE(screen.Tap("Logout"));
  EXPECT_NE(Exact("NOT AUTHENTICATED"), nullptr);
  ASSERT_EQ(g.Run("until 20 online.state signed-in\nframes 2"), 0);
  const int sent = SparkManager::Instance()->SignInsSent();
  ASSERT_TRUE(screen.Tap("LoginDevice"));
  ASSERT_EQ(g.Run("realwait 1"), 0);
  EXPECT_EQ(SparkManager::Instance()->SignInsSent(), sent + 1);
  EXPECT_EQ(net->lastReply(), "ok");
  EXPECT_EQ(g.State(), "GuiTest");
  EXPECT_NE(Exact("AUTHENTICATED"), nullptr);

  // A user name and a password: the password shows as asterisks only, and
  // the server's refusal of an unknown user brings up the menus' error state.
  ASSERT_TRUE(screen.Type(0, "nobody_here"));
  ASSERT_TRUE(screen.Type(1, "hunter22"));
  EXPECT_NE(Exact("nobody_here"), nullptr);
  EXPECT_NE(Exact("********"), nullptr);
  for (const gui::Element& e : gui::LastFrame()) EXPECT_EQ(e.text.find("hunter22"), std::string::npos) << e.text;
  ASSERT_TRUE(screen.Tap("SignIn"));
  ASSERT_EQ(g.Run("until 20 menu.state Login_Error"), 0);
  EXPECT_EQ(net->lastRequest(), wire::kAuthentication) << net->lastReply();
  EXPECT_NE(net->lastReply(), "ok");
}

TEST(GuiTestScreen, BackLeavesThroughTheMenusAndTheDebugButtonTogglesTheScreen) {
  DevToolsOn on;
  testing::MenuGame g;
  ASSERT_TRUE(g.Open());
  TestScreen screen(g);
  ASSERT_TRUE(g.Click({"guiButton"}));
  EXPECT_EQ(g.State(), "GuiTest");
  EXPECT_NE(Exact("NOT AVAILABLE"), nullptr) << "no backend in this run";
  // The text size follows the screen's width: 1280 * 40 / 960 = 53, and the
  // buttons and labels take two fifths of it.
  ASSERT_NE(Exact("ConnectGS"), nullptr);
  EXPECT_EQ(Exact("ConnectGS")->style.fontSize, 21);
  EXPECT_EQ(Exact("NOT AUTHENTICATED")->style.fontSize, 21);
  ASSERT_TRUE(screen.Tap("Back"));
  EXPECT_EQ(g.State(), "MainMenu");
  ASSERT_TRUE(g.Run("frames 2") == 0);
  EXPECT_EQ(Exact("ConnectGS"), nullptr);
  // The debug button twice: shown, then hidden again with the main menu.
  ASSERT_TRUE(g.Click({"guiButton"}));
  EXPECT_NE(Exact("ConnectGS"), nullptr);
  ASSERT_TRUE(g.Click({"guiButton"}));
  EXPECT_EQ(g.State(), "MainMenu");
  EXPECT_EQ(Exact("ConnectGS"), nullptr);
  // A second test screen removes itself; the first keeps working.
  GuiTest3* first = GuiTest3::Instance;
  ASSERT_NE(first, nullptr);
  engine::Ref<engine::GameObject> second(engine::CreateObject("GuiTest3 copy"));
  second->AddComponent<GuiTest3>();
  ASSERT_EQ(g.Run("frames 2"), 0);
  EXPECT_FALSE(second);
  EXPECT_EQ(GuiTest3::Instance, first);
  ASSERT_TRUE(g.Click({"guiButton"}));
  ASSERT_NE(Exact("ConnectGS"), nullptr);
  ASSERT_TRUE(screen.Tap("Next"));
  EXPECT_NE(Exact("HideBanner"), nullptr);
}

TEST(GuiTestScreen, PagesAreLaidOutOnTheirOwnGrids) {
  struct Case {
    int w, h, cols, rows, col, row, colcount, rowcount;
    engine::Rect expected;
  } cases[] = {
      {960, 540, 4, 4, 0, 0, 1, 1, {8, 8, 233, 128}},
      {960, 540, 4, 4, 1, 2, 1, 1, {245, 272, 233, 128}},
      {960, 540, 3, 5, 1, 3, 1, 1, {324, 323, 312, 101}},
      {960, 540, 4, 4, 0, 1, 2, 2, {8, 140, 470, 260}},
      {1280, 720, 2, 2, 1, 1, 1, 1, {642, 362, 630, 350}},
  };
  for (const Case& c : cases) {
    const engine::Rect r = GridRect(c.w, c.h, c.cols, c.rows, c.col, c.row, c.colcount, c.rowcount);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
}

}  // namespace
}  // namespace td::devtools
