/*
 * Runs one TLS connection as a chain of completion handlers: Open connects and shakes hands, Read
 * starts itself again after each chunk, and Write sends whatever Send has queued. At most one
 * write is out at a time, tracked by writePending_. A read or write error goes through Lost, which
 * closes the link and then tells the owner once. The handlers look at closed_ before they act, and
 * nothing is locked, so the methods must be called on the thread that runs the io_context.
 */
#include "tools/load/Link.h"

#include "kit/RelayFrame.h"

namespace td::load {

void Link::Open(const asio::ip::tcp::endpoint& to, OpenFn done) {
  auto self = shared_from_this();
  stream_.lowest_layer().async_connect(to, [this, self, done = std::move(done)](const std::error_code& ec) mutable {
    if (closed_) return;
    if (ec) {
      closed_ = true;
      return done(false, "connect");
    }
    std::error_code ignored;
    // A failure here is ignored because the option only affects delay: small frames go out at once
    // instead of being gathered.
    stream_.lowest_layer().set_option(asio::ip::tcp::no_delay(true), ignored);
    stream_.async_handshake(asio::ssl::stream_base::client,
                            [this, self, done = std::move(done)](const std::error_code& e) {
                              if (closed_) return;
                              if (e) {
                                closed_ = true;
                                return done(false, "handshake");
                              }
                              open_ = true;
                              Read();
                              // Send only queues until open_ is set, so requests made during the
                              // handshake leave here, ahead of those that done makes.
                              if (!queued_.empty()) Write();
                              done(true, "");
                            });
  });
}

void Link::Close() {
  if (closed_) return;
  closed_ = true;
  open_ = false;
  // The callbacks go later: Close() may be called from inside one of them.
  asio::post(stream_.get_executor(), [self = shared_from_this()] {
    self->onMessage = nullptr;
    self->onPacket = nullptr;
    self->onClosed = nullptr;
  });
  // Closing the socket ends the pending read or write with an error; their handlers then find
  // closed_ set and stop without calling Lost.
  std::error_code ec;
  stream_.lowest_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
  stream_.lowest_layer().close(ec);
}

int64_t Link::Request(const std::string& op, nlohmann::json data) {
  const int64_t id = nextId_++;
  const nlohmann::json msg = {{"id", id}, {"op", op}, {"data", std::move(data)}};
  Send(kit::FrameKind::Message, msg.dump());
  return id;
}

void Link::Packet(const std::vector<int32_t>& targets, int32_t op, const kit::RTData& data) {
  std::string body;
  kit::EncodeRelayRequest(targets, op, data, body);
  Send(kit::FrameKind::Packet, body);
}

void Link::Send(kit::FrameKind kind, const std::string& payload) {
  if (closed_) return;
  kit::AppendFrame(kind, payload, queued_);
  if (open_ && !writePending_) Write();
}

void Link::Read() {
  auto self = shared_from_this();
  stream_.async_read_some(asio::buffer(in_), [this, self](const std::error_code& ec, size_t n) {
    if (closed_) return;
    if (ec) return Lost();
    decoder_.Feed(in_.data(), n);
    kit::Frame f;
    kit::FrameDecoder::Status status;
    // One chunk may hold several frames or part of one, so the loop runs until the decoder has no
    // whole frame left. closed_ is checked each time because a callback may have closed the link.
    while (!closed_ && (status = decoder_.Next(f)) == kit::FrameDecoder::Status::Frame) {
      if (f.kind == kit::FrameKind::Message) {
        // With exceptions off, bad JSON reaches the callback as a discarded value, which the
        // receiver must test for.
        if (onMessage) onMessage(nlohmann::json::parse(f.payload, nullptr, false));
        continue;
      }
      int32_t sender = 0, op = 0;
      kit::RTData data;
      const auto* bytes = reinterpret_cast<const uint8_t*>(f.payload.data());
      if (kit::DecodeRelayDelivery({bytes, f.payload.size()}, sender, op, data) && onPacket)
        onPacket(sender, op, std::move(data));
    }
    if (closed_) return;
    if (status == kit::FrameDecoder::Status::Error) return Lost();
    Read();
  });
}

void Link::Write() {
  // async_write needs its buffer unchanged until it completes, so new frames gather in the other
  // string.
  writing_.swap(queued_);
  queued_.clear();
  writePending_ = true;
  auto self = shared_from_this();
  asio::async_write(stream_, asio::buffer(writing_), [this, self](const std::error_code& ec, size_t) {
    writePending_ = false;
    if (closed_) return;
    if (ec) return Lost();
    if (!queued_.empty()) Write();
  });
}

void Link::Lost() {
  // Taken out before Close, which schedules the callbacks to be cleared; the owner then hears of
  // it with the link already closed.
  auto closed = std::move(onClosed);
  Close();
  if (closed) closed();
}

}  // namespace td::load
