/*
 * Stores accounts, devices, friendships, match results and reports in one SQLite database. The
 * constructor opens the file, sets the connection's options and brings the schema up to date
 * before a query can run. After that, methods take a cached statement from Prepared, bind values,
 * step through rows and reset it for the next use. A constraint that refuses a write comes back as
 * false from Run, while other errors in a step throw StorageError. All methods share one
 * connection and its statements, so calls must not overlap between threads.
 */
#include "server/SqliteStorage.h"

#include <sqlite3.h>

#include <ctime>

namespace td::server {

namespace {

// The schema, one entry per version; a new version is a new entry at the end.
const char* const kSchema[] = {
    // 1: accounts, devices, friends, friend requests, bug reports.
    R"(CREATE TABLE accounts (
         id INTEGER PRIMARY KEY,
         user_name TEXT UNIQUE COLLATE NOCASE,
         password_hash TEXT NOT NULL DEFAULT '',
         display_name TEXT NOT NULL,
         country TEXT NOT NULL DEFAULT '',
         city TEXT NOT NULL DEFAULT '',
         email TEXT NOT NULL DEFAULT '',
         device_tag TEXT NOT NULL DEFAULT '',
         currency_1 INTEGER NOT NULL DEFAULT 0,
         currency_2 INTEGER NOT NULL DEFAULT 0,
         currency_5 INTEGER NOT NULL DEFAULT 0,
         currency_6 INTEGER NOT NULL DEFAULT 0,
         casual_maze_matches INTEGER NOT NULL DEFAULT 0,
         casual_maze_win INTEGER NOT NULL DEFAULT 0,
         competitive_maze_matches INTEGER NOT NULL DEFAULT 0,
         competitive_maze_win INTEGER NOT NULL DEFAULT 0,
         casual_path_matches INTEGER NOT NULL DEFAULT 0,
         casual_path_win INTEGER NOT NULL DEFAULT 0,
         competitive_path_matches INTEGER NOT NULL DEFAULT 0,
         competitive_path_win INTEGER NOT NULL DEFAULT 0,
         created_at INTEGER NOT NULL);
       CREATE TABLE devices (
         device_id TEXT PRIMARY KEY,
         account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
         secret_hash TEXT NOT NULL);
       CREATE INDEX devices_account ON devices(account_id);
       CREATE TABLE friends (
         account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
         friend_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
         since INTEGER NOT NULL,
         PRIMARY KEY (account_id, friend_id),
         CHECK (account_id <> friend_id));
       CREATE TABLE friend_requests (
         id INTEGER PRIMARY KEY,
         from_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
         to_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
         message TEXT NOT NULL,
         created_at INTEGER NOT NULL,
         UNIQUE (from_id, to_id),
         CHECK (from_id <> to_id));
       CREATE INDEX friend_requests_to ON friend_requests(to_id);
       CREATE TABLE bug_reports (
         id INTEGER PRIMARY KEY,
         account_id INTEGER REFERENCES accounts(id) ON DELETE SET NULL,
         message TEXT NOT NULL,
         model TEXT NOT NULL,
         version TEXT NOT NULL,
         created_at INTEGER NOT NULL);)",
    // 2: match results, reports of players, bot-match results.
    R"(CREATE TABLE matches (
         match_id TEXT PRIMARY KEY,
         room_id INTEGER NOT NULL,
         winner_id INTEGER REFERENCES accounts(id) ON DELETE SET NULL,
         loser_id INTEGER REFERENCES accounts(id) ON DELETE SET NULL,
         reason INTEGER NOT NULL,
         delta INTEGER NOT NULL,
         ended_at INTEGER NOT NULL);
       CREATE TABLE player_reports (
         id INTEGER PRIMARY KEY,
         reporter_id INTEGER REFERENCES accounts(id) ON DELETE SET NULL,
         reported_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
         match_id TEXT NOT NULL,
         created_at INTEGER NOT NULL,
         UNIQUE (reporter_id, match_id));
       CREATE INDEX player_reports_reported ON player_reports(reported_id);
       CREATE TABLE bot_results (
         id INTEGER PRIMARY KEY,
         account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
         delta INTEGER NOT NULL,
         created_at INTEGER NOT NULL);
       CREATE INDEX bot_results_account ON bot_results(account_id);)",
    // 3: accepted friend requests kept; the competitive boards' order.
    R"(ALTER TABLE friend_requests ADD COLUMN accepted INTEGER NOT NULL DEFAULT 0;
       CREATE INDEX accounts_maze_board ON accounts(currency_5 DESC, id);
       CREATE INDEX accounts_path_board ON accounts(currency_6 DESC, id);)",
};

