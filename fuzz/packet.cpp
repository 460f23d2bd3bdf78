// The packet codec and the op table's payload check on arbitrary bytes: a
// packet that decodes encodes again, and its encoding is stable (decoding and
// encoding it once more gives the same bytes); the check of a decoded payload
// against its op's entry, either way, never fails on its own.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/ByteCodec.h"
#include "kit/OpTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t op = 0;
  td::kit::RTData payload;
  if (!td::kit::DecodePacket({data, size}, op, payload)) {
    if (payload.Count() != 0) std::abort();
    return 0;
  }
  std::string why;
  if (const auto* spec = td::FindInbound(op)) td::CheckPayload(*spec, payload, &why);
  if (const auto* spec = td::FindOutbound(op)) td::CheckPayload(*spec, payload, &why);

  std::vector<uint8_t> once, twice;
  if (!td::kit::EncodePacket(op, payload, once)) return 0;  // longer than a packet may be sent
  int32_t op2 = 0;
  td::kit::RTData payload2;
  if (!td::kit::DecodePacket(once, op2, payload2) || op2 != op) std::abort();
  if (!td::kit::EncodePacket(op2, payload2, twice) || twice != once) std::abort();
  return 0;
}
