#pragma once
// Connections to Redis. RedisLink is for the server's loop thread: plain
// synchronous commands over loopback with short time-outs; a command that
// fails drops the connection, and the next one after a short pause connects
// again. RedisSubscriber listens on one channel on its own thread and hands
// each message to a callback (which posts it to the loop).
//
// Commands go as argument vectors, never formatted into a command line, so
// no value can change a command.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct redisContext;

namespace td::server {

// A reply, copied out of hiredis.
struct RedisReply {
  enum class Kind { Nil, Integer, Text, Array, Status };
  Kind kind = Kind::Nil;
  long long integer = 0;
  std::string text;
  std::vector<RedisReply> items;

  bool nil() const { return kind == Kind::Nil; }
  // An integer reply, or a text of digits.
  long long Int() const;
};

class RedisLink {
 public:
  RedisLink(std::string host, uint16_t port);
  ~RedisLink();
  RedisLink(const RedisLink&) = delete;
  RedisLink& operator=(const RedisLink&) = delete;

  // nullopt when Redis cannot be reached or answered with an error.
  std::optional<RedisReply> Command(const std::vector<std::string>& args);
  // Runs a Lua script with no declared keys.
  std::optional<RedisReply> Script(const std::string& lua, const std::vector<std::string>& args);
  bool up() const { return ctx_ != nullptr; }
  // Called (on the calling thread) after each successful reconnection.
  std::function<void()> onReconnected;

 private:
  bool Connect();
  void Drop(const char* why);

  std::string host_;
  uint16_t port_;
  redisContext* ctx_ = nullptr;
  double retryAt_ = 0;
  bool everConnected_ = false;
  bool downLogged_ = false;
};

class RedisSubscriber {
 public:
  // `onMessage` and `onSubscribed` run on the subscriber's thread.
  RedisSubscriber(std::string host, uint16_t port, std::string channel,
                  std::function<void(std::string)> onMessage, std::function<void()> onSubscribed);
  ~RedisSubscriber();
  RedisSubscriber(const RedisSubscriber&) = delete;
  RedisSubscriber& operator=(const RedisSubscriber&) = delete;

 private:
  void Run();
  bool Subscribe();

  std::string host_;
  uint16_t port_;
  std::string channel_;
  std::function<void(std::string)> onMessage_;
  std::function<void()> onSubscribed_;
  std::mutex mutex_;  // guards ctx_ against the stopping thread
  redisContext* ctx_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace td::server
