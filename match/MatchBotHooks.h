#pragma once
// What the match asks of the bot that plays the other side: its economy kept
// beside the player's, its routine started, its lives lost. The bot fills the
// entries once, at start-up; each filled entry does nothing while no bot is
// up, and an empty entry means the game has no bot.
#include <cstdint>
#include <functional>

#include "core/HookCalls.h"

namespace td {

struct RoomLevel;

struct MatchBotHooks {
  // The bot starts with the room level's income, gold, food and wood.
  std::function<void(const RoomLevel& level)> startEconomy;
  std::function<void(int32_t level)> setCreepLevel;
  std::function<void()> startRoutine;
  std::function<void(int32_t loss)> lifeLost;
  std::function<void()> addIncome;  // one income tick: gold += income
  std::function<void(int64_t gold, int32_t food)> addResources;
  std::function<void(int64_t gold, int32_t wood)> reward;  // gold += gold, wood = wood
  std::function<void(int32_t creepID)> addCreepSendData;
};

inline MatchBotHooks& MatchBot() {
  static MatchBotHooks hooks;
  return hooks;
}

}  // namespace td
