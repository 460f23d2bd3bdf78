/*
 * Writes length-prefixed frames, cuts them back out of a byte stream, and counts text in UTF-16
 * units. Feed appends raw bytes to one buffer, and each Next that returns Frame moves a read
 * position past that frame, so call Next until it returns something else. The first error is kept,
 * and from then on Feed ignores its input and Next repeats Error.
 */
#include "kit/WireFrame.h"

namespace td::kit {

bool AppendFrame(FrameKind kind, std::string_view payload, std::string& out, size_t maxBody) {
  // The kind byte counts towards the body, so the default limit of 65536 leaves 65535 bytes of
  // payload.
  const size_t body = payload.size() + 1;
  if (body > maxBody) return false;
  const auto n = static_cast<uint32_t>(body);
  out.push_back(static_cast<char>(n >> 24));
  out.push_back(static_cast<char>(n >> 16));
  out.push_back(static_cast<char>(n >> 8));
  out.push_back(static_cast<char>(n));
  out.push_back(static_cast<char>(kind));
  out.append(payload);
  return true;
}

void FrameDecoder::Feed(const void* data, size_t size) {
  if (!error_.empty()) return;
  // Drop what was consumed before growing the buffer.
  if (pos_ > 0 && pos_ == buf_.size()) {
    buf_.clear();
    pos_ = 0;
  } else if (pos_ > 4096 && pos_ * 2 > buf_.size()) {
    // Moving the tail only when more than half the buffer is consumed keeps the copying small next
    // to the bytes already read.
    buf_.erase(0, pos_);
    pos_ = 0;
  }
  buf_.append(static_cast<const char*>(data), size);
}

FrameDecoder::Status FrameDecoder::Fail(std::string why) {
  error_ = std::move(why);
  buf_.clear();
  pos_ = 0;
  return Status::Error;
}

FrameDecoder::Status FrameDecoder::Next(Frame& out) {
  if (!error_.empty()) return Status::Error;
  if (buffered() < kFrameHeaderBytes) return Status::NeedMore;
  const auto* p = reinterpret_cast<const unsigned char*>(buf_.data() + pos_);
  const size_t body = (size_t{p[0]} << 24) | (size_t{p[1]} << 16) | (size_t{p[2]} << 8) | size_t{p[3]};
  if (body == 0) return Fail("empty frame");
  // The length is judged before the body arrives, so an oversized frame is refused without waiting
  // for it.
  if (body > maxBody_) return Fail("frame of " + std::to_string(body) + " bytes is over the limit");
  if (buffered() < kFrameHeaderBytes + 1) return Status::NeedMore;
  const unsigned char kind = p[kFrameHeaderBytes];
  if (kind != static_cast<unsigned char>(FrameKind::Message) && kind != static_cast<unsigned char>(FrameKind::Packet))
    return Fail("unknown frame kind " + std::to_string(kind));
  if (buffered() < kFrameHeaderBytes + body) return Status::NeedMore;
  out.kind = static_cast<FrameKind>(kind);
  out.payload.assign(buf_, pos_ + kFrameHeaderBytes + 1, body - 1);
  // A 5-byte payload has body 6, so the position moves 4 + 6 = 10 bytes.
  pos_ += kFrameHeaderBytes + body;
  return Status::Frame;
}

long Utf16Length(std::string_view s) {
  long units = 0;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len;
    uint32_t cp;
    if (c < 0x80) {
      len = 1;
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return -1;
    }
    if (i + len > s.size()) return -1;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return -1;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past the last plane are not UTF-8.
    static constexpr uint32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 gives 0, below the 2-byte minimum of 0x80, and returns -1; F0 9F 98 80 gives 0x1F600
    // and counts 2.
    if (cp < kMinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    units += cp >= 0x10000 ? 2 : 1;
    i += len;
  }
  return units;
}

}  // namespace td::kit
