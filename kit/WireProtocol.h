#pragma once
// The messages carried in the message frames between the game and td-server,
// as compact JSON objects:
//
//   request  {"id":N,"op":NAME,"data":{...}}
//   reply    {"id":N,"data":{...}}  or  {"id":N,"errors":{...}}
//   push     {"push":KIND,"data":{...}}
//
// Every request gets exactly one reply with its id; pushes come at any time.
// Sign-out is closing the connection.
namespace td::wire {

// Requests.
inline constexpr const char* kDeviceAuthentication = "DeviceAuthentication";  // displayName, deviceId, deviceSecret
inline constexpr const char* kAuthentication = "Authentication";              // userName, password
inline constexpr const char* kAccountDetails = "AccountDetails";              // scriptData {currentVersion}
inline constexpr const char* kChangeUserDetails = "ChangeUserDetails";  // newPassword, oldPassword, userName, displayName
inline constexpr const char* kLogEvent = "LogEvent";                    // eventKey, attributes
inline constexpr const char* kLeaderboardData = "LeaderboardData";    // shortCode, entryCount
inline constexpr const char* kMatchmakingCancel = "MatchmakingCancel";  // matchShortCode, matchGroup
// The first frame on a match session's own connection: accessToken, matchId.
// Reply {peerId, peers} or errors {"RTJOIN":"REFUSED"} (and the server closes).
inline constexpr const char* kRTJoin = "RTJoin";

// Pushes.
inline constexpr const char* kPushScript = "script";  // extCode, data
// matchId, matchShortCode, accessToken, host, port,
// participants [{id, displayName, peerId}], matchData {room_id, ...}
inline constexpr const char* kPushMatchFound = "matchFound";
inline constexpr const char* kPushMatchNotFound = "matchNotFound";  // matchShortCode
inline constexpr const char* kPushMatchUpdated = "matchUpdated";
inline constexpr const char* kPushSessionTerminated = "sessionTerminated";  // reason
// On a match session's connection: the other peer connected or dropped.
inline constexpr const char* kPushRTPeer = "rtPeer";  // peerId, connected

}  // namespace td::wire
