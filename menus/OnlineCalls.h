#pragma once
// The backend requests the menus make: automatic sign-in, the quick online
// search, the room-player counts and the search cancel. They go through the
// backend client's kit; with no kit, or the backend unreachable, each does
// what the menus need locally (the cancel still returns to the main menu) and
// sends nothing.
#include <string>

namespace td::OnlineCalls {

// Whether the backend client's kit reports the service reachable / signed in.
bool Available();
bool Authenticated();

// Device sign-in with the stored account.
void ForceLogin();
// The quick search in room `roomId` (the main menu's online button).
void FindRoomGeneral(const std::string& matchShortCode, int roomId);
// Leaves a running search: game state Menu, the main menu, "CancelSearch".
void CancelFindRoom(const std::string& matchShortCode);
// Asks for the per-room player counts.
void GetRoomPlayers();

}  // namespace td::OnlineCalls
