/*
 * Builds and reads payloads that carry one byte-codec packet behind a routing prefix, either a
 * target list or a sender id. The encoders write the prefix into a cleared `out` and then share
 * AppendPacket; the decoders check the length before reading the prefix and give the remaining
 * bytes to DecodePacket.
 */
#include "kit/RelayFrame.h"

#include "kit/ByteCodec.h"

namespace td::kit {

namespace {

void AppendI32(int32_t v, std::string& out) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Does no bounds check: callers must first make sure that four bytes exist from `at` on.
int32_t ReadI32At(std::span<const uint8_t> in, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in[at + i]) << (8 * i);
  return static_cast<int32_t>(u);
}

bool AppendPacket(int32_t opCode, const RTData& data, std::string& out) {
  std::vector<uint8_t> packet;
  if (!EncodePacket(opCode, data, packet)) {
    // Drops the prefix already written too, so a failed encode leaves no half payload.
    out.clear();
    return false;
  }
  out.append(packet.begin(), packet.end());
  return true;
}

}  // namespace

bool EncodeRelayRequest(const std::vector<int32_t>& targets, int32_t opCode, const RTData& data, std::string& out) {
  out.clear();
  if (targets.size() > kMaxRelayTargets) return false;
  out.push_back(static_cast<char>(targets.size()));
  for (int32_t t : targets) AppendI32(t, out);
  return AppendPacket(opCode, data, out);
}

bool DecodeRelayRequest(std::span<const uint8_t> in, std::vector<int32_t>& targets, int32_t& opCode, RTData& data) {
  targets.clear();
  if (in.empty()) return false;
  const size_t n = in[0];
  // Two targets need 1 + 4 * 2 = 9 bytes, and the packet then starts at index 9.
  if (n > kMaxRelayTargets || in.size() < 1 + 4 * n) return false;
  for (size_t i = 0; i < n; ++i) targets.push_back(ReadI32At(in, 1 + 4 * i));
  if (DecodePacket(in.subspan(1 + 4 * n), opCode, data)) return true;
  targets.clear();
  return false;
}

bool EncodeRelayDelivery(int32_t sender, int32_t opCode, const RTData& data, std::string& out) {
  out.clear();
  AppendI32(sender, out);
  return AppendPacket(opCode, data, out);
}

bool DecodeRelayDelivery(std::span<const uint8_t> in, int32_t& sender, int32_t& opCode, RTData& data) {
  if (in.size() < 4) return false;
  sender = ReadI32At(in, 0);
  return DecodePacket(in.subspan(4), opCode, data);
}

}  // namespace td::kit
