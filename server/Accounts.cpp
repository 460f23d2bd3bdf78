/*
 * Signs players in by device or by user name and password, and serves a signed-in player's
 * requests to read and change the account. A request runs through its fields' checks, then a
 * limiter where it has one, then storage, and ends in one reply or error. Password work goes
 * through Offload and a new account's write through the storage writer; their second callbacks
 * test the connection again, because it can close meanwhile. Sign-in and login changes share the
 * failure limiters, so wrong guesses at either add to the same address count.
 */
#include "server/Accounts.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <memory>
#include <optional>

#include "kit/WireFrame.h"
#include "kit/WireProtocol.h"
#include "server/Connection.h"
#include "server/Fields.h"
#include "server/Log.h"
#include "server/RateLimiter.h"
#include "server/Server.h"

namespace td::server {

namespace {

using nlohmann::json;

// In Authentication this one answer covers malformed fields, an unknown user and a wrong password,
// so the reply does not tell which names exist.
const json kUnrecognised = {{"DETAILS", "UNRECOGNISED"}};
const json kLocked = {{"DETAILS", "LOCKED"}};
const json kTaken = {{"USERNAME", "TAKEN"}};

bool ValidDisplayName(const std::string& s) { return TextFits(s, 1, 32); }
bool ValidUserName(const std::string& s) { return TextFits(s, 2, 64); }
// The byte cap comes first and bounds the work of counting. It turns away no password that the
// second test would accept: 128 units of three-byte characters are 384 bytes, under 512.
bool ValidPassword(const std::string& s) {
  if (s.size() > 512) return false;
  const long n = td::kit::Utf16Length(s);
  return n >= 2 && n <= 128;
}
// The cast to unsigned char is required: isalnum is undefined for negative values, which bytes of
// non-ASCII text can be where char is signed.
bool ValidDeviceId(const std::string& s) {
  return s.size() >= 16 && s.size() <= 128 &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; });
}
bool ValidSecret(const std::string& s) { return s.size() >= 32 && s.size() <= 256 && NoControls(s); }
// Saturates instead of wrapping when a 64-bit stored value goes out to the client: 3000000000 is
// sent as 2147483647.
int64_t Clamp32(int64_t v) { return std::clamp<int64_t>(v, INT32_MIN, INT32_MAX); }

class Accounts {
 public:
  // Both failure limiters take the same window and lock length from the config and differ only in
  // the number of failures.
  explicit Accounts(Server& s)
      : server_(s),
        accountFailures_(s.config().failuresPerAccount, s.config().failureWindowSeconds, s.config().lockSeconds),
        addressFailures_(s.config().failuresPerAddress, s.config().failureWindowSeconds, s.config().lockSeconds),
        changes_(30, 3600),
        emails_(5, 3600),
        bugReports_(5, 3600),
        deviceTags_(5, 3600),
        botResults_(12, 3600) {}

  void Register() {
    // Wraps a member function as a plain callable. It captures a bare `this`, so the object has to
    // live as long as the server can call its handlers.
    auto bind = [this](void (Accounts::*m)(const ConnPtr&, int64_t, const json&)) {
      return [this, m](const ConnPtr& c, int64_t id, const json& d) { (this->*m)(c, id, d); };
    };
    // The two sign-in requests register with false, as they run before the connection has an
    // account; the two below register with true and rely on c->accountId.
    server_.AddHandler(wire::kDeviceAuthentication, false, bind(&Accounts::DeviceAuthentication));
    server_.AddHandler(wire::kAuthentication, false, bind(&Accounts::Authentication));
    server_.AddHandler(wire::kAccountDetails, true, bind(&Accounts::AccountDetails));
    server_.AddHandler(wire::kChangeUserDetails, true, bind(&Accounts::ChangeUserDetails));
    server_.AddEvent("Player_SetDeviceId", bind(&Accounts::SetDeviceId));
    server_.AddEvent("Player_SetEmail", bind(&Accounts::SetEmail));
    server_.AddEvent("Player_BugReport", bind(&Accounts::BugReport));
    server_.AddEvent("MatchPlayer_UpdateStatisticsFake", bind(&Accounts::BotStatistics));
    server_.onPresence = [this](int64_t id, bool online) { Presence(id, online); };
  }

 private:
  Storage& db() { return server_.storage(); }

