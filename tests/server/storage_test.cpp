// The storage's contract, held by both implementations: the SQLite file and
// a PostgreSQL server (a throw-away one, started for the test process).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <thread>

#include "server/PgStorage.h"
#include "server/SqliteStorage.h"
#include "tests/support/pg_process.h"
#include "tests/support/temp_dir.h"

namespace td::server {
namespace {

// One PostgreSQL server for every test of this process, a database each.
td::testing::PgProcess& SharedPg() {
  // Started on first use and kept until the process ends, so a run of the sqlite tests alone never
  // starts PostgreSQL.
  static td::testing::PgProcess pg;
  return pg;
}

// Runs each test once per backend, with the parameter choosing which. gtest builds a new fixture
// for every test, so each starts with its own directory and an empty conninfo_, and thus with an
// empty database.
class StorageTest : public ::testing::TestWithParam<std::string> {
 protected:
  bool postgres() const { return GetParam() == "postgres"; }

  // A storage on this test's database: made empty the first time, the same
  // database again afterwards.
  std::unique_ptr<Storage> Open() {
    if (!postgres()) return std::make_unique<SqliteStorage>(file());
    if (conninfo_.empty()) conninfo_ = SharedPg().CreateDatabase();
    return std::make_unique<PgStorage>(conninfo_);
  }

  // Reads the version through the concrete classes. The pointer cast gives null for a SQLite
  // storage and falls through; the reference cast then throws std::bad_cast should the object be
  // neither.
  static int Version(Storage& s) {
    if (auto* pg = dynamic_cast<PgStorage*>(&s)) return pg->schemaVersion();
    return dynamic_cast<SqliteStorage&>(s).schemaVersion();
  }

  // Marks the database as written by a newer server.
  void MakeNewer() {
    // The backends keep their version in different places: a table row in PostgreSQL, the file
    // header's user_version in SQLite. A failed ASSERT leaves only this helper, not the test that
    // called it.
    if (postgres()) {
      ASSERT_TRUE(SharedPg().Exec(conninfo_, "UPDATE schema_version SET version = 99"));
      return;
    }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
  }

  std::string file() const { return (dir_.path() / "td.db").string(); }

