/*
 * Encodes relay requests and deliveries and decodes them again, pinning both byte layouts and the
 * inputs that must be refused. A request carries a target list ahead of the op packet, a delivery
 * carries one sender id instead. The tests share one payload and view each encoded string as bytes
 * for the decoders.
 */
#include "kit/RelayFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace td::kit {
namespace {

// The span only borrows the string's storage, so the string must outlive the decode call.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

RTData Payload() {
  RTData d;
  // Index 4 is skipped, so indexes must survive as well as values; the long does not fit in 32
  // bits.
  d.SetVector(1, {12.5f, -3.25f}).SetInt(2, 7).SetLong(3, -5'000'000'000LL).SetString(5, "gg");
  return d;
}

TEST(RelayFrame, RequestsAndDeliveriesComeBackAsSent) {
  for (const std::vector<int32_t>& targets : std::vector<std::vector<int32_t>>{{}, {0}, {2}, {1, 2, 0, -7}}) {
    std::string bytes;
    ASSERT_TRUE(EncodeRelayRequest(targets, 20, Payload(), bytes));
    // Starts non-empty so that the case without targets fails if decoding leaves old entries
    // behind.
    std::vector<int32_t> gotTargets{99};
    int32_t op = 0;
    RTData data;
    ASSERT_TRUE(DecodeRelayRequest(Bytes(bytes), gotTargets, op, data));
    EXPECT_EQ(gotTargets, targets);
    EXPECT_EQ(op, 20);
    EXPECT_EQ(data, Payload());
  }
  for (int32_t sender : {0, 1, 2, -1, 0x7fffffff}) {
    std::string bytes;
    ASSERT_TRUE(EncodeRelayDelivery(sender, 64, Payload(), bytes));
    int32_t gotSender = 42, op = 0;
    RTData data;
    ASSERT_TRUE(DecodeRelayDelivery(Bytes(bytes), gotSender, op, data));
    EXPECT_EQ(gotSender, sender);
    EXPECT_EQ(op, 64);
    EXPECT_EQ(data, Payload());
  }
}

TEST(RelayFrame, LayoutIsCountTargetsThenPacketLittleEndian) {
  std::string bytes;
  ASSERT_TRUE(EncodeRelayRequest({2, 0x01020304}, 0x11, RTData{}, bytes));
  // One count byte, two targets of four bytes, a four-byte op and a zero field count make 14; the
  // explicit length keeps the embedded zeros.
  const std::string want("\x02"
                         "\x02\x00\x00\x00"
                         "\x04\x03\x02\x01"
                         "\x11\x00\x00\x00"
                         "\x00",
                         14);
  EXPECT_EQ(bytes, want);
  // Reuses the 14-byte string: the 9 bytes expected below hold only if encoding replaces the old
  // content.
  ASSERT_TRUE(EncodeRelayDelivery(-2, 5, RTData{}, bytes));
  EXPECT_EQ(bytes, std::string("\xfe\xff\xff\xff\x05\x00\x00\x00\x00", 9));
}

TEST(RelayFrame, MalformedPayloadsAreRefused) {
  std::string good;
  ASSERT_TRUE(EncodeRelayRequest({2}, 23, Payload(), good));
  std::string tooMany;
  EXPECT_FALSE(EncodeRelayRequest({1, 2, 3, 4, 5}, 23, Payload(), tooMany));
  EXPECT_TRUE(tooMany.empty());
  RTData huge;
  huge.SetString(1, std::string(2000, 'x'));
  std::string big;
  EXPECT_FALSE(EncodeRelayDelivery(1, 101, huge, big));
  EXPECT_TRUE(big.empty());

  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> requests = {
      {"empty", ""},
      {"count above the limit", std::string("\x05", 1) + good.substr(1)},
      {"targets cut short", good.substr(0, 3)},
      {"packet cut short", good.substr(0, good.size() - 1)},
      {"trailing byte", good + "x"},
      {"no packet", std::string("\x00", 1)},
  };
  for (const auto& c : requests) {
    std::vector<int32_t> targets;
    int32_t op = 0;
    RTData data;
    EXPECT_FALSE(DecodeRelayRequest(Bytes(c.bytes), targets, op, data)) << c.name;
    // With a trailing byte, for example, the target itself is well formed, yet a refused request
    // must not hand it out.
    EXPECT_TRUE(targets.empty()) << c.name;
  }
  std::string delivery;
  ASSERT_TRUE(EncodeRelayDelivery(0, 85, RTData{}, delivery));
  // Three bytes cannot hold the four-byte sender; the second case loses the field count, the last
  // byte of an empty packet.
  for (const std::string& bad : {std::string("\x00\x00\x00", 3), delivery.substr(0, delivery.size() - 1), delivery + "z"}) {
    int32_t sender = 0, op = 0;
    RTData data;
    EXPECT_FALSE(DecodeRelayDelivery(Bytes(bad), sender, op, data));
  }
}

}  // namespace
}  // namespace td::kit
