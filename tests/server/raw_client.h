#pragma once
// A raw TLS connection to a test's td-server that writes whatever bytes a
// test gives it and reads frames back by hand.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "kit/WireFrame.h"
#include "tests/support/server_process.h"

namespace td::testing {

class RawClient {
 public:
  // `receiveBuffer`: the socket's receive buffer in bytes (0: the system's).
  explicit RawClient(const ServerProcess& server, int receiveBuffer = 0)
      : tls_(asio::ssl::context::tls_client), stream_(io_, tls_) {
    tls_.load_verify_file(server.cert());
    stream_.set_verify_mode(asio::ssl::verify_peer);
    asio::ip::tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), server.port());
    stream_.lowest_layer().open(ep.protocol());
    if (receiveBuffer > 0) stream_.lowest_layer().set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
    stream_.lowest_layer().connect(ep);
    stream_.handshake(asio::ssl::stream_base::client);
  }
  // False once the connection has failed.
  bool Write(const std::string& bytes) {
    std::error_code ec;
    // Reads leave the socket non-blocking; a write waits until all is sent.
    stream_.lowest_layer().non_blocking(false, ec);
    asio::write(stream_, asio::buffer(bytes), ec);
    return !ec;
  }
  // True when the server closed the connection within `seconds`.
  bool ClosedByServer(double seconds = 2) {
    stream_.lowest_layer().non_blocking(true);
    char buf[256];
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      std::error_code ec;
      stream_.read_some(asio::buffer(buf), ec);
      if (ec && ec != asio::error::would_block && ec != asio::error::try_again) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // The next message frame's JSON, waiting up to `seconds`.
  std::optional<nlohmann::json> ReadMessage(double seconds = 10) {
    stream_.lowest_layer().non_blocking(true);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    kit::Frame frame;
    while (std::chrono::steady_clock::now() < end) {
      if (decoder_.Next(frame) == kit::FrameDecoder::Status::Frame)
        return nlohmann::json::parse(frame.payload, nullptr, false);
      char buf[4096];
      std::error_code ec;
      const size_t n = stream_.read_some(asio::buffer(buf), ec);
      if (!ec) {
        decoder_.Feed(buf, n);
        continue;
      }
      if (ec != asio::error::would_block && ec != asio::error::try_again) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  }
  // Signs in a new device account; true on its reply.
  bool SignInDevice(const std::string& install) {
    const nlohmann::json req = {{"id", 1},
                                {"op", "DeviceAuthentication"},
                                {"data",
                                 {{"displayName", "Raw"},
                                  {"deviceId", "install-" + install + "-0123456789abcdef"},
                                  {"deviceSecret", "secret-of-" + install + "-0123456789abcdef0123456789"}}}};
    if (!Write(Frame(req.dump()))) return false;
    auto reply = ReadMessage();
    return reply && reply->contains("data") && (*reply)["data"].contains("userId");
  }

  static std::string Frame(const std::string& payload) {
    std::string out;
    kit::AppendFrame(kit::FrameKind::Message, payload, out);
    return out;
  }

 private:
  asio::io_context io_;
  asio::ssl::context tls_;
  asio::ssl::stream<asio::ip::tcp::socket> stream_;
  kit::FrameDecoder decoder_;
};

}  // namespace td::testing
