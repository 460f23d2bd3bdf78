#pragma once
// Facts about the application and the device, with setters for tests.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class DeviceType { Desktop, Handheld };
enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };

class Application {
 public:
  static DeviceType deviceType();
  static bool isMobilePlatform() { return deviceType() == DeviceType::Handheld; }
  static int screenWidth();
  static int screenHeight();
  static float aspect() { return static_cast<float>(screenWidth()) / static_cast<float>(screenHeight()); }
  static const std::string& version();
  // The device's model as the platform names it (the system and machine on a desktop).
  static const std::string& deviceModel();
  // The system language's English name ("English", "Portuguese", ...), from the locale.
  static const std::string& systemLanguage();
  static NetworkReachability internetReachability();
  static void OpenURL(const std::string& url);
  static void Quit();
  static bool quitRequested();
  static bool runInBackground();
  static void SetRunInBackground(bool v);
  static bool keepScreenAwake();
  static void SetKeepScreenAwake(bool v);
  static bool headless();

  // --- set by the engine, the command line or tests ---
  static void SetDeviceType(DeviceType t);
  static void SetScreenSize(int w, int h);
  static void SetSystemLanguage(const std::string& name);
  static void SetInternetReachability(NetworkReachability r);
  static void SetHeadless(bool h);
  static const std::vector<std::string>& openedUrls();
  static void ResetForTests();
};

// Maps a POSIX locale ("pt_BR.UTF-8") to the language's English name.
std::string LanguageNameFromLocale(const std::string& locale);

}  // namespace engine
