#pragma once
// The match scene's chat: the typed chat's open button, input panel and the
// opponent's text bubble; the preset chat's open button, its choice panel of
// phrases and emoji pictures, and the bubbles of both sides.
#include "engine/scene.h"

namespace td {
class UIManager;
}  // namespace td

namespace td::scenes {

// On a layer of the match canvas (uim->canvas0), with the pictures the
// content left unset filled in.
void BuildMatchChat(engine::Scene& scene, UIManager* uim);

}  // namespace td::scenes
