/*
 * Keeps preferences and secrets in maps in memory, each backed by a JSON file that is read whole
 * on construction or Reload. The getters read only the map; a setter changes the map and then
 * saves all of it. Both stores load through ReadStoreFile and save through WriteAtomic. The shared
 * instances are created on first use from DataDir(), so the folder has to be chosen before them,
 * or SetDataDir drops them.
 */
#include "engine/prefs_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "engine/log.h"

namespace engine {
namespace {

// A function's static is built at its first call, so this works even during the start-up of other
// files' globals. An empty path means no override.
std::filesystem::path& DataDirOverride() {
  static std::filesystem::path dir;
  return dir;
}

std::unique_ptr<PrefsStore>& PrefsInstance() {
  static std::unique_ptr<PrefsStore> s;
  return s;
}
std::unique_ptr<SecretStore>& SecretInstance() {
  static std::unique_ptr<SecretStore> s;
  return s;
}

// An empty file gives an empty string, not nullopt; ReadStoreFile then finds it is no valid JSON
// and moves it aside.
std::optional<std::string> ReadWhole(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Parses a store file into a JSON object. A missing file gives an empty
// object; a bad one is moved aside with one warning naming it.
nlohmann::json ReadStoreFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return nlohmann::json::object();
  auto text = ReadWhole(file);
  nlohmann::json j;
  // With exceptions off, bad syntax gives a discarded value instead of a throw. Valid JSON that is
  // not an object, such as a list, is refused below as well.
  if (text) j = nlohmann::json::parse(*text, nullptr, false);
  if (text && !j.is_discarded() && j.is_object()) return j;
  // The clock's count goes into the name so that a later bad file does not replace one kept
  // earlier.
  auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
  std::filesystem::path aside = file;
  aside += ".bad-" + std::to_string(stamp);
  std::filesystem::rename(file, aside, ec);
  LogWarning("Preference file " + file.string() + " is not valid; starting from the defaults (kept as " +
             aside.filename().string() + ")");
  return nlohmann::json::object();
}

// Clears the flag as it reads it, so one request stops one save only.
bool FailOnPurpose(bool& flag) {
  bool f = flag;
  flag = false;
  return f;
}

// A name beside `path` that no other write uses: "prefs.json.tmp-<random>".
std::filesystem::path TemporaryName(const std::filesystem::path& path) {
  std::random_device rd;
  // Needs 22 bytes: 5 for ".tmp-", 16 hex digits and the terminator.
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".tmp-%08x%08x", rd(), rd());
  std::filesystem::path tmp = path;
  tmp += suffix;
  return tmp;
}

bool WriteAll(int fd, const std::string& content) {
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. A signal
    // is no failure, but a result of 0 is, or the loop might never end.
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Makes a rename in `dir` survive a power cut.
bool SyncFolder(const std::filesystem::path& dir) {
  // A bare file name has an empty parent path, which stands for the current folder.
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The content is synced before the rename, so the final name never points at data still on its way
// to the disk. A false result means the rename did not happen; a failed folder sync only warns, as
// the new file is already in place.
bool WriteAtomic(const std::filesystem::path& path, const std::string& content, unsigned mode, bool stopBeforeRename) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // The temporary file is made new under a fresh name, never opened through
  // a link or over a file already there: whatever is planted beside the file
  // cannot catch its content. It has its final mode from the start.
  std::filesystem::path tmp;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 8; ++tries) {
    tmp = TemporaryName(path);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    // Only a name already taken is worth another try with a new random name; other errors would
    // just repeat.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    LogError("Cannot write " + tmp.string());
    return false;
  }
  // The umask may have cut the mode given to open (0666 under umask 022 becomes 0644); fchmod sets
  // it exactly.
  bool written = ::fchmod(fd, mode & 0777) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
  // close stands first so that it runs even after a failed write, and its own error counts too.
  written = ::close(fd) == 0 && written;
  if (!written) {
    ::unlink(tmp.c_str());
    LogError("Cannot write " + tmp.string());
    return false;
  }
  // The temporary file stays behind, as it would if the process had died here.
  if (stopBeforeRename) return false;
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    LogError("Cannot replace " + path.string());
    return false;
  }
  if (!SyncFolder(path.parent_path())) LogWarning("Cannot sync the folder of " + path.string());
  return true;
}

}  // namespace

void SetDataDir(const std::filesystem::path& dir) {
  DataDirOverride() = dir;
  // The next Instance() call loads from the new folder. References taken from Instance() before
  // this are no longer valid.
  PrefsInstance().reset();
  SecretInstance().reset();
}

