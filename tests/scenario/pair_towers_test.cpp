// Two clients of an online match joined by the in-process loopback: the
// towers one player builds, upgrades, sells and fires an ultimate with appear
// on the other client as the opponent's towers, under the same build-order
// numbers, at the same cells on the opponent's board.
//
// The game's managers are process-wide, so two whole games cannot run side by
// side in one process. Client A plays first, in a Multiplayer room whose
// backend client talks to a loopback kit; every packet A sends crosses the
// hub into client B's kit, where it is stamped with A's match time. Client B
// is then a second real headless game on the same room; the packets are sent
// again from A's kit through the hub at their match times, and B's backend
// client pumps and dispatches them as it would during a live match.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "battle/Ultimates.h"
#include "core/ResourcesManager.h"
#include "flow/RoomManager.h"
#include "engine/log.h"
#include "match/DragPlaceTower.h"
#include "match/MatchManager.h"
#include "kit/OpTable.h"
#include "online/SparkManager.h"
#include "kit/LoopbackKit.h"
#include "tests/support/headless_game.h"

namespace td {
namespace {

using testing::HeadlessGame;

constexpr int kRoom = 1;  // Casual Path, Multiplayer, map 1

struct Stamped {
  float at;
  kit::RTPacket packet;
};

struct TowerView {
  int kind, level, number;
  float x, y;
  bool operator==(const TowerView&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TowerView& t) {
  return os << "{kind " << t.kind << " level " << t.level << " number " << t.number << " at " << t.x << "," << t.y
            << "}";
}

std::vector<TowerView> Towers(const std::vector<TowerData*>& list, engine::Vector2 shift = {0, 0}) {
  std::vector<TowerView> out;
  for (const TowerData* t : list) {
    if (!t) continue;
    const engine::Vector3 p = t->transform().position();
    out.push_back({t->prefabID, t->currentLevelIndex(), t->instanceId, p.x - shift.x, p.y - shift.y});
  }
  return out;
}

TowerRuntime* Runtime(TowerData* t) { return t ? t->GetComponent<TowerRuntime>() : nullptr; }

class PairTowers : public ::testing::Test {
 protected:
  enum class Phase { A, B } phase = Phase::A;

  void SetUp() override {
    matchId = hub.MakeMatch({alice.get(), bob.get()}, {{"room_id", kRoom}}, "SC");
    // Each game opens its match directly; the match-found step is not played.
    alice->Pump();
    bob->Pump();
    // The session script answers a player's "loaded" with "both loaded".
    hub.sessionScript = [](kit::LoopbackHub& h, const std::string& id, const kit::RTPacket& p) {
      if (p.opCode == op::PlayerLoad) h.SendFromServer(id, p.sender, op::PlayerLoad, {});
    };
    kit::RTListener a;
    a.onPacket = [this](const kit::RTPacket& p) {
      if (phase != Phase::A) return;
      if (SparkManager* s = SparkManager::InstanceIfAny()) s->OnPacketReceived(p);
    };
    alice->StartRealtimeSession({"loopback", 0, "", matchId}, a);
    kit::RTListener b;
    b.onPacket = [this](const kit::RTPacket& p) {
      if (phase == Phase::A) {
        if (p.sender == alice->ownPeerId()) held.push_back({MatchManager::Instance()->TotalTime(), p});
        return;
      }
      if (SparkManager* s = SparkManager::InstanceIfAny()) s->OnPacketReceived(p);
    };
    bob->StartRealtimeSession({"loopback", 0, "", matchId}, b);
    alice->Pump();
    bob->Pump();
    ASSERT_EQ(alice->ownPeerId(), 1);
    ASSERT_EQ(bob->ownPeerId(), 2);
  }

  // Opens the room's match on `game` with `kit` as its backend client and
  // plays until the server's "both loaded" started it.
  void OpenMatch(HeadlessGame& game, std::shared_ptr<kit::LoopbackKit> kit, int enemyPeer) {
    ASSERT_TRUE(game.Start({2, kRoom, 0}));
    SparkManager::Instance()->SetKit(kit);
    RoomManager::Instance()->enemyPeerId = enemyPeer;
    for (int i = 0; i < 120 && !MatchManager::Instance()->running; ++i) Step(game);
    ASSERT_TRUE(MatchManager::Instance()->running) << game.Dump()["match"].dump();
    MatchManager::Instance()->SetGold(1000000);
    MatchManager::Instance()->SetFood(1000);
  }

  // One frame of the game that runs now. During A the opponent's kit is
  // pumped by hand (its game is not running); during B the held packets
  // whose match time has come are sent again from A's kit.
  void Step(HeadlessGame& game) {
    game.engine().RunFrames(1);
    if (phase == Phase::A) {
      bob->Pump();
      return;
    }
    const float now = MatchManager::Instance()->TotalTime();
    while (next < held.size() && held[next].at <= now) {
      const kit::RTPacket& p = held[next++].packet;
      ASSERT_EQ(alice->SendRT(p.opCode, p.data, {bob->ownPeerId()}), kit::SendResult::Ok);
    }
  }
  void Play(HeadlessGame& game, float seconds) {
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) Step(game);
  }

  TowerData* Build(int kind, engine::Vector3 cell) {
    const ScriptableTower* def = ResourcesManager::Instance()->GetTower(kind);
    auto* place = DragPlaceTower::Instance();
    if (!def || !place->InstantiateTower(*def, cell) || !place->BuildAlliedTower(*def)) return nullptr;
    return MatchManager::Instance()->aliedTowers.back();
  }

