#pragma once
// Friends and the public face of accounts: friend requests sent, accepted and
// rejected, the players' "playing" state pushed to their friends, the player
// search, and the competitive leaderboards.
//
// Rules kept here: no request to oneself, to a friend or twice; answers only
// by the request's target; a search is data matched literally (never a
// pattern), returns no login user names and answers a user-name lookup like
// a miss; searches and friend requests are rate-limited per account as the
// client limits them; boards are built from the competitive ratings and
// cached for a short while.
namespace td::server {

class Server;

void AddSocialHandlers(Server& server);

}  // namespace td::server
