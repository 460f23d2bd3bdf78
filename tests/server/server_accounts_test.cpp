// td-server's accounts over real connections: device sign-in, linking a user
// name and password, signing in elsewhere, the errors and lock-out, account
// changes, a restart, a second login and the pushed messages.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "server/SqliteStorage.h"
#include "tests/server/server_fixture.h"
#include "tests/support/pg_process.h"

namespace td::testing {
namespace {

// ErrorText's result is compared with these as whole text, so key names, letter case and spacing
// all count. One text answers a wrong device secret, an unknown user name, a wrong password and a
// second link alike, so a test that expects it cannot tell those causes apart.
constexpr const char* kUnrecognised = R"({"DETAILS":"UNRECOGNISED"})";
constexpr const char* kLocked = R"({"DETAILS":"LOCKED"})";
constexpr const char* kTaken = R"({"USERNAME":"TAKEN"})";

TEST(ServerAccounts, DeviceSignInMakesOneAccountPerInstallAndDetailsCarryEveryValue) {
  ServerProcess server;
  ASSERT_TRUE(server.running());
  Client a(server, "a");
  ASSERT_TRUE(a.WaitAvailable());
  const auto first = a.Device("_Player_1001");
  ASSERT_EQ(ErrorText(first), "ok");
  EXPECT_FALSE(first.userId.empty());
  EXPECT_EQ(first.displayName, "_Player_1001");
  // Comparing with a filled optional fails when the reply leaves the flag out, not just when it is
  // false.
  EXPECT_EQ(first.newPlayer, std::optional<bool>(true));
  EXPECT_TRUE(first.scriptData.contains("userName"));
  // Equality of the whole vector asks for exactly one authentication event, carrying the same id
  // as the reply.
  EXPECT_EQ(a.authEvents, std::vector<std::string>{first.userId});

  const auto d = a.Details();
  ASSERT_EQ(ErrorText(d), "ok");
  EXPECT_EQ(d.userId, first.userId);
  EXPECT_TRUE(d.body["location"].contains("country"));
  EXPECT_TRUE(d.body["location"].contains("city"));
  for (const char* c : {"1", "2", "5", "6"}) EXPECT_TRUE(d.body["currencies"].contains(c)) << c;
  EXPECT_FALSE(d.body["externalIds"].contains("FB"));
  for (const char* k : {"version", "lastversion", "friendsList", "friendsRequestList", "casualMazeMatches",
                        "casualMazeWin", "competitiveMazeMatches", "competitiveMazeWin", "casualPathMatches",
                        "casualPathWin", "competitivePathMatches", "competitivePathWin"})
    EXPECT_TRUE(d.scriptData.contains(k)) << k;
  // Versions arrive as the setting times 1000: the push test below sets 0.1 and 0.2 and reads 100
  // and 200.
  EXPECT_DOUBLE_EQ(d.scriptData["version"].get<double>(), 100.0);

  // The same install again: the same account, not new, and the stored name
  // stays even though a fresh placeholder was sent.
  Client again(server, "a");
  ASSERT_TRUE(again.WaitAvailable());
  const auto second = again.Device("_Player_9998");
  ASSERT_EQ(ErrorText(second), "ok");
  EXPECT_EQ(second.userId, first.userId);
  EXPECT_EQ(second.newPlayer, std::optional<bool>(false));
  EXPECT_EQ(second.displayName, "_Player_1001");

  // The install name decides the account, so another name on the same server must give another
  // user id.
  Client b(server, "b");
  ASSERT_TRUE(b.WaitAvailable());
  EXPECT_NE(b.Device().userId, first.userId);
}

TEST(ServerAccounts, ADeviceIdWithoutItsSecretOpensNothing) {
  ServerProcess server;
  Client owner(server, "owner");
  ASSERT_TRUE(owner.WaitAvailable());
  ASSERT_EQ(ErrorText(owner.Device()), "ok");

  // The configuration is that of the owner's install with just the secret replaced, so a refusal
  // can come from nothing but the secret.
  auto config = server.KitConfig("owner");
  config.device.secret = "someone-else-s-guess-0123456789abcdef0123";
  Client thief(config);
  ASSERT_TRUE(thief.WaitAvailable());
  const auto r = thief.Device();
  EXPECT_EQ(ErrorText(r), kUnrecognised);
  EXPECT_FALSE(thief.kit.authenticated());
  // The refused connection is still answered, but as one that never signed in.
  EXPECT_EQ(ErrorText(thief.Details()), R"({"AUTHENTICATION":"REQUIRED"})");
}

// On PostgreSQL a new install's account is made on the server's writer
// connection while the loop goes on: sign-ins of that install arriving at
// the same moment all reach its one account, and a wrong secret sent
// meanwhile opens nothing.
TEST(ServerAccounts, SignInsOfOneNewInstallAtOnceShareItsAccountOnPostgres) {
  // Locals are destroyed in reverse order, so declaring the database process first keeps it in
  // being until the server object is gone.
  PgProcess pg;
  ServerProcess server("storage = postgres\npostgres = " + pg.CreateDatabase() + "\n");
  ASSERT_TRUE(server.running()) << server.Log();
  Client a(server, "shared"), b(server, "shared"), c(server, "shared");
  auto config = server.KitConfig("shared");
  config.device.secret = "someone-else-s-guess-0123456789abcdef0123";
  Client thief(config);
  // Everyone is connected before the first request goes out. Otherwise connection set-up would
  // space the sign-ins apart and the account could be finished before the second one arrived.
  for (Client* k : {&a, &b, &c, &thief}) ASSERT_TRUE(k->WaitAvailable());

  // Slots 0 to 2 belong to the clients with the right secret and slot 3 to the wrong one. An empty
  // optional means that no reply has come yet.
  std::array<std::optional<kit::EventReply>, 4> got;
  int i = 0;
  // The calls only start the requests. `n = i++` is evaluated when each callback is made, so a
  // reply lands in its sender's slot whatever order the replies come in.
  for (Client* k : {&a, &b, &c, &thief})
    k->kit.DeviceAuthentication("_Player_4321", [&got, n = i++](const kit::EventReply& r) { got[n] = r; });
  ASSERT_TRUE(PumpUntil({&a.kit, &b.kit, &c.kit, &thief.kit}, [&] {
    for (const auto& r : got)
      if (!r) return false;
    return true;
  }));
  // Whichever sign-in creates the account reports a new player, and the test does not care which.
  // The sum over the three must be 1: 0 would mean that nobody was told, 2 or more that the
  // account was announced twice.
  int made = 0;
  for (int n = 0; n < 3; ++n) {
    ASSERT_EQ(ErrorText(*got[n]), "ok") << n;
    EXPECT_EQ(got[n]->userId, got[0]->userId) << n;
    made += got[n]->newPlayer.value_or(false) ? 1 : 0;
  }
  EXPECT_EQ(made, 1);
  EXPECT_EQ(ErrorText(*got[3]), kUnrecognised);
  EXPECT_FALSE(thief.kit.authenticated());
}

TEST(ServerAccounts, LinkThenSignInOnASecondInstallEndsTheFirstSession) {
  ServerProcess server;
  Client phone(server, "phone");
  ASSERT_TRUE(phone.WaitAvailable());
  const auto device = phone.Device("Alice");
  ASSERT_EQ(ErrorText(device), "ok");
  ASSERT_EQ(ErrorText(phone.Link("alice", "pw-alice", "Alice")), "ok");
  // A linked account cannot be linked again.
  EXPECT_EQ(ErrorText(phone.Link("alice2", "other", "Alice")), kUnrecognised);

  // This install never signs in by device, so the id it reads below can only come from the linked
  // login. It equals the phone's id because linking adds a login to the existing account and does
  // not make a new one.
  Client laptop(server, "laptop");
  ASSERT_TRUE(laptop.WaitAvailable());
  const auto in = laptop.SignIn("alice", "pw-alice");
  ASSERT_EQ(ErrorText(in), "ok");
  EXPECT_EQ(in.displayName, "Alice");
  EXPECT_EQ(in.scriptData.value("userName", ""), "alice");
  EXPECT_EQ(in.newPlayer, std::optional<bool>(false));
  EXPECT_EQ(laptop.Details().userId, device.userId);

  // Both parts matter: the client is told once that its session ended, and the kit drops its
  // signed-in state.
  ASSERT_TRUE(PumpUntil({&phone.kit}, [&] { return phone.terminated == 1 && !phone.kit.authenticated(); }));
  // The first install's connection is gone; it comes back signed out.
  ASSERT_TRUE(PumpUntil({&phone.kit}, [&] { return phone.kit.available(); }));
  EXPECT_EQ(ErrorText(phone.Details()), R"({"AUTHENTICATION":"REQUIRED"})");
  EXPECT_EQ(ErrorText(laptop.Details()), "ok") << "the new session stays";
}

TEST(ServerAccounts, UnknownUserAndWrongPasswordLookTheSameAndRepeatedFailuresLock) {
  // The address limit is set far above the handful of failures made here, so a lock can only come
  // from the account's own count of 3.
  ServerProcess server("failures_per_account = 3\nfailures_per_address = 100\n");
  Client owner(server, "owner");
  ASSERT_TRUE(owner.WaitAvailable());
  ASSERT_EQ(ErrorText(owner.Device("Bob")), "ok");
  ASSERT_EQ(ErrorText(owner.Link("bob", "right-pw", "Bob")), "ok");

  Client other(server, "other");
  ASSERT_TRUE(other.WaitAvailable());
  EXPECT_EQ(ErrorText(other.SignIn("nobody-here", "whatever")), kUnrecognised);
  EXPECT_EQ(ErrorText(other.SignIn("bob", "wrong-1")), kUnrecognised);
  EXPECT_EQ(ErrorText(other.SignIn("bob", "wrong-2")), kUnrecognised);
  // The upper-case name must count against the same account. Were it counted apart, bob would
  // stand at 2 failures of 3 and the right password below would still be let in.
  EXPECT_EQ(ErrorText(other.SignIn("BOB", "wrong-3")), kUnrecognised);
  // Locked now, even with the right password.
  EXPECT_EQ(ErrorText(other.SignIn("bob", "right-pw")), kLocked);
  EXPECT_FALSE(other.kit.authenticated());
  // Another account is not locked by bob's failures.
  EXPECT_EQ(ErrorText(other.SignIn("nobody-here", "whatever")), kUnrecognised);
  const std::string log = server.Log();
  EXPECT_EQ(log.find("right-pw"), std::string::npos) << "passwords never reach the log";
  EXPECT_EQ(log.find("wrong-1"), std::string::npos);
}

TEST(ServerAccounts, SignInsFromOneAddressAreLimited) {
  // The limits are the other way round here. Each attempt uses a new name, so no account passes
  // one failure, while the address reaches 4 after user0 to user3 and the fifth attempt is locked
  // out.
  ServerProcess server("failures_per_account = 100\nfailures_per_address = 4\n");
  Client c(server, "c");
  ASSERT_TRUE(c.WaitAvailable());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ErrorText(c.SignIn("user" + std::to_string(i), "pw")), kUnrecognised);
  EXPECT_EQ(ErrorText(c.SignIn("user-next", "pw")), kLocked);
}

TEST(ServerAccounts, ChangesNeedTheOldPasswordAndNamesStayUnique) {
  ServerProcess server;
  Client carol(server, "carol");
  Client dave(server, "dave");
  ASSERT_TRUE(carol.WaitAvailable() && dave.WaitAvailable());
  ASSERT_EQ(ErrorText(carol.Device("Carol")), "ok");
  ASSERT_EQ(ErrorText(dave.Device("Dave")), "ok");
  ASSERT_EQ(ErrorText(carol.Link("carol", "pw-c1", "Carol")), "ok");
  // The refused link leaves dave unlinked, which is why his link under a free name can succeed
  // further down.
  EXPECT_EQ(ErrorText(dave.Link("Carol", "pw-d", "Dave")), kTaken) << "user names ignore letter case";

  // Display name alone.
  EXPECT_EQ(ErrorText(carol.Change({std::nullopt, std::nullopt, std::nullopt, "Carol the Great"})), "ok");
  EXPECT_EQ(carol.Details().displayName, "Carol the Great");
  // Password: a wrong old one is refused, the right one changes it.
  EXPECT_EQ(ErrorText(carol.Change({"pw-c2", "wrong", std::nullopt, std::nullopt})), kUnrecognised);
  // Change takes the new password, the old password, the user name and the display name, in that
  // order. Leaving the old password out is refused just like a wrong one.
  EXPECT_EQ(ErrorText(carol.Change({"pw-c2", std::nullopt, std::nullopt, std::nullopt})), kUnrecognised);
  EXPECT_EQ(ErrorText(carol.Change({"pw-c2", "pw-c1", std::nullopt, std::nullopt})), "ok");
  // User name: the old password again, and a taken name is refused.
  ASSERT_EQ(ErrorText(dave.Link("dave", "pw-d", "Dave")), "ok");
  // From here on the valid old password is pw-c2. Sending it gets this request past the password
  // check, so the refusal is about the name; the next line sends the replaced pw-c1 and fails on
  // the password instead.
  EXPECT_EQ(ErrorText(carol.Change({std::nullopt, "pw-c2", "dave", std::nullopt})), kTaken);
  EXPECT_EQ(ErrorText(carol.Change({std::nullopt, "pw-c1", "carol2", std::nullopt})), kUnrecognised);
  EXPECT_EQ(ErrorText(carol.Change({std::nullopt, "pw-c2", "carol2", std::nullopt})), "ok");

  Client elsewhere(server, "elsewhere");
  ASSERT_TRUE(elsewhere.WaitAvailable());
  EXPECT_EQ(ErrorText(elsewhere.SignIn("carol", "pw-c2")), kUnrecognised) << "the old user name is gone";
  EXPECT_EQ(ErrorText(elsewhere.SignIn("carol2", "pw-c1")), kUnrecognised) << "the old password is gone";
  // Only the new name and the new password together open the account, and the display name set
  // earlier has outlived both changes.
  const auto in = elsewhere.SignIn("carol2", "pw-c2");
  EXPECT_EQ(ErrorText(in), "ok");
  EXPECT_EQ(in.displayName, "Carol the Great");
}

TEST(ServerAccounts, BadValuesAreRefusedBeforeStorage) {
  ServerProcess server;
  Client c(server, "c");
  ASSERT_TRUE(c.WaitAvailable());
  ASSERT_EQ(ErrorText(c.Device("Eve")), "ok");
  const std::string invalid = R"({"DETAILS":"INVALID"})";
  EXPECT_EQ(ErrorText(c.Change({std::nullopt, std::nullopt, std::nullopt, std::string(33, 'x')})), invalid);
  EXPECT_EQ(ErrorText(c.Change({std::nullopt, std::nullopt, std::nullopt, "tab\there"})), invalid);
  // Each of these two requests holds one bad value beside a good one, \"p\" with \"eve\" and then
  // \"pw\" with \"e\", so each length check is tested by itself. The account has no login yet, so
  // no old password is sent.
  EXPECT_EQ(ErrorText(c.Change({"p", std::nullopt, "eve", std::nullopt})), invalid) << "passwords of 2 or more";
  EXPECT_EQ(ErrorText(c.Change({"pw", std::nullopt, "e", std::nullopt})), invalid) << "user names of 2 or more";
  EXPECT_EQ(ErrorText(c.Event("Player_SetEmail", {{"email", "a@b.c"}})), invalid);
  EXPECT_EQ(ErrorText(c.Event("Player_SetEmail", {{"email", "eve@example.org"}})), "ok");
  EXPECT_EQ(ErrorText(c.Event("Player_BugReport", {{"message", "   "}, {"model", "pc"}, {"version", "0.1"}})), invalid);
  // Quotes and SQL in a report are ordinary text: the report is accepted, and the lookups at the
  // end show one stored row and an accounts table that still answers.
  EXPECT_EQ(ErrorText(c.Event("Player_BugReport", {{"message", "'); DROP TABLE accounts; --"}, {"model", "pc"},
                                                   {"version", "0.1"}})),
            "ok");
  EXPECT_EQ(ErrorText(c.Event("Player_SetDeviceId", {{"deviceId", ""}})), "ok");
  EXPECT_EQ(ErrorText(c.Event("No_Such_Event", {})), R"({"eventKey":"UNKNOWN"})");
  server::SqliteStorage db(server.db());
  // Two reports were sent and one is stored, so the blank one was turned away before it reached
  // the database.
  EXPECT_EQ(db.CountBugReports(), 1);
  EXPECT_TRUE(db.FindAccount(std::stoll(c.kit.playerId())).has_value());
}

TEST(ServerAccounts, ARestartedServerKeepsEveryAccount) {
  ServerProcess server;
  // The id is kept outside the block because the client that reads it is destroyed before the
  // server restarts.
  std::string id;
  {
    Client c(server, "c");
    ASSERT_TRUE(c.WaitAvailable());
    id = c.Device("Frank").userId;
    ASSERT_EQ(ErrorText(c.Link("frank", "pw-f", "Frank")), "ok");
    ASSERT_EQ(ErrorText(c.Change({std::nullopt, std::nullopt, std::nullopt, "Frankie"})), "ok");
  }
  server.Restart();
  ASSERT_TRUE(server.running());
  Client device(server, "c");
  ASSERT_TRUE(device.WaitAvailable());
  // The placeholder name sent here must lose to the stored one, as for any known install, which
  // shows that the renamed account was read back and not made afresh.
  const auto r = device.Device("_Player_2222");
  EXPECT_EQ(r.userId, id);
  EXPECT_EQ(r.displayName, "Frankie");
  Client other(server, "other");
  ASSERT_TRUE(other.WaitAvailable());
  EXPECT_EQ(other.SignIn("frank", "pw-f").userId, id);
}

TEST(ServerAccounts, PushesReachSignedInClients) {
  ServerProcess server("min_version = 0.1\nlast_version = 0.1\n");
  Client a(server, "a");
  Client b(server, "b");
  ASSERT_TRUE(a.WaitAvailable() && b.WaitAvailable());
  const auto ra = a.Device("Gina");
  ASSERT_EQ(ErrorText(ra), "ok");
  {
    // The friendship is written straight into the server's database, and it has to be there before
    // b signs in below, since that sign-in is what tells b's friends.
    server::SqliteStorage db(server.db());
    Client probe(server, "b");  // makes b's account first
    ASSERT_TRUE(probe.WaitAvailable());
    const auto rb = probe.Device("Hank");
    db.AddFriendship(std::stoll(ra.userId), std::stoll(rb.userId));
  }
  // b signs in: its friend a hears it; b's details list a as online.
  const auto rb = b.Device("Hank");
  ASSERT_EQ(ErrorText(rb), "ok");
  // Messages pile up in `scripts` and others may arrive around this one, so the whole list is
  // searched for the kind and the sender.
  ASSERT_TRUE(PumpUntil({&a.kit}, [&] {
    for (auto& m : a.scripts)
      if (m.extCode == "friendOnlineMessage" && m.data.value("senderId", "") == rb.userId) return true;
    return false;
  }));
  const auto details = b.Details();
  // This has to stop the test on a wrong size, because the lines below index the first entry.
  ASSERT_EQ(details.scriptData["friendsList"].size(), 1u);
  EXPECT_EQ(details.scriptData["friendsList"][0]["friendId"], ra.userId);
  EXPECT_EQ(details.scriptData["friendsList"][0]["online"], true);

  // A version change reaches both.
  server.Reconfigure("min_version = 0.1\nlast_version = 0.2\n");
  // Asking for 200 passes over any version message that still carries the first setting, 100. The
  // minimum was not changed and must still read 100.
  auto heard = [](Client& c) {
    for (auto& m : c.scripts)
      if (m.extCode == "versionCheck" && m.data.value("lastversion", 0.0) == 200.0 && m.data.value("version", 0.0) == 100.0)
        return true;
    return false;
  };
  EXPECT_TRUE(PumpUntil({&a.kit, &b.kit}, [&] { return heard(a) && heard(b); }));

  // b goes: a hears that too.
  b.kit.SignOut();
  EXPECT_TRUE(PumpUntil({&a.kit, &b.kit}, [&] {
    for (auto& m : a.scripts)
      if (m.extCode == "friendOfflineMessage" && m.data.value("senderId", "") == rb.userId) return true;
    return false;
  }));
}

}  // namespace
}  // namespace td::testing
