// The storage settings: SQLite unless PostgreSQL is asked for, and then only
// with a connection string.
#include <gtest/gtest.h>

#include <vector>

#include "server/Config.h"

namespace td::server {
namespace {

// Takes the arguments by value because it adds one and hands out writable pointers into them. An
// empty optional means the command line was refused.
std::optional<Config> Parse(std::vector<std::string> args) {
  // Fills the program name's slot, argv[0]. This must come before the pointers are collected,
  // since inserting shifts or reallocates the strings.
  args.insert(args.begin(), "td-server");
  // Unlike main's argv, this has no closing null pointer, so parsing has to stop at the count.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(ConfigStorage, SqliteUnlessPostgresIsNamedWithItsConnectionString) {
  const struct {
    std::vector<std::string> args;
    bool ok;
    const char *storage, *postgres;
  } cases[] = {
      {{"--db", "td.db"}, true, "sqlite", ""},
      {{"--db", "td.db", "--storage", "sqlite"}, true, "sqlite", ""},
      {{"--db", "td.db", "--storage", "postgres", "--postgres", "host=/tmp/x port=5433 dbname=td user=td"},
       true, "postgres", "host=/tmp/x port=5433 dbname=td user=td"},
      {{"--db", "td.db", "--storage", "postgres"}, false, "", ""},
      {{"--db", "td.db", "--storage", "mysql"}, false, "", ""},
      {{"--db", "td.db", "--postgres", ""}, false, "", ""},
  };
  for (const auto& c : cases) {
    const auto config = Parse(c.args);
    // A mismatch ends the whole test; the row's last argument, such as "mysql", tells which one it
    // was.
    ASSERT_EQ(config.has_value(), c.ok) << c.args.back();
    // A refused row has no config to read, so its two empty strings are never compared.
    if (!config) continue;
    EXPECT_EQ(config->storage, c.storage);
    EXPECT_EQ(config->postgres, c.postgres);
  }
  Config fromFile;
  std::string error;
  // The value holds '=' signs of its own, so only the first one separates key from value; the
  // comment and the space before it are dropped.
  ASSERT_TRUE(ParseConfigText("storage = postgres\npostgres = dbname=td user=td # local\n", fromFile, error)) << error;
  EXPECT_EQ(fromFile.storage, "postgres");
  EXPECT_EQ(fromFile.postgres, "dbname=td user=td");
}

// The listening address may leave the port to the system (0); Redis's may not.
TEST(ConfigStorage, AddressesAreHostAndPortAndOnlyTheListenerMayAskForAnyPort) {
  // 65536 is one past the largest port, and 12x starts as a number but doesn't end as one. An
  // empty redis value is accepted, an empty host isn't.
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"listen = 127.0.0.1:7350", true}, {"listen = 127.0.0.1:0", true},  {"listen = :7350", false},
      {"listen = 127.0.0.1", false},     {"listen = host:65536", false},  {"listen = host:12x", false},
      {"redis = 127.0.0.1:6380", true},  {"redis = ", true},              {"redis = 127.0.0.1:0", false},
      {"redis = 127.0.0.1", false},      {"redis = :6380", false},        {"redis = host:-1", false},
  };
  for (const auto& c : cases) {
    // Fresh for each row, so nothing an earlier line set can affect the next.
    Config config;
    std::string error;
    EXPECT_EQ(ParseConfigText(std::string(c.text) + "\n", config, error), c.ok) << c.text;
  }
  // The table checks acceptance only; this checks that the address is split at the colon into text
  // and number.
  Config config;
  std::string error;
  ASSERT_TRUE(ParseConfigText("listen = 10.0.0.2:7351\n", config, error)) << error;
  EXPECT_EQ(config.host, "10.0.0.2");
  EXPECT_EQ(config.port, 7351);
}

}  // namespace
}  // namespace td::server
