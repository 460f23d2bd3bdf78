#pragma once
// One asynchronous TLS connection to td-server for the load swarm: connect,
// handshake, then message frames (JSON requests, replies, pushes) and packet
// frames (a match session) both ways. Everything runs on the io_context the
// link was made on; callbacks stop as soon as Close() is called.
#include <asio.hpp>
#include <asio/ssl.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/RTData.h"
#include "kit/WireFrame.h"

namespace td::load {

class Link : public std::enable_shared_from_this<Link> {
 public:
  // Ok: the handshake is done; otherwise what failed ("connect", "handshake").
  using OpenFn = std::function<void(bool ok, const char* failed)>;
  using MessageFn = std::function<void(nlohmann::json&& msg)>;
  using PacketFn = std::function<void(int32_t sender, int32_t op, kit::RTData&& data)>;
  // Called once when the server ends the connection (not after Close()).
  using ClosedFn = std::function<void()>;

  Link(asio::io_context& io, asio::ssl::context& tls) : stream_(io, tls) {}

  MessageFn onMessage;
  PacketFn onPacket;
  ClosedFn onClosed;

  void Open(const asio::ip::tcp::endpoint& to, OpenFn done);
  void Close();
  bool open() const { return open_; }

  // A request; returns its id, which the reply carries.
  int64_t Request(const std::string& op, nlohmann::json data);
  void Packet(const std::vector<int32_t>& targets, int32_t op, const kit::RTData& data = {});

 private:
  void Send(kit::FrameKind kind, const std::string& payload);
  void Read();
  void Write();
  void Lost();

  asio::ssl::stream<asio::ip::tcp::socket> stream_;
  std::array<char, 8 * 1024> in_{};
  kit::FrameDecoder decoder_;
  // Frames queued while a write is out go together in the next one.
  std::string queued_, writing_;
  bool writePending_ = false;
  bool open_ = false, closed_ = false;
  int64_t nextId_ = 1;
};

}  // namespace td::load
