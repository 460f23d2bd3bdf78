// The op table and the byte codec: round trips of every entry, range and kind
// checks, and the codec's error paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "kit/OpTable.h"
#include "kit/ByteCodec.h"

namespace td {
namespace {

using kit::FieldKind;
using kit::RTData;

// A value inside the field's range, of its kind.
FieldValue Sample(const FieldSpec& f) {
  const double mid = std::clamp(1.0, f.min, f.max);
  switch (f.kind) {
    case FieldKind::Int: return static_cast<int32_t>(mid);
    case FieldKind::Long: return static_cast<int64_t>(std::clamp(123456.0, f.min, f.max));
    case FieldKind::Float: return static_cast<float>(mid) + 0.25f;
    case FieldKind::String: return std::string(static_cast<size_t>(std::max(1.0, f.min)), 'a');
    case FieldKind::Vector: return kit::RTVector{-12.5f, 3.25f};
    default: return int32_t{0};
  }
}

TEST(OpTable, EveryEntryPacksEncodesAndDecodesBack) {
  std::set<std::pair<int32_t, int>> seen;
  for (const OpSpec& spec : OpTable()) {
    SCOPED_TRACE(spec.op);
    EXPECT_TRUE(seen.insert({spec.op, static_cast<int>(spec.direction)}).second) << "duplicate entry";
    std::set<int> indexes;
    std::vector<FieldValue> values;
    for (const FieldSpec& f : spec.Fields()) {
      EXPECT_TRUE(indexes.insert(f.index).second);
      EXPECT_TRUE(RTData::Valid(f.index));
      values.push_back(Sample(f));
    }
    std::string why;
    const auto data = PackOp(spec, values, &why);
    ASSERT_TRUE(data) << why;
    std::vector<uint8_t> wire;
    ASSERT_TRUE(kit::EncodePacket(spec.op, *data, wire));
    int32_t op = 0;
    RTData back;
    ASSERT_TRUE(kit::DecodePacket(wire, op, back));
    EXPECT_EQ(op, spec.op);
    EXPECT_EQ(back, *data);
    EXPECT_TRUE(CheckPayload(spec, back));
  }
  // Each op has at most one entry a client sends and one it receives.
  for (int32_t code : {19, 61, 64, 80, 85}) {
    ASSERT_NE(FindOutbound(code), nullptr);
    ASSERT_NE(FindInbound(code), nullptr);
    EXPECT_EQ(FindOutbound(code)->direction, OpDirection::ClientToServer);
    EXPECT_EQ(FindInbound(code)->direction, OpDirection::ServerToClient);
  }
  EXPECT_EQ(FindInbound(op::Minimize), nullptr);
  EXPECT_EQ(FindOutbound(op::Win), nullptr);
  EXPECT_EQ(FindInbound(999), nullptr);
}

TEST(OpTable, PayloadChecksRejectBadFields) {
  const OpSpec& creep = *FindInbound(op::Creep);
  auto good = [] { return RTData().SetFloat(1, 0.5f).SetInt(2, 3).SetInt(3, 1).SetInt(4, 2); };
  struct Case {
    const char* name;
    RTData data;
    const char* why;  // nullptr: accepted
  } cases[] = {
      {"good", good(), nullptr},
      {"missing kind", RTData().SetFloat(1, 0.5f).SetInt(2, 3).SetInt(4, 2), "field 3 (creep kind) missing"},
      {"float as int", good().SetInt(1, 1), "field 1 (spacing) of the wrong kind"},
      {"level above 3", good().SetInt(4, 4), "field 4 (creep level) out of range"},
      {"zero quantity", good().SetInt(2, 0), "field 2 (quantity) out of range"},
      {"NaN spacing", good().SetFloat(1, std::nanf("")), "field 1 (spacing) out of range"},
      {"extra field", good().SetInt(5, 1), "unexpected field 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_EQ(CheckPayload(creep, c.data, &why), c.why == nullptr);
    if (c.why) {
      EXPECT_EQ(why, c.why);
    }
  }
  // Lives, tower numbers and vectors have their ranges too.
  EXPECT_FALSE(CheckPayload(*FindInbound(op::LifeLost), RTData().SetInt(1, 1001)));
  EXPECT_FALSE(CheckPayload(*FindInbound(op::Upgrade), RTData().SetInt(1, -1)));
  EXPECT_FALSE(CheckPayload(*FindInbound(op::Tower), RTData().SetVector(1, {1e9f, 0}).SetInt(2, 1)));
  // Optional fields may be absent.
  EXPECT_TRUE(CheckPayload(*FindInbound(op::OpponentBack), RTData()));
  EXPECT_FALSE(CheckPayload(*FindInbound(op::OpponentAway), RTData()));
  // Packing checks the same rules and the value count.
  const FieldValue tooFew[] = {0.5f};
  EXPECT_FALSE(PackOp(creep, tooFew));
  // Optional fields at the end may be left out: lives without the view of the opponent's.
  const FieldValue livesOnly[] = {int32_t{35}};
  EXPECT_TRUE(PackOp(*FindOutbound(op::LifeLost), livesOnly));
  const FieldValue outOfRange[] = {0.5f, int32_t{2}, int32_t{1}, int32_t{9}};
  EXPECT_FALSE(PackOp(creep, outOfRange));
}

TEST(ByteCodec, ErrorsAreStickyAndBounded) {
  // Reading past the end.
  const uint8_t two[] = {1, 2};
  kit::ByteReader r(two);
  EXPECT_EQ(r.ReadI32(), 0);
  EXPECT_TRUE(r.error());
  EXPECT_EQ(r.ReadU8(), 0);  // sticky: even a byte that exists reads as 0
  EXPECT_EQ(r.remaining(), 0u);

  // Writing past the limit.
  kit::ByteWriter w;
  for (size_t i = 0; i < kit::kMaxPacketBytes / 8; ++i) w.WriteI64(1);
  EXPECT_FALSE(w.error());
  w.WriteU8(1);
  EXPECT_TRUE(w.error());
  EXPECT_EQ(w.size(), kit::kMaxPacketBytes);

  // A string above its limit, on both sides.
  kit::ByteWriter ws;
  ws.WriteString(std::string(kit::kMaxStringBytes + 1, 'x'));
  EXPECT_TRUE(ws.error());
  std::vector<uint8_t> wire;
  EXPECT_FALSE(kit::EncodePacket(101, RTData().SetString(1, std::string(kit::kMaxStringBytes + 1, 'x')), wire));
  EXPECT_TRUE(wire.empty());
  // Eight maximal strings do not fit in one packet.
  RTData big;
  for (int i = 1; i <= RTData::kMaxFieldIndex; ++i) big.SetString(i, std::string(kit::kMaxStringBytes, 'y'));
  EXPECT_FALSE(kit::EncodePacket(101, big, wire));
}

TEST(ByteCodec, MalformedPacketsAreRejectedWhole) {
  std::vector<uint8_t> wire;
  ASSERT_TRUE(kit::EncodePacket(20, RTData().SetVector(1, {1, 2}).SetInt(2, 7), wire));
  int32_t op = 0;
  RTData data;
  ASSERT_TRUE(kit::DecodePacket(wire, op, data));

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"truncated", {wire.begin(), wire.end() - 1}});
  auto trailing = wire;
  trailing.push_back(0);
  cases.push_back({"trailing byte", trailing});
  auto badKind = wire;
  badKind[6] = 9;  // kind of the first field
  cases.push_back({"unknown kind", badKind});
  auto badIndex = wire;
  badIndex[5] = 0;  // index of the first field
  cases.push_back({"index 0", badIndex});
  auto dup = wire;
  dup[5 + 2 + 8] = 1;  // second field's index repeats the first
  cases.push_back({"repeated index", dup});
  auto manyFields = wire;
  manyFields[4] = 200;
  cases.push_back({"field count", manyFields});
  std::vector<uint8_t> longString = {101, 0, 0, 0, 1, 1, 4, 0xFF, 0xFF};
  cases.push_back({"string length", longString});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RTData out;
    out.SetInt(1, 5);
    EXPECT_FALSE(kit::DecodePacket(c.bytes, op, out));
    EXPECT_EQ(out.Count(), 0);
  }
}

}  // namespace
}  // namespace td
