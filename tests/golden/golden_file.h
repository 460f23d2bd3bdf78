#pragma once
// The kept end state of a golden run, NAME.txt beside the runs: compared
// exactly, or rewritten when TD_GOLDEN_UPDATE is set (see README.md here).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace td::testing {

inline std::filesystem::path GoldenFile(const std::string& name) {
  return std::filesystem::path(TD_TEST_FIXTURES).parent_path() / "golden" / (name + ".txt");
}

inline void ExpectGolden(const std::string& name, const std::string& got) {
  const std::filesystem::path file = GoldenFile(name);
  const char* update = std::getenv("TD_GOLDEN_UPDATE");
  if (update && *update && std::string(update) != "0") {
    std::ofstream(file) << got;
    std::printf("golden %s rewritten:\n%s", name.c_str(), got.c_str());
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(file)) << file << " is missing; TD_GOLDEN_UPDATE=1 writes it:\n" << got;
  std::ifstream in(file);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(got, kept.str()) << "the end state of golden run " << name << " changed";
}

}  // namespace td::testing
