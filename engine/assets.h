#pragma once
// Content loaded by path without extension, relative to the assets folder
// ("DB/TowerDB", "Sprites/Towers/archer_0"). The folder is the source tree's
// assets/ unless TD_ASSETS or SetAssetRoot says otherwise.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::assets {

void SetAssetRoot(const std::filesystem::path& root);
const std::filesystem::path& AssetRoot();

// The file for `path` with one of `extensions` (".json", ".png", ...), tried in
// order; nullopt when none exists. An error naming the path is logged then.
std::optional<std::filesystem::path> Resolve(std::string_view path, const std::vector<std::string>& extensions);

// Whole text of the asset `path` with one of `extensions`; nullopt (and an
// error naming the path) when it is missing or unreadable.
std::optional<std::string> LoadText(std::string_view path, const std::vector<std::string>& extensions = {".json"});

// Asset paths (without extension, relative to the root) of the files directly
// inside folder `dir` whose extension is `extension`, sorted by name.
std::vector<std::string> List(std::string_view dir, std::string_view extension);

}  // namespace engine::assets
