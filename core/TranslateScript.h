#pragma once
// One language's text table: one text per TextKey.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/TextKeys.h"

namespace td {

struct TranslateScript {
  int32_t prefabID = 0;
  std::string Name;           // language key, compared with the preference "language"
  std::string languageTrans;  // the language's own name
  std::array<std::string, kTextKeyCount> texts;
  std::string assetPath;

  const std::string& Get(TextKey key) const { return texts[static_cast<size_t>(key)]; }
  std::string& Get(TextKey key) { return texts[static_cast<size_t>(key)]; }
  const std::string& operator[](TextKey key) const { return Get(key); }
  // The text of the key named `key`, or nullptr when there is no such key.
  const std::string* Find(std::string_view key) const;
};

using LangList = std::vector<std::shared_ptr<TranslateScript>>;

struct LangDB {
  LangList langList;

  // The stored tables, as stored (no copy).
  static LangList Load();
  static std::shared_ptr<LangDB> LoadDB();
};

// The table whose Name equals `language` exactly, else the one named
// "English", else nullptr.
const TranslateScript* ChooseLanguage(const LangList& tables, std::string_view language);

}  // namespace td
