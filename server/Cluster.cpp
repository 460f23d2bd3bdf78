#include "server/Cluster.h"

#include "server/Log.h"

namespace td::server {

namespace {

using nlohmann::json;

constexpr auto kBeat = std::chrono::seconds(2);
constexpr int kInstanceSeconds = 6;   // an instance silent this long is gone
constexpr int kPresenceSeconds = 30;  // an account not refreshed this long is gone
constexpr int kRefreshBeats = 5;      // accounts are refreshed every this many beats
constexpr int kPlayingSeconds = 4 * 3600;  // a match's mark, should its end never be written

std::string OnlineKey(int64_t accountId) { return "td:online:" + std::to_string(accountId); }
std::string PlayingKey(int64_t accountId) { return "td:playing:" + std::to_string(accountId); }

// ARGV: key, instance, seconds. The holder before, or "".
const char* const kClaim = R"(
local old = redis.call('GET', ARGV[1])
redis.call('SET', ARGV[1], ARGV[2], 'EX', ARGV[3])
return old or ''
)";

// ARGV: key. The instance the key names, or "" when none or it is gone.
const char* const kHolder = R"(
local h = redis.call('GET', ARGV[1])
if not h or redis.call('EXISTS', 'td:instance:' .. h) == 0 then return '' end
return h
)";

// ARGV: instance, seconds, the accounts playing a match there.
const char* const kMarkPlaying = R"(
for i = 3, #ARGV do redis.call('SET', 'td:playing:' .. ARGV[i], ARGV[1], 'EX', ARGV[2]) end
return 1
)";

// ARGV: key, instance. 1 when it was this instance's and is gone now.
const char* const kRelease = R"(
if redis.call('GET', ARGV[1]) == ARGV[2] then
  redis.call('DEL', ARGV[1])
  return 1
end
return 0
)";

// ARGV: instance, sessions, k1..k4, instance seconds, account seconds,
// refresh accounts (1/0), the accounts. An account another instance holds
// now is left to it.
const char* const kBeatScript = R"(
local inst = ARGV[1]
local key = 'td:instance:' .. inst
redis.call('HSET', key, 'sessions', ARGV[2], 'k1', ARGV[3], 'k2', ARGV[4], 'k3', ARGV[5], 'k4', ARGV[6])
redis.call('EXPIRE', key, ARGV[7])
redis.call('SADD', 'td:instances', inst)
if ARGV[9] == '1' then
  for i = 10, #ARGV do
    local k = 'td:online:' .. ARGV[i]
    local v = redis.call('GET', k)
    if not v or v == inst then redis.call('SET', k, inst, 'EX', ARGV[8]) end
  end
end
return 1
)";

const char* const kSum = R"(
local out = {0, 0, 0, 0, 0}
for _, inst in ipairs(redis.call('SMEMBERS', 'td:instances')) do
  local h = redis.call('HMGET', 'td:instance:' .. inst, 'sessions', 'k1', 'k2', 'k3', 'k4')
  if not h[1] then
    redis.call('SREM', 'td:instances', inst)
  else
    for i = 1, 5 do out[i] = out[i] + (tonumber(h[i]) or 0) end
  end
end
return out
)";

}  // namespace

Cluster::Cluster(asio::io_context& io, const std::string& host, uint16_t port, std::string instance)
    : io_(io), instance_(std::move(instance)), host_(host), port_(port), link_(host, port), timer_(io) {
  // After Redis came back, this instance's accounts are written again at once.
  link_.onReconnected = [this] { Refresh(true); };
}

Cluster::~Cluster() { Stop(); }

void Cluster::Start() {
  std::weak_ptr<bool> alive = alive_;
  subscriber_ = std::make_unique<RedisSubscriber>(
      host_, port_, "td:push:" + instance_,
      [this, alive](std::string text) {
        asio::post(io_, [this, alive, text = std::move(text)] {
          if (alive.expired()) return;
          json message = json::parse(text, nullptr, false);
          if (message.is_object() && onMessage) onMessage(message);
        });
      },
      [this, alive] {
        // (Re)subscribed: Redis may have restarted empty, so write this
        // instance's accounts again.
        asio::post(io_, [this, alive] {
          if (!alive.expired()) Refresh(true);
        });
      });
  Log("instance " + instance_ + " shares state through redis at " + host_ + ":" + std::to_string(port_));
  Beat();
}

void Cluster::Stop() {
  alive_.reset();
  timer_.cancel();
  subscriber_.reset();
}

void Cluster::Beat() {
  Refresh(++beats_ % kRefreshBeats == 0);
  timer_.expires_after(kBeat);
  timer_.async_wait([this](const std::error_code& ec) {
    if (!ec) Beat();
  });
}

void Cluster::Refresh(bool presence) {
  const Totals t = localTotals ? localTotals() : Totals{};
  std::vector<std::string> args = {instance_, std::to_string(t.sessions)};
  for (int64_t n : t.playing) args.push_back(std::to_string(n));
  args.push_back(std::to_string(kInstanceSeconds));
  args.push_back(std::to_string(kPresenceSeconds));
  args.push_back(presence ? "1" : "0");
  if (presence && localAccounts)
    for (int64_t id : localAccounts()) args.push_back(std::to_string(id));
  if (!link_.Script(kBeatScript, args) || !presence || !localPlaying) return;
  std::vector<std::string> playing = {instance_, std::to_string(kPlayingSeconds)};
  for (int64_t id : localPlaying()) playing.push_back(std::to_string(id));
  if (playing.size() > 2) link_.Script(kMarkPlaying, playing);
}

std::optional<std::string> Cluster::Claim(int64_t accountId) {
  auto r = link_.Script(kClaim, {OnlineKey(accountId), instance_, std::to_string(kPresenceSeconds)});
  if (!r) return std::nullopt;
  return r->text;
}

bool Cluster::Release(int64_t accountId) {
  auto r = link_.Script(kRelease, {OnlineKey(accountId), instance_});
  // Out of reach: the entry expires by itself, and the account was this
  // instance's as far as it knows.
  return !r || r->Int() == 1;
}

std::optional<std::string> Cluster::LiveHolder(const std::string& key) {
  auto r = link_.Script(kHolder, {key});
  if (!r) return std::nullopt;
  return r->text;
}

std::optional<std::string> Cluster::Holder(int64_t accountId) { return LiveHolder(OnlineKey(accountId)); }

void Cluster::SetPlaying(int64_t accountId, bool playing) {
  const std::string key = PlayingKey(accountId);
  if (playing)
    link_.Command({"SET", key, instance_, "EX", std::to_string(kPlayingSeconds)});
  else
    link_.Command({"DEL", key});
}

bool Cluster::Playing(int64_t accountId) {
  const auto holder = LiveHolder(PlayingKey(accountId));
  return holder && !holder->empty();
}

bool Cluster::Send(const std::string& instance, const json& message) {
  return link_.Command({"PUBLISH", "td:push:" + instance, message.dump()}).has_value();
}

std::optional<Cluster::Totals> Cluster::Sum() {
  auto r = link_.Script(kSum, {});
  if (!r || r->items.size() != 5) return std::nullopt;
  Totals t;
  t.sessions = r->items[0].Int();
  for (size_t i = 0; i < 4; ++i) t.playing[i] = r->items[i + 1].Int();
  return t;
}

}  // namespace td::server
