#pragma once
// Storage in one SQLite file: write-ahead log, foreign keys on, prepared
// statements only. The schema's versions are applied in order when the file
// is opened, each in its own transaction.
#include <memory>
#include <string>

#include "server/Storage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace td::server {

class SqliteStorage final : public Storage {
 public:
  // Opens (or creates) the file and brings its schema up to date; throws
  // StorageError when it cannot.
  explicit SqliteStorage(const std::string& file);
  ~SqliteStorage() override;
  SqliteStorage(const SqliteStorage&) = delete;
  SqliteStorage& operator=(const SqliteStorage&) = delete;

  int schemaVersion() const;

  std::optional<Account> FindAccount(int64_t id) override;
  std::optional<Account> FindByUserName(const std::string& userName) override;
  std::optional<DeviceRecord> FindDevice(const std::string& deviceId) override;
  int64_t CreateDeviceAccount(const std::string& deviceId, const std::string& secretHash,
                              const std::string& displayName, const Account& initial) override;
  bool SetLogin(int64_t id, const std::string& userName, const std::string& passwordHash) override;
  bool SetUserName(int64_t id, const std::string& userName) override;
  void SetPasswordHash(int64_t id, const std::string& passwordHash) override;
  void SetDisplayName(int64_t id, const std::string& displayName) override;
  void SetEmail(int64_t id, const std::string& email) override;
  void SetLocation(int64_t id, const std::string& country, const std::string& city) override;
  void SetDeviceTag(int64_t id, const std::string& tag) override;
  void SetCurrency(int64_t id, int currency, int64_t value) override;
  void SetCounter(int64_t id, int counterIndex, int64_t value) override;
  std::vector<FriendRecord> Friends(int64_t id) override;
  std::vector<FriendRequestRecord> FriendRequestsTo(int64_t id) override;
  std::optional<int64_t> AddFriendRequest(int64_t from, int64_t to, const std::string& message) override;
  void AddFriendship(int64_t a, int64_t b) override;
  bool AreFriends(int64_t a, int64_t b) override;
  std::optional<FriendRequestRecord> FindFriendRequest(int64_t requestId) override;
  bool DeleteFriendRequest(int64_t requestId) override;
  std::vector<Account> FindPlayers(const PlayerQuery& query, int limit) override;
  std::vector<LadderRow> Ladder(bool maze, const std::optional<std::string>& country, int limit) override;
  void AddBugReport(int64_t accountId, const std::string& message, const std::string& model,
                    const std::string& version) override;
  int64_t CountBugReports() override;
  void RecordMatch(const MatchRecord& match, const Account& winner, const Account& loser) override;
  std::optional<MatchRecord> FindMatch(const std::string& matchId) override;
  void AddReport(int64_t reporter, int64_t reported, const std::string& matchId) override;
  int64_t CountReports(int64_t reported) override;
  void AddBotResult(int64_t accountId, int delta) override;
  std::vector<int> BotResults(int64_t accountId) override;

  class Statement;

 private:
  void Migrate();
  void Exec(const char* sql);
  Statement& Prepared(const char* sql);
  // One row's account and the statement reset; nullopt when there is none.
  std::optional<Account> ReadAccount(Statement& st);
  void WriteStanding(const Account& a);
  // The next row's account, the statement left open for the next.
  std::optional<Account> ReadRow(Statement& st);

  sqlite3* db_ = nullptr;
  // Prepared once per text, kept for the life of the connection.
  std::vector<std::pair<const char*, std::unique_ptr<Statement>>> statements_;
};

}  // namespace td::server
