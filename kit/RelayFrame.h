#pragma once
// The payloads of packet frames on a match's real-time connection.
//
//   client -> server: uint8 target count N (0..kMaxRelayTargets), N x int32
//                     target peer ids, then one packet (EncodePacket layout)
//   server -> client: int32 sender peer id, stamped by the server (0 is the
//                     session script), then one packet
//
// Integers are little-endian, as in the packet itself. The decoders read the
// whole payload or fail: a count above the limit, a short payload or a packet
// that does not decode exactly is an error.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kit/RTData.h"

namespace td::kit {

inline constexpr size_t kMaxRelayTargets = 4;

// False (and `out` left empty) when there are too many targets or the packet
// does not fit.
bool EncodeRelayRequest(const std::vector<int32_t>& targets, int32_t opCode, const RTData& data, std::string& out);
bool DecodeRelayRequest(std::span<const uint8_t> in, std::vector<int32_t>& targets, int32_t& opCode, RTData& data);

bool EncodeRelayDelivery(int32_t sender, int32_t opCode, const RTData& data, std::string& out);
bool DecodeRelayDelivery(std::span<const uint8_t> in, int32_t& sender, int32_t& opCode, RTData& data);

}  // namespace td::kit
