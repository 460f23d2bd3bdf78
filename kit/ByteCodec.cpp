/*
 * Turns packets into little-endian bytes and back. EncodePacket walks the field slots in ascending
 * index through a ByteWriter and copies the bytes out only if no write failed; DecodePacket runs a
 * ByteReader over the input and keeps the fields only if the whole input parsed. The bounds checks
 * sit in Reserve and Take, which the primitives pass through before touching the buffer. Since a
 * failure there sticks, callers chain calls freely and test error() when it suits them.
 */
#include "kit/ByteCodec.h"

#include <cstring>

namespace td::kit {

bool ByteWriter::Reserve(size_t n) {
  // size_ never exceeds kMaxPacketBytes, so the subtraction cannot wrap, while size_ + n could for
  // a huge n. With 1020 bytes written, n = 4 still fits and n = 5 fails.
  if (error_ || n > kMaxPacketBytes - size_) {
    error_ = true;
    return false;
  }
  return true;
}

void ByteWriter::WriteU8(uint8_t v) {
  if (!Reserve(1)) return;
  buf_[size_++] = v;
}

void ByteWriter::WriteU16(uint16_t v) {
  if (!Reserve(2)) return;
  for (int i = 0; i < 2; ++i) buf_[size_++] = static_cast<uint8_t>(v >> (8 * i));
}

void ByteWriter::WriteI32(int32_t v) {
  if (!Reserve(4)) return;
  // Shifting an unsigned copy keeps the bit pattern: -2 is 0xFFFFFFFE and goes out as FE FF FF FF.
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) buf_[size_++] = static_cast<uint8_t>(u >> (8 * i));
}

void ByteWriter::WriteI64(int64_t v) {
  if (!Reserve(8)) return;
  const auto u = static_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) buf_[size_++] = static_cast<uint8_t>(u >> (8 * i));
}

void ByteWriter::WriteF32(float v) {
  uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  WriteI32(static_cast<int32_t>(u));
}

void ByteWriter::WriteString(const std::string& s) {
  // The limit also keeps the length within 16 bits, so the cast below cuts nothing off. If the
  // length fits but the text does not, the length stays in the buffer and the error makes
  // EncodePacket drop it all.
  if (s.size() > kMaxStringBytes) {
    error_ = true;
    return;
  }
  WriteU16(static_cast<uint16_t>(s.size()));
  if (!Reserve(s.size())) return;
  std::memcpy(buf_.data() + size_, s.data(), s.size());
  size_ += s.size();
}

bool ByteReader::Take(size_t n) {
  // pos_ stays within the input, so the subtraction cannot wrap. A failed call consumes nothing.
  if (error_ || n > in_.size() - pos_) {
    error_ = true;
    return false;
  }
  return true;
}

uint8_t ByteReader::ReadU8() {
  if (!Take(1)) return 0;
  return in_[pos_++];
}

uint16_t ByteReader::ReadU16() {
  if (!Take(2)) return 0;
  uint16_t v = static_cast<uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

int32_t ByteReader::ReadI32() {
  if (!Take(4)) return 0;
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in_[pos_++]) << (8 * i);
  return static_cast<int32_t>(u);
}

int64_t ByteReader::ReadI64() {
  if (!Take(8)) return 0;
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(in_[pos_++]) << (8 * i);
  return static_cast<int64_t>(u);
}

float ByteReader::ReadF32() {
  const auto u = static_cast<uint32_t>(ReadI32());
  if (error_) return 0;
  float v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

std::string ByteReader::ReadString() {
  const uint16_t n = ReadU16();
  if (error_) return {};
  if (n > kMaxStringBytes || !Take(n)) {
    error_ = true;
    return {};
  }
  std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
  pos_ += n;
  return s;
}

bool EncodePacket(int32_t opCode, const RTData& data, std::vector<uint8_t>& out) {
  out.clear();
  ByteWriter w;
  w.WriteI32(opCode);
  // The decoder reads exactly this many fields, so the count has to equal the number of slots the
  // loop writes.
  w.WriteU8(static_cast<uint8_t>(data.Count()));
  for (int i = 1; i <= RTData::kMaxFieldIndex; ++i) {
    const FieldKind kind = data.KindAt(i);
    // An empty slot costs no bytes: a packet with one Int at index 3 takes 4 + 1 + 1 + 1 + 4 = 11.
    if (kind == FieldKind::None) continue;
    w.WriteU8(static_cast<uint8_t>(i));
    // The enum's numeric values are part of the wire format; renumbering FieldKind breaks peers
    // built with the old numbers.
    w.WriteU8(static_cast<uint8_t>(kind));
    switch (kind) {
      case FieldKind::Int: w.WriteI32(*data.GetInt(i)); break;
      case FieldKind::Long: w.WriteI64(*data.GetLong(i)); break;
      case FieldKind::Float: w.WriteF32(*data.GetFloat(i)); break;
      case FieldKind::String: w.WriteString(*data.GetString(i)); break;
      case FieldKind::Vector: {
        const RTVector v = *data.GetVector(i);
        w.WriteF32(v.x);
        w.WriteF32(v.y);
        break;
      }
      case FieldKind::None: break;
    }
  }
  if (w.error()) return false;
  out.assign(w.bytes().begin(), w.bytes().end());
  return true;
}

bool DecodePacket(std::span<const uint8_t> in, int32_t& opCode, RTData& data) {
  data.Clear();
  ByteReader r(in);
  opCode = r.ReadI32();
  const int count = r.ReadU8();
  // No index may repeat, so a larger count cannot be right and is refused before any field is
  // read.
  if (count > RTData::kMaxFieldIndex) r.Fail();
  for (int n = 0; n < count && !r.error(); ++n) {
    const int index = r.ReadU8();
    const auto kind = static_cast<FieldKind>(r.ReadU8());
    if (r.error()) break;
    if (!RTData::Valid(index) || data.Has(index)) {
      r.Fail();
      break;
    }
    switch (kind) {
      case FieldKind::Int: data.SetInt(index, r.ReadI32()); break;
      case FieldKind::Long: data.SetLong(index, r.ReadI64()); break;
      case FieldKind::Float: data.SetFloat(index, r.ReadF32()); break;
      case FieldKind::String: data.SetString(index, r.ReadString()); break;
      case FieldKind::Vector: {
        const float x = r.ReadF32();
        const float y = r.ReadF32();
        data.SetVector(index, RTVector{x, y});
        break;
      }
      default: r.Fail(); break;
    }
  }
  // remaining() gives 0 after an error, so error() needs its own test. Clearing also removes zero
  // values stored by a read that failed midway; opCode keeps whatever was read.
  if (r.error() || r.remaining() != 0) {
    data.Clear();
    return false;
  }
  return true;
}

}  // namespace td::kit