  // Storages are locals of the test body, so they are closed before the fixture goes and takes
  // this directory with it.
  td::testing::TempDir dir_;
  std::string conninfo_;
};

// Each storage lives in its own block and is closed before the database is opened again or marked
// as newer.
TEST_P(StorageTest, SchemaIsAppliedOnceAndANewerDatabaseIsRefused) {
  int64_t id = 0;
  {
    auto db = Open();
    EXPECT_EQ(Version(*db), 3);
    Account initial;
    initial.currencies = {10, 20, 1500, 1600};
    id = db->CreateDeviceAccount("device-0123456789ab", "digest", "Name", initial);
    EXPECT_TRUE(db->SetLogin(id, "Someone", "hash"));
    EXPECT_FALSE(db->FindDevice("device-other").has_value());
  }
  {
    auto again = Open();  // opening again applies nothing and loses nothing
    EXPECT_EQ(Version(*again), 3);
    auto a = again->FindByUserName("someone");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->id, id);
    // Found by "someone", yet returned as it was written: case is ignored for the lookup, not
    // changed in the data.
    EXPECT_EQ(a->userName, "Someone");
    EXPECT_EQ(a->currencies[2], 1500);
    const int64_t other = again->CreateDeviceAccount("device-second-0000", "d2", "Other", {});
    EXPECT_FALSE(again->SetUserName(other, "SOMEONE")) << "user names are unique whatever their case";
    // The same account may take a free name, so the refusal above was about the clash alone.
    EXPECT_TRUE(again->SetUserName(other, "someone else"));
    EXPECT_FALSE(again->AddFriendRequest(other, other, "me").has_value());
    EXPECT_TRUE(again->AddFriendRequest(other, id, "hi").has_value());
    EXPECT_FALSE(again->AddFriendRequest(other, id, "again").has_value());
    // No id comes back for a request to oneself, for a repeat of a waiting one, or for an account
    // that does not exist; after all four calls just one request is pending.
    EXPECT_FALSE(again->AddFriendRequest(other, other + 100, "nobody").has_value());
    EXPECT_EQ(again->FriendRequestsTo(id).size(), 1u);
    // A device id belongs to one account. The failure must undo the account as well, so other + 1,
    // the id it would have had, stays empty, and the device keeps its first owner and secret.
    EXPECT_THROW(again->CreateDeviceAccount("device-second-0000", "d3", "Third", {}), StorageError);
    EXPECT_EQ(again->FindAccount(other + 1), std::nullopt) << "the refused account was rolled back";
    auto device = again->FindDevice("device-second-0000");
    ASSERT_TRUE(device.has_value());
    EXPECT_EQ(device->accountId, other);
    EXPECT_EQ(device->secretHash, "d2");
  }
  MakeNewer();
  EXPECT_THROW(Open(), StorageError);
}

TEST_P(StorageTest, AnAccountKeepsEveryFieldWritten) {
  auto db = Open();
  const int64_t id = db->CreateDeviceAccount("device-fields-0000", "digest", "Fields", {});
  db->SetDisplayName(id, "Renamed \xc3\x89mile");
  db->SetEmail(id, "e@example.org");
  db->SetLocation(id, "FR", "Saint-\xc3\x89tienne");
  db->SetDeviceTag(id, "tag");
  db->SetPasswordHash(id, "hash-2");
  // Every slot gets a different value, so two swapped columns would be noticed.
  for (size_t i = 0; i < kCurrencies.size(); ++i) db->SetCurrency(id, kCurrencies[i], 100 + static_cast<int64_t>(i));
  // Currencies are addressed by number, not by slot: number 1 is slot 0 of the array, as the 1 <<
  // 40 below shows. An unknown number, like counter 8 where 0 to 7 exist, is ignored without an
  // error.
  db->SetCurrency(id, 3, 999);  // not a currency: nothing changes
  for (int i = 0; i < 8; ++i) db->SetCounter(id, i, 10 + i);
  db->SetCounter(id, 8, 999);
  // Replaces the 100 from the loop, so the expected array starts with 2^40 and goes on with 101,
  // 102, 103.
  db->SetCurrency(id, 1, int64_t{1} << 40);  // wider than 32 bits
  const auto a = db->FindAccount(id);
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->displayName, "Renamed \xc3\x89mile");
  EXPECT_EQ(a->email, "e@example.org");
  EXPECT_EQ(a->country, "FR");
  EXPECT_EQ(a->city, "Saint-\xc3\x89tienne");
  EXPECT_EQ(a->passwordHash, "hash-2");
  EXPECT_EQ(a->userName, "") << "not linked";
  EXPECT_EQ(a->currencies, (std::array<int64_t, 4>{int64_t{1} << 40, 101, 102, 103}));
  EXPECT_EQ(a->counters, (std::array<int64_t, 8>{10, 11, 12, 13, 14, 15, 16, 17}));
  EXPECT_EQ(db->FindAccount(id + 1), std::nullopt);
  EXPECT_EQ(db->FindByUserName(""), std::nullopt) << "an unlinked account has no user name";
}

