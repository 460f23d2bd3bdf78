/*
 * Finds texts by key name and picks the table for a language. TranslateScript::Find turns the name
 * into a TextKey and then indexes the table, while the LangDB functions take the tables from the
 * content store.
 */
#include "core/TranslateScript.h"

#include <unordered_map>

#include "core/content/ContentStore.h"

namespace td {

std::optional<TextKey> FindTextKey(std::string_view name) {
  // Built once, on the first look-up; its views stay valid because they refer to literals.
  static const std::unordered_map<std::string_view, TextKey> index = [] {
    std::unordered_map<std::string_view, TextKey> m;
    for (int i = 0; i < kTextKeyCount; ++i) m.emplace(kTextKeyNames[static_cast<size_t>(i)], static_cast<TextKey>(i));
    return m;
  }();
  auto it = index.find(name);
  if (it == index.end()) return std::nullopt;
  return it->second;
}

const std::string* TranslateScript::Find(std::string_view key) const {
  auto k = FindTextKey(key);
  return k ? &Get(*k) : nullptr;
}

std::shared_ptr<LangDB> LangDB::LoadDB() { return ContentStore::Get().Langs(); }

LangList LangDB::Load() {
  auto db = LoadDB();
  return db ? db->langList : LangList{};
}

// The result points into `tables`, which must outlive it.
const TranslateScript* ChooseLanguage(const LangList& tables, std::string_view language) {
  for (const auto& t : tables)
    if (t->Name == language) return t.get();
  for (const auto& t : tables)
    if (t->Name == "English") return t.get();
  return nullptr;
}

}  // namespace td
