#pragma once
// Fills the match's ways to the bot (MatchBot()); called when the bot's files
// are linked, before any match starts. Calling it again changes nothing.

namespace td {

void InstallBotMatchHooks();

}  // namespace td
