/*
 * Turns a step number into what a typewriter text shows, with no state kept between calls.
 */
#include "tutorial/TextReveal.h"

namespace td {

RevealStep WordRevealStep(int k, const std::vector<size_t>& wordEnds, int charCount) {
  const int words = static_cast<int>(wordEnds.size());
  // With 3 words, k = 4 wraps to 0 and ends the reveal, while k = 0 shows nothing yet.
  const int m = k % (words + 1);
  RevealStep s;
  if (m == 0) {
    s.done = k > 0;
    if (s.done) return s;
  } else if (m < words) {
    s.visible = static_cast<int>(wordEnds[m - 1]) + 1;
  } else {
    s.visible = charCount;
  }
  s.sound = k % 3 == 0;
  return s;
}

RevealStep CharRevealStep(int k, int charCount) {
  RevealStep s;
  if (k > charCount) {
    s.done = true;
    return s;
  }
  s.visible = k;
  s.sound = k % 5 == 0;
  return s;
}

}  // namespace td