  // Two counts guard a guess: the account key stops many addresses from trying one account, the
  // address key stops one address from trying many accounts. Either one is enough to refuse.
  bool Locked(const std::string& accountKey, const std::string& address) {
    const double now = server_.Now();
    return accountFailures_.Locked(accountKey, now) || addressFailures_.Locked("addr:" + address, now);
  }
  // Takes the same account key that was given to Locked, or the failure would count where nobody
  // looks. The address count is not cleared by a later success, so signing in to one's own account
  // does not wipe guesses at others.
  void Failed(const std::string& accountKey, const std::string& address) {
    const double now = server_.Now();
    accountFailures_.Fail(accountKey, now);
    addressFailures_.Fail("addr:" + address, now);
  }

  void SignedIn(const ConnPtr& c, int64_t id, const Account& a, bool newPlayer) {
    server_.SignIn(c, a.id);
    c->Reply(id, {{"userId", PlayerId(a.id)},
                  {"displayName", a.displayName},
                  {"newPlayer", newPlayer},
                  {"scriptData", {{"userName", a.userName}}}});
  }

  // A known device must present the secret stored with it; an unknown one gets a new account. The
  // fields share one `bad` flag, tested once after all are read.
  void DeviceAuthentication(const ConnPtr& c, int64_t id, const json& d) {
    bool bad = false;
    const auto name = Text(d, "displayName", bad);
    const auto device = Text(d, "deviceId", bad);
    const auto secret = Text(d, "deviceSecret", bad);
    if (bad || !device || !secret || !ValidDeviceId(*device) || !ValidSecret(*secret))
      return c->ReplyError(id, kUnrecognised);
    const std::string key = "device:" + *device;
    if (Locked(key, c->address())) return c->ReplyError(id, kLocked);
    // Only the digest of the secret is compared and stored, never the secret as sent.
    const std::string digest = Passwords::DeviceSecretHash(*secret);
    if (auto found = db().FindDevice(*device)) {
      if (!Passwords::SameDigest(found->secretHash, digest)) {
        Failed(key, c->address());
        Log("device sign-in refused from " + c->address() + ": wrong device secret");
        return c->ReplyError(id, kUnrecognised);
      }
      auto a = db().FindAccount(found->accountId);
      if (!a) return c->ReplyError(id, kUnrecognised);
      // The stored name stays: the one sent may be a fresh placeholder.
      return SignedIn(c, id, *a, false);
    }
    // The name is checked only here because a known device's sign-in ignores it, and should not
    // fail over it.
    if (!name || !ValidDisplayName(*name)) return c->ReplyError(id, kInvalid);
    Account initial;
    const auto& cfg = server_.config();
    // The order must match kCurrencies, since AccountDetails pairs the two by index.
    initial.currencies = {cfg.startCookies, cfg.startNuts, cfg.startRatingMaze, cfg.startRatingPath};
    // The new account's commit runs on the storage writer; the reply waits
    // for it, so a player signed in always has an account kept. The device is
    // looked up again there: a sign-in of the same install that got in first
    // has made the account, and this one signs in to it like any later one.
    struct Outcome {
      std::optional<Account> account;
      bool made = false, wrongSecret = false;
    };
    // Shared by the write and its completion, which both run after this function has returned.
    auto out = std::make_shared<Outcome>();
    server_.writer().Write(
        [out, device = *device, digest, name = *name, initial](Storage& db) {
          if (auto found = db.FindDevice(device)) {
            // The mismatch is only noted here; the completion does the counting, logging and
            // replying.
            out->wrongSecret = !Passwords::SameDigest(found->secretHash, digest);
            if (!out->wrongSecret) out->account = db.FindAccount(found->accountId);
            return;
          }
          out->account = db.FindAccount(db.CreateDeviceAccount(device, digest, name, initial));
          out->made = true;
        },
        [this, c, id, out, key](const std::optional<std::string>& error) {
          if (!c->open()) return;
          // Must come before the test for a missing account: a wrong secret leaves the account
          // empty too, and would otherwise be logged as a storage failure and not counted as a
          // guess.
          if (out->wrongSecret) {
            Failed(key, c->address());
            Log("device sign-in refused from " + c->address() + ": wrong device secret");
            return c->ReplyError(id, kUnrecognised);
          }
          // An error overrides an account the write filled in, as that account may not have been
          // kept.
          if (error || !out->account) {
            Log("new device account not stored: " + error.value_or("not found after its write"));
            return c->ReplyError(id, kUnrecognised);
          }
          if (out->made) Log("new device account " + PlayerId(out->account->id));
          // When another sign-in made the account first, `made` is still false, so the player is
          // not greeted as new.
          SignedIn(c, id, *out->account, out->made);
        });
  }

