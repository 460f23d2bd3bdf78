// The headless driver's script: parsing, errors naming their line, and input.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/driver.h"
#include "engine/engine.h"

using namespace engine;

namespace {

// Parses scripts into commands or into an error that carries its line number, then runs a parsed
// script against a live engine to see what a behaviour receives. Parsing needs no engine; a driver
// is bound to one and writes its dump to the stream it was given.
TEST(DriverScript, BadLinesAreNamed) {
  struct Case {
    const char* script;
    int line;
  } cases[] = {
      {"wait 1\nfly 2\n", 2},       {"tap 1\n", 1},          {"tap x 3\n", 1},       {"frames 1.5\n", 1},
      {"wait -1\n", 1},             {"key\n", 1},            {"# note\n\nwait\n", 3}, {"pref onlykey\n", 1},
      {"drag 1 2 3 4\n", 1},        {"screenshot\n", 1},
  };
  for (const Case& c : cases) {
    auto r = ScriptDriver::Parse(c.script);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(r)) << c.script;
    auto& e = std::get<ScriptError>(r);
    EXPECT_EQ(e.line, c.line) << c.script;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(e.message.rfind("line " + std::to_string(c.line) + ":", 0), 0u) << e.message;
  }
  auto ok = ScriptDriver::Parse("wait 0.5\nframes 3\ntap 10 20\npref language Brazilian Portuguese\ndump\nquit\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(ok));
  auto& cmds = std::get<std::vector<ScriptCommand>>(ok);
  EXPECT_EQ(cmds.size(), 6u);
  // The value of pref runs to the end of the line, so its space does not split it.
  EXPECT_EQ(cmds[3].args[1], "Brazilian Portuguese");
}

TEST(DriverScript, KeysGoInUnderTheNamesTheWindowGives) {
  auto r = ScriptDriver::Parse("key ESCAPE\nkeydown Left_Shift\nkey a\nkey Keypad_Enter\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(r));
  auto& cmds = std::get<std::vector<ScriptCommand>>(r);
  // Names come out in lower case, with each underscore turned into a space.
  const char* names[] = {"escape", "left shift", "a", "keypad enter"};
  for (size_t i = 0; i < cmds.size(); ++i) EXPECT_EQ(cmds[i].args[0], names[i]);
}

// Counts presses and releases per Update, so a tap delivered twice would show as 2.
struct PointerProbe : Behaviour {
  int downs = 0, ups = 0;
  Vector2 at{};
  void Update() override {
    if (Input::GetMouseButtonDown(0)) {
      ++downs;
      at = Input::mousePosition();
    }
    if (Input::GetMouseButtonUp(0)) ++ups;
  }
};

TEST(DriverScript, TapReachesTheGameOnceWithBottomLeftOrigin) {
  Engine eng;
  eng.scenes().Register(0, "T", [](Scene& s) { s.CreateObject("p")->AddComponent<PointerProbe>(); });
  eng.scenes().LoadScene(0);
  eng.Frame(0);
  std::ostringstream out;
  ScriptDriver driver(eng, out);
  auto cmds = std::get<std::vector<ScriptCommand>>(ScriptDriver::Parse("tap 100 20\ndump\n"));
  EXPECT_EQ(driver.Run(cmds), 0);
  auto* p = FindObject("p")->GetComponent<PointerProbe>();
  EXPECT_EQ(p->downs, 1);
  EXPECT_EQ(p->ups, 1);
  // Script y is measured down from the top: 720 - 20 = 700 from the bottom.
  EXPECT_EQ(p->at, Vector2(100, 700));
  // Parsing the whole output also fails if anything but the dump was printed.
  auto dump = nlohmann::json::parse(out.str());
  EXPECT_EQ(dump["scene"], 0);
  EXPECT_EQ(dump["frame"], 3);
}

}  // namespace
