#pragma once
// The td program itself, as a reviewer runs it: to the end through a shell, or
// started directly so that a test can signal it while it runs.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace td::testing {

// A sanitizer's report in td's output fails the test, whatever exit status
// the test expects (a sanitizer's own status may look like td's).
inline void ExpectNoSanitizerReport(const std::string& out) {
  if (out.find("==ERROR: ") != std::string::npos || out.find(": runtime error: ") != std::string::npos)
    ADD_FAILURE() << "td's output holds a sanitizer's report:\n" << out;
}

// Runs `td ARGS` to its end; returns its stdout and stderr together and sets
// `*status` to its exit status (-1 when it did not exit).
inline std::string RunTd(const std::string& args, int* status) {
  std::string cmd = std::string(TD_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int st = pclose(p);
  *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  ExpectNoSanitizerReport(out);
  return out;
}

// A td started with `args` (no shell), its stdout and stderr on one pipe.
// SIGTERM and SIGINT start at their defaults, whatever this process has.
class TdProcess {
 public:
  explicit TdProcess(const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    std::vector<std::string> all{TD_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], 1);
      ::dup2(fds[1], 2);
      ::close(fds[0]);
      ::close(fds[1]);
      ::signal(SIGTERM, SIG_DFL);
      ::signal(SIGINT, SIG_DFL);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~TdProcess() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  TdProcess(const TdProcess&) = delete;
  TdProcess& operator=(const TdProcess&) = delete;

  bool started() const { return pid_ > 0 && out_ >= 0; }
  void Signal(int sig) { ::kill(pid_, sig); }
  const std::string& output() const { return text_; }

  // Reads output until it holds `text` or the output ends or `seconds` pass.
  bool ReadUntil(const std::string& text, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (text_.find(text) == std::string::npos) {
      if (!ReadSome(end)) return false;
    }
    return true;
  }
  // Reads output to its end and waits for the exit; false when it takes
  // longer than `seconds` (the process is then killed). Sets the exit status,
  // or -1 when a signal killed it.
  bool WaitExit(double seconds, int* status) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (ReadSome(end)) {
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    int st = 0;
    if (::waitpid(pid_, &st, 0) != pid_) return false;
    exited_ = true;
    *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    ExpectNoSanitizerReport(text_);
    return true;
  }

 private:
  // One read of what is there before `end`; false at the end of the output
  // or of the time.
  bool ReadSome(std::chrono::steady_clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char buf[4096];
    ssize_t n = ::read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    text_.append(buf, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  bool exited_ = false;
  std::string text_;
};

}  // namespace td::testing