  void Authentication(const ConnPtr& c, int64_t id, const json& d) {
    bool bad = false;
    const auto user = Text(d, "userName", bad);
    const auto password = Text(d, "password", bad);
    if (bad || !user || !password || !ValidUserName(*user) || !ValidPassword(*password))
      return c->ReplyError(id, kUnrecognised);
    // Lower-cased so that "Bob" and "BOB" share one failure count; otherwise each spelling would
    // bring fresh attempts.
    const std::string key = "user:" + Lower(*user);
    if (Locked(key, c->address())) return c->ReplyError(id, kLocked);
    auto a = db().FindByUserName(*user);
    const std::string hash = a ? a->passwordHash : std::string();
    // An unknown user costs the same check as a known one.
    server_.Offload([this, password = *password, hash] { return server_.passwords().Verify(password, hash); },
                    [this, c, id, key, user = *user](bool ok) {
                      if (!c->open()) return;
                      std::optional<Account> a;
                      // Read again because the account may have changed while the password was
                      // checked. A wrong password leaves `a` empty, so it takes the same exit as
                      // an unknown user.
                      if (ok) a = db().FindByUserName(user);
                      if (!a) {
                        Failed(key, c->address());
                        return c->ReplyError(id, kUnrecognised);
                      }
                      accountFailures_.Clear(key);
                      SignedIn(c, id, *a, false);
                    });
  }

  void AccountDetails(const ConnPtr& c, int64_t id, const json&) {
    auto a = db().FindAccount(c->accountId);
    if (!a) return c->ReplyError(id, kUnrecognised);
    const auto& cfg = server_.config();
    json friends = json::array();
    // The inMatch hook may be unset, and then nobody counts as playing. "playing" is sent as the
    // text "true" or "false", while "online" is a JSON boolean.
    for (const auto& f : db().Friends(a->id))
      friends.push_back({{"friendId", PlayerId(f.friendId)},
                         {"displayName", f.displayName},
                         {"online", server_.IsOnline(f.friendId)},
                         {"playing", server_.inMatch && server_.inMatch(f.friendId) ? "true" : "false"}});
    json requests = json::array();
    for (const auto& r : db().FriendRequestsTo(a->id))
      requests.push_back({{"playerId", PlayerId(r.fromId)},
                          {"displayName", r.displayName},
                          {"requestId", std::to_string(r.requestId)},
                          {"message", r.message}});
    // The version results are dereferenced untested, so the config has to hold two versions that
    // VersionTimes1000 accepts.
    json script = {{"version", *Config::VersionTimes1000(cfg.minVersion)},
                   {"lastversion", *Config::VersionTimes1000(cfg.lastVersion)},
                   {"friendsList", std::move(friends)},
                   {"friendsRequestList", std::move(requests)}};
    // Names and counters are matched by index, so a counter name can't be moved or inserted
    // without the stored array following.
    for (size_t i = 0; i < kCounterNames.size(); ++i) script[kCounterNames[i]] = Clamp32(a->counters[i]);
    json currencies = json::object();
    for (size_t i = 0; i < kCurrencies.size(); ++i)
      currencies[std::to_string(kCurrencies[i])] = Clamp32(a->currencies[i]);
    c->Reply(id, {{"userId", PlayerId(a->id)},
                  {"displayName", a->displayName},
                  {"location", {{"country", a->country}, {"city", a->city}}},
                  {"currencies", std::move(currencies)},
                  {"externalIds", json::object()},
                  {"scriptData", std::move(script)}});
  }

