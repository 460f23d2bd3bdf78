// The frame decoder on arbitrary bytes, fed in pieces of a size the input
// chooses: it never reads past what it was given, and the frames it hands
// back, framed again, are exactly the bytes they were cut from.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kit/WireFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte: the piece size and whether a small body limit applies.
  const size_t piece = (data[0] & 0x3f) + 1;
  const size_t limit = (data[0] & 0x40) ? 32 : td::kit::kMaxFrameBodyBytes;
  ++data;
  --size;
  const std::string input(reinterpret_cast<const char*>(data), size);

  td::kit::FrameDecoder decoder(limit);
  std::string again;
  td::kit::Frame frame;
  bool failed = false;
  for (size_t at = 0; at < size && !failed; at += piece) {
    decoder.Feed(data + at, std::min(piece, size - at));
    for (;;) {
      const auto st = decoder.Next(frame);
      if (st == td::kit::FrameDecoder::Status::NeedMore) break;
      if (st == td::kit::FrameDecoder::Status::Error) {
        if (decoder.error().empty()) std::abort();
        failed = true;
        break;
      }
      if (!td::kit::AppendFrame(frame.kind, frame.payload, again, limit)) std::abort();
      (void)td::kit::Utf16Length(frame.payload);
    }
  }
  if (again != input.substr(0, again.size())) std::abort();
  return 0;
}
