#pragma once
// The match scene's own interface pieces: the match canvas with the
// information bar and the names row, the mini view's frame and label, the
// marker of the opponent's board, and the item panels. They fill the room
// that the fitted camera leaves around the board (match/MatchLayout.h).
#include "engine/scene.h"

namespace td {
class CameraManager;
class UIManager;
}  // namespace td

namespace td::scenes {

// Creates the match canvas (uim->canvas0) with the information bar along
// the top and the names under it, and gives the camera the mini view's
// frame (uim->canvasMini), its label and the opponent-board marker.
void BuildMatchInterface(engine::Scene& scene, UIManager* uim, CameraManager* camera);

// The item panels on a canvas layer above the match canvas, and the shop.
// When the scene starts, the panels' buttons go to the ButtonsManager and
// the item row and the inventory sit on top of the tower information box.
void BuildMatchItemPanels(engine::Scene& scene, UIManager* uim);

}  // namespace td::scenes
