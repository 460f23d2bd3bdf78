/*
 * Redis access comes in two forms here, both built on blocking hiredis contexts. RedisLink opens
 * its context on demand from Command and keeps it between calls; Connect and Drop share retryAt_
 * to space out attempts. RedisSubscriber connects, subscribes and reads in a loop on its own
 * thread, and its destructor ends that loop through stop_ and a socket shutdown.
 */
#include "server/Redis.h"

#include <hiredis/hiredis.h>
#include <sys/socket.h>

#include <charconv>
#include <chrono>

#include "server/Log.h"

namespace td::server {

namespace {

constexpr double kRetrySeconds = 1;
const timeval kConnectTimeout = {0, 300 * 1000};
const timeval kCommandTimeout = {1, 0};

double Clock() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A reply type without a case, nil among them, stays Kind::Nil, also as an element of an array.
RedisReply Copy(const redisReply* r) {
  RedisReply out;
  switch (r->type) {
    case REDIS_REPLY_INTEGER:
      out.kind = RedisReply::Kind::Integer;
      out.integer = r->integer;
      break;
    case REDIS_REPLY_STRING:
      out.kind = RedisReply::Kind::Text;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_STATUS:
      out.kind = RedisReply::Kind::Status;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ARRAY:
      out.kind = RedisReply::Kind::Array;
      for (size_t i = 0; i < r->elements; ++i) out.items.push_back(Copy(r->element[i]));
      break;
    default:
      break;
  }
  return out;
}

redisReply* Send(redisContext* ctx, const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  std::vector<size_t> lens;
  for (const auto& a : args) {
    argv.push_back(a.data());
    lens.push_back(a.size());
  }
  return static_cast<redisReply*>(redisCommandArgv(ctx, static_cast<int>(args.size()), argv.data(), lens.data()));
}

}  // namespace

// Parsing stops at the first character that is no digit, so "12ab" gives 12; a nil reply or a
// number too large gives 0.
long long RedisReply::Int() const {
  if (kind == Kind::Integer) return integer;
  long long v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

RedisLink::RedisLink(std::string host, uint16_t port) : host_(std::move(host)), port_(port) {}

RedisLink::~RedisLink() {
  if (ctx_) redisFree(ctx_);
}

bool RedisLink::Connect() {
  const double now = Clock();
  if (now < retryAt_) return false;
  redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, kConnectTimeout);
  if (!c || c->err) {
    if (!downLogged_) Log("redis at " + host_ + ":" + std::to_string(port_) + " unreachable" + (c ? std::string(": ") + c->errstr : ""));
    downLogged_ = true;
    if (c) redisFree(c);
    // Counted from the start of the attempt: one that used up its 0.3 s connect time-out leaves a
    // pause of 0.7 s.
    retryAt_ = now + kRetrySeconds;
    return false;
  }
  redisSetTimeout(c, kCommandTimeout);
  ctx_ = c;
  downLogged_ = false;
  Log("redis connected at " + host_ + ":" + std::to_string(port_));
  const bool again = everConnected_;
  everConnected_ = true;
  // ctx_ is already set, so the callback may send commands. One that fails drops the link again,
  // hence the test of ctx_ afterwards.
  if (again && onReconnected) onReconnected();
  return ctx_ != nullptr;
}

void RedisLink::Drop(const char* why) {
  // Logged first, because `why` may point into the context that is freed next.
  Log(std::string("redis connection lost: ") + why);
  redisFree(ctx_);
  ctx_ = nullptr;
  retryAt_ = Clock() + kRetrySeconds;
  downLogged_ = true;
}

// An error reply keeps the connection, a null reply drops it. The failed command is not sent
// again, as Redis may already have run it.
std::optional<RedisReply> RedisLink::Command(const std::vector<std::string>& args) {
  if (!ctx_ && !Connect()) return std::nullopt;
  redisReply* r = Send(ctx_, args);
  if (!r) {
    Drop(ctx_->errstr);
    return std::nullopt;
  }
  std::optional<RedisReply> out;
  if (r->type == REDIS_REPLY_ERROR)
    Log("redis " + args.front() + " failed: " + std::string(r->str, r->len));
  else
    out = Copy(r);
  freeReplyObject(r);
  return out;
}

std::optional<RedisReply> RedisLink::Script(const std::string& lua, const std::vector<std::string>& args) {
  // With zero keys, the arguments reach the script as ARGV[1] onwards.
  std::vector<std::string> full = {"EVAL", lua, "0"};
  full.insert(full.end(), args.begin(), args.end());
  return Command(full);
}

RedisSubscriber::RedisSubscriber(std::string host, uint16_t port, std::string channel,
                                 std::function<void(std::string)> onMessage, std::function<void()> onSubscribed)
    : host_(std::move(host)),
      port_(port),
      channel_(std::move(channel)),
      onMessage_(std::move(onMessage)),
      onSubscribed_(std::move(onSubscribed)),
      thread_([this] { Run(); }) {}

RedisSubscriber::~RedisSubscriber() {
  stop_ = true;
  {
    // Wakes the thread out of its blocking read.
    std::lock_guard lock(mutex_);
    if (ctx_) ::shutdown(ctx_->fd, SHUT_RDWR);
  }
  thread_.join();
}

bool RedisSubscriber::Subscribe() {
  redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, kConnectTimeout);
  if (!c || c->err) {
    if (c) redisFree(c);
    return false;
  }
  redisReply* r = Send(c, {"SUBSCRIBE", channel_});
  if (!r || r->type == REDIS_REPLY_ERROR) {
    if (r) freeReplyObject(r);
    redisFree(c);
    return false;
  }
  freeReplyObject(r);
  std::lock_guard lock(mutex_);
  // The destructor sets stop_ before it takes the mutex. So either it finds ctx_ and shuts the
  // socket down, or this test sees stop_ and the new context is freed.
  if (stop_) {
    redisFree(c);
    return false;
  }
  ctx_ = c;
  return true;
}

void RedisSubscriber::Run() {
  while (!stop_) {
    if (!Subscribe()) {
      // Half a second between attempts, slept in steps of 50 ms so that a stop is noticed soon.
      for (int i = 0; i < 10 && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    // Runs after each new subscription, before its messages are read; Redis does not keep what was
    // published while the link was down.
    onSubscribed_();
    for (;;) {
      void* raw = nullptr;
      if (redisGetReply(ctx_, &raw) != REDIS_OK || !raw) break;
      auto* r = static_cast<redisReply*>(raw);
      // ["message", channel, payload]
      if (r->type == REDIS_REPLY_ARRAY && r->elements == 3 && r->element[2]->type == REDIS_REPLY_STRING)
        onMessage_(std::string(r->element[2]->str, r->element[2]->len));
      freeReplyObject(r);
    }
    // Without the lock the destructor could reach into a context that is just being freed.
    std::lock_guard lock(mutex_);
    redisFree(ctx_);
    ctx_ = nullptr;
  }
}

}  // namespace td::server