  // Link (user name + new password on an account without one), password or
  // user name change (the old password checked), display name change.
  void ChangeUserDetails(const ConnPtr& c, int64_t id, const json& d) {
    // A display name alone is stored at once. Anything that touches the login is checked here,
    // hashed off this path, then checked again before it is written.
    bool bad = false;
    const auto newPassword = Text(d, "newPassword", bad);
    const auto oldPassword = Text(d, "oldPassword", bad);
    const auto userName = Text(d, "userName", bad);
    const auto displayName = Text(d, "displayName", bad);
    // The old password gets only a size cap, to bound the hashing; whether it is right is for
    // Verify to say.
    if (bad || (newPassword && !ValidPassword(*newPassword)) || (userName && !ValidUserName(*userName)) ||
        (displayName && !ValidDisplayName(*displayName)) || (oldPassword && oldPassword->size() > 512))
      return c->ReplyError(id, kInvalid);
    // Copied so that the completion can tell whether the connection has since moved to another
    // account.
    const int64_t accountId = c->accountId;
    // Counted after the field checks, so malformed requests don't use up the allowance, but ones
    // refused further down do.
    if (!changes_.Allow(PlayerId(accountId), server_.Now())) return c->ReplyError(id, kTooOften);
    auto a = db().FindAccount(accountId);
    if (!a) return c->ReplyError(id, kUnrecognised);
    if (!newPassword && !userName) {
      if (!displayName) return c->ReplyError(id, kInvalid);
      db().SetDisplayName(accountId, *displayName);
      return c->Reply(id, json::object());
    }
    // A change of case only, "bob" to "Bob", skips the lookup. This early answer saves a hash; the
    // write below still decides, as the name can be taken in the meantime.
    if (userName && Lower(*userName) != Lower(a->userName)) {
      auto holder = db().FindByUserName(*userName);
      if (holder && holder->id != accountId) return c->ReplyError(id, kTaken);
    }
    // An empty password hash is what marks an account that has no login yet.
    const bool link = a->passwordHash.empty();
    if (link) {
      // The first login of a device account: both parts, no old password.
      if (!newPassword || !userName || oldPassword) return c->ReplyError(id, kUnrecognised);
    } else if (!oldPassword) {
      return c->ReplyError(id, kUnrecognised);
    }
    const std::string key = "acct:" + PlayerId(accountId);
    // Linking has no old password to guess, so a lock does not apply to it.
    if (!link && Locked(key, c->address())) return c->ReplyError(id, kLocked);
    // The offloaded job returns only a bool, so the new hash travels to the completion through
    // this shared string.
    auto hashOut = std::make_shared<std::string>();
    const std::string oldHash = a->passwordHash;
    server_.Offload(
        [this, link, oldHash, oldPassword, newPassword, hashOut] {
          // The old password is verified first, so a wrong one never costs a second hash.
          if (!link && !server_.passwords().Verify(*oldPassword, oldHash)) return false;
          if (newPassword) *hashOut = server_.passwords().Hash(*newPassword);
          // An empty hash means hashing failed; a change of user name alone has no hash to test
          // and passes.
          return !newPassword || !hashOut->empty();
        },
        [this, c, id, accountId, key, link, newPassword, userName, displayName, hashOut](bool ok) {
          if (!c->open() || c->accountId != accountId) return;
          if (!ok) {
            if (!link) Failed(key, c->address());
            return c->ReplyError(id, kUnrecognised);
          }
          // The account may have changed while the hash was made.
          auto now = db().FindAccount(accountId);
          // Catches two link requests that overlap: the first stores a password, so the second,
          // still carrying link = true, finds a hash and is refused instead of overwriting the
          // login.
          if (!now || now->passwordHash.empty() != link) return c->ReplyError(id, kUnrecognised);
          // A name and a password go in one write: a crash between two
          // would leave a name that no password opens.
          if (userName && newPassword) {
            if (!db().SetLogin(accountId, *userName, *hashOut)) return c->ReplyError(id, kTaken);
          } else if (userName) {
            if (!db().SetUserName(accountId, *userName)) return c->ReplyError(id, kTaken);
          } else {
            // Reached only with a new password, since a request with neither part has already
            // returned above.
            db().SetPasswordHash(accountId, *hashOut);
          }
          // Alongside a login change, the display name is stored only when linking.
          if (link && displayName) db().SetDisplayName(accountId, *displayName);
          accountFailures_.Clear(key);
          Log(std::string(link ? "account linked: " : "account details changed: ") + PlayerId(accountId));
          c->Reply(id, json::object());
        });
  }

