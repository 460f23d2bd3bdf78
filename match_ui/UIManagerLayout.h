#pragma once
// The objects of the match interface's information boxes, laid out in code
// against the 960 x 540 reference canvas:
//   bottom-left   tower box (with its upgrade, ultimate and sell boxes to the
//                 right) or, in the same place, the creep box
//   right         the send-queue list, beside the build/send panel
//   bottom-centre the upgrade hint
//   on the board  the range circle, the in-map sell / upgrade buttons above
//                 the selected tower and the placement confirmation under
//                 the tower being placed (canvas panels that follow a world
//                 object)
namespace engine {
class Scene;
}

namespace td {

class UIManager;
struct SharedAssets;

// Builds the boxes under `uim->canvas0` and binds them to `uim`; the buttons
// inside the boxes are handed to the buttons manager (fields it has unset).
void BuildInfoBoxes(engine::Scene& s, UIManager* uim);

// Gives the icons the interface shows their shipped pictures where the
// content left them unset.
void FillIconPaths(SharedAssets& a);

}  // namespace td
