#pragma once
// Test helper: points the asset root at a content set built from the small
// fixture tests/fixtures/content_min, optionally overlaid by one of the
// broken variants under tests/fixtures/content_broken/<name>; restores the
// previous root (and forgets the loaded content) when it goes away.
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/content/ContentStore.h"
#include "engine/assets.h"

namespace td::testing {

class ContentFixtureRoot {
 public:
  explicit ContentFixtureRoot(const std::string& brokenCase = "") : previous_(engine::assets::AssetRoot()) {
    namespace fs = std::filesystem;
    const fs::path fixtures = TD_TEST_FIXTURES;
    dir_ = fs::temp_directory_path() / ("td_content_" + std::to_string(::getpid()) + "_" + (brokenCase.empty() ? "ok" : brokenCase));
    fs::remove_all(dir_);
    fs::copy(fixtures / "content_min", dir_, fs::copy_options::recursive);
    if (!brokenCase.empty())
      fs::copy(fixtures / "content_broken" / brokenCase, dir_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    engine::assets::SetAssetRoot(dir_);
    ContentStore::Get().Clear();
  }
  ~ContentFixtureRoot() {
    engine::assets::SetAssetRoot(previous_);
    ContentStore::Get().Clear();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ContentFixtureRoot(const ContentFixtureRoot&) = delete;
  ContentFixtureRoot& operator=(const ContentFixtureRoot&) = delete;
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

}  // namespace td::testing
