#pragma once
// The frames of the connection between the game and td-server. Each frame is
// a 4-byte big-endian body length, then the body: one kind byte and the
// payload. A message frame carries one compact JSON object (a request, a
// reply or a pushed message); a packet frame carries one real-time packet in
// the byte codec's layout, for the match relay.
//
// The decoder takes bytes as they arrive and hands back whole frames. A body
// longer than its limit, an empty body or an unknown kind is an error that
// stays: the connection that sent it is closed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace td::kit {

enum class FrameKind : uint8_t { Message = 1, Packet = 2 };

inline constexpr size_t kFrameHeaderBytes = 4;
inline constexpr size_t kMaxFrameBodyBytes = 64 * 1024;

struct Frame {
  FrameKind kind = FrameKind::Message;
  std::string payload;
};

// Appends one frame to `out`; false (and nothing appended) when the payload
// is too long for a frame.
bool AppendFrame(FrameKind kind, std::string_view payload, std::string& out,
                 size_t maxBody = kMaxFrameBodyBytes);

class FrameDecoder {
 public:
  explicit FrameDecoder(size_t maxBody = kMaxFrameBodyBytes) : maxBody_(maxBody) {}

  enum class Status { Frame, NeedMore, Error };

  void Feed(const void* data, size_t size);
  // The next whole frame, when one has arrived.
  Status Next(Frame& out);
  // Why decoding stopped (empty while there is no error).
  const std::string& error() const { return error_; }
  size_t buffered() const { return buf_.size() - pos_; }

 private:
  Status Fail(std::string why);
  size_t maxBody_;
  std::string buf_;
  size_t pos_ = 0;
  std::string error_;
};

// Number of UTF-16 code units of a UTF-8 text (characters outside the basic
// plane count 2); -1 when the text is not well-formed UTF-8.
long Utf16Length(std::string_view utf8);

}  // namespace td::kit