TEST_P(StorageTest, FriendRequestsBecomeFriendships) {
  auto db = Open();
  const int64_t a = db->CreateDeviceAccount("device-friend-a000", "d", "Ann", {});
  const int64_t b = db->CreateDeviceAccount("device-friend-b000", "d", "Bob", {});
  const int64_t c = db->CreateDeviceAccount("device-friend-c000", "d", "Cid", {});
  const auto fromB = db->AddFriendRequest(b, a, "hello");
  const auto fromC = db->AddFriendRequest(c, a, "hi");
  ASSERT_TRUE(fromB && fromC);
  const auto pending = db->FriendRequestsTo(a);
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].requestId, *fromB) << "oldest first";
  EXPECT_EQ(pending[0].displayName, "Bob");
  EXPECT_EQ(pending[0].message, "hello");
  EXPECT_EQ(pending[1].fromId, c);

  // Also marks the waiting request between the two as accepted, with no separate call: it leaves
  // the pending list but can still be found by its id.
  db->AddFriendship(a, b);
  db->AddFriendship(a, b);  // a repeat changes nothing
  // One friendship counts in both directions, whichever account was named first.
  EXPECT_TRUE(db->AreFriends(a, b));
  EXPECT_TRUE(db->AreFriends(b, a));
  EXPECT_FALSE(db->AreFriends(a, c));
  ASSERT_EQ(db->Friends(a).size(), 1u);
  EXPECT_EQ(db->Friends(a)[0].displayName, "Bob");
  const auto accepted = db->FindFriendRequest(*fromB);
  ASSERT_TRUE(accepted.has_value());
  EXPECT_TRUE(accepted->accepted);
  EXPECT_EQ(accepted->toId, a);
  EXPECT_EQ(db->FriendRequestsTo(a).size(), 1u) << "the accepted request is no longer pending";

  // The result tells whether a request was there to delete. Unlike an accepted request, a deleted
  // one cannot be found any more.
  EXPECT_TRUE(db->DeleteFriendRequest(*fromC));
  EXPECT_FALSE(db->DeleteFriendRequest(*fromC));
  EXPECT_EQ(db->FindFriendRequest(*fromC), std::nullopt);
  EXPECT_TRUE(db->FriendRequestsTo(a).empty());
}

// Searches are literal: the pattern characters of LIKE match only themselves,
// case is folded for ASCII letters only, the country is matched exactly.
TEST_P(StorageTest, PlayerSearchIsLiteralAndOldestFirst) {
  auto db = Open();
  struct Row {
    const char *name, *country, *city;
  };
  // Listed in order of age, which is also the order expected of the results. Several names hold a
  // character that is special to LIKE, and the last row differs from FR and Paris only in case.
  const Row rows[] = {{"Alice", "FR", "Paris"},
                      {"alice_2", "DE", "Berlin"},
                      {"100%_sure", "FR", "Lyon"},
                      {"back\\slash", "US", "New York"},
                      {"\xc3\x89mile", "FR", "Saint-\xc3\x89tienne"},
                      {"ALICIA", "", ""},
                      {"a_b", "fr", "paris"}};
  for (const auto& r : rows) {
    const int64_t id = db->CreateDeviceAccount(std::string("device-") + r.name + "-000000", "d", r.name, {});
    db->SetLocation(id, r.country, r.city);
  }
  using O = std::optional<std::string>;
  // A part without a value is not filtered on, which is not the same as an empty one: an empty
  // name matches everybody, but an empty country matches only accounts that have none, here
  // ALICIA.
  const struct {
    O name, country, city;
    int limit;
    std::vector<std::string> found;
  } cases[] = {
      {"alice", {}, {}, 10, {"Alice", "alice_2"}},
      {"ALI", {}, {}, 10, {"Alice", "alice_2", "ALICIA"}},
      {"%", {}, {}, 10, {"100%_sure"}},
      {"_", {}, {}, 10, {"alice_2", "100%_sure", "a_b"}},
      {"%_", {}, {}, 10, {"100%_sure"}},
      {"\\", {}, {}, 10, {"back\\slash"}},
      {"k\\s", {}, {}, 10, {"back\\slash"}},
      {"\xc3\xa9mile", {}, {}, 10, {}},  // é is not É: only ASCII letters fold
      {"\xc3\x89MILE", {}, {}, 10, {"\xc3\x89mile"}},
      {"", {}, {}, 3, {"Alice", "alice_2", "100%_sure"}},
      {{}, "FR", {}, 10, {"Alice", "100%_sure", "\xc3\x89mile"}},
      {{}, "fr", {}, 10, {"a_b"}},
      {{}, "F", {}, 10, {}},
      {{}, "", {}, 10, {"ALICIA"}},
      {{}, {}, "PARIS", 10, {"Alice", "a_b"}},
      {{}, {}, "saint-\xc3\x89", 10, {"\xc3\x89mile"}},
      {"ali", "DE", {}, 10, {"alice_2"}},
      {"a", "FR", "par", 10, {"Alice"}},
      {{}, {}, {}, 2, {"Alice", "alice_2"}},
      {"nobody", {}, {}, 10, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    // All given parts have to match, and the limit cuts the list from its oldest end: an empty
    // name with limit 3 gives the first three rows.
    for (const auto& a : db->FindPlayers({c.name, c.country, c.city}, c.limit)) found.push_back(a.displayName);
    EXPECT_EQ(found, c.found) << "name " << c.name.value_or("-") << ", country " << c.country.value_or("-")
                              << ", city " << c.city.value_or("-");
  }
}

TEST_P(StorageTest, LaddersRankPlayersOfTheirKindBestFirstTiesByAge) {
  auto db = Open();
  // name, country, maze rating, played competitive maze, path rating, played competitive path
  const struct {
    const char *name, *country;
    int64_t maze;
    bool playedMaze;
    int64_t path;
    bool playedPath;
  } players[] = {{"A", "FR", 1500, true, 1400, true},  {"B", "DE", 1600, true, 1400, false},
                 {"C", "FR", 1500, true, 1450, true},  {"D", "FR", 1700, false, 1300, true},
                 {"E", "DE", 1400, true, 1450, true}};
  for (const auto& p : players) {
    const int64_t id = db->CreateDeviceAccount(std::string("device-ladder-") + p.name + "-0000", "d", p.name, {});
    db->SetLocation(id, p.country, "");
    db->SetCurrency(id, 5, p.maze);
    db->SetCurrency(id, 6, p.path);
    // Any count above zero puts a player on the board; 3 and 1 serve equally well.
    db->SetCounter(id, 2, p.playedMaze ? 3 : 0);
    db->SetCounter(id, 6, p.playedPath ? 1 : 0);
  }
  auto names = [](const std::vector<LadderRow>& rows) {
    std::string s;
    for (const auto& r : rows) s += r.displayName;
    return s;
  };
  // The first argument picks the maze board. B leads with 1600, A and C tie at 1500 and the older
  // A goes first, then E with 1400. D has the best rating, 1700, but never played the kind and is
  // left out.
  EXPECT_EQ(names(db->Ladder(true, {}, 10)), "BACE");
  EXPECT_EQ(names(db->Ladder(true, {}, 2)), "BA");
  EXPECT_EQ(names(db->Ladder(true, std::string("FR"), 10)), "AC");
  // On the path board C and E tie at 1450, with C the older, followed by A with 1400 and D with
  // 1300. B has a rating but no match.
  EXPECT_EQ(names(db->Ladder(false, {}, 10)), "CEAD");
  EXPECT_EQ(names(db->Ladder(false, std::string("DE"), 10)), "E");
  EXPECT_EQ(names(db->Ladder(false, std::string("XX"), 10)), "");
  const auto top = db->Ladder(true, {}, 1);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].rating, 1600);
  EXPECT_EQ(top[0].country, "DE");
}

