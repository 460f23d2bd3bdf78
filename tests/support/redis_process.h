/*
 * Construction and restart both go through one start routine, which spawns the server and then
 * polls it every 10 ms until a PING is answered. The process id is the shared state: starting sets
 * it, stopping passes it on to be killed, and a value above zero counts as running. A failed start
 * is reported as a test failure rather than thrown, so the object still exists afterwards.
 */
#pragma once
// A throw-away redis-server for a test: a free port on 127.0.0.1, no
// persistence, its folder in a temporary directory; stopped when the object
// goes. Restart() brings it back empty on the same port, as a real restart
// without persistence would.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server/Redis.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace td::testing {

class RedisProcess {
 public:
  RedisProcess() : port_(FreePort()) { Start(); }
  ~RedisProcess() { Stop(); }
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;

  uint16_t port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  bool running() const { return pid_ > 0; }

  void Stop() { KillNow(pid_); }
  void Restart() {
    // Start() overwrites pid_ without looking at it, so the old process has to be dealt with
    // first, which also frees the port.
    Stop();
    Start();
  }

 private:
  void Start() {
    std::vector<std::string> args = {"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1",
                                     "--save", "", "--appendonly", "no", "--dir", dir_.path().string(),
                                     "--daemonize", "no", "--loglevel", "warning"};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (dir_.path() / "redis.log").string();
    // Appending keeps the output from before a Restart().
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = -1;
    // With pid_ at -1 the wait loop is skipped and the failure is reported at once.
    if (posix_spawnp(&pid, "redis-server", &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    pid_ = pid;
    // Up once it takes connections and answers.
    for (int i = 0; i < 500 && pid_ > 0; ++i) {
      // A plain connect comes first, so a RedisLink is made only once the port accepts.
      if (Listening()) {
        server::RedisLink link("127.0.0.1", port_);
        if (link.Command({"PING"})) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "redis-server did not start on port " << port_;
  }

  bool Listening() const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port_);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
  }

  TempDir dir_;
  uint16_t port_;
  pid_t pid_ = -1;
};

}  // namespace td::testing
