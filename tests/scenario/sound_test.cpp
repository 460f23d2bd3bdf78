// What a headless run sounds like, heard through `td --headless --audio-out`:
// the scenes' music on the music mixer, the sound player's one-shots and
// floating texts in the match, and the music switch silencing the music.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/td_process.h"
#include "tests/support/temp_dir.h"

using td::testing::RunTd;
using td::testing::TempDir;

namespace {

// A 16-bit PCM WAV as the recorder writes it (a 44-byte header).
struct Wav {
  int rate = 0, channels = 0;
  std::vector<int16_t> samples;

  double seconds() const { return rate && channels ? static_cast<double>(samples.size()) / channels / rate : 0; }
  // Root mean square of the samples between `from` and `to` seconds.
  double Rms(double from, double to) const {
    const size_t a = static_cast<size_t>(std::max(0.0, from) * rate) * channels;
    const size_t b = std::min(samples.size(), static_cast<size_t>(std::max(0.0, to) * rate) * channels);
    if (b <= a) return 0;
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(b - a));
  }
};

uint32_t Le(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
  return v;
}

Wav ReadWav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Wav w;
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 4, "WAVE") ||
      bytes.compare(36, 4, "data") || Le(bytes, 20, 2) != 1 || Le(bytes, 34, 2) != 16)
    return w;
  const uint32_t data = Le(bytes, 40, 4);
  if (Le(bytes, 4, 4) != 36 + data || bytes.size() != 44 + data) return w;
  w.channels = static_cast<int>(Le(bytes, 22, 2));
  w.rate = static_cast<int>(Le(bytes, 24, 4));
  w.samples.resize(data / 2);
  std::memcpy(w.samples.data(), bytes.data() + 44, w.samples.size() * 2);
  return w;
}

std::vector<nlohmann::json> Dumps(const std::string& out) {
  std::vector<nlohmann::json> d;
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);)
    if (!l.empty() && l[0] == '{') d.push_back(nlohmann::json::parse(l));
  return d;
}

struct Heard {
  int status = 0;
  std::string out;
  std::vector<nlohmann::json> dumps;
  Wav wav;
};

// Runs `script` with `options`, recording the sound.
Heard Hear(const TempDir& dir, const std::string& options, const std::string& script) {
  const auto file = dir.path() / "s.txt";
  const auto wav = dir.path() / "run.wav";
  std::ofstream(file) << script;
  Heard h;
  h.out = RunTd("--headless --data-dir " + dir.path().string() + " " + options + " --script " + file.string() +
                    " --audio-out " + wav.string(),
                &h.status);
  h.dumps = Dumps(h.out);
  h.wav = ReadWav(wav);
  return h;
}

constexpr double kFrame = 1.0 / 60;
constexpr double kHeard = 300;  // an RMS well above rounding noise

// A training match on a Path map: a tower is placed at 2.5 s, once the start
// horn is over; the second wave's banner shows at about 23 s.
std::string MatchScript(bool music) {
  std::string s = "pref _firstLogin 0\npref _confirmPlace 0\n";
  s += music ? "" : "pref areMusicOn 0\n";
  s += "wait 2.5\ntap 50 150\nwait 0.3\ntap 637 149\ndump\nwait 17\n";
  for (int i = 0; i < 14; ++i) s += "wait 0.5\ndump\n";
  return s + "quit\n";
}

