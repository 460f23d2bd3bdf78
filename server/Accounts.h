#pragma once
// Accounts and sign-in: device sign-in (a per-install id and secret),
// sign-in with a user name and password, the account details, changes of
// user name, password and display name, presence pushes to friends, and the
// account's custom events (device id, e-mail, bug report, players online).
//
// Security rules kept here: the same error for an unknown user and a wrong
// password; failed sign-ins counted per account and per address, with a
// lock-out; the old password required to change the password or user name;
// the link only on an account without a password; a device id alone never
// opens an account; a device sign-in never overwrites the stored display name.
namespace td::server {

class Server;

void AddAccountHandlers(Server& server);

}  // namespace td::server
