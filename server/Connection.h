#pragma once
// One client's connection: TLS over TCP, frames in and out. Each message
// frame in is handed to the server's dispatch; a frame that cannot be
// decoded, or a message that is not a request, closes this connection with a
// log line and touches no other. Writes are queued and sent in order.
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "kit/WireFrame.h"

namespace td::server {

class Server;

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  using Stream = asio::ssl::stream<asio::ip::tcp::socket>;

  Connection(Server& server, asio::ip::tcp::socket socket, asio::ssl::context& tls, uint64_t number);

  void Start();
  void Reply(int64_t id, nlohmann::json data);
  void ReplyError(int64_t id, nlohmann::json errors);
  void Push(const std::string& kind, nlohmann::json data);
  // Queues one packet frame (the match relay's).
  void SendPacket(std::string_view body);
  // Sends what is queued, then closes; `why` goes to the log.
  void Close(const std::string& why);
  // Closes at once (a fault on the connection).
  void Abort(const std::string& why);

  bool open() const { return !closing_; }
  const std::string& address() const { return address_; }
  uint64_t number() const { return number_; }

  // The signed-in account (0: none).
  int64_t accountId = 0;
  // Frames received so far (the match relay admits a join as the first only).
  uint64_t framesIn() const { return framesIn_; }
  // Set by the match relay once this connection joined a match: its packet
  // frames go there, and it hears of the close. A packet frame on a
  // connection without it closes the connection.
  std::function<void(std::string_view body)> onPacket;
  std::function<void()> onClose;

 private:
  void Handshake();
  void Read();
  void OnBytes(size_t n);
  void Send(const nlohmann::json& msg);
  void Write();
  void Shutdown();
  void StopTimers();
  // Arms the frame timer for the frame now begun (`restart`: a new one began).
  void TimeFrame(bool restart);
  void Queue(std::string frame);
  void Closing();

  Server& server_;
  Stream stream_;
  asio::steady_timer handshakeTimer_;
  asio::steady_timer signInTimer_;
  asio::steady_timer frameTimer_;
  bool frameTimed_ = false;
  std::string address_;
  uint64_t number_;
  td::kit::FrameDecoder decoder_;
  std::array<char, 16 * 1024> readBuf_{};
  std::deque<std::string> writes_;
  size_t queuedBytes_ = 0;
  bool writing_ = false;
  bool closing_ = false;
  bool shutDown_ = false;
  uint64_t framesIn_ = 0;
};

using ConnPtr = std::shared_ptr<Connection>;

}  // namespace td::server