TEST_P(StorageTest, AMatchIsRecordedWithBothStandingsOnce) {
  auto db = Open();
  Account w, l;
  w.id = db->CreateDeviceAccount("device-winner-0000", "d", "Winner", {});
  l.id = db->CreateDeviceAccount("device-loser-00000", "d", "Loser", {});
  w.currencies = {0, 5, 1516, 0};
  w.counters = {0, 0, 1, 1, 0, 0, 0, 0};
  l.currencies = {0, 0, 1484, 0};
  l.counters = {0, 0, 1, 0, 0, 0, 0, 0};
  // One call stores the match and both players' new standings. These are final values, kept as
  // given and not worked out from the delta of 16.
  db->RecordMatch({"match-1", 3, w.id, l.id, 1, 16}, w, l);
  EXPECT_EQ(db->FindAccount(w.id)->currencies, w.currencies);
  EXPECT_EQ(db->FindAccount(w.id)->counters, w.counters);
  EXPECT_EQ(db->FindAccount(l.id)->currencies, l.currencies);
  EXPECT_EQ(db->FindAccount(l.id)->counters, l.counters);
  const auto m = db->FindMatch("match-1");
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->roomId, 3);
  EXPECT_EQ(m->winnerId, w.id);
  EXPECT_EQ(m->loserId, l.id);
  EXPECT_EQ(m->reason, 1);
  EXPECT_EQ(m->delta, 16);
  // The repeat names the other player as winner, so a result that had been overwritten would show
  // in the next line.
  db->RecordMatch({"match-1", 3, l.id, w.id, 2, 9}, w, l);  // the same match again keeps its first result
  EXPECT_EQ(db->FindMatch("match-1")->winnerId, w.id);
  EXPECT_EQ(db->FindMatch("match-2"), std::nullopt);

  db->AddReport(l.id, w.id, "match-1");
  // The repeat is dropped, while the report the other player files about the same match is kept on
  // its own.
  db->AddReport(l.id, w.id, "match-1");  // one report per reporter and match
  db->AddReport(w.id, l.id, "match-1");
  EXPECT_EQ(db->CountReports(w.id), 1);
  EXPECT_EQ(db->CountReports(l.id), 1);
  db->AddBotResult(w.id, 12);
  db->AddBotResult(w.id, -7);
  // Results come back in the order they were added, negative ones included.
  EXPECT_EQ(db->BotResults(w.id), (std::vector<int>{12, -7}));
  EXPECT_TRUE(db->BotResults(l.id).empty());
  EXPECT_EQ(db->CountBugReports(), 0);
  db->AddBugReport(w.id, "it broke", "model", "0.1");
  db->AddBugReport(l.id, "again", "model", "0.1");
  EXPECT_EQ(db->CountBugReports(), 2);
}

