// The preference store on arbitrary files: whatever the file holds, the
// store opens, and what it kept, written back, reads again the same.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/prefs_store.h"

namespace {

std::filesystem::path Folder() {
  static const std::filesystem::path dir = [] {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string tmpl = std::string(base) + "/td-fuzz-prefs-XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    return std::filesystem::path(tmpl);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::SetLogLevel(engine::LogLevel::Error);
  const auto file = Folder() / "prefs.json";
  std::filesystem::remove_all(Folder());
  std::filesystem::create_directories(Folder());
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  engine::PrefsStore store(file);
  const auto kept = store.values();
  // Setting each value again writes the whole file anew.
  for (const auto& [key, v] : kept) {
    if (const int* i = std::get_if<int>(&v)) store.SetInt(key, *i);
    else if (const float* f = std::get_if<float>(&v)) store.SetFloat(key, *f);
    else store.SetString(key, std::get<std::string>(v));
  }
  engine::PrefsStore again(file);
  if (again.values() != kept) std::abort();
  return 0;
}
