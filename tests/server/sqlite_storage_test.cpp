/*
 * Takes one SQLite file through several openings: data written by the first must be there for the
 * second, which also checks unique names, devices and friend requests. Finally the file is stamped
 * with a higher schema version and must be refused. Each storage lives in its own block, so it is
 * closed before the next step opens the file.
 */
#include "server/SqliteStorage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/support/temp_dir.h"

namespace td::server {
namespace {

TEST(SqliteStorage, SchemaIsAppliedOnceAndANewerFileIsRefused) {
  td::testing::TempDir dir;
  const std::string file = (dir.path() / "td.db").string();
  int64_t id = 0;
  {
    SqliteStorage db(file);
    EXPECT_EQ(db.schemaVersion(), 2);
    Account initial;
    initial.currencies = {10, 20, 1500, 1600};
    id = db.CreateDeviceAccount("device-0123456789ab", "digest", "Name", initial);
    EXPECT_TRUE(db.SetLogin(id, "Someone", "hash"));
    EXPECT_FALSE(db.FindDevice("device-other").has_value());
  }
  {
    SqliteStorage again(file);  // opening again applies nothing and loses nothing
    auto a = again.FindByUserName("someone");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->id, id);
    EXPECT_EQ(a->currencies[2], 1500);
    const int64_t other = again.CreateDeviceAccount("device-second-0000", "d2", "Other", {});
    EXPECT_FALSE(again.SetUserName(other, "SOMEONE")) << "user names are unique whatever their case";
    EXPECT_FALSE(again.AddFriendRequest(other, other, "me").has_value());
    EXPECT_TRUE(again.AddFriendRequest(other, id, "hi").has_value());
    EXPECT_FALSE(again.AddFriendRequest(other, id, "again").has_value());
    EXPECT_EQ(again.FriendRequestsTo(id).size(), 1u);
    // The device id is taken, so the whole creation fails. The next free id, other + 1, must stay
    // without an account.
    EXPECT_THROW(again.CreateDeviceAccount("device-second-0000", "d3", "Third", {}), StorageError);
    EXPECT_EQ(again.FindAccount(other + 1), std::nullopt) << "the refused account was rolled back";
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  // user_version is an integer in the SQLite file header that is left to the application; here it
  // stands for a newer schema.
  sqlite3_exec(raw, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  EXPECT_THROW(SqliteStorage{file}, StorageError);
}

}  // namespace
}  // namespace td::server
