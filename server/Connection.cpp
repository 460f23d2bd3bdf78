/*
 * Carries framed traffic over TLS as a chain of asynchronous steps: Start arms two timers and
 * begins the handshake, which leads into a loop where the bytes of one read are decoded before the
 * next read is asked for. Outgoing frames pass through Queue into one deque, and Write keeps a
 * single write in flight. Close lets that deque drain while Abort drops it; closing_ makes the
 * notifications run once and turns away later sends. The handlers hold a shared pointer, so the
 * connection outlives its pending operations.
 */
#include "server/Connection.h"

#include "kit/WireProtocol.h"
#include "server/Log.h"
#include "server/Request.h"
#include "server/Server.h"

namespace td::server {

namespace {
constexpr auto kHandshakeTime = std::chrono::seconds(10);
// Replies and pushes queued for a client that does not read are capped.
constexpr size_t kMaxQueuedWrites = 1024;
constexpr size_t kMaxWriteBytes = 64 * 1024;
}  // namespace

Connection::Connection(Server& server, asio::ip::tcp::socket socket, asio::ssl::context& tls, uint64_t number)
    : server_(server),
      stream_(std::move(socket), tls),
      handshakeTimer_(server.io()),
      signInTimer_(server.io()),
      frameTimer_(server.io()),
      number_(number) {
  std::error_code ec;
  // The peer may already be gone here, so the error code form is used and the address falls back
  // to a placeholder instead of throwing.
  const auto ep = stream_.lowest_layer().remote_endpoint(ec);
  address_ = ec ? "unknown" : ep.address().to_string();
  // Turns off Nagle's delay so that small frames leave at once; a failure here is ignored.
  stream_.lowest_layer().set_option(asio::ip::tcp::no_delay(true), ec);
}

// Needs a shared_ptr to own the object already, since shared_from_this throws otherwise; that is
// why this work is not in the constructor.
void Connection::Start() {
  handshakeTimer_.expires_after(kHandshakeTime);
  handshakeTimer_.async_wait([self = shared_from_this()](const std::error_code& ec) {
    if (!ec) self->Abort("no TLS handshake in time");
  });
  // This clock starts together with the handshake's, so time spent on the handshake counts against
  // the sign-in limit.
  signInTimer_.expires_after(std::chrono::seconds(server_.config().signInSeconds));
  signInTimer_.async_wait([self = shared_from_this()](const std::error_code& ec) {
    // A match's connection joins by its token instead of signing in.
    if (!ec && self->accountId == 0 && !self->onPacket) self->Abort("no sign-in in time");
  });
  Handshake();
}

void Connection::Handshake() {
  stream_.async_handshake(asio::ssl::stream_base::server, [self = shared_from_this()](const std::error_code& ec) {
    self->handshakeTimer_.cancel();
    if (ec) {
      self->Abort("TLS handshake failed: " + ec.message());
      return;
    }
    self->Read();
  });
}

void Connection::Read() {
  if (closing_) return;
  stream_.async_read_some(asio::buffer(readBuf_), [self = shared_from_this()](const std::error_code& ec, size_t n) {
    if (ec) {
      // A peer that simply hangs up gives an empty reason, which Abort takes as nothing to log.
      self->Abort(ec == asio::error::eof || ec == asio::ssl::error::stream_truncated ? "" : ec.message());
      return;
    }
    self->OnBytes(n);
  });
}

// One read may hold several frames or only part of one, so the loop runs until the decoder needs
// more. Read is called only at the end, which keeps readBuf_ from being overwritten while it is in
// use.
void Connection::OnBytes(size_t n) {
  decoder_.Feed(readBuf_.data(), n);
  td::kit::Frame frame;
  bool whole = false;  // a frame ended in these bytes
  for (;;) {
    const auto st = decoder_.Next(frame);
    if (st == td::kit::FrameDecoder::Status::NeedMore) break;
    if (st == td::kit::FrameDecoder::Status::Error) {
      Abort("malformed frame: " + decoder_.error());
      return;
    }
    // Counted before the frame is handled, so the handler of the first frame sees framesIn() as 1.
    ++framesIn_;
    if (frame.kind == td::kit::FrameKind::Packet) {
      if (!onPacket) {
        Abort("malformed frame: a packet outside a match session");
        return;
      }
      onPacket(frame.payload);
      // The handler may have closed the connection; the rest of the bytes are then dropped and no
      // new read starts.
      if (closing_) return;
      continue;
    }
    if (onPacket) {
      Abort("a message on a match session connection");
      return;
    }
    nlohmann::json msg;
    if (!ParseRequest(frame.payload, msg)) {
      Abort("malformed frame: not a request");
      return;
    }
    whole = true;
    server_.Dispatch(shared_from_this(), msg);
    if (closing_) return;
  }
  TimeFrame(whole);
  Read();
}

// An unfinished frame keeps its first deadline unless restart is set, so a client sending a byte
// now and then cannot extend it. With frameSeconds at 15, a frame begun at second 0 and still
// partial at second 14 has one second left.
void Connection::TimeFrame(bool restart) {
  if (decoder_.buffered() == 0) {
    if (frameTimed_) frameTimer_.cancel();
    frameTimed_ = false;
    return;
  }
  if (frameTimed_ && !restart) return;
  frameTimed_ = true;
  // Setting a new expiry cancels the earlier wait, whose handler then gets an error code and does
  // nothing.
  frameTimer_.expires_after(std::chrono::seconds(server_.config().frameSeconds));
  frameTimer_.async_wait([self = shared_from_this()](const std::error_code& ec) {
    if (!ec) self->Abort("a frame took too long to arrive");
  });
}

void Connection::StopTimers() {
  handshakeTimer_.cancel();
  signInTimer_.cancel();
  frameTimer_.cancel();
}

void Connection::Send(const nlohmann::json& msg) {
  if (closing_) return;
  std::string out;
  // Invalid UTF-8 from storage is replaced rather than thrown on.
  if (!td::kit::AppendFrame(td::kit::FrameKind::Message, msg.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                            out)) {
    Log("connection " + std::to_string(number_) + ": a reply too long for a frame was dropped");
    return;
  }
  Queue(std::move(out));
}

void Connection::SendPacket(std::string_view body) {
  if (closing_) return;
  std::string out;
  if (!td::kit::AppendFrame(td::kit::FrameKind::Packet, body, out)) return;
  Queue(std::move(out));
}

// Going over either limit aborts the connection, so the close callbacks can run inside a Reply or
// Push; callers must expect the connection to be closed on return. queuedBytes_ includes the frame
// being written until its handler runs.
void Connection::Queue(std::string frame) {
  if (writes_.size() >= kMaxQueuedWrites || queuedBytes_ + frame.size() > server_.config().sendQueueKiB * 1024) {
    Abort("the client does not read its replies");
    return;
  }
  queuedBytes_ += frame.size();
  writes_.push_back(std::move(frame));
  Write();
}

void Connection::Reply(int64_t id, nlohmann::json data) { Send({{"id", id}, {"data", std::move(data)}}); }

void Connection::ReplyError(int64_t id, nlohmann::json errors) { Send({{"id", id}, {"errors", std::move(errors)}}); }

void Connection::Push(const std::string& kind, nlohmann::json data) {
  Send({{"push", kind}, {"data", std::move(data)}});
}

void Connection::Write() {
  // An asio TLS stream allows one async_write at a time. A frame queued meanwhile waits for the
  // handler, which calls Write again.
  if (writing_ || writes_.empty()) return;
  writing_ = true;
  // What queued up while the last write was out goes as one.
  while (writes_.size() > 1 && writes_.front().size() + writes_[1].size() <= kMaxWriteBytes) {
    // Growing the front string is possible only because no write is using it. Frames of 30, 30 and
    // 10 KiB become one write of 60 KiB, and the last waits because 70 would pass the 64 KiB
    // limit. queuedBytes_ stays right, as the total is unchanged.
    writes_.front() += writes_[1];
    writes_.erase(writes_.begin() + 1);
  }
  asio::async_write(stream_, asio::buffer(writes_.front()), [self = shared_from_this()](const std::error_code& ec, size_t) {
    self->writing_ = false;
    if (ec) {
      self->Abort(ec.message());
      return;
    }
    if (self->writes_.empty()) return;  // aborted while the write finished
    self->queuedBytes_ -= self->writes_.front().size();
    self->writes_.pop_front();
    // The socket was closed while this write was out, so nothing more may be started on it.
    if (self->shutDown_) {
      self->writes_.clear();
    } else if (!self->writes_.empty()) {
      self->Write();
    } else if (self->closing_) {
      self->Shutdown();
    }
  });
}

void Connection::Close(const std::string& why) {
  if (closing_) return;
  if (!why.empty()) Log("connection " + std::to_string(number_) + " from " + address_ + " closed: " + why);
  Closing();
  // What is queued still goes out: no limit cuts it short now.
  StopTimers();
  // With no write in flight the queue is empty, so the socket can go now; otherwise the write
  // handler calls Shutdown after the last frame.
  if (!writing_) Shutdown();
}

void Connection::Closing() {
  // Set before the callbacks, so a Close or Send made from within them returns at once.
  closing_ = true;
  server_.Closed(*this);
  // Moved out before the call so that it runs once and may itself touch onClose; a moved-from
  // function has no specified state, hence the explicit reset.
  if (auto f = std::move(onClose)) {
    onClose = nullptr;
    f();
  }
}

// May be called again on a closing connection, as when pending handlers fail after the socket
// closes; the log line and callbacks are then skipped and only the teardown repeats.
void Connection::Abort(const std::string& why) {
  if (!closing_) {
    if (!why.empty()) Log("connection " + std::to_string(number_) + " from " + address_ + " closed: " + why);
    Closing();
  }
  // A write in flight still owns its buffer until its handler runs.
  writes_.erase(writing_ && !writes_.empty() ? writes_.begin() + 1 : writes_.begin(), writes_.end());
  // What remains is at most the frame in flight, whose size the write handler will subtract.
  queuedBytes_ = writes_.empty() ? 0 : writes_.front().size();
  std::error_code ec;
  StopTimers();
  stream_.lowest_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
  stream_.lowest_layer().close(ec);
  shutDown_ = true;
}

void Connection::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  StopTimers();
  std::error_code ec;
  // The TLS close is sent without waiting for the peer's; the socket goes.
  stream_.lowest_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
  stream_.lowest_layer().close(ec);
}

}  // namespace td::server
