/*
 * Creates a randomly named directory on construction and deletes its whole tree on destruction;
 * copying is disabled so that two objects never remove the same path.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed afterwards.
#include <filesystem>
#include <random>
#include <string>

namespace td::testing {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("td-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // With an error_code a failed removal is ignored instead of thrown, which would end the
    // program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace td::testing
