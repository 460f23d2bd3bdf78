// The td program under a driver script that goes wrong: a bad line stops it
// before anything runs or is stored, naming the line; a signal ends a long
// wait and the run still ends as after its last line.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/td_process.h"
#include "tests/support/temp_dir.h"

using td::testing::RunTd;
using td::testing::TdProcess;
using td::testing::TempDir;

namespace {

TEST(DriverLines, ABadLineStopsTheRunBeforeItStarts) {
  struct Case {
    const char* line;
    const char* says;
  } cases[] = {
      {"frames 3000000000", "2147483647"},
      {"frames -1", "2147483647"},
      {"wait 1e308", "0 to 10000000 seconds"},
      {"wait 10000000.5", "0 to 10000000 seconds"},
      {"wait inf", "'inf' is not a number"},
      {"wait nan", "'nan' is not a number"},
      {"drag 10 10 200 200 1e9", "0 to 10000000 seconds"},
      {"drag 10 10 200 200 -1", "0 to 10000000 seconds"},
      {"key nosuch", "unknown key name 'nosuch'"},
      {"keydown left_shfit", "unknown key name 'left_shfit'"},
      {"screenshot shot.jpg", "FILE.png"},
      {"screenshot shot", "FILE.png"},
      {"screenshot dir/.png", "FILE.png"},
      {"pref nut int:3000000000", "-2147483648 to 2147483647"},
      {"pref nut int:-2147483649", "-2147483648 to 2147483647"},
      {"pref nut int:12abc", "-2147483648 to 2147483647"},
      {"pref nut 99999999999", "-2147483648 to 2147483647"},
      {"pref volume float:1e39", "float's range"},
  };
  TempDir dir;
  auto script = dir.path() / "s.txt";
  const std::string args = "--headless --data-dir " + dir.path().string() + " --script " + script.string();
  for (const Case& c : cases) {
    std::ofstream(script) << "pref _totalGames 31\nwait 0.5\n" << c.line << "\ndump\n";
    int status = 0;
    std::string out = RunTd(args, &status);
    EXPECT_EQ(status, 1) << c.line << "\n" << out;
    EXPECT_NE(out.find(script.string() + ": line 3: "), std::string::npos) << c.line << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.line << "\n" << out;
    EXPECT_EQ(out.find("\"frame\""), std::string::npos) << c.line << ": the script ran\n" << out;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.json")) << c.line << ": a pref was stored";
  }

  // The edges that are still good, and key names in any case.
  std::ofstream(script) << "pref nut int:-2147483648\npref cookies 2147483647\nframes 0\nwait 0\n"
                        << "key ESCAPE\nkeydown Left_Shift\nkeyup left_shift\nquit\n";
  int status = 0;
  std::string out = RunTd(args, &status);
  EXPECT_EQ(status, 0) << out;
}

TEST(DriverLines, AFolderIsNoScript) {
  TempDir dir;
  int status = 0;
  std::string out = RunTd("--headless --data-dir " + dir.path().string() + " --script " + dir.path().string(), &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("cannot read script " + dir.path().string() + ": it is a folder"), std::string::npos) << out;
}

// The wait is long enough (minutes in the menus) that only the signal ends it.
TEST(DriverLines, TermAndIntEndALongWaitAndTheRunEndsNormally) {
  for (int sig : {SIGTERM, SIGINT}) {
    TempDir dir;
    auto script = dir.path() / "s.txt";
    std::ofstream(script) << "wait 1\ndump\nwait 10000000\ndump\n";
    TdProcess td({"--headless", "--data-dir", dir.path().string(), "--script", script.string()});
    ASSERT_TRUE(td.started());
    ASSERT_TRUE(td.ReadUntil("\"frame\"", 60)) << td.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // well into the wait
    td.Signal(sig);
    int status = 0;
    ASSERT_TRUE(td.WaitExit(30, &status)) << "still running 30 s after signal " << sig << "\n" << td.output();
    // It exited (a signal did not kill it), with the status a shell gives.
    EXPECT_EQ(status, 128 + sig) << td.output();
    const std::string name = sig == SIGTERM ? "SIGTERM" : "SIGINT";
    EXPECT_NE(td.output().find("line 3: stopped by " + name), std::string::npos) << td.output();
    size_t first = td.output().find("\"frame\"");
    EXPECT_EQ(td.output().find("\"frame\"", first + 1), std::string::npos) << "the line after the wait ran";
  }
}

}  // namespace
