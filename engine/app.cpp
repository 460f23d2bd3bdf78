/*
 * Keeps one process-wide record of application and device facts behind static accessors. The
 * record is built on first use, taking its language from the locale environment variables, and the
 * getters and setters then work on it directly. Setters change just the stored values: Quit raises
 * a flag, and OpenURL adds to a list and logs, without ending the process or opening anything
 * here.
 */
#include "engine/app.h"

#include <clocale>
#include <cstdlib>
#include <map>

#include <sys/utsname.h>

#include "engine/log.h"

namespace engine {
namespace {

struct AppFacts {
  DeviceType device = DeviceType::Desktop;
  int width = 1280, height = 720;
  std::string version = TD_VERSION;
  std::string language;
  NetworkReachability reach = NetworkReachability::ReachableViaLocalArea;
  bool quit = false;
  bool background = false;
  bool awake = false;
  bool headless = false;
  std::vector<std::string> urls;
};

// A function-local static exists by its first use, whatever order the program's globals are
// initialised in.
AppFacts& F() {
  static AppFacts f = [] {
    AppFacts a;
    const char* loc = std::getenv("LC_ALL");
    // An empty variable counts as unset, so the next one is tried; with none set the language
    // becomes English.
    if (!loc || !*loc) loc = std::getenv("LC_MESSAGES");
    if (!loc || !*loc) loc = std::getenv("LANG");
    a.language = LanguageNameFromLocale(loc ? loc : "");
    return a;
  }();
  return f;
}

}  // namespace

std::string LanguageNameFromLocale(const std::string& locale) {
  static const std::map<std::string, std::string> names = {
      {"en", "English"}, {"pt", "Portuguese"}, {"es", "Spanish"},   {"fr", "French"},
      {"de", "German"},  {"it", "Italian"},    {"ru", "Russian"},   {"ja", "Japanese"},
      {"zh", "Chinese"}, {"ko", "Korean"},     {"nl", "Dutch"},     {"pl", "Polish"},
      {"tr", "Turkish"}, {"sv", "Swedish"},    {"ar", "Arabic"},    {"uk", "Ukrainian"}};
  // Two characters decide: "pt_BR.UTF-8" gives "pt" and so Portuguese, while "C" or an empty
  // locale matches no key and falls back to English.
  std::string code = locale.substr(0, 2);
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto it = names.find(code);
  return it == names.end() ? "English" : it->second;
}

DeviceType Application::deviceType() { return F().device; }
int Application::screenWidth() { return F().width; }
int Application::screenHeight() { return F().height; }
const std::string& Application::version() { return F().version; }
const std::string& Application::deviceModel() {
  static const std::string model = [] {
    utsname u{};
    if (uname(&u) != 0) return std::string("unknown");
    return std::string(u.sysname) + " " + u.machine;
  }();
  return model;
}
const std::string& Application::systemLanguage() { return F().language; }
NetworkReachability Application::internetReachability() { return F().reach; }
void Application::OpenURL(const std::string& url) {
  F().urls.push_back(url);
  LogInfo("Open link: " + url);
}
void Application::Quit() { F().quit = true; }
bool Application::quitRequested() { return F().quit; }
bool Application::runInBackground() { return F().background; }
void Application::SetRunInBackground(bool v) { F().background = v; }
bool Application::keepScreenAwake() { return F().awake; }
void Application::SetKeepScreenAwake(bool v) { F().awake = v; }
bool Application::headless() { return F().headless; }
void Application::SetDeviceType(DeviceType t) { F().device = t; }
void Application::SetScreenSize(int w, int h) {
  // Sizes below 1 become 1, which keeps aspect() from dividing by zero: (800, 0) is stored as 800
  // by 1.
  F().width = w > 0 ? w : 1;
  F().height = h > 0 ? h : 1;
}
void Application::SetSystemLanguage(const std::string& name) { F().language = name; }
void Application::SetInternetReachability(NetworkReachability r) { F().reach = r; }
void Application::SetHeadless(bool h) { F().headless = h; }
const std::vector<std::string>& Application::openedUrls() { return F().urls; }
void Application::ResetForTests() {
  // A fresh AppFacts has an empty language, because the locale is read just once, in F(). The
  // current name is carried over, even one given by SetSystemLanguage.
  std::string lang = F().language;
  F() = AppFacts{};
  F().language = lang;
}

}  // namespace engine
