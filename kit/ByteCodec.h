#pragma once
// A bounded byte codec for real-time packets. The writer never grows past
// kMaxPacketBytes and the reader never reads past its input: an overrun, a
// string longer than kMaxStringBytes, an unknown field kind or a repeated or
// out-of-range field index sets a sticky error flag, after which every call
// does nothing and reads give zero values.
//
// Packet layout (little-endian): int32 op code, uint8 field count, then per
// field uint8 index, uint8 kind and the value (int32, int64, float32 bits,
// uint16 length + UTF-8 bytes, or two float32).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kit/RTData.h"

namespace td::kit {

inline constexpr size_t kMaxPacketBytes = 1024;
inline constexpr size_t kMaxStringBytes = 320;

class ByteWriter {
 public:
  void WriteU8(uint8_t v);
  void WriteU16(uint16_t v);
  void WriteI32(int32_t v);
  void WriteI64(int64_t v);
  void WriteF32(float v);
  void WriteString(const std::string& s);

  bool error() const { return error_; }
  size_t size() const { return size_; }
  std::span<const uint8_t> bytes() const { return {buf_.data(), size_}; }

 private:
  bool Reserve(size_t n);
  std::array<uint8_t, kMaxPacketBytes> buf_{};
  size_t size_ = 0;
  bool error_ = false;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> in) : in_(in) {}
  uint8_t ReadU8();
  uint16_t ReadU16();
  int32_t ReadI32();
  int64_t ReadI64();
  float ReadF32();
  std::string ReadString();

  bool error() const { return error_; }
  size_t remaining() const { return error_ ? 0 : in_.size() - pos_; }
  void Fail() { error_ = true; }

 private:
  bool Take(size_t n);
  std::span<const uint8_t> in_;
  size_t pos_ = 0;
  bool error_ = false;
};

// Encodes a packet; false (and `out` left empty) when it does not fit.
bool EncodePacket(int32_t opCode, const RTData& data, std::vector<uint8_t>& out);
// Decodes a whole packet; false on any error or on trailing bytes.
bool DecodePacket(std::span<const uint8_t> in, int32_t& opCode, RTData& data);

}  // namespace td::kit
