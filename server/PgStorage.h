#pragma once
// Storage on a PostgreSQL server, shared by every td-server instance that
// names it. Prepared statements only; each write in its own transaction. The
// schema's versions are applied in order at start, each in one transaction,
// under an advisory lock so that instances starting together apply each once.
// A lost connection is opened again and the statement tried once more; a
// write whose fate is unknown is reported as a failure (StorageError).
#include <memory>
#include <pqxx/connection>
#include <string>

#include "server/Storage.h"

namespace pqxx {
class transaction_base;
}  // namespace pqxx

namespace td::server {

class PgStorage final : public Storage {
 public:
  // `conninfo` is a libpq connection string ("host=... port=... dbname=...").
  // Connects and brings the schema up to date; throws StorageError when it cannot.
  explicit PgStorage(std::string conninfo);
  ~PgStorage() override;
  PgStorage(const PgStorage&) = delete;
  PgStorage& operator=(const PgStorage&) = delete;

  int schemaVersion();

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

 private:
  pqxx::connection& Connection();
  void Migrate();
  // Runs `body` on the connection (in a transaction when it writes), opening
  // the connection again and trying once more when it was lost.
  template <class Body>
  auto Read(Body&& body);
  template <class Body>
  auto Write(Body&& body);
  template <class Body>
  auto Attempt(bool write, Body& body);
  // One statement that writes, its refusal by a constraint taken as no change.
  template <class... Args>
  void Change(const char* statement, const Args&... args);

  std::string conninfo_;
  std::unique_ptr<pqxx::connection> conn_;
};

}  // namespace td::server
