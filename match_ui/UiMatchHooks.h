#pragma once
// Fills the match's ways to its interface (MatchUi()); called when the
// interface's files are linked, before any match starts. Calling it again
// changes nothing.

namespace td {

void InstallUiMatchHooks();

}  // namespace td