  kit::LoopbackHub hub;
  std::shared_ptr<kit::LoopbackKit> alice = std::make_shared<kit::LoopbackKit>(hub, "alice");
  std::shared_ptr<kit::LoopbackKit> bob = std::make_shared<kit::LoopbackKit>(hub, "bob");
  std::string matchId;
  std::vector<Stamped> held;
  size_t next = 0;
};

TEST_F(PairTowers, TowersOfOneClientAppearOnTheOtherByBuildOrderNumber) {
  std::vector<TowerView> own;
  std::vector<int32_t> ops;
  float ultimateAt = 0;
  {
    HeadlessGame a;
    OpenMatch(a, alice, 2);
    TowerData* archer = Build(1, {4, -2, 0});
    TowerData* cannon = Build(2, {7, -4, 0});
    TowerData* knight = Build(4, {5, -8, 0});
    ASSERT_TRUE(archer && cannon && knight);
    Play(a, 0.5f);
    EXPECT_TRUE(archer->UpgradeTower(true));
    EXPECT_TRUE(archer->UpgradeTower(true));
    Play(a, 0.5f);
    EXPECT_TRUE(cannon->SellTower(true));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(knight->UpgradeTower(true)) << i;
    EXPECT_TRUE(knight->UpgradeUltimate(true));
    ASSERT_EQ(knight->currentLevelIndex(), 5);
    // A tower built after a sale takes the next number, never the sold one.
    TowerData* frost = Build(3, {2, -4, 0});
    ASSERT_NE(frost, nullptr);
    EXPECT_EQ(frost->instanceId, 4);
    // The ultimate loads after its reload, then fires.
    Skills* record = Ultimates::UltimateRecord(*Runtime(knight));
    ASSERT_NE(record, nullptr);
    for (int i = 0; i < 60 * 60 && !record->loaded; ++i) Step(a);
    ASSERT_TRUE(record->loaded);
    ASSERT_TRUE(Ultimates::ActiveUltimate(*Runtime(knight)));
    ultimateAt = MatchManager::Instance()->TotalTime();
    Play(a, 0.5f);
    own = Towers(MatchManager::Instance()->aliedTowers);
    for (const Stamped& s : held) ops.push_back(s.packet.opCode);
  }
  const std::vector<TowerView> expected = {{1, 2, 1, 4, -2}, {4, 5, 3, 5, -8}, {3, 0, 4, 2, -4}};
  ASSERT_EQ(own, expected);
  EXPECT_EQ(ops, (std::vector<int32_t>{op::Tower, op::Tower, op::Tower, op::Upgrade, op::Upgrade, op::Sell,
                                       op::Upgrade, op::Upgrade, op::Upgrade, op::UpgradeUltimate, op::Tower,
                                       op::UltimateUse}));

  phase = Phase::B;
  HeadlessGame b;
  engine::LogCapture log;
  OpenMatch(b, bob, 1);
  MatchManager* mm = MatchManager::Instance();
  const engine::Vector2 desl = mm->desl_enemy;
  // Up to the ultimate: the opponent's copy of the Knight gets the Frenzy.
  while (next < held.size() && mm->TotalTime() < ultimateAt + 5) Step(b);
  ASSERT_EQ(next, held.size());
  Play(b, 0.2f);
  TowerData* knight = mm->GetEnemyTower(3);
  ASSERT_NE(knight, nullptr);
  EXPECT_FALSE(knight->alied);
  EXPECT_GT(Runtime(knight)->dmgBonus.buff._absolute, 0.f) << "the Frenzy runs on the opponent's copy";
  EXPECT_EQ(Towers(mm->enemyTowers, desl), expected);
  EXPECT_EQ(mm->GetEnemyTower(2), nullptr) << "the sold Cannon is gone";
  EXPECT_TRUE(mm->aliedTowers.empty());
  EXPECT_FALSE(log.Contains("Ignored")) << "every message named a tower that exists";

  // Impossible messages are dropped with a log line and change nothing.
  struct Bad {
    int32_t opCode;
    kit::RTData data;
    const char* line;
  } bad[] = {
      {op::Upgrade, kit::RTData().SetInt(1, 42), "upgrade of tower number 42: no such tower"},
      {op::Sell, kit::RTData().SetInt(1, 2), "sale of tower number 2: no such tower"},
      {op::UltimateUse, kit::RTData().SetInt(1, 4), "ultimate of tower number 4: the tower has no ultimate"},
      {op::UpgradeUltimate, kit::RTData().SetInt(1, 1), "ultimate upgrade of tower number 1: not possible"},
      {op::Tower, kit::RTData().SetVector(1, {3, -3}).SetInt(2, 999), "unknown tower kind 999"},
      {op::Tower, kit::RTData().SetVector(1, {-5, 2}).SetInt(2, 1), "opponent tower off the map"},
  };
  for (const Bad& c : bad) {
    log.Clear();
    ASSERT_EQ(alice->SendRT(c.opCode, c.data, {bob->ownPeerId()}), kit::SendResult::Ok);
    Play(b, 0.1f);
    EXPECT_TRUE(log.Contains(c.line)) << c.line;
    EXPECT_EQ(Towers(mm->enemyTowers, desl), expected) << c.line;
  }
}

}  // namespace
}  // namespace td
