// Start-up as a player sees it: the start scene asks for the menus, the
// curtain closes, the bar and texts come up, the menus open.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "core/Loading.h"
#include "engine/audio/audio.h"
#include "tests/support/headless_game.h"
#include "tests/support/td_process.h"

using td::testing::HeadlessGame;
using td::testing::RunTd;

namespace {

TEST(Startup, CurtainTimingsThroughTheLoad) {
  HeadlessGame game;
  ASSERT_TRUE(game.Start());
  auto d = game.Dump();
  EXPECT_EQ(d["scene"], 0);
  EXPECT_TRUE(d["loading"]["isLoading"]);
  EXPECT_TRUE(d["loading"]["canvas"]);
  EXPECT_FALSE(d["loading"]["bar"]);

  game.Run("wait 0.85");
  d = game.Dump();
  EXPECT_FALSE(d["loading"]["bar"]) << d.dump();
  EXPECT_EQ(d["scene"], 0);

  game.Run("wait 0.1");  // 0.95 s: bar and texts are up, the load has not begun
  d = game.Dump();
  EXPECT_TRUE(d["loading"]["bar"]) << d.dump();
  EXPECT_EQ(d["loading"]["loadingText"], "Loading...");
  EXPECT_EQ(d["loading"]["progressText"], "0%");

  // Frame by frame through the load: the percentage is always a whole number.
  std::set<std::string> shown;
  for (int frame = 0; frame < 30 && d["scene"] == 0; ++frame) {
    game.Run("frames 1");
    d = game.Dump();
    const std::string text = d["loading"]["progressText"];
    if (!text.empty()) shown.insert(text);
  }
  EXPECT_EQ(d["scene"], 1) << d.dump();
  for (const std::string& text : shown)
    EXPECT_TRUE(std::regex_match(text, std::regex("[0-9]+%"))) << text;
  EXPECT_TRUE(shown.count("45%") && shown.count("67%")) << ::testing::PrintToString(shown);
  // The menus open their own curtain at once: gone 1.4 s later.
  EXPECT_TRUE(d["loading"]["canvas"]);
  EXPECT_FALSE(d["loading"]["isLoading"]);
  game.Run("wait 1.5");
  EXPECT_FALSE(game.Dump()["loading"]["canvas"]);
}

TEST(Startup, ASecondRequestInTheSameSceneIsDropped) {
  HeadlessGame game;
  ASSERT_TRUE(game.Start({1}));
  game.Run("wait 2");
  td::Loading* loading = td::Loading::Instance();
  ASSERT_NE(loading, nullptr);
  loading->LoadScene(2, 1);
  loading->LoadScene(0, 1);
  EXPECT_EQ(loading->sceneIndex, 2);
  game.Run("wait 1.5");
  EXPECT_EQ(game.Dump()["scene"], 2);
}

TEST(Startup, StoredSwitchesReachTheMixers) {
  HeadlessGame game;
  game.Pref("areMusicOn", "0");
  game.Pref("areEffectsOn", "1");
  ASSERT_TRUE(game.Start());
  game.Run("wait 0.5");
  EXPECT_EQ(engine::audio::MusicMixer().targetSnapshot(), "Off");
  EXPECT_EQ(engine::audio::EffectsMixer().targetSnapshot(), "On");
  EXPECT_FALSE(engine::audio::MusicMixer().transitioning());
  auto prefs = game.Dump()["prefs"];
  EXPECT_EQ(prefs["areMusicOn"], 0);
  EXPECT_EQ(prefs["areEffectsOn"], 1);
}

TEST(Startup, TheProgramRunsScriptsAndRejectsBadLines) {
  td::testing::TempDir dir;
  auto script = dir.path() / "s.txt";
  std::ofstream(script) << "pref _totalGames 31\nwait 0.95\ndump\nwait 1\ndump\nscreenshot " +
                               (dir.path() / "shot.png").string() + "\nquit\n";
  int status = 0;
  std::string out = RunTd("--headless --data-dir " + dir.path().string() + " --script " + script.string(), &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("\"progressText\":\"0%\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"scene\":1"), std::string::npos) << out;
  EXPECT_NE(out.find("\"_likeGame\":1"), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "shot.png"));

  std::ofstream(script) << "wait 1\njump 3\n";
  out = RunTd("--headless --data-dir " + dir.path().string() + " --script " + script.string(), &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("line 2"), std::string::npos) << out;
  std::ofstream(script) << "tap 10\n";
  out = RunTd("--headless --data-dir " + dir.path().string() + " --script " + script.string(), &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("line 1"), std::string::npos) << out;
}

// The direct-match options: the chosen kinds fill the slots, the screen takes
// the asked size, and a wrong value stops before anything starts (also for a
// bot match: a strategy outside 2..5, a map without --bot, an unknown map or
// tower kind).
TEST(Startup, DirectMatchOptionsSetSlotsAndScreenSize) {
  td::testing::TempDir dir;
  auto script = dir.path() / "s.txt";
  std::ofstream(script) << "wait 1\ndump\nscreenshot " + (dir.path() / "shot.png").string() + "\nquit\n";
  const std::string base = "--headless --data-dir " + dir.path().string() + " --script " + script.string();
  int status = 0;
  std::string out = RunTd(base + " --scene 2 --room 5 --level 0 --towers 3,1 --size 1024x768", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("\"towers\":[3,1]"), std::string::npos) << out;
  std::ifstream png(dir.path() / "shot.png", std::ios::binary);
  unsigned char header[24] = {};
  png.read(reinterpret_cast<char*>(header), sizeof header);
  auto be32 = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
  EXPECT_EQ(be32(16), 1024);
  EXPECT_EQ(be32(20), 768);

  struct Bad {
    const char* args;
    int status;
  };
  for (const Bad& bad : {Bad{" --scene 2 --room 5 --towers 1,x", 2}, Bad{" --size 12x9", 2},
                         Bad{" --towers 1", 2}, Bad{" --scene 2 --room 5 --towers 999", 1}, Bad{" --bot 1", 2},
                         Bad{" --bot 6", 2}, Bad{" --map 51", 2}, Bad{" --bot 3 --scene 2 --room 8", 2},
                         Bad{" --bot 3 --map 77", 1}, Bad{" --bot 3 --towers 999", 1}}) {
    out = RunTd(base + bad.args, &status);
    EXPECT_EQ(status, bad.status) << bad.args << "\n" << out;
  }
}

}  // namespace
