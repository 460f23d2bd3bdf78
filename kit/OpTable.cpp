/*
 * Describes the messages of a match as a constant table, and checks or builds payloads against it.
 * A lookup by op code and direction gives a row, whose field list CheckPayload compares with the
 * data. PackOp goes the other way: it fills the data from a plain list of values and then puts it
 * through the same CheckPayload, so both paths obey the same limits. Direction is part of the
 * lookup because one code can have different fields each way. Nothing here changes at run time.
 */
#include "kit/OpTable.h"

#include <cmath>

namespace td {

namespace {

using kit::FieldKind;
using D = OpDirection;

// A little under the int64 limit of about 9.223e18, so nearly any long passes and only the extreme
// ends are refused.
constexpr double kAnyLong = 9.2e18;
constexpr double kTowerNumberMax = 100000;  // build-order numbers of one match
constexpr double kIdMax = 100000;           // content ids
constexpr double kWorldMax = 10000;         // world coordinates
constexpr double kMillisMax = 1e12;

// This and the helpers below build one field each. The limits are doubles for all kinds, but what
// they bound differs: the value of a number, the length of a string, or each component of a
// vector.
constexpr FieldSpec I(int index, double min, double max, const char* name, bool required = true) {
  return {index, FieldKind::Int, min, max, required, name};
}
constexpr FieldSpec L(int index, double min, double max, const char* name, bool required = true) {
  return {index, FieldKind::Long, min, max, required, name};
}
// Has no optional form, and neither have S and V: their fields must be present.
constexpr FieldSpec F(int index, double min, double max, const char* name) {
  return {index, FieldKind::Float, min, max, true, name};
}
constexpr FieldSpec S(int index, double minLen, double maxLen, const char* name) {
  return {index, FieldKind::String, minLen, maxLen, true, name};
}
constexpr FieldSpec V(int index, double min, double max, const char* name) {
  return {index, FieldKind::Vector, min, max, true, name};
}

constexpr OpSpec Op(int32_t code, D dir, const char* name) { return {code, dir, name, {}, 0}; }
// The fields fill the front of the row's array, and the count tells readers how many slots are in
// use. More fields than the array holds fails to compile.
template <class... Fs>
constexpr OpSpec Op(int32_t code, D dir, const char* name, Fs... fs) {
  return {code, dir, name, {fs...}, static_cast<int>(sizeof...(fs))};
}

// Field 1 of the ops that act on a tower already built.
constexpr FieldSpec kTowerNumber = I(1, 0, kTowerNumberMax, "tower number");

// The lookups return the first row that fits, so an op with different payloads each way needs one
// row per direction, as Time has. Row order otherwise does not matter, but the order of fields
// within a row does: PackOp assigns values by position.
constexpr std::array kTable{
    // Match set-up.
    Op(op::SessionError, D::ClientToOpponent, "session error"),
    Op(op::SessionConnect, D::ClientToServer, "session connect"),
    Op(op::SessionConnect, D::ServerToClient, "session connected", I(1, 1, kIdMax, "map id")),
    Op(op::Skip, D::ClientToServer, "skip map"),
    Op(op::Skip, D::ServerToClient, "next map", I(1, 1, kIdMax, "map id")),
    Op(op::Ready, D::ClientToOpponent, "ready"),
    Op(op::LoadMatch, D::ServerToClient, "load match"),
    Op(op::PreMatchClock, D::ServerToClient, "pre-match clock", L(1, 0, kMillisMax, "milliseconds")),
    Op(op::PreMatchEnd, D::ServerToClient, "pre-match end", L(1, 0, kMillisMax, "milliseconds")),
    // Loading and start.
    Op(op::PlayerLoad, D::ClientToServer, "player loaded", I(1, 0, 1000, "value")),
    Op(op::PlayerLoad, D::ServerToClient, "start game"),
    Op(op::StartAnalytics, D::ServerToClient, "start analytics"),
    // Play.
    Op(op::Tower, D::ClientToOpponent, "tower", V(1, -kWorldMax, kWorldMax, "position"),
       I(2, 1, kIdMax, "tower kind")),
    Op(op::Upgrade, D::ClientToOpponent, "upgrade", kTowerNumber),
    Op(op::Sell, D::ClientToOpponent, "sell", kTowerNumber),
    Op(op::UpgradeUltimate, D::ClientToOpponent, "upgrade ultimate", kTowerNumber),
    Op(op::UltimateUse, D::ClientToOpponent, "ultimate use", kTowerNumber),
    Op(op::EquipItem, D::ClientToOpponent, "equip item", kTowerNumber, I(2, 1, kIdMax, "item id")),
    Op(op::RemoveItem, D::ClientToOpponent, "remove item", kTowerNumber, I(2, 1, kIdMax, "item id")),
    Op(op::Creep, D::ClientToOpponent, "creep", F(1, 0, 60, "spacing"), I(2, 1, 1000, "quantity"),
       I(3, 1, kIdMax, "creep kind"), I(4, 1, 3, "creep level")),
    // Field 2 is for the relay, which keeps it from the opponent: the
    // opponent's lives less what this client saw creeps take, pickups not
    // counted, so it may fall below 0.
    Op(op::LifeLost, D::ClientToOpponent, "lives", I(1, 0, 1000, "lives"),
       I(2, -1000000, 1000, "opponent's lives seen", false)),
    // Pause and disconnection.
    Op(op::Minimize, D::ClientToServer, "minimize"),
    Op(op::Maximize, D::ClientToServer, "maximize"),
    Op(op::OpponentAway, D::ServerToClient, "opponent away", L(1, 0, kMillisMax, "milliseconds")),
    Op(op::OpponentAway2, D::ServerToClient, "opponent away", L(1, 0, kMillisMax, "milliseconds")),
    Op(op::OpponentBack, D::ServerToClient, "opponent back", L(1, 0, kMillisMax, "milliseconds", false)),
    Op(op::OpponentBack2, D::ServerToClient, "opponent back", L(1, 0, kMillisMax, "milliseconds", false)),
    Op(op::CheckOpponent, D::ClientToServer, "check opponent"),
    Op(op::OpponentGone, D::ServerToClient, "opponent gone"),
    Op(op::Disconnect, D::ClientToOpponent, "disconnect"),
    // End of match and rematch.
    Op(op::Win, D::ServerToClient, "win", I(1, -10000, 10000, "rating change"), I(2, -1e9, 1e9, "unused", false),
       I(3, -1000000, 1000000, "opponent rating"), I(4, -1e9, 1e9, "player nuts"), I(5, -1e9, 1e9, "opponent nuts"),
       I(6, -1e9, 1e9, "end reason")),
    Op(op::Lose, D::ServerToClient, "lose", I(1, -10000, 10000, "rating change"), I(2, -1e9, 1e9, "unused", false),
       I(3, -1000000, 1000000, "opponent rating"), I(4, -1e9, 1e9, "player nuts"), I(5, -1e9, 1e9, "opponent nuts"),
       I(6, -1e9, 1e9, "end reason", false)),
    Op(op::PlayAgain, D::ClientToOpponent, "play again"),
    Op(op::DontPlayAgain, D::ClientToOpponent, "don't play again"),
    Op(op::Rematch, D::ServerToClient, "rematch", S(1, 1, 64, "group id")),
    Op(op::Report, D::ClientToServer, "report", S(1, 0, 64, "reported id")),
    // Chat.
    Op(op::Chat, D::ClientToOpponent, "chat", S(1, 1, 320, "text")),
    Op(op::ChatText, D::ClientToOpponent, "chat text", I(1, 1, 1000, "text id")),
    Op(op::ChatEmoji, D::ClientToOpponent, "chat emoji", I(1, 1, 1000, "emoji id")),
    // Latency and clock.
    Op(op::Time, D::ClientToServer, "time", L(1, -kAnyLong, kAnyLong, "send time")),
    Op(op::Time, D::ServerToClient, "time echo", L(1, -kAnyLong, kAnyLong, "send time")),
    Op(op::TimeProbe, D::ServerToClient, "time probe"),
    Op(op::TimeProbe, D::ClientToServer, "time probe reply", F(1, -3.4e38, 3.4e38, "match time")),
    Op(op::ClockOffset, D::ServerToClient, "clock offset", L(1, -kMillisMax, kMillisMax, "milliseconds")),
    Op(op::HighLatency, D::ClientToServer, "high latency", L(1, -kAnyLong, kAnyLong, "latency")),
    Op(op::LatencyRecovered, D::ClientToServer, "latency recovered", L(1, -kAnyLong, kAnyLong, "latency")),
    Op(op::Data, D::ClientToOpponent, "data", I(1, -2147483648.0, 2147483647.0, "value")),
};

// Both ends are allowed, so a creep level of 1 or 3 passes and 0 or 4 fails. NaN and the
// infinities fail whatever the limits.
bool InRange(double v, const FieldSpec& f) { return std::isfinite(v) && v >= f.min && v <= f.max; }

// Tests presence, then kind, then range, and stops at the first failure. The reason names the
// field, as in "field 4 (creep level) out of range"; why may be null when the caller does not want
// it.
bool CheckField(const FieldSpec& f, const kit::RTData& data, std::string* why) {
  auto fail = [&](const char* what) {
    if (why) *why = std::string("field ") + std::to_string(f.index) + " (" + f.name + ") " + what;
    return false;
  };
  const FieldKind kind = data.KindAt(f.index);
  if (kind == FieldKind::None) return f.required ? fail("missing") : true;
  // Kinds must match exactly: an Int is refused where a Long is listed, even if its value would
  // fit. The getters below depend on this test, as their results are used without another check.
  if (kind != f.kind) return fail("of the wrong kind");
  bool ok = true;
  switch (kind) {
    case FieldKind::Int: ok = InRange(*data.GetInt(f.index), f); break;
    // Longs beyond 2^53 are rounded by the conversion, which makes the comparison approximate
    // close to the widest limits.
    case FieldKind::Long: ok = InRange(static_cast<double>(*data.GetLong(f.index)), f); break;
    case FieldKind::Float: ok = InRange(*data.GetFloat(f.index), f); break;
    case FieldKind::String: ok = InRange(static_cast<double>(data.GetString(f.index)->size()), f); break;
    case FieldKind::Vector: {
      const kit::RTVector v = *data.GetVector(f.index);
      // The limits apply to x and y separately, so they describe a square and not a distance from
      // the origin.
      ok = InRange(v.x, f) && InRange(v.y, f);
      break;
    }
    case FieldKind::None: break;
  }
  return ok ? true : fail("out of range");
}

// Both directions are seen from this client. ClientToOpponent counts as outbound and inbound,
// because each client sends such an op and also receives the other's.
bool Outbound(OpDirection d) { return d != OpDirection::ServerToClient; }
bool Inbound(OpDirection d) { return d != OpDirection::ClientToServer; }

}  // namespace

// A view of the static table, valid for the whole run of the program.
std::span<const OpSpec> OpTable() { return kTable; }

// Gives the row for an op this client sends, or null when it has none. For op::Time this is the
// row "time", while FindInbound gives "time echo".
const OpSpec* FindOutbound(int32_t code) {
  for (const OpSpec& s : kTable)
    if (s.op == code && Outbound(s.direction)) return &s;
  return nullptr;
}

const OpSpec* FindInbound(int32_t code) {
  for (const OpSpec& s : kTable)
    if (s.op == code && Inbound(s.direction)) return &s;
  return nullptr;
}

// Compares the direction exactly, so an op listed as ClientToOpponent is not found by asking for
// ClientToServer or ServerToClient.
const OpSpec* FindOp(int32_t code, OpDirection direction) {
  for (const OpSpec& s : kTable)
    if (s.op == code && s.direction == direction) return &s;
  return nullptr;
}

// Looks for fields the row does not list, then checks the listed ones. Without the first pass
// extra data would go through unnoticed; with it, an op with no fields accepts only an empty
// payload.
bool CheckPayload(const OpSpec& spec, const kit::RTData& data, std::string* why) {
  // Field indexes start at 1.
  for (int i = 1; i <= kit::RTData::kMaxFieldIndex; ++i) {
    if (!data.Has(i)) continue;
    bool named = false;
    for (const FieldSpec& f : spec.Fields()) named |= f.index == i;
    if (!named) {
      if (why) *why = "unexpected field " + std::to_string(i);
      return false;
    }
  }
  for (const FieldSpec& f : spec.Fields())
    if (!CheckField(f, data, why)) return false;
  return true;
}

std::optional<kit::RTData> PackOp(const OpSpec& spec, std::span<const FieldValue> values, std::string* why) {
  // The values fill the fields in order; optional fields at the end may be left out.
  size_t needed = 0;
  // Ends as the position of the last required field, so an optional field before it still needs a
  // value. Win has its last required field in sixth place and takes exactly 6 values, the optional
  // second included; in Lose the sixth is optional, so 5 or 6 will do.
  for (int i = 0; i < spec.fieldCount; ++i)
    if (spec.fields[static_cast<size_t>(i)].required) needed = static_cast<size_t>(i) + 1;
  if (values.size() < needed || values.size() > static_cast<size_t>(spec.fieldCount)) {
    if (why) *why = "expected " + std::to_string(spec.fieldCount) + " values";
    return std::nullopt;
  }
  kit::RTData data;
  for (size_t i = 0; i < values.size(); ++i) {
    const int index = spec.fields[i].index;
    // The type of the value picks the setter and nothing is converted. An int32_t given for a Long
    // field is stored as an Int, and CheckPayload then refuses it as the wrong kind.
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int32_t>) data.SetInt(index, v);
          else if constexpr (std::is_same_v<T, int64_t>) data.SetLong(index, v);
          else if constexpr (std::is_same_v<T, float>) data.SetFloat(index, v);
          else if constexpr (std::is_same_v<T, std::string>) data.SetString(index, v);
          else data.SetVector(index, v);
        },
        values[i]);
  }
  // Limits are tested here on the finished data, so a caller gets either a payload that fits the
  // row or nothing, with the reason in why.
  if (!CheckPayload(spec, data, why)) return std::nullopt;
  return data;
}

}  // namespace td
