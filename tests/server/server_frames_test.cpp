// Faulty input on one connection closes that connection alone: garbage,
// oversized and truncated frames, messages that are not requests, and a
// client that never finishes its TLS handshake.
#include <gtest/gtest.h>

#include <asio.hpp>

#include "kit/WireFrame.h"
#include "tests/server/raw_client.h"
#include "tests/server/server_fixture.h"

namespace td::testing {
namespace {

std::string Frame(const std::string& payload) { return RawClient::Frame(payload); }

TEST(ServerFrames, AFaultyConnectionIsClosedAndOthersCarryOn) {
  ServerProcess server;
  Client good(server, "good");
  ASSERT_TRUE(good.WaitAvailable());
  ASSERT_EQ(ErrorText(good.Device("Ivy")), "ok");

  const std::string big(kit::kMaxFrameBodyBytes + 10, 'x');
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"garbage", "GET / HTTP/1.1\r\nHost: x\r\n\r\n"},
      {"empty frame", std::string(4, '\0')},
      {"oversized frame", std::string("\x00\x01\x00\x10", 4) + big},
      {"unknown kind", std::string("\x00\x00\x00\x03\x09{}", 6)},
      {"not JSON", Frame("{not json")},
      {"JSON but no request", Frame(R"({"hello":1})")},
      {"id of the wrong type", Frame(R"({"id":"7","op":"AccountDetails"})")},
      {"a packet outside a match", std::string("\x00\x00\x00\x02\x02\x00", 6)},
  };
  for (const auto& c : cases) {
    RawClient raw(server);
    raw.Write(c.bytes);
    EXPECT_TRUE(raw.ClosedByServer()) << c.name;
  }
  // A frame cut short just waits; the connection is not closed for it.
  {
    RawClient raw(server);
    raw.Write(Frame(R"({"id":1,"op":"AccountDetails"})").substr(0, 10));
    EXPECT_FALSE(raw.ClosedByServer());
  }
  // A client stuck before TLS does not hold anything up either.
  asio::io_context io;
  asio::ip::tcp::socket idle(io);
  idle.connect({asio::ip::make_address("127.0.0.1"), server.port()});

  EXPECT_EQ(ErrorText(good.Details()), "ok");
  EXPECT_NE(server.Log().find("malformed frame"), std::string::npos);
}

TEST(ServerFrames, AClientTrustsOnlyTheServerItIsSetUpFor) {
  ServerProcess server;
  ServerProcess stranger;
  auto config = server.KitConfig("x");
  config.caFile = stranger.cert();  // another server's certificate
  Client c(config);
  EXPECT_FALSE(c.WaitAvailable(1.5));
  EXPECT_EQ(ErrorText(c.Device()), R"({"CONNECTION":"UNAVAILABLE"})");
}

}  // namespace
}  // namespace td::testing
