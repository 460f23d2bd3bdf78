#pragma once
// A real, throw-away PostgreSQL server for a test: a fresh cluster made with
// initdb in a temporary folder, listening only on a unix socket there (under a
// free port's number), fast to start (no fsync, small buffers), stopped and
// removed when the object goes. PostgreSQL refuses to run as root: as root,
// initdb and the server run as the `postgres` system user, the folder theirs.
// A missing PostgreSQL fails the test (scripts/setup.sh installs it).
#include <fcntl.h>
#include <grp.h>
#include <sys/types.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace td::testing {

inline constexpr const char* kPgBin = "/usr/lib/postgresql/15/bin";

class PgProcess {
 public:
  PgProcess() {
    namespace fs = std::filesystem;
    folder_ = dir_.path() / "pg";
    fs::create_directories(folder_);
    if (!fs::exists(std::string(kPgBin) + "/initdb")) {
      ADD_FAILURE() << "PostgreSQL is not installed (" << kPgBin << "/initdb is missing); run scripts/setup.sh";
      return;
    }
    if (::geteuid() == 0) {
      const passwd* pw = ::getpwnam("postgres");
      if (!pw) {
        ADD_FAILURE() << "running as root, and there is no postgres user to run PostgreSQL as";
        return;
      }
      uid_ = pw->pw_uid;
      gid_ = pw->pw_gid;
      if (::chown(folder_.c_str(), uid_, gid_) != 0) {
        ADD_FAILURE() << "cannot give " << folder_ << " to the postgres user";
        return;
      }
    }
    port_ = FreePort();
    const int status = Wait(Spawn({std::string(kPgBin) + "/initdb", "-D", data(), "-U", "td", "--auth=trust",
                                   "--no-sync", "-E", "UTF8", "--locale=C.UTF-8"}));
    if (status != 0) {
      ADD_FAILURE() << "initdb failed; its log:\n" << Log();
      return;
    }
    Start();
  }
  ~PgProcess() { Stop(); }
  PgProcess(const PgProcess&) = delete;
  PgProcess& operator=(const PgProcess&) = delete;

  bool running() const { return pid_ > 0; }
  uint16_t port() const { return port_; }
  std::string socketDir() const { return folder_.string(); }
  std::string data() const { return (folder_ / "data").string(); }
  // A libpq connection string for one database of this server.
  std::string Conninfo(const std::string& dbname = "postgres") const {
    return "host=" + socketDir() + " port=" + std::to_string(port_) + " dbname=" + dbname + " user=td";
  }

  // A new, empty database; its connection string.
  std::string CreateDatabase() {
    const std::string name = "td_" + std::to_string(++databases_);
    PGconn* c = PQconnectdb(Conninfo().c_str());
    PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
    if (PQresultStatus(r) != PGRES_COMMAND_OK) ADD_FAILURE() << "CREATE DATABASE failed: " << PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    return Conninfo(name);
  }

  // Runs one statement of the test's own as the superuser; false on an error.
  bool Exec(const std::string& conninfo, const std::string& sql) {
    PGconn* c = PQconnectdb(conninfo.c_str());
    PGresult* r = PQexec(c, sql.c_str());
    const auto st = PQresultStatus(r);
    PQclear(r);
    PQfinish(c);
    return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
  }

  // The server's log so far (initdb's first).
  std::string Log() const {
    std::ifstream f(folder_ / "postgres.log");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  // Starts the server on the cluster and waits until it takes connections.
  void Start() {
    if (pid_ > 0) return;
    pid_ = Spawn({std::string(kPgBin) + "/postgres", "-D", data(), "-k", socketDir(), "-p", std::to_string(port_),
                  "-c", "listen_addresses=", "-c", "fsync=off", "-c", "synchronous_commit=off", "-c",
                  "full_page_writes=off", "-c", "shared_buffers=16MB", "-c", "max_connections=40"});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      if (PQping(Conninfo().c_str()) == PQPING_OK) return;
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "PostgreSQL did not start; its log:\n" << Log();
    Kill();
  }

  // A fast shutdown: open connections are ended, as an operator's restart does.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGINT);
    for (int i = 0; i < 1500; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Kill();
  }

 private:
  void Kill() { KillNow(pid_); }

  // Starts a program with its output in the log, as the postgres user when
  // the test runs as root.
  pid_t Spawn(std::vector<std::string> args) {
    const std::string log = (folder_ / "postgres.log").string();
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    if (uid_ != 0 && uid_ != ::getuid()) {
      // Only system calls between fork and exec: the test may have threads.
      if (::setgroups(1, &gid_) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0) _exit(126);
    }
    ::execv(argv[0], argv.data());
    _exit(127);
  }

  static int Wait(pid_t pid) {
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempDir dir_;
  std::filesystem::path folder_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
  int databases_ = 0;
};

}  // namespace td::testing
