#pragma once
// Fills what the match and its interface tell the network (MatchNet());
// called when the backend client's files are linked, before any match
// starts. Calling it again changes nothing.

namespace td {

void InstallOnlineMatchHooks();

}  // namespace td
