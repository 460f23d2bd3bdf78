/*
 * Connects the match to the bot by storing lambdas in the shared hook table, so the match can act
 * on the bot through that table alone. Each lambda passes through one helper that looks the bot up
 * when the hook fires. Installation therefore needs no bot, and a hook fired without one does
 * nothing. Resource hooks write the bot's fields directly, while the routine hooks call its
 * methods.
 */
#include "bot/BotMatchHooks.h"

#include "bot/FakePlayer.h"
#include "core/content/RoomDefinition.h"
#include "match/MatchBotHooks.h"

namespace td {
namespace {

// Runs `f` on the bot when there is one.
template <class F>
void OnBot(F&& f) {
  // The lookup is repeated per call and the pointer is not kept, so a bot replaced between matches
  // is picked up.
  if (FakePlayer* bot = FakePlayer::InstanceIfAny()) f(*bot);
}

}  // namespace

void InstallBotMatchHooks() {
  MatchBotHooks& h = MatchBot();
  h.startEconomy = [](const RoomLevel& level) {
    OnBot([&](FakePlayer& bot) {
      bot.income = level.startIncome;
      bot.gold = level.startGold;
      bot.food = level.startFood;
      bot.wood = level.startWood;
    });
  };
  h.setCreepLevel = [](int32_t level) { OnBot([level](FakePlayer& bot) { bot.creepLevel = level; }); };
  h.startRoutine = [] { OnBot([](FakePlayer& bot) { bot.StartFakeRountine(); }); };
  h.lifeLost = [](int32_t loss) { OnBot([loss](FakePlayer& bot) { bot.LifeLostRoutine(loss); }); };
  h.addIncome = [] { OnBot([](FakePlayer& bot) { bot.gold += bot.income; }); };
  h.addResources = [](int64_t gold, int32_t food) {
    OnBot([&](FakePlayer& bot) {
      bot.gold += gold;
      bot.food += food;
    });
  };
  h.reward = [](int64_t gold, int32_t wood) {
    OnBot([&](FakePlayer& bot) {
      bot.gold += gold;
      bot.wood = wood;
    });
  };
  h.addCreepSendData = [](int32_t creepID) { OnBot([creepID](FakePlayer& bot) { bot.AddCreepSendData(creepID); }); };
}

}  // namespace td
