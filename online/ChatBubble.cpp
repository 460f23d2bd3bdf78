/*
 * Drives one bubble as a coroutine that steps a single alpha; a null canvas, image or text is
 * skipped, while the waits and the final callback still run.
 */
#include "online/ChatBubble.h"

namespace td {

engine::Routine ChatBubble(engine::GameObject* canvas, engine::ui::Image* background, engine::ui::Text* text,
                           float interval, std::function<void()> onHidden) {
  const auto paint = [background, text](float alpha) {
    if (background) background->color = engine::Color(1, 1, 1, alpha);
    if (text) text->color = engine::Color(0, 0, 0, alpha);
  };
  float fade = 0;
  // Cleared before the canvas is activated, so no colour left from an earlier bubble shows first.
  paint(fade);
  if (canvas) canvas->SetActive(true);
  // 0.5 is exact in floating point, so fade runs 0, 0.5, 1 and later back to exactly 0.
  while (fade < 1) {
    co_await engine::WaitForSeconds(0.1f);
    fade += 0.5f;
    paint(fade);
  }
  // An interval of 6 holds the bubble for 5 seconds.
  co_await engine::WaitForSeconds(interval - 1);
  while (fade > 0) {
    co_await engine::WaitForSeconds(0.1f);
    fade -= 0.5f;
    paint(fade);
  }
  if (canvas) canvas->SetActive(false);
  if (onHidden) onHidden();
}

}  // namespace td
