#pragma once
// A chat speech bubble's life: shown at alpha 0, faded in over two 0.1 s
// steps (white background, black text), held for the chat interval less a
// second, faded out the same way and hidden. A picture bubble passes no text:
// only its background fades. All waits are in match (scaled) time. The
// routine belongs to the behaviour that starts it and ends with it.
#include <functional>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace td {

engine::Routine ChatBubble(engine::GameObject* canvas, engine::ui::Image* background, engine::ui::Text* text,
                           float interval, std::function<void()> onHidden = {});

}  // namespace td