TEST(Sound, AMatchPlaysItsMusicPlacementSoundAndFloatingTexts) {
  const std::string match = "--scene 2 --room 5 --level 2 --towers 1,2,3,4";
  for (bool music : {true, false}) {
    SCOPED_TRACE(music ? "music on" : "music off");
    TempDir dir;
    Heard h = Hear(dir, match, MatchScript(music));
    ASSERT_EQ(h.status, 0) << h.out;
    ASSERT_GT(h.wav.rate, 0) << "no readable recording";
    ASSERT_FALSE(h.dumps.empty());
    // The file is as long as the virtual time run.
    EXPECT_NEAR(h.wav.seconds(), h.dumps.back()["realTime"].get<double>(), kFrame);

    // The placement: its sound is taken from the sound pool and heard from
    // the frame of the release on.
    const nlohmann::json& placed = h.dumps.front();
    const double tPlace = placed["realTime"].get<double>() - kFrame;
    EXPECT_NE(placed["sound"]["sounds"].dump().find("Sounds/placeTower"), std::string::npos) << placed["sound"];
    EXPECT_GT(h.wav.Rms(tPlace, tPlace + 0.2), kHeard);

    // Between the start horn and the first tap only the music plays.
    const double musicOnly = h.wav.Rms(1.8, 2.45);
    EXPECT_EQ(placed["sound"]["music"]["clip"], "Sounds/music_match");
    if (music) {
      EXPECT_GT(musicOnly, kHeard);
      EXPECT_GT(h.wav.Rms(tPlace + 0.5, tPlace + 3), kHeard);
    } else {
      EXPECT_EQ(musicOnly, 0);
      EXPECT_EQ(h.wav.Rms(tPlace + 0.3, tPlace + 3), 0);  // the tower has nothing to shoot yet
      EXPECT_EQ(placed["sound"]["musicMixer"], 0);
    }

    // The second wave's banner: a floating text at the Path map's size.
    std::string texts;
    for (const auto& d : h.dumps)
      for (const auto& t : d["sound"]["floatingTexts"]) texts += t["text"].get<std::string>() + ";";
    EXPECT_NE(texts.find("Wave 2!"), std::string::npos) << texts;
    EXPECT_EQ(placed["sound"]["textScale"], 1);
  }
}

TEST(Sound, FloatingTextsAreTwiceAsLargeOnMazeMaps) {
  TempDir dir;
  Heard h = Hear(dir, "--scene 2 --room 6 --level 0", "pref _firstLogin 0\nwait 0.5\ndump\n");
  ASSERT_EQ(h.status, 0) << h.out;
  ASSERT_EQ(h.dumps.size(), 1u);
  EXPECT_EQ(h.dumps[0]["sound"]["textScale"], 2);
}

TEST(Sound, TheMenusLoopTheirMusicUnlessTheSwitchIsOff) {
  for (bool music : {true, false}) {
    SCOPED_TRACE(music ? "music on" : "music off");
    TempDir dir;
    // The start scene hands over to the menus after 1 s. A player who has
    // chosen a language and done the tutorial lands on the main menu, whose
    // start plays the music (a first start asks for the language instead).
    Heard h = Hear(dir, "",
                   std::string("pref _languageSelected 1\npref _tutorialCompleted 1\npref displayName str:T\n") +
                       (music ? "" : "pref areMusicOn 0\n") + "wait 3\ndump\n");
    ASSERT_EQ(h.status, 0) << h.out;
    ASSERT_EQ(h.dumps.size(), 1u);
    EXPECT_EQ(h.dumps[0]["scene"], 1);
    EXPECT_EQ(h.dumps[0]["sound"]["music"]["clip"], "Sounds/music_menu");
    EXPECT_NEAR(h.wav.seconds(), 3, kFrame);
    if (music)
      EXPECT_GT(h.wav.Rms(1.5, 3), kHeard);
    else
      EXPECT_EQ(h.wav.Rms(0, 3), 0);
  }
}

TEST(Sound, AudioOutNeedsAHeadlessScriptAndAWritableFile) {
  int status = 0;
  std::string out = RunTd("--audio-out /tmp/x.wav", &status);
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(out.find("--audio-out"), std::string::npos) << out;
  TempDir dir;
  std::ofstream(dir.path() / "s.txt") << "wait 0.1\n";
  out = RunTd("--headless --data-dir " + dir.path().string() + " --script " + (dir.path() / "s.txt").string() +
                  " --audio-out " + (dir.path() / "no/such/folder.wav").string(),
              &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("Cannot record the sound"), std::string::npos) << out;
}

}  // namespace
