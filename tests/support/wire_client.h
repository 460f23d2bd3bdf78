#pragma once
// A plain client of td-server's wire for tests and benchmarks: one TLS
// connection carrying message frames (requests, replies, pushes) and packet
// frames (a match session). Clients share an io_context that the caller
// drives with Pump; nothing here blocks except the connect and handshake.
#include <asio.hpp>
#include <asio/ssl.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/ByteCodec.h"
#include "kit/RelayFrame.h"
#include "kit/RTData.h"
#include "kit/WireFrame.h"

namespace td::testing {

class WireClient {
 public:
  WireClient(asio::io_context& io, asio::ssl::context& tls, uint16_t port) : stream_(io, tls) {
    std::error_code ec;
    stream_.lowest_layer().connect({asio::ip::make_address("127.0.0.1"), port}, ec);
    if (!ec) stream_.lowest_layer().set_option(asio::ip::tcp::no_delay(true), ec);
    if (!ec) stream_.handshake(asio::ssl::stream_base::client, ec);
    if (ec) {
      closed_ = true;
      return;
    }
    Read();
  }
  WireClient(const WireClient&) = delete;
  WireClient& operator=(const WireClient&) = delete;
  // Waits for the reads and writes still out, which point at this client.
  ~WireClient() {
    Close();
    auto& io = static_cast<asio::io_context&>(stream_.get_executor().context());
    for (int i = 0; i < 400 && pending_ > 0; ++i) {
      if (io.stopped()) io.restart();
      io.run_one_for(std::chrono::milliseconds(5));
    }
  }

  // The TLS settings that trust the server's certificate file.
  static std::unique_ptr<asio::ssl::context> Tls(const std::string& certFile) {
    auto tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
    tls->load_verify_file(certFile);
    tls->set_verify_mode(asio::ssl::verify_peer);
    return tls;
  }

  bool closed() const { return closed_; }
  void Close() {
    if (closed_) return;
    closed_ = true;
    std::error_code ec;
    stream_.lowest_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    stream_.lowest_layer().close(ec);
  }

  int64_t Request(const std::string& op, nlohmann::json data) {
    const int64_t id = nextId_++;
    SendMessage({{"id", id}, {"op", op}, {"data", std::move(data)}});
    return id;
  }
  int64_t Event(const std::string& key, nlohmann::json attributes) {
    return Request("LogEvent", {{"eventKey", key}, {"attributes", std::move(attributes)}});
  }
  void SendMessage(const nlohmann::json& msg) { SendFrame(kit::FrameKind::Message, msg.dump()); }

  // A packet to `targets` (peer ids; 0 is the session script).
  void SendPacket(const std::vector<int32_t>& targets, int32_t op, const kit::RTData& data = {}) {
    std::string body;
    kit::EncodeRelayRequest(targets, op, data, body);
    SendFrame(kit::FrameKind::Packet, body);
  }
  void SendFrame(kit::FrameKind kind, const std::string& payload) {
    if (closed_) return;
    std::string out;
    kit::AppendFrame(kind, payload, out);
    writes_.push_back(std::move(out));
    if (writes_.size() == 1) Write();
  }

  // What has arrived and not been taken yet.
  std::deque<nlohmann::json> messages;
  std::deque<kit::RTPacket> packets;
  // Called for each packet as it arrives (before it is queued); true keeps it off the queue.
  std::function<bool(const kit::RTPacket&)> onPacket;

  // Takes the first message that `match` accepts.
  template <class Match>
  std::optional<nlohmann::json> Take(Match match) {
    for (auto it = messages.begin(); it != messages.end(); ++it)
      if (match(*it)) {
        nlohmann::json m = std::move(*it);
        messages.erase(it);
        return m;
      }
    return std::nullopt;
  }
  std::optional<nlohmann::json> TakeReply(int64_t id) {
    return Take([&](const nlohmann::json& m) { return m.contains("id") && m["id"] == id; });
  }
  std::optional<nlohmann::json> TakePush(const std::string& kind) {
    return Take([&](const nlohmann::json& m) { return m.value("push", "") == kind; });
  }
  std::optional<kit::RTPacket> TakePacket(int32_t op) {
    for (auto it = packets.begin(); it != packets.end(); ++it)
      if (it->opCode == op) {
        kit::RTPacket p = std::move(*it);
        packets.erase(it);
        return p;
      }
    return std::nullopt;
  }

 private:
  void Read() {
    ++pending_;
    stream_.async_read_some(asio::buffer(buf_), [this](const std::error_code& ec, size_t n) {
      --pending_;
      if (ec || closed_) {
        closed_ = true;
        return;
      }
      decoder_.Feed(buf_.data(), n);
      kit::Frame f;
      while (decoder_.Next(f) == kit::FrameDecoder::Status::Frame) {
        if (f.kind == kit::FrameKind::Message) {
          messages.push_back(nlohmann::json::parse(f.payload, nullptr, false));
          continue;
        }
        kit::RTPacket p;
        const auto* bytes = reinterpret_cast<const uint8_t*>(f.payload.data());
        if (!kit::DecodeRelayDelivery({bytes, f.payload.size()}, p.sender, p.opCode, p.data)) continue;
        if (onPacket && onPacket(p)) continue;
        packets.push_back(std::move(p));
      }
      Read();
    });
  }
  void Write() {
    if (closed_) {
      writes_.clear();
      return;
    }
    ++pending_;
    asio::async_write(stream_, asio::buffer(writes_.front()), [this](const std::error_code& ec, size_t) {
      --pending_;
      if (ec || closed_) {
        closed_ = true;
        writes_.clear();
        return;
      }
      writes_.pop_front();
      if (!writes_.empty()) Write();
    });
  }

  asio::ssl::stream<asio::ip::tcp::socket> stream_;
  std::array<char, 16 * 1024> buf_{};
  kit::FrameDecoder decoder_;
  std::deque<std::string> writes_;
  int64_t nextId_ = 1;
  bool closed_ = false;
  int pending_ = 0;
};

// Drives `io` until `done` holds or `seconds` have passed.
template <class Done>
bool Pump(asio::io_context& io, Done done, double seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    if (io.stopped()) io.restart();
    io.run_one_for(std::chrono::milliseconds(5));
  }
}

}  // namespace td::testing
