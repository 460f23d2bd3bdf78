#pragma once
// The battle's hooks, filled from the match side.
namespace td {

struct DragPlaceHooks;
struct TowerRuntimeHooks;

// Fills the battle's shared hook tables (projectiles, drops, resource towers,
// ultimates) with the running match's answers. Each answer looks the match's
// managers up when asked, so an answer asked with no match gives what an unset
// hook gives.
void WireBattleHooks();
// The tower hooks of the rig-drawn characters, and their sorting order on the board.
void InstallCharacterHooks(TowerRuntimeHooks& runtime, DragPlaceHooks& place);

}  // namespace td