// Every statement that writes one currency or counter, written out so that no
// text is ever put together from input.
const char* const kSetCurrency[] = {
    "UPDATE accounts SET currency_1 = ?2 WHERE id = ?1", "UPDATE accounts SET currency_2 = ?2 WHERE id = ?1",
    "UPDATE accounts SET currency_5 = ?2 WHERE id = ?1", "UPDATE accounts SET currency_6 = ?2 WHERE id = ?1"};
// The position is the counter's index in Account::counters. ReadRow fills the array from
// kAccountColumns, so both lists must keep the same order or a counter would be read from one
// column and written to another.
const char* const kSetCounter[] = {
    "UPDATE accounts SET casual_maze_matches = ?2 WHERE id = ?1",
    "UPDATE accounts SET casual_maze_win = ?2 WHERE id = ?1",
    "UPDATE accounts SET competitive_maze_matches = ?2 WHERE id = ?1",
    "UPDATE accounts SET competitive_maze_win = ?2 WHERE id = ?1",
    "UPDATE accounts SET casual_path_matches = ?2 WHERE id = ?1",
    "UPDATE accounts SET casual_path_win = ?2 WHERE id = ?1",
    "UPDATE accounts SET competitive_path_matches = ?2 WHERE id = ?1",
    "UPDATE accounts SET competitive_path_win = ?2 WHERE id = ?1"};

// ReadRow reads these by position: 0 to 6 are the id and texts, 7 to 10 the currencies, 11 to 18
// the counters. A column put in the middle shifts all those after it. An account without a login
// has a NULL user_name, which COALESCE turns into empty text.
constexpr const char* kAccountColumns =
    "id, COALESCE(user_name, ''), password_hash, display_name, country, city, email, "
    "currency_1, currency_2, currency_5, currency_6, "
    "casual_maze_matches, casual_maze_win, competitive_maze_matches, competitive_maze_win, "
    "casual_path_matches, casual_path_win, competitive_path_matches, competitive_path_win";

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

// One prepared statement: bind, step, read columns; reset for the next use.
class SqliteStorage::Statement {
 public:
  // The -1 reads the text up to its terminating zero, and the persistent flag tells SQLite that
  // the statement will be kept for long. When preparing fails, st_ stays null, so the throw leaves
  // nothing to finalize.
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr) != SQLITE_OK)
      throw StorageError(std::string("cannot prepare a statement: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(st_); }

  // Parameters count from 1, whereas the columns read by Int and Text count from 0. Returning the
  // statement lets calls be chained.
  Statement& Bind(int i, int64_t v) {
    sqlite3_bind_int64(st_, i, v);
    return *this;
  }
  Statement& Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary string may be gone
    // before Step runs. FindPlayers binds such temporaries.
    sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // True while a row is there; throws on an error other than a constraint.
  bool Step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    lastError_ = rc;
    // The low byte of a result code is its primary code, with any extended detail above it. A
    // unique violation can arrive as 2067, which is 8 * 256 + 19, and 2067 & 0xFF is 19,
    // SQLITE_CONSTRAINT.
    if ((rc & 0xFF) == SQLITE_CONSTRAINT) return false;
    // Copied before the reset, because a later call on the connection can replace the message.
    const std::string msg = sqlite3_errmsg(db_);
    Reset();
    throw StorageError("storage error: " + msg);
  }
  // Runs a statement that returns no rows; false when a constraint refused it.
  bool Run() {
    // The statement is cached and lastError_ survives from its previous use; without this line one
    // refused write would make all later ones look refused.
    lastError_ = SQLITE_OK;
    Step();
    // Step returns false both when the statement is done and when a constraint refused it;
    // lastError_ tells the two apart.
    const bool ok = lastError_ == SQLITE_OK;
    Reset();
    return ok;
  }
  int64_t Int(int col) const { return sqlite3_column_int64(st_, col); }
  std::string Text(int col) const {
    // The text is fetched before its length, so that the length is that of the UTF-8 form. NULL
    // gives an empty string, and taking the length from SQLite keeps zero bytes inside the text.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, col))) : std::string();
  }
  // sqlite3_reset alone keeps the old bindings. Clearing them makes each parameter NULL again,
  // which FindPlayers and Ladder rely on: a part they don't bind must not keep the value of the
  // previous query.
  void Reset() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
  int lastError_ = SQLITE_OK;
};

