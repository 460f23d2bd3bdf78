#pragma once
// A real td-server on 127.0.0.1 for a test: a free port, a fresh database in
// a temporary folder, its log kept in a file; stopped (SIGTERM, then SIGKILL)
// when the object goes. Restart() stops it and starts it again on the same
// database; Kill() ends it with SIGKILL.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kit/NetKit.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace td::testing {

class ServerProcess {
 public:
  // Extra lines for the config file ("key = value"); `db`: a database file
  // shared with other servers instead of a fresh one here.
  explicit ServerProcess(std::string extraConfig = "", std::string db = "")
      : extra_(std::move(extraConfig)), sharedDb_(std::move(db)) {
    Start();
  }
  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool running() const { return pid_ > 0; }
  uint16_t port() const { return port_; }
  std::string db() const { return sharedDb_.empty() ? (dir_.path() / "td.db").string() : sharedDb_; }
  std::string cert() const { return db() + ".crt"; }
  std::string configFile() const { return (dir_.path() / "td-server.conf").string(); }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  const std::filesystem::path& dir() const { return dir_.path(); }

  // The server's log so far.
  std::string Log() const {
    std::ifstream f(dir_.path() / "server.log");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  // Rewrites the config file (the base lines plus `extra`) and asks the server to re-read it.
  void Reconfigure(const std::string& extra) {
    extra_ = extra;
    WriteConfig();
    if (pid_ > 0) ::kill(pid_, SIGHUP);
  }

  void Restart() {
    Stop();
    Start();
  }

  // Kills the server at once (SIGKILL), as a crash would; Restart() brings
  // it back on the same database.
  void Kill() { KillNow(pid_); }

  // A server asked to stop closes cleanly and exits with 0; anything else
  // (a crash, a sanitizer's report, no exit within 20 s) fails the test,
  // with the server's log.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 2000; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
          ADD_FAILURE() << "td-server ended with " << Ended(status) << "; its log:\n" << Log();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    KillNow(pid_);
    ADD_FAILURE() << "td-server did not stop within 20 s of SIGTERM; its log:\n" << Log();
  }

  kit::NetKitConfig KitConfig(const std::string& installName) const {
    kit::NetKitConfig c;
    c.host = "127.0.0.1";
    c.port = port_;
    c.caFile = cert();
    c.device = {"install-" + installName + "-0123456789abcdef", "secret-of-" + installName + "-0123456789abcdef0123456789"};
    c.retrySeconds = 0.2;
    return c;
  }

 private:
  static std::string Ended(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
  }

  void WriteConfig() {
    std::ofstream f(configFile());
    // Cheap hashing keeps the tests quick; the shipped limits are the default.
    f << "kdf_ops = 1\nkdf_mem_kib = 8192\n" << extra_ << "\n";
  }

  void Start() {
    WriteConfig();
    const std::string portFile = (dir_.path() / "port").string();
    std::filesystem::remove(portFile);
    const std::string log = (dir_.path() / "server.log").string();
    std::vector<std::string> args = {TD_SERVER_BINARY, "--config", configFile(), "--db", db(),
                                     "--listen", port_ ? "127.0.0.1:" + std::to_string(port_) : "127.0.0.1:0",
                                     "--port-file", portFile};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, TD_SERVER_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    pid_ = pid;
    for (int i = 0; i < 500 && pid_ > 0; ++i) {
      std::ifstream f(portFile);
      unsigned p = 0;
      if (f >> p && p > 0) {
        port_ = static_cast<uint16_t>(p);
        return;
      }
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  TempDir dir_;
  std::string extra_;
  std::string sharedDb_;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

// Pumps the kits until `done` holds or `seconds` of real time have passed.
template <class Done>
bool PumpUntil(std::initializer_list<kit::ClientKit*> kits, Done done, double seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    for (auto* k : kits) k->Pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

}  // namespace td::testing