  void SetDeviceId(const ConnPtr& c, int64_t id, const json& d) {
    bool bad = false;
    const auto tag = Text(d, "deviceId", bad);
    // The tag is held to a looser rule than the sign-in id: a length cap and no control
    // characters, with no minimum and no fixed alphabet.
    if (bad || !tag || tag->size() > 128 || !NoControls(*tag)) return c->ReplyError(id, kInvalid);
    if (!deviceTags_.Allow(PlayerId(c->accountId), server_.Now())) return c->ReplyError(id, kTooOften);
    db().SetDeviceTag(c->accountId, *tag);
    c->Reply(id, {{"scriptData", json::object()}});
  }

  void SetEmail(const ConnPtr& c, int64_t id, const json& d) {
    bool bad = false;
    const auto email = Text(d, "email", bad);
    if (bad || !email || !ValidEmail(*email)) return c->ReplyError(id, kInvalid);
    if (!emails_.Allow(PlayerId(c->accountId), server_.Now())) return c->ReplyError(id, kTooOften);
    db().SetEmail(c->accountId, *email);
    c->Reply(id, {{"scriptData", json::object()}});
  }

  static bool ValidEmail(const std::string& e) {
    const auto at = e.find('@');
    if (e.size() < 6 || e.size() > 254 || at == std::string::npos || at == 0 || e.find('@', at + 1) != std::string::npos)
      return false;
    const auto dot = e.find('.', at + 2);
    return dot != std::string::npos && dot + 1 < e.size() &&
           std::none_of(e.begin(), e.end(), [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) || ch < 0x20; });
  }

  void BugReport(const ConnPtr& c, int64_t id, const json& d) {
    bool bad = false;
    const auto message = Text(d, "message", bad);
    // Model and version may be absent and are then stored empty; only the message is required.
    const auto model = Text(d, "model", bad).value_or("");
    const auto version = Text(d, "version", bad).value_or("");
    if (bad || !message || Blank(*message) || message->size() > 4000 || model.size() > 200 || version.size() > 40)
      return c->ReplyError(id, kInvalid);
    if (!bugReports_.Allow(PlayerId(c->accountId), server_.Now())) return c->ReplyError(id, kTooOften);
    db().AddBugReport(c->accountId, *message, model, version);
    c->Reply(id, {{"scriptData", json::object()}});
  }

  // Bot matches stay out of the ranked ratings: the game reports them
  // itself, so they are kept as the game's own record only.
  void BotStatistics(const ConnPtr& c, int64_t id, const json& d) {
    auto it = d.find("delta");
    // A number written as 2.0 is refused as well, since JSON floats are not integers here.
    if (it == d.end() || !it->is_number_integer()) return c->ReplyError(id, kInvalid);
    const int64_t delta = it->get<int64_t>();
    if (delta == 0) return c->ReplyError(id, kInvalid);
    if (!botResults_.Allow(PlayerId(c->accountId), server_.Now())) return c->ReplyError(id, kTooOften);
    // Clamped while still 64 bits wide, so the cast to int can't overflow: 40 is kept as 5 and -9
    // as -5.
    db().AddBotResult(c->accountId, static_cast<int>(std::clamp<int64_t>(delta, -5, 5)));
    c->Reply(id, {{"scriptData", json::object()}});
  }

  // Tells each friend of the account that it came online or went offline. The display name goes
  // only with the online message; the offline one carries just the id.
  void Presence(int64_t accountId, bool online) {
    auto a = db().FindAccount(accountId);
    if (!a) return;
    for (const auto& f : db().Friends(accountId)) {
      json data = {{"senderId", PlayerId(accountId)}};
      if (online) data["displayName"] = a->displayName;
      server_.PushScript(f.friendId, online ? "friendOnlineMessage" : "friendOfflineMessage", std::move(data));
    }
  }

  Server& server_;
  FailureLimiter accountFailures_, addressFailures_;
  EventLimiter changes_, emails_, bugReports_, deviceTags_, botResults_;
};

}  // namespace

// The server keeps the shared pointer, which is what holds the object alive for the bare `this` in
// its handlers and in the presence hook. Without Keep it would be destroyed when this function
// returns.
void AddAccountHandlers(Server& server) {
  auto accounts = std::make_shared<Accounts>(server);
  accounts->Register();
  server.Keep(std::move(accounts));
}

}  // namespace td::server