namespace {
// Resets a statement whichever way its scope ends.
struct ResetOnExit {
  // A SELECT left on a row keeps its read transaction open, so the reset has to happen on early
  // returns and exceptions too.
  SqliteStorage::Statement& st;
  ~ResetOnExit() { st.Reset(); }
};
}  // namespace

SqliteStorage::SqliteStorage(const std::string& file) {
  // NOMUTEX turns off SQLite's own locking of the connection, so the caller must keep its use to
  // one thread at a time.
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open usually still hands out a handle, which carries the message and has to be
    // closed. It is null when SQLite couldn't allocate one.
    std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StorageError("cannot open the database " + file + ": " + msg);
  }
  // When another connection holds the lock, SQLite retries for up to 5 seconds before it reports
  // the database as busy.
  sqlite3_busy_timeout(db_, 5000);
  try {
    Exec("PRAGMA journal_mode = WAL");
    // With the write-ahead log, NORMAL syncs at checkpoints and not at each commit: a power cut
    // may lose the last commits but doesn't corrupt the database.
    Exec("PRAGMA synchronous = NORMAL");
    Exec("PRAGMA foreign_keys = ON");
    Migrate();
  } catch (...) {
    // The destructor doesn't run for an object whose constructor throws, so the same clean-up is
    // done here.
    statements_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

SqliteStorage::~SqliteStorage() {
  // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
  // ones.
  statements_.clear();
  if (db_) sqlite3_close(db_);
}

// Runs all statements in the text one after the other, which the schema entries need; a Statement
// holds a single one.
void SqliteStorage::Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    // Copied first, because the message belongs to SQLite and is freed on the next line.
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw StorageError("storage error: " + msg);
  }
}

// user_version is a number in the database file that SQLite leaves to the application; a new file
// has 0, so Migrate starts with the first schema entry.
int SqliteStorage::schemaVersion() const {
  sqlite3_stmt* st = nullptr;
  int v = 0;
  if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    v = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  return v;
}

