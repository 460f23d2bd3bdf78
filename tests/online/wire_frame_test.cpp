/*
 * Exercises a length-prefixed frame codec by writing frames with AppendFrame and reading them back
 * through FrameDecoder. Bytes go in through Feed, then Next is called until it stops returning
 * Frame; NeedMore means more bytes can continue the stream, while Error ends it. Malformed input
 * is built by hand from a raw header, since the writer yields only well-formed frames. A separate
 * table covers Utf16Length.
 */
#include "kit/WireFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace td::kit {
namespace {

// Packs the length big-endian, so 9 becomes 00 00 00 09. The braced list keeps zero bytes, which a
// C string would end at.
std::string Header(uint32_t body) {
  return {static_cast<char>(body >> 24), static_cast<char>(body >> 16), static_cast<char>(body >> 8),
          static_cast<char>(body)};
}

std::string MessageFrame(const std::string& payload) {
  std::string out;
  // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
  EXPECT_TRUE(AppendFrame(FrameKind::Message, payload, out));
  return out;
}

// Feeds `bytes` whole and reports what the decoder made of them.
struct Outcome {
  std::vector<std::string> frames;
  // The first status other than Frame, which is what ended the decoding loop.
  FrameDecoder::Status last;
};
Outcome Decode(const std::string& bytes, size_t maxBody = kMaxFrameBodyBytes) {
  FrameDecoder d(maxBody);
  d.Feed(bytes.data(), bytes.size());
  Outcome o;
  Frame f;
  while ((o.last = d.Next(f)) == FrameDecoder::Status::Frame) o.frames.push_back(f.payload);
  return o;
}

TEST(WireFrame, DecodesWholeAndPartialInputAndStopsAtFaults) {
  using S = FrameDecoder::Status;
  // Eight payload bytes plus one kind byte make a body of 9, so the whole frame is 13 bytes with
  // its 4-byte header.
  const std::string a = MessageFrame(R"({"id":1})");
  const std::string b = MessageFrame("{}");
  struct Case {
    const char* name;
    std::string bytes;
    size_t frames;
    S last;
  };
  // The length counts the kind byte, so a body of 0 is an error rather than an empty message. In
  // the garbage row, "GET " is read as the length 0x47455420.
  const std::vector<Case> cases = {
      {"two frames", a + b, 2, S::NeedMore},
      {"header cut short", a.substr(0, 3), 0, S::NeedMore},
      {"body cut short", a.substr(0, a.size() - 1), 0, S::NeedMore},
      {"frame then a cut one", a + b.substr(0, 2), 1, S::NeedMore},
      {"empty body", Header(0), 0, S::Error},
      {"over the limit", Header(kMaxFrameBodyBytes + 1) + "\x01", 0, S::Error},
      {"huge length", "\xff\xff\xff\xff", 0, S::Error},
      {"unknown kind", Header(3) + "\x07{}", 0, S::Error},
      {"garbage text", "GET / HTTP/1.1\r\n\r\n", 0, S::Error},
      {"good frame then an empty one", a + std::string(4, '\0'), 1, S::Error},
  };
  for (const auto& c : cases) {
    const Outcome o = Decode(c.bytes);
    EXPECT_EQ(o.frames.size(), c.frames) << c.name;
    EXPECT_EQ(o.last, c.last) << c.name;
  }
}

TEST(WireFrame, ByteByByteFeedGivesTheSameFramesAndErrorsStay) {
  // The middle frame's body is 5001 bytes, 0x1389, so its length needs more than the lowest header
  // byte.
  const std::string stream = MessageFrame("first") + MessageFrame(std::string(5000, 'x')) + MessageFrame("last");
  FrameDecoder d;
  std::vector<std::string> got;
  Frame f;
  for (char c : stream) {
    d.Feed(&c, 1);
    while (d.Next(f) == FrameDecoder::Status::Frame) got.push_back(f.payload);
  }
  // Fatal, because the lines below index into the vector.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], "first");
  EXPECT_EQ(got[1].size(), 5000u);
  EXPECT_EQ(got[2], "last");

  d.Feed(Header(0).data(), 4);
  EXPECT_EQ(d.Next(f), FrameDecoder::Status::Error);
  const std::string good = MessageFrame("after");
  d.Feed(good.data(), good.size());
  EXPECT_EQ(d.Next(f), FrameDecoder::Status::Error) << "a decoder that failed stays failed";
  EXPECT_FALSE(d.error().empty());
}

TEST(WireFrame, RandomBytesInRandomPiecesNeverOverrunTheInput) {
  // The fixed seed repeats the same inputs on each run, so a reported round can be reproduced.
  std::mt19937 rng(29);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(rng() % 300, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    // Half the rounds start with a valid frame so decoding gets past it.
    if (round % 2) bytes = MessageFrame(R"({"id":1})") + bytes;
    // A body limit of 256 includes the kind byte, leaving at most 255 for the payload.
    FrameDecoder d(256);
    size_t fed = 0, payloadBytes = 0;
    Frame f;
    bool failed = false;
    while (fed < bytes.size() && !failed) {
      // Pieces of 1 to 17 bytes, capped at what is left, so cuts can fall inside a header or a
      // body.
      const size_t n = std::min<size_t>(1 + rng() % 17, bytes.size() - fed);
      d.Feed(bytes.data() + fed, n);
      fed += n;
      for (;;) {
        const auto st = d.Next(f);
        if (st == FrameDecoder::Status::Error) failed = true;
        if (st != FrameDecoder::Status::Frame) break;
        // Counts the frame's full size on the wire; the total exceeding the input would mean the
        // decoder produced bytes it was never fed.
        payloadBytes += f.payload.size() + kFrameHeaderBytes + 1;
        ASSERT_LE(f.payload.size(), 255u);
      }
    }
    ASSERT_LE(payloadBytes, bytes.size()) << "round " << round;
  }
}

TEST(WireFrame, WriterRefusesPayloadsOverTheLimit) {
  std::string out;
  // With the kind byte, this body is exactly at the limit; one more payload byte must be refused
  // and leave the output's size unchanged.
  EXPECT_TRUE(AppendFrame(FrameKind::Message, std::string(kMaxFrameBodyBytes - 1, 'a'), out));
  const size_t before = out.size();
  EXPECT_FALSE(AppendFrame(FrameKind::Message, std::string(kMaxFrameBodyBytes, 'a'), out));
  EXPECT_EQ(out.size(), before);
}

TEST(WireFrame, Utf16LengthCountsCodeUnits) {
  struct Case {
    std::string text;
    long units;
  };
  // Malformed UTF-8 gives -1, which keeps it distinct from the 0 of an empty string.
  const std::vector<Case> cases = {
      {"", 0},
      {"ab", 2},
      {"\xc3\xa9", 1},               // e acute: one unit
      {"\xe2\x82\xac", 1},           // euro sign
      {"\xf0\x9f\x98\x80", 2},       // an emoji outside the basic plane: a surrogate pair
      {"a\xf0\x9f\x98\x80", 3},
      {"\xc3", -1},                  // cut short
      {"\xc0\xaf", -1},              // overlong
      {"\xed\xa0\x80", -1},          // an encoded surrogate
      {"\xff", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
}

}  // namespace
}  // namespace td::kit
