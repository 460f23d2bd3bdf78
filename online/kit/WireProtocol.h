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
inline constexpr const char* kMatchmakingCancel = "MatchmakingCancel";  // matchShortCode, matchGroup
// The first frame of a match's real-time connection (no sign-in on it);
// the reply is {"peerId", "peers"} or the error {"RTJOIN":"REFUSED"}.
inline constexpr const char* kRTJoin = "RTJoin";  // accessToken, matchId

// Pushes.
inline constexpr const char* kPushScript = "script";  // extCode, data
// matchId, matchShortCode, accessToken, host, port,
// participants [{id, displayName, peerId}], matchData {room_id, ...}
inline constexpr const char* kPushMatchFound = "matchFound";
inline constexpr const char* kPushMatchNotFound = "matchNotFound";  // matchShortCode
// On the real-time connection: the other peer joined or left.
inline constexpr const char* kPushRTPeer = "rtPeer";  // peerId, connected
inline constexpr const char* kPushMatchUpdated = "matchUpdated";
inline constexpr const char* kPushSessionTerminated = "sessionTerminated";  // reason

}  // namespace td::wire
