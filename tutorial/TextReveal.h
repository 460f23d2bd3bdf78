#pragma once
// The typewriter steps of the tutorial's texts. A word reveal of a text of W
// words shows, one step each: nothing, the first word, the first two, ...,
// W - 1 words, the whole text; the step after that ends it. A character
// reveal shows 0, 1, ... N characters and ends one step after the whole text.
#include <cstddef>
#include <vector>

namespace td {

struct RevealStep {
  bool done = false;   // the reveal ends at this step (nothing changes)
  int visible = 0;     // characters shown
  bool sound = false;  // the typing sound plays at this step
};

// Step `k` (from 0) of a word reveal; `wordEnds` holds the index of each
// word's last character, `charCount` the text's length in characters. The
// typing sound plays on every third step (0, 3, 6, ...).
RevealStep WordRevealStep(int k, const std::vector<size_t>& wordEnds, int charCount);
// Step `k` of a character reveal; the sound plays whenever the count shown
// is a multiple of 5.
RevealStep CharRevealStep(int k, int charCount);

}  // namespace td
