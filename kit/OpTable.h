#pragma once
// The real-time op table: every op code of a match, who sends it to whom and
// its payload field by field with kinds and ranges. Senders pack through it
// and the dispatcher checks every received packet against it, so a handler
// never sees an absent, mistyped or out-of-range field.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "kit/RTData.h"

namespace td {

enum class OpDirection : uint8_t { ClientToOpponent, ClientToServer, ServerToClient };

// Named op codes of the protocol.
namespace op {
inline constexpr int32_t Win = 5, Lose = 6, OpponentGone = 7, PlayAgain = 8, DontPlayAgain = 9, StartAnalytics = 10,
                         Rematch = 11, Report = 12, Skip = 19, Tower = 20, Upgrade = 21, Sell = 22, Creep = 23,
                         UpgradeUltimate = 24, UltimateUse = 28, EquipItem = 30, RemoveItem = 31, LifeLost = 40,
                         SessionError = 60, SessionConnect = 61, Ready = 62, LoadMatch = 63, PlayerLoad = 64,
                         Disconnect = 65, PreMatchClock = 66, PreMatchEnd = 67, Time = 80, TimeProbe = 85,
                         ClockOffset = 86, Minimize = 88, Maximize = 89, OpponentAway = 90, OpponentBack = 91,
                         CheckOpponent = 94, HighLatency = 96, LatencyRecovered = 97, OpponentAway2 = 98,
                         OpponentBack2 = 99, Chat = 101, ChatText = 102, ChatEmoji = 103, Data = 120;
}  // namespace op

struct FieldSpec {
  int index = 0;
  kit::FieldKind kind = kit::FieldKind::None;
  // Inclusive value range (ints, longs, floats and both vector components)
  // or byte-length range (strings).
  double min = 0, max = 0;
  bool required = true;
  const char* name = "";
};

struct OpSpec {
  int32_t op = 0;
  OpDirection direction = OpDirection::ClientToOpponent;
  const char* name = "";
  std::array<FieldSpec, 6> fields{};
  int fieldCount = 0;

  std::span<const FieldSpec> Fields() const { return {fields.data(), static_cast<size_t>(fieldCount)}; }
};

std::span<const OpSpec> OpTable();
// The entry this client sends for `op` (to the opponent or the server).
const OpSpec* FindOutbound(int32_t op);
// The entry this client receives for `op` (from the server or the opponent).
const OpSpec* FindInbound(int32_t op);
// The entry of `op` in exactly this direction (what the relay checks).
const OpSpec* FindOp(int32_t op, OpDirection direction);

// True when every field of `data` is one the entry names, of its kind and in
// its range, and every required field is present; else false with `why`.
bool CheckPayload(const OpSpec& spec, const kit::RTData& data, std::string* why = nullptr);

using FieldValue = std::variant<int32_t, int64_t, float, std::string, kit::RTVector>;
// The payload of `spec` from `values` in field order; none when a value is
// missing, of another kind or out of range.
std::optional<kit::RTData> PackOp(const OpSpec& spec, std::span<const FieldValue> values, std::string* why = nullptr);

}  // namespace td