std::filesystem::path DataDir() {
  std::filesystem::path dir = DataDirOverride();
  if (dir.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A variable that is set but empty counts as unset.
    if (xdg && *xdg)
      dir = std::filesystem::path(xdg) / "td";
    else
      dir = std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "td";
  }
  std::error_code ec;
  // The mode is set only on a folder made here; one that already exists keeps its own.
  if (!std::filesystem::exists(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
  }
  return dir;
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& content, unsigned mode) {
  return WriteAtomic(path, content, mode, false);
}

// ---------------------------------------------------------------- PrefsStore

PrefsStore& PrefsStore::Instance() {
  auto& s = PrefsInstance();
  if (!s) s = std::make_unique<PrefsStore>(DataDir() / "prefs.json");
  return *s;
}

PrefsStore::PrefsStore(std::filesystem::path file) : file_(std::move(file)) { Reload(); }

// A number's type comes from how it is written: 3 loads as an int, 3.0 as a float. Entries of
// other kinds, such as true or null, are skipped, so the next save drops them from the file, as it
// does refused numbers.
void PrefsStore::Reload() {
  values_.clear();
  nlohmann::json j = ReadStoreFile(file_);
  auto refuse = [&](const std::string& key, const nlohmann::json& v, const char* type) {
    LogWarning("Preference " + key + " in " + file_.string() + " holds " + v.dump() + ", out of the range of " +
               type + "; it is left out");
  };
  for (auto& [key, v] : j.items()) {
    // Unsigned must be tested first, since is_number_integer is true for it as well:
    // 18446744073709551615 read as a signed 64-bit value would become -1 and pass the range check.
    if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) values_[key] = static_cast<int>(u);
      else refuse(key, v, "an int");
    } else if (v.is_number_integer()) {
      auto i = v.get<std::int64_t>();
      if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) values_[key] = static_cast<int>(i);
      else refuse(key, v, "an int");
    } else if (v.is_number_float()) {
      auto d = v.get<double>();
      // The range is checked before narrowing: 1e39 is a valid double but beyond the largest
      // float, about 3.4e38.
      if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) values_[key] = static_cast<float>(d);
      else refuse(key, v, "a float");
    } else if (v.is_string()) {
      values_[key] = v.get<std::string>();
    }
  }
}

// The getters do not convert: a key that holds a float gives `absent` here, although HasKey is
// true.
int PrefsStore::GetInt(const std::string& key, int absent) const {
  auto it = values_.find(key);
  if (it == values_.end()) return absent;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return absent;
}

float PrefsStore::GetFloat(const std::string& key, float absent) const {
  auto it = values_.find(key);
  if (it == values_.end()) return absent;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return absent;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& absent) const {
  auto it = values_.find(key);
  if (it == values_.end()) return absent;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return absent;
}

void PrefsStore::SetInt(const std::string& key, int v) {
  values_[key] = v;
  Save();
}
void PrefsStore::SetFloat(const std::string& key, float v) {
  // JSON has no inf or NaN; the library would write null, which Reload skips, so the key would be
  // lost.
  if (!std::isfinite(v)) {
    LogWarning("Preference " + key + " cannot hold " + std::to_string(v) + "; it keeps its value");
    return;
  }
  values_[key] = v;
  Save();
}
void PrefsStore::SetString(const std::string& key, const std::string& v) {
  values_[key] = v;
  Save();
}
void PrefsStore::DeleteKey(const std::string& key) {
  // Deleting a key that is not there leaves the file untouched.
  if (values_.erase(key)) Save();
}
void PrefsStore::DeleteAll() {
  values_.clear();
  Save();
}

void PrefsStore::Save() {
  nlohmann::json j = nlohmann::json::object();
  // Each value is written with its own type: a float of 2 comes out as 2.0, so Reload finds a
  // float again.
  for (const auto& entry : values_) std::visit([&](const auto& x) { j[entry.first] = x; }, entry.second);
  WriteAtomic(file_, j.dump(2) + "\n", 0644, FailOnPurpose(failBeforeRename_));
}

// --------------------------------------------------------------- SecretStore

SecretStore& SecretStore::Instance() {
  auto& s = SecretInstance();
  if (!s) s = std::make_unique<SecretStore>(DataDir() / "secrets.json");
  return *s;
}

SecretStore::SecretStore(std::filesystem::path file) : file_(std::move(file)) { Reload(); }

void SecretStore::Reload() {
  values_.clear();
  nlohmann::json j = ReadStoreFile(file_);
  // Secrets are strings only; entries of other types are skipped.
  for (auto& [key, v] : j.items())
    if (v.is_string()) values_[key] = v.get<std::string>();
}

std::optional<std::string> SecretStore::Get(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void SecretStore::Set(const std::string& name, const std::string& value) {
  values_[name] = value;
  Save();
}

void SecretStore::Delete(const std::string& name) {
  if (values_.erase(name)) Save();
}

void SecretStore::Save() {
  nlohmann::json j(values_);
  // Each save makes a new file with mode 0600, so a mode changed by hand lasts only until the next
  // save.
  WriteAtomic(file_, j.dump() + "\n", 0600, false);
}

}  // namespace engine
