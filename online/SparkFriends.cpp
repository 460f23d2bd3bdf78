// The social half of the backend client: player search, friend requests
// sent, accepted and declined, and the lists of friends, online friends and
// pending requests that the account details fill.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/log.h"
#include "online/SparkManager.h"
#include "online/SparkThrottle.h"
#include "kit/JsonRead.h"

namespace td {

namespace {

constexpr const char* kReplyError = "Error Saving Player Data...";

// An error reply: logged, and the error cue unless told otherwise. True when
// the reply is to be dropped (an error, or the backend client is gone).
bool Failed(const engine::Ref<SparkManager>& self, const kit::EventReply& r, bool cue = true) {
  // The Ref is tested first because the cue needs a live object. A false result therefore also
  // tells the callback that it may use self.
  if (!self) return true;
  if (!r.hasErrors) return false;
  if (cue) self->PlayError();
  engine::LogError(kReplyError);
  return true;
}

void RemoveFirstRequest(std::vector<std::shared_ptr<FriendPlayer>>& pending, const std::string& requestID) {
  // Only the first match goes: removing "a" from a, b, a leaves b, a. An id that is not listed
  // leaves the list unchanged.
  auto it = std::find_if(pending.begin(), pending.end(), [&](const auto& p) { return p->requestID == requestID; });
  if (it != pending.end()) pending.erase(it);
}

}  // namespace

std::string SparkManager::EscapeForPattern(const std::string& text) {
  // These are the characters with a meaning in a regular expression, the backslash included. Each
  // gets a backslash in front, so "a.b" becomes "a\.b" and matches a literal dot. Bytes of
  // multi-byte UTF-8 characters are not in the set and pass through unchanged.
  static constexpr std::string_view kSpecial = "\\^$.|?*+()[]{}";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (kSpecial.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

nlohmann::json SparkManager::PlayerSearchQuery(const std::string& userName, const std::string& displayName,
                                               const std::string& country, const std::string& city) {
  // Starting from an explicit object makes a search with all fields empty send {} and not null.
  nlohmann::json q = nlohmann::json::object();
  const auto pattern = [](const std::string& text) {
    // The pattern has no anchors, so the text may stand anywhere in the field, and the "i" option
    // ignores case. The display name "Bob?" gives the pattern "Bob\?". User name and country are
    // put in as plain values instead.
    return nlohmann::json{{"$regex", EscapeForPattern(text)}, {"$options", "i"}};
  };
  if (!userName.empty()) q["userName"] = userName;
  if (!displayName.empty()) q["displayName"] = pattern(displayName);
  if (!country.empty()) q["country"] = country;
  if (!city.empty()) q["city"] = pattern(city);
  return q;
}

void SparkManager::FindPlayers(const std::string& userName, const std::string& displayName,
                               const std::string& country, const std::string& city) {
  // kit_ is tested first, so a call made without a kit does not use up one of the counted
  // searches.
  if (!kit_ || !CountedWindow(countFindPlayers, lastTimeFindPlayers, 6, timeFriends)) return;
  engine::LogInfo("!!!FindingPlayer");
  engine::Ref<SparkManager> self(this);
  kit_->SendEvent("Player_FindPlayers", {{"query", PlayerSearchQuery(userName, displayName, country, city)}},
                  [self](const kit::EventReply& r) {
                    if (Failed(self, r)) return;
                    // A reply without "playerList" is read as an empty list, which clears the
                    // results of the previous search.
                    self->ReadPlayerSearchList(r.scriptData.value("playerList", nlohmann::json::array()));
                  });
}

void SparkManager::FriendRequest(const std::string& playerID, const std::string& message) {
  // Requests have their own counter and clock, so searching does not use up friend requests,
  // though both share the timeFriends window.
  if (!kit_ || !CountedWindow(countSendFriendRequest, lastTimeFriendRequest, 9, timeFriends)) return;
  engine::LogInfo("!!!friendRequest");
  engine::Ref<SparkManager> self(this);
  kit_->SendEvent("Friend_SendRequest", {{"player_id", playerID}, {"message", message}},
                  [self](const kit::EventReply& r) {
                    if (Failed(self, r)) return;
                    // Success is only logged; no local list changes.
                    engine::LogInfo(kit::StringOf(r.scriptData, "success"));
                  });
}

void SparkManager::AcceptFriendRequest(const std::string& requestID, const std::string& displayName,
                                       const std::string& playerID) {
  if (!kit_) return;
  engine::LogInfo("!!!accept");
  engine::Ref<SparkManager> self(this);
  kit_->SendEvent("Friend_AcceptRequest", {{"request_id", requestID}},
                  [self, requestID, displayName, playerID](const kit::EventReply& r) {
                    if (Failed(self, r)) return;
                    RemoveFirstRequest(self->pendingFriendList, requestID);
                    // The friend is added whether or not the request was still listed.
                    auto online = r.scriptData.find("online");
                    // Without a boolean "online" value no friend is added, although the request
                    // has already been taken off the pending list.
                    if (online == r.scriptData.end() || !online->is_boolean()) return;
                    self->friendList.push_back(std::make_shared<FriendPlayer>(FriendPlayer::Friend(
                        displayName, playerID, online->get<bool>(), kit::StringOf(r.scriptData, "playing"))));
                  });
}

void SparkManager::DeclineFriendRequest(const std::string& requestID) {
  if (!kit_) return;
  engine::LogInfo("!!!decline");
  engine::Ref<SparkManager> self(this);
  kit_->SendEvent("Friend_RejectRequest", {{"request_id", requestID}}, [self, requestID](const kit::EventReply& r) {
    if (Failed(self, r, false)) return;  // no cue for a decline
    // The request leaves the local list only after the backend has confirmed, so a failed decline
    // keeps it visible.
    RemoveFirstRequest(self->pendingFriendList, requestID);
  });
}

void SparkManager::ReadFriendList(const nlohmann::json& list) {
  // Cleared before reading, so a throw midway leaves a partial list: if the second of three
  // records lacks its flag, only the first friend remains. ApplyAccountDetails catches the
  // exception.
  friendList.clear();
  for (const auto& f : list) {
    // A record without its online flag ends the list there (at() throws).
    const bool online = f.at("online").get<bool>();
    // The playing state is text, not a boolean; a missing or non-string value becomes "false".
    auto p = std::make_shared<FriendPlayer>(FriendPlayer::Friend(
        kit::StringOf(f, "displayName"), kit::StringOf(f, "friendId"), online,
        f.contains("playing") && f["playing"].is_string() ? f["playing"].get<std::string>() : "false"));
    friendList.push_back(p);
    if (!online) continue;
    // Online friends are matched by playerID so that reading the list again adds no duplicates. A
    // new entry shares its object with friendList, while one already listed stays the older
    // object.
    const bool listed = std::any_of(onlineFriendList.begin(), onlineFriendList.end(),
                                    [&](const auto& o) { return o->playerID == p->playerID; });
    if (!listed) onlineFriendList.push_back(p);
  }
}

void SparkManager::ReadPendingList(const nlohmann::json& list) {
  // Rebuilt from scratch each time, so requests the backend no longer reports drop out.
  pendingFriendList.clear();
  for (const auto& f : list)
    pendingFriendList.push_back(std::make_shared<FriendPlayer>(FriendPlayer::Pending(
        kit::StringOf(f, "displayName"), kit::StringOf(f, "playerId"), kit::StringOf(f, "requestId"),
        kit::StringOf(f, "message"))));
}

void SparkManager::ReadPlayerSearchList(const nlohmann::json& list) {
  // The results are built in a local vector and moved in at the end, so the old list is replaced
  // in one step. Anything other than an array gives an empty list.
  std::vector<FriendPlayer> found;
  if (list.is_array())
    for (const auto& f : list)
      found.push_back(FriendPlayer::SearchResult(kit::StringOf(f, "userName"), kit::StringOf(f, "displayName"),
                                                 kit::StringOf(f, "country"), kit::StringOf(f, "city"),
                                                 kit::StringOf(f, "playerId")));
  playerSearchList = std::move(found);
}

// No social network is linked to an account: the clocks keep their
// once-per-window rule, and there is nobody to ask.
void SparkManager::FindFacebookFriends() { OncePerWindow(lastTimeFriendsFace, timeFriends); }

void SparkManager::FindFacebookInvite() { OncePerWindow(lastTimeInviteFace, timeFriends); }

void SparkManager::BugReport(const std::string& message, const std::string& model,
                             std::function<void(bool accepted)> done) {
  // An empty message, or one made only of white space such as " \n", is refused without a request.
  // In that case done(false) runs before BugReport returns, so callers must be ready for an
  // immediate answer.
  if (!kit_ || message.find_first_not_of(" \t\r\n\v\f") == std::string::npos) {
    if (done) done(false);
    return;
  }
  engine::Ref<SparkManager> self(this);
  kit_->SendEvent("Player_BugReport",
                  {{"message", message}, {"model", model}, {"version", engine::Application::version()}},
                  [self, done = std::move(done)](const kit::EventReply& r) {
                    // Only the cue depends on the manager still being there. done is called even
                    // when it is gone, so whoever sent the report still learns the result.
                    if (self && r.hasErrors) self->PlayError();
                    if (done) done(!r.hasErrors);
                  });
}

}  // namespace td