// Entry v takes the database from version v to v + 1. A file at version 1 with three entries known
// runs kSchema[1] and kSchema[2] and ends at 3; one already at 3 runs nothing.
void SqliteStorage::Migrate() {
  const int have = schemaVersion();
  const int latest = static_cast<int>(std::size(kSchema));
  // A newer database may have a layout this server's statements don't fit, so it is refused before
  // anything is changed.
  if (have > latest)
    throw StorageError("the database's schema version " + std::to_string(have) + " is newer than this server's " +
                       std::to_string(latest));
  for (int v = have; v < latest; ++v) {
    // One transaction per version, holding both the schema change and its number. If a step fails,
    // the file stays at the last complete version and the next start continues there. IMMEDIATE
    // takes the write lock at the beginning.
    Exec("BEGIN IMMEDIATE");
    try {
      Exec(kSchema[v]);
      // The version number is ours, never input.
      Exec(("PRAGMA user_version = " + std::to_string(v + 1)).c_str());
      Exec("COMMIT");
    } catch (...) {
      // Called directly and not through Exec, so that a failing rollback can't throw and replace
      // the error being passed on.
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
}

// Prepares a statement on first use and hands out the same one afterwards. The statements sit
// behind pointers, so a reference stays valid when the list grows. Since it is shared, a caller
// must reset it before the same sql is used again.
SqliteStorage::Statement& SqliteStorage::Prepared(const char* sql) {
  for (auto& [text, st] : statements_)
    if (text == sql) return *st;
  statements_.emplace_back(sql, std::make_unique<Statement>(db_, sql));
  return *statements_.back().second;
}

// For queries of at most one row: the statement is reset on the way out. Loops over several rows
// use ReadRow, which leaves it on its current row.
std::optional<Account> SqliteStorage::ReadAccount(Statement& st) {
  ResetOnExit reset{st};
  return ReadRow(st);
}

std::optional<Account> SqliteStorage::ReadRow(Statement& st) {
  if (!st.Step()) return std::nullopt;
  Account a;
  a.id = st.Int(0);
  a.userName = st.Text(1);
  a.passwordHash = st.Text(2);
  a.displayName = st.Text(3);
  a.country = st.Text(4);
  a.city = st.Text(5);
  a.email = st.Text(6);
  // Currency i is column 7 + i, up to 10 for the last one; the counters follow at 11 + i, up to
  // 18.
  for (int i = 0; i < 4; ++i) a.currencies[static_cast<size_t>(i)] = st.Int(7 + i);
  for (int i = 0; i < 8; ++i) a.counters[static_cast<size_t>(i)] = st.Int(11 + i);
  return a;
}

// The text is static, so it is put together once and its characters stay in place for later calls.
std::optional<Account> SqliteStorage::FindAccount(int64_t id) {
  static const std::string sql = std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE id = ?1";
  return ReadAccount(Prepared(sql.c_str()).Bind(1, id));
}

// The column is declared NOCASE, so "Bob" finds "bob", for ASCII letters. Accounts without a login
// hold NULL there, which an equality never matches.
std::optional<Account> SqliteStorage::FindByUserName(const std::string& userName) {
  static const std::string sql = std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE user_name = ?1";
  return ReadAccount(Prepared(sql.c_str()).Bind(1, userName));
}

std::optional<DeviceRecord> SqliteStorage::FindDevice(const std::string& deviceId) {
  auto& st = Prepared("SELECT account_id, secret_hash FROM devices WHERE device_id = ?1").Bind(1, deviceId);
  ResetOnExit reset{st};
  if (!st.Step()) return std::nullopt;
  // Both values are copied into the record before `reset` runs and makes the row's memory invalid.
  return DeviceRecord{st.Int(0), st.Text(1)};
}

// The account and its device are inserted in one transaction, so neither can exist without the
// other after a failure. The new account has no user name and an empty password hash until
// SetLogin.
int64_t SqliteStorage::CreateDeviceAccount(const std::string& deviceId, const std::string& secretHash,
                                           const std::string& displayName, const Account& initial) {
  Exec("BEGIN IMMEDIATE");
  try {
    auto& ins = Prepared(
        "INSERT INTO accounts (display_name, currency_1, currency_2, currency_5, currency_6, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    ins.Bind(1, displayName);
    // Fills parameters 2 to 5 in the order of the column list; 1 is the name and 6 the creation
    // time.
    for (int i = 0; i < 4; ++i) ins.Bind(2 + i, initial.currencies[static_cast<size_t>(i)]);
    ins.Bind(6, Now());
    if (!ins.Run()) throw StorageError("cannot create an account");
    // Read before the device is inserted, since that insert sets a new last row id.
    const int64_t id = sqlite3_last_insert_rowid(db_);
    auto& dev = Prepared("INSERT INTO devices (device_id, account_id, secret_hash) VALUES (?1, ?2, ?3)");
    // device_id is the primary key, so an id already bound to an account makes Run return false;
    // the throw then undoes the account as well.
    if (!dev.Bind(1, deviceId).Bind(2, id).Bind(3, secretHash).Run()) throw StorageError("the device is bound");
    Exec("COMMIT");
    return id;
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// False when another account has the name in any ASCII letter case; then neither column changes.
// True says that no constraint objected, not that a row with this id exists.
bool SqliteStorage::SetLogin(int64_t id, const std::string& userName, const std::string& passwordHash) {
  return Prepared("UPDATE accounts SET user_name = ?2, password_hash = ?3 WHERE id = ?1")
      .Bind(1, id)
      .Bind(2, userName)
      .Bind(3, passwordHash)
      .Run();
}

// Changing just the letter case of an account's own name works, because the unique rule compares
// it with other rows.
bool SqliteStorage::SetUserName(int64_t id, const std::string& userName) {
  return Prepared("UPDATE accounts SET user_name = ?2 WHERE id = ?1").Bind(1, id).Bind(2, userName).Run();
}

// As in the setters that follow, Run's result is not passed on, and an id without an account
// changes nothing.
void SqliteStorage::SetPasswordHash(int64_t id, const std::string& passwordHash) {
  Prepared("UPDATE accounts SET password_hash = ?2 WHERE id = ?1").Bind(1, id).Bind(2, passwordHash).Run();
}

void SqliteStorage::SetDisplayName(int64_t id, const std::string& displayName) {
  Prepared("UPDATE accounts SET display_name = ?2 WHERE id = ?1").Bind(1, id).Bind(2, displayName).Run();
}

void SqliteStorage::SetEmail(int64_t id, const std::string& email) {
  Prepared("UPDATE accounts SET email = ?2 WHERE id = ?1").Bind(1, id).Bind(2, email).Run();
}

void SqliteStorage::SetLocation(int64_t id, const std::string& country, const std::string& city) {
  Prepared("UPDATE accounts SET country = ?2, city = ?3 WHERE id = ?1").Bind(1, id).Bind(2, country).Bind(3, city).Run();
}

void SqliteStorage::SetDeviceTag(int64_t id, const std::string& tag) {
  Prepared("UPDATE accounts SET device_tag = ?2 WHERE id = ?1").Bind(1, id).Bind(2, tag).Run();
}

// `currency` is looked up in kCurrencies, and its position there selects the statement, so that
// list and kSetCurrency must have the same order. A value not in the list writes nothing.
void SqliteStorage::SetCurrency(int64_t id, int currency, int64_t value) {
  for (size_t i = 0; i < kCurrencies.size(); ++i)
    if (kCurrencies[i] == currency) Prepared(kSetCurrency[i]).Bind(1, id).Bind(2, value).Run();
}

void SqliteStorage::SetCounter(int64_t id, int counterIndex, int64_t value) {
  // The index goes straight into kSetCounter, which has entries 0 to 7, so anything outside is
  // dropped here.
  if (counterIndex < 0 || counterIndex >= 8) return;
  Prepared(kSetCounter[counterIndex]).Bind(1, id).Bind(2, value).Run();
}

// Friendships are stored as one row per direction, so looking at account_id alone finds them all.
// The oldest comes first, and the friend's id settles equal times.
std::vector<FriendRecord> SqliteStorage::Friends(int64_t id) {
  auto& st = Prepared(
      "SELECT f.friend_id, a.display_name FROM friends f JOIN accounts a ON a.id = f.friend_id "
      "WHERE f.account_id = ?1 ORDER BY f.since, f.friend_id");
  st.Bind(1, id);
  ResetOnExit reset{st};
  std::vector<FriendRecord> out;
  while (st.Step()) out.push_back({st.Int(0), st.Text(1)});
  return out;
}

// Lists just the unanswered requests, oldest first; accepted ones stay in the table and are
// reached through FindFriendRequest.
std::vector<FriendRequestRecord> SqliteStorage::FriendRequestsTo(int64_t id) {
  auto& st = Prepared(
      "SELECT r.id, r.from_id, a.display_name, r.message FROM friend_requests r JOIN accounts a ON a.id = r.from_id "
      "WHERE r.to_id = ?1 AND r.accepted = 0 ORDER BY r.id");
  st.Bind(1, id);
  ResetOnExit reset{st};
  std::vector<FriendRequestRecord> out;
  while (st.Step()) out.push_back({st.Int(0), st.Int(1), st.Text(2), st.Text(3)});
  return out;
}

// Nullopt when the same sender already has a row for this target, or when either account doesn't
// exist. A request in the opposite direction is a different pair and isn't refused here, so
// SendRequest checks for it beforehand.
std::optional<int64_t> SqliteStorage::AddFriendRequest(int64_t from, int64_t to, const std::string& message) {
  if (from == to) return std::nullopt;
  if (!Prepared("INSERT INTO friend_requests (from_id, to_id, message, created_at) VALUES (?1, ?2, ?3, ?4)")
           .Bind(1, from)
           .Bind(2, to)
           .Bind(3, message)
           .Bind(4, Now())
           .Run())
    return std::nullopt;
  return sqlite3_last_insert_rowid(db_);
}

void SqliteStorage::AddFriendship(int64_t a, int64_t b) {
  if (a == b) return;
  // OR IGNORE leaves an existing friendship with its original `since`.
  auto& st = Prepared("INSERT OR IGNORE INTO friends (account_id, friend_id, since) VALUES (?1, ?2, ?3)");
  st.Bind(1, a).Bind(2, b).Bind(3, Now()).Run();
  // Run has cleared the bindings, so the second direction binds all three values again.
  st.Bind(1, b).Bind(2, a).Bind(3, Now()).Run();
  // Covers both directions: if the two players had asked each other, accepting one request closes
  // the other too. The rows are kept, so that a repeated accept still finds its request.
  Prepared("UPDATE friend_requests SET accepted = 1 WHERE (from_id = ?1 AND to_id = ?2) OR (from_id = ?2 AND to_id = ?1)")
      .Bind(1, a)
      .Bind(2, b)
      .Run();
}

// One direction is enough, as AddFriendship writes both.
bool SqliteStorage::AreFriends(int64_t a, int64_t b) {
  auto& st = Prepared("SELECT 1 FROM friends WHERE account_id = ?1 AND friend_id = ?2").Bind(1, a).Bind(2, b);
  ResetOnExit reset{st};
  return st.Step();
}

// Finds accepted requests too and fills in the target and the accepted flag, which the handlers
// check before they act.
std::optional<FriendRequestRecord> SqliteStorage::FindFriendRequest(int64_t requestId) {
  auto& st = Prepared(
      "SELECT r.id, r.from_id, a.display_name, r.message, r.to_id, r.accepted FROM friend_requests r "
      "JOIN accounts a ON a.id = r.from_id WHERE r.id = ?1");
  st.Bind(1, requestId);
  ResetOnExit reset{st};
  if (!st.Step()) return std::nullopt;
  return FriendRequestRecord{st.Int(0), st.Int(1), st.Text(2), st.Text(3), st.Int(4), st.Int(5) != 0};
}

bool SqliteStorage::DeleteFriendRequest(int64_t requestId) {
  Prepared("DELETE FROM friend_requests WHERE id = ?1").Bind(1, requestId).Run();
  // Tells whether the DELETE found a row. It must directly follow Run, since another write on the
  // connection would replace the count.
  return sqlite3_changes(db_) > 0;
}

std::vector<Account> SqliteStorage::FindPlayers(const PlayerQuery& q, int limit) {
  // One text for every query: an absent part matches everything.
  static const std::string sql = std::string("SELECT ") + kAccountColumns +
                                 " FROM accounts WHERE (?1 IS NULL OR display_name LIKE ?1 ESCAPE '\\')"
                                 " AND (?2 IS NULL OR country = ?2)"
                                 " AND (?3 IS NULL OR city LIKE ?3 ESCAPE '\\') ORDER BY id LIMIT ?4";
  auto& st = Prepared(sql.c_str());
  // A part that isn't bound stays NULL, and its "IS NULL" test then passes every row. Names and
  // cities are matched with LIKE, which ignores ASCII letter case, while the country must be
  // equal.
  if (q.displayName) st.Bind(1, LikeContains(*q.displayName));
  if (q.country) st.Bind(2, *q.country);
  if (q.city) st.Bind(3, LikeContains(*q.city));
  st.Bind(4, static_cast<int64_t>(limit));
  ResetOnExit reset{st};
  std::vector<Account> out;
  while (auto a = ReadRow(st)) out.push_back(std::move(*a));
  return out;
}

// Lists accounts with at least one competitive match of the kind, highest rating first and the
// lower id first among equals, the order of the board indexes from schema version 3. There are two
// texts because a column name can't be a parameter.
std::vector<LadderRow> SqliteStorage::Ladder(bool maze, const std::optional<std::string>& country, int limit) {
  const char* sql = maze ? "SELECT id, display_name, country, currency_5 FROM accounts "
                           "WHERE competitive_maze_matches > 0 AND (?1 IS NULL OR country = ?1) "
                           "ORDER BY currency_5 DESC, id LIMIT ?2"
                         : "SELECT id, display_name, country, currency_6 FROM accounts "
                           "WHERE competitive_path_matches > 0 AND (?1 IS NULL OR country = ?1) "
                           "ORDER BY currency_6 DESC, id LIMIT ?2";
  auto& st = Prepared(sql);
  // Without a country the parameter stays NULL and the board covers all of them.
  if (country) st.Bind(1, *country);
  st.Bind(2, static_cast<int64_t>(limit));
  ResetOnExit reset{st};
  std::vector<LadderRow> out;
  while (st.Step()) out.push_back({st.Int(0), st.Text(1), st.Text(2), st.Int(3)});
  return out;
}

// The report outlives its account: the schema sets account_id to NULL when the account is deleted.
void SqliteStorage::AddBugReport(int64_t accountId, const std::string& message, const std::string& model,
                                 const std::string& version) {
  Prepared("INSERT INTO bug_reports (account_id, message, model, version, created_at) VALUES (?1, ?2, ?3, ?4, ?5)")
      .Bind(1, accountId)
      .Bind(2, message)
      .Bind(3, model)
      .Bind(4, version)
      .Bind(5, Now())
      .Run();
}

int64_t SqliteStorage::CountBugReports() {
  auto& st = Prepared("SELECT COUNT(*) FROM bug_reports");
  ResetOnExit reset{st};
  return st.Step() ? st.Int(0) : 0;
}

// Writes the values in `a` over the stored ones and adds nothing up, so the caller must pass
// totals that already include the match. Doing it twice with the same account leaves the same
// result.
void SqliteStorage::WriteStanding(const Account& a) {
  for (size_t i = 0; i < kCurrencies.size(); ++i) Prepared(kSetCurrency[i]).Bind(1, a.id).Bind(2, a.currencies[i]).Run();
  for (size_t i = 0; i < kCounterNames.size(); ++i) Prepared(kSetCounter[i]).Bind(1, a.id).Bind(2, a.counters[i]).Run();
}

// The match and both players' new standings are committed together, so an error that throws on the
// way leaves none of them changed.
void SqliteStorage::RecordMatch(const MatchRecord& m, const Account& winner, const Account& loser) {
  Exec("BEGIN IMMEDIATE");
  try {
    // A match id already recorded keeps its first row. The standings are written in either case,
    // which is harmless for a repeat with the same totals.
    Prepared(
        "INSERT OR IGNORE INTO matches (match_id, room_id, winner_id, loser_id, reason, delta, ended_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
        .Bind(1, m.matchId)
        .Bind(2, m.roomId)
        .Bind(3, m.winnerId)
        .Bind(4, m.loserId)
        .Bind(5, m.reason)
        .Bind(6, m.delta)
        .Bind(7, Now())
        .Run();
    WriteStanding(winner);
    WriteStanding(loser);
    Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// A player whose account was deleted is NULL in the row and comes back as id 0.
std::optional<MatchRecord> SqliteStorage::FindMatch(const std::string& matchId) {
  auto& st = Prepared(
      "SELECT match_id, room_id, COALESCE(winner_id, 0), COALESCE(loser_id, 0), reason, delta FROM matches "
      "WHERE match_id = ?1");
  st.Bind(1, matchId);
  ResetOnExit reset{st};
  if (!st.Step()) return std::nullopt;
  return MatchRecord{st.Text(0), static_cast<int>(st.Int(1)), st.Int(2), st.Int(3), static_cast<int>(st.Int(4)),
                     st.Int(5)};
}

// The table allows one report per reporter and match, and OR IGNORE drops a repeat without an
// error.
void SqliteStorage::AddReport(int64_t reporter, int64_t reported, const std::string& matchId) {
  Prepared(
      "INSERT OR IGNORE INTO player_reports (reporter_id, reported_id, match_id, created_at) VALUES (?1, ?2, ?3, ?4)")
      .Bind(1, reporter)
      .Bind(2, reported)
      .Bind(3, matchId)
      .Bind(4, Now())
      .Run();
}

// Counts rows: two reporters of one match make 2, and so does one reporter over two matches, but a
// reporter repeating a report for one match adds nothing.
int64_t SqliteStorage::CountReports(int64_t reported) {
  auto& st = Prepared("SELECT COUNT(*) FROM player_reports WHERE reported_id = ?1");
  st.Bind(1, reported);
  ResetOnExit reset{st};
  return st.Step() ? st.Int(0) : 0;
}

// Each result becomes a new row, so equal ones are kept as separate entries for BotResults.
void SqliteStorage::AddBotResult(int64_t accountId, int delta) {
  Prepared("INSERT INTO bot_results (account_id, delta, created_at) VALUES (?1, ?2, ?3)")
      .Bind(1, accountId)
      .Bind(2, delta)
      .Bind(3, Now())
      .Run();
}

// Ordering by id returns the results in the order they were added, with an empty list for an
// account that has none.
std::vector<int> SqliteStorage::BotResults(int64_t accountId) {
  auto& st = Prepared("SELECT delta FROM bot_results WHERE account_id = ?1 ORDER BY id");
  st.Bind(1, accountId);
  ResetOnExit reset{st};
  std::vector<int> out;
  while (st.Step()) out.push_back(static_cast<int>(st.Int(0)));
  return out;
}

}  // namespace td::server
