#pragma once
// The preference store: typed keys (int, float, string) kept in one JSON file
// in the user's data folder. Every set writes the whole file atomically
// (a new temporary file under a fresh name, fsync, rename, fsync of the
// folder), so a crash or kill never leaves it half written. A missing file
// starts empty; an unreadable one is moved aside with one warning naming it; a
// number out of its type's range (an int beyond 32 bits, a float beyond
// single precision) is left out with a warning naming it, never wrapped.
//
// Secrets go to a separate protected store (SecretStore): a file readable by
// the user alone (mode 0600, its temporary file too), never the plain file,
// never the log.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

// The folder for the game's files: the --data-dir option, else
// $XDG_DATA_HOME/td, else ~/.local/share/td. Created on first use (mode 0700).
void SetDataDir(const std::filesystem::path& dir);
std::filesystem::path DataDir();

// Writes `content` to `path` through a temporary file and a rename. The
// temporary file is made new (never through a link or over a file already
// there) with `mode`. Returns false (and logs) when any step before the
// rename fails; the old file then stays.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& content, unsigned mode = 0644);

class PrefsStore {
 public:
  using Value = std::variant<int, float, std::string>;

  static PrefsStore& Instance();  // the store in DataDir()/prefs.json
  explicit PrefsStore(std::filesystem::path file);

  int GetInt(const std::string& key, int absent = 0) const;
  float GetFloat(const std::string& key, float absent = 0) const;
  std::string GetString(const std::string& key, const std::string& absent = {}) const;
  bool HasKey(const std::string& key) const { return values_.count(key) > 0; }
  void SetInt(const std::string& key, int v);
  void SetFloat(const std::string& key, float v);  // refuses inf and NaN, with a warning
  void SetString(const std::string& key, const std::string& v);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  const std::map<std::string, Value>& values() const { return values_; }
  const std::filesystem::path& file() const { return file_; }

  // Re-reads the file (after the data folder changed, or in tests).
  void Reload();
  // For tests: the next save stops after writing the temporary file, as if
  // the process died before the rename.
  void FailNextSaveBeforeRename() { failBeforeRename_ = true; }

 private:
  void Save();
  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  bool failBeforeRename_ = false;
};

// Named secrets in DataDir()/secrets.json, mode 0600.
class SecretStore {
 public:
  static SecretStore& Instance();
  explicit SecretStore(std::filesystem::path file);
  std::optional<std::string> Get(const std::string& name) const;
  void Set(const std::string& name, const std::string& value);
  void Delete(const std::string& name);
  void Reload();
  const std::filesystem::path& file() const { return file_; }

 private:
  void Save();
  std::filesystem::path file_;
  std::map<std::string, std::string> values_;
};

}  // namespace engine