// The parameter becomes the last part of the test name, so it may hold only letters, digits and
// underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Backends, StorageTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

// Several instances starting at once on an empty database each find the
// schema whole, applied once.
TEST(PgStorage, InstancesStartingTogetherApplyTheSchemaOnce) {
  const std::string conninfo = SharedPg().CreateDatabase();
  std::vector<std::thread> starters;
  std::atomic<int> ok{0};
  for (int i = 0; i < 4; ++i)
    starters.emplace_back([&] {
      // An exception that leaves a thread's function ends the whole process, so it is turned into
      // a test failure here.
      try {
        PgStorage s(conninfo);
        if (s.schemaVersion() == 3) ++ok;
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
    });
  // Joined before the count is read, and before conninfo and ok, which the threads use by
  // reference, go out of scope.
  for (auto& t : starters) t.join();
  EXPECT_EQ(ok.load(), 4);
}

// A database that is not there is the storage's own error, for the server to
// report, and so is every request after it went away.
TEST(PgStorage, AnUnreachableDatabaseIsAStorageError) {
  td::testing::TempDir nowhere;
  // libpq takes a host that starts with a slash as a directory of Unix sockets. This one is empty,
  // so connecting fails at once and without any network.
  EXPECT_THROW(PgStorage("host=" + nowhere.path().string() + " port=1 dbname=td user=td"), StorageError);
  // A server of its own, since stopping the shared one would break the other tests.
  td::testing::PgProcess pg;
  PgStorage db(pg.CreateDatabase());
  const int64_t id = db.CreateDeviceAccount("device-gone-000000", "d", "Name", {});
  pg.Stop();
  EXPECT_THROW(db.FindAccount(id), StorageError);
  EXPECT_THROW(db.SetDisplayName(id, "Other"), StorageError) << "a write that could not be made is no success";
  pg.Start();
  // The same storage object has to work again once the server is back, so it must replace its dead
  // connection itself.
  db.SetDisplayName(id, "Other");
  EXPECT_EQ(db.FindAccount(id)->displayName, "Other");
}

// PostgreSQL's text holds no NUL byte; a value with one is refused, not cut short.
TEST(PgStorage, ATextWithANulByteIsRefusedNotCut) {
  PgStorage db(SharedPg().CreateDatabase());
  const int64_t id = db.CreateDeviceAccount("device-nul-0000000", "d", "Name", {});
  // The length is given because a plain C string would end at the NUL before reaching the storage.
  // Cut short, the name would have become "Na"; it must still be "Name".
  EXPECT_THROW(db.SetDisplayName(id, std::string("Na\0me", 5)), StorageError);
  EXPECT_EQ(db.FindAccount(id)->displayName, "Name");
  // A search is refused in the same way. Cut to "N", it would have found the account instead.
  EXPECT_THROW(db.FindPlayers({std::string("N\0", 2), {}, {}}, 10), StorageError);
}

}  // namespace
}  // namespace td::server
