/*
 * Finds and reads asset files under one process-wide root, which is settled on first use and can
 * be replaced later. LoadText goes through Resolve, so both share the same lookup order and the
 * same error for a missing asset.
 */
#include "engine/assets.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/log.h"

namespace engine::assets {
namespace {

std::filesystem::path& Root() {
  static std::filesystem::path root = [] {
    if (const char* env = std::getenv("TD_ASSETS")) return std::filesystem::path(env);
    return std::filesystem::path(TD_SOURCE_ASSETS);
  }();
  return root;
}

}  // namespace

void SetAssetRoot(const std::filesystem::path& root) { Root() = root; }
const std::filesystem::path& AssetRoot() { return Root(); }

std::optional<std::filesystem::path> Resolve(std::string_view path, const std::vector<std::string>& extensions) {
  for (const std::string& ext : extensions) {
    // The extension is appended as text, so a dot in the name survives: "a.b" with ".png" gives
    // "a.b.png".
    std::filesystem::path p = Root() / (std::string(path) + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  LogError("Missing asset: " + std::string(path));
  return std::nullopt;
}

std::optional<std::string> LoadText(std::string_view path, const std::vector<std::string>& extensions) {
  auto file = Resolve(path, extensions);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    LogError("Unreadable asset: " + std::string(path));
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> List(std::string_view dir, std::string_view extension) {
  std::vector<std::string> out;
  std::error_code ec;
  std::filesystem::path folder = Root() / std::string(dir);
  // With an error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
    std::string rel = std::string(dir);
    if (!rel.empty() && rel.back() != '/') rel += '/';
    out.push_back(rel + entry.path().stem().string());
  }
  // Directory iteration has no specified order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine::assets
