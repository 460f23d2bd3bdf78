// Faulty input on one connection closes that connection alone: garbage,
// oversized and truncated frames, messages that are not requests, and a
// client that never finishes its TLS handshake.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <asio/ssl.hpp>

#include "online/kit/WireFrame.h"
#include "tests/server/server_fixture.h"

namespace td::testing {
namespace {

// A raw TLS connection that writes whatever bytes a test gives it.
class RawClient {
 public:
  RawClient(const ServerProcess& server) : tls_(asio::ssl::context::tls_client), stream_(io_, tls_) {
    tls_.load_verify_file(server.cert());
    stream_.set_verify_mode(asio::ssl::verify_peer);
    asio::ip::tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), server.port());
    stream_.lowest_layer().connect(ep);
    stream_.handshake(asio::ssl::stream_base::client);
  }
  void Write(const std::string& bytes) {
    std::error_code ec;
    asio::write(stream_, asio::buffer(bytes), ec);
  }
  // True when the server closed the connection within about two seconds.
  bool ClosedByServer() {
    stream_.lowest_layer().non_blocking(true);
    char buf[256];
    for (int i = 0; i < 200; ++i) {
      std::error_code ec;
      stream_.read_some(asio::buffer(buf), ec);
      if (ec && ec != asio::error::would_block && ec != asio::error::try_again) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  asio::io_context io_;
  asio::ssl::context tls_;
  asio::ssl::stream<asio::ip::tcp::socket> stream_;
};

std::string Frame(const std::string& payload) {
  std::string out;
  kit::AppendFrame(kit::FrameKind::Message, payload, out);
  return out;
}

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
