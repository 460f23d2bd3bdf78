/*
 * Adds the debug button and the GuiTest3 screen to the menus, keeping both in the ButtonsMenu.
 */
#include "scenes/DevToolsMenu.h"

#include "devtools/DevTools.h"
#include "devtools/GuiTest3.h"
#include "match/LayoutParts.h"
#include "menus/ButtonsMenu.h"

namespace td::scenes {

// When nothing is built, bm's guiButton and guiTest are left as they were.
void BuildDevToolsMenu(ButtonsMenu* bm, engine::Transform* canvasRoot) {
  if (!devtools::DevToolsEnabled() || !bm) return;
  bm->guiButton = layout::MakeButton("guiButton", canvasRoot, {1, 1}, {-48, -84}, {84, 28}, "Sprites/UI/buttonRed", "DEBUG", 11);
  bm->guiTest = engine::CreateObject("GuiTest3");
  bm->guiTest->AddComponent<devtools::GuiTest3>();
  bm->guiTest->SetActive(false);
}

}  // namespace td::scenes
