#pragma once
// The td program itself, as a reviewer runs it: its exit status and what it
// printed (stdout and stderr together).
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace td::testing {

inline std::string RunTd(const std::string& args, int* status) {
  std::string cmd = std::string(TD_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int st = pclose(p);
  *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

}  // namespace td::testing
