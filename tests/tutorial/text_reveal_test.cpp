// The typewriter steps of the tutorial's texts and the name pool.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/ui/text_layout.h"
#include "tutorial/NamePool.h"
#include "tutorial/TextReveal.h"

namespace td {
namespace {

struct Steps {
  std::vector<int> visible;  // characters shown, one entry per shown step
  std::vector<int> sounds;   // steps at which the typing sound plays
};

Steps WordSteps(const std::string& text) {
  const std::vector<size_t> ends = engine::ui::WordEnds(text);
  const int n = static_cast<int>(engine::ui::Utf8Length(text));
  Steps s;
  for (int k = 0; k < 1000; ++k) {
    const RevealStep step = WordRevealStep(k, ends, n);
    if (step.done) break;
    s.visible.push_back(step.visible);
    if (step.sound) s.sounds.push_back(k);
  }
  return s;
}

TEST(TextReveal, WordsShowOneMoreWordEachStepThenTheWholeText) {
  struct Case {
    std::string text;
    std::vector<int> visible;
  } cases[] = {
      {"", {0}},
      {"Hello", {0, 5}},
      {"Hi there", {0, 2, 8}},
      // Runs of spaces and a line break count once; the last step shows
      // everything, trailing blanks included.
      {"Hello, fellow.\nWhat?  ", {0, 6, 14, 22}},
      // Indices are characters, not bytes.
      {"Olá você aí", {0, 3, 8, 11}},
  };
  for (const Case& c : cases) EXPECT_EQ(WordSteps(c.text).visible, c.visible) << '"' << c.text << '"';
}

TEST(TextReveal, TheTypingSoundPlaysOnEveryThirdStep) {
  EXPECT_EQ(WordSteps("one two three four five six seven").sounds, (std::vector<int>{0, 3, 6}));
  EXPECT_EQ(WordSteps("one").sounds, (std::vector<int>{0}));
}

TEST(TextReveal, CharactersShowOneByOneAndEndOneStepAfterTheWholeText) {
  std::vector<int> visible, sounds;
  for (int k = 0; k < 100; ++k) {
    const RevealStep s = CharRevealStep(k, 11);
    if (s.done) {
      EXPECT_EQ(k, 12);
      break;
    }
    visible.push_back(s.visible);
    if (s.sound) sounds.push_back(s.visible);
  }
  EXPECT_EQ(visible, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(sounds, (std::vector<int>{0, 5, 10}));
}

TEST(NamePool, NamesFitTheNicknameBoxAndOneIsThereTwice) {
  std::set<std::string> distinct;
  for (const char* name : NamePool()) {
    const std::string n = name;
    EXPECT_FALSE(n.empty());
    EXPECT_LE(engine::ui::Utf8Length(n), 15u) << n;
    EXPECT_EQ(n.find_first_of(" ") == 0 || n.back() == ' ', false) << '"' << n << '"';
    distinct.insert(n);
  }
  EXPECT_EQ(distinct.size(), kNamePoolSize - 1);
}

}  // namespace
}  // namespace td
