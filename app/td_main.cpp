/*
 * Turns the command line into an Options value, rejects combinations that do not go together, then
 * sets up the engine and game and performs one run. Settings that the engine and game may depend
 * on (data folder, device type, script preferences) are applied before either is built. Control
 * then goes to the content check, the windowed loop or the script driver. The exit status is 2 for
 * a wrong command line, 1 when the script, the recording or the start fails, and otherwise what
 * the chosen run returns.
 */
#include "app/td_main.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/audio/audio.h"
#include "engine/driver.h"
#include "engine/engine.h"
#include "engine/heap.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "devtools/DevTools.h"
#include "scenes/Game.h"
#include "scenes/PathTestScene.h"

namespace td {
namespace {

// The defaults describe a plain windowed start at scene 0. room and bot are optional so that "not
// given" stays distinct from an id of 0, which the checks after parsing rely on.
struct Options {
  bool headless = false;
  bool handheld = false;
  bool checkContent = false;
  bool devTools = false;
  bool pathTest = false;
  std::string script;
  std::string audioOut;
  std::string dataDir;
  int scene = 0;
  std::optional<int> room;
  int level = 0;
  std::vector<int> towers;
  std::optional<int> bot;
  int map = 0;
  std::string server, serverCert;
  int width = 1280, height = 720;
};

const char* kUsage =
    "usage: td [--headless --script FILE [--audio-out FILE.wav]] [--data-dir DIR] [--handheld]\n"
    "          [--scene 2 --room ID --level N [--towers ID,ID,...]]\n"
    "          [--bot STRATEGY [--map ID] [--towers ID,ID,...]] [--size WxH]\n"
    "          [--server HOST:PORT [--server-cert FILE]] [--check-content]\n"
    "          [--dev-tools] [--path-test]\n"
    "  --dev-tools   the menus offer the debug button and the backend and ads test screen\n"
    "  --path-test   open the path-finder test scene (visualiser and line drawing)\n";

std::optional<int> ToInt(const std::string& s) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // The end pointer must reach the terminator, so "12x" is refused rather than read as 12. The
  // range test comes before the narrowing cast: where long has 64 bits, "2147483648" parses but
  // does not fit an int.
  if (s.empty() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int>(v);
}

// Parses the command line; nullopt (after a message) when it is wrong.
std::optional<Options> ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Advances i past the argument it returns, so the loop does not take the value for an option.
    // Call it at most once per option; a second call would consume the next argument too.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) {
        std::cerr << a << " needs a value\n" << kUsage;
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    // Empty when the value is missing or is not a whole number. Either way the message is already
    // printed, so callers just return.
    auto number = [&]() -> std::optional<int> {
      auto v = value();
      if (!v) return std::nullopt;
      auto n = ToInt(*v);
      if (!n) std::cerr << a << " takes a whole number, not '" << *v << "'\n";
      return n;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--check-content") {
      o.checkContent = true;
    } else if (a == "--dev-tools") {
      o.devTools = true;
    } else if (a == "--path-test") {
      o.pathTest = true;
    } else if (a == "--handheld") {
      o.handheld = true;
    } else if (a == "--script") {
      auto v = value();
      if (!v) return std::nullopt;
      o.script = *v;
    } else if (a == "--audio-out") {
      auto v = value();
      if (!v) return std::nullopt;
      o.audioOut = *v;
    } else if (a == "--data-dir") {
      auto v = value();
      if (!v) return std::nullopt;
      o.dataDir = *v;
    } else if (a == "--server" || a == "--server-cert") {
      auto v = value();
      if (!v) return std::nullopt;
      (a == "--server" ? o.server : o.serverCert) = *v;
    } else if (a == "--scene") {
      auto n = number();
      if (!n) return std::nullopt;
      o.scene = *n;
    } else if (a == "--room") {
      auto n = number();
      if (!n) return std::nullopt;
      o.room = *n;
    } else if (a == "--level") {
      auto n = number();
      if (!n) return std::nullopt;
      o.level = *n;
    } else if (a == "--bot") {
      auto n = number();
      if (!n) return std::nullopt;
      o.bot = *n;
    } else if (a == "--map") {
      auto n = number();
      if (!n) return std::nullopt;
      o.map = *n;
    } else if (a == "--towers") {
      auto v = value();
      if (!v) return std::nullopt;
      std::stringstream parts(*v);
      // "1,2" gives 1 and 2. An empty part in the middle, as in "1,,2", fails in ToInt, while a
      // trailing comma adds no part. A repeated --towers appends to the earlier list.
      for (std::string part; std::getline(parts, part, ',');) {
        auto n = ToInt(part);
        if (!n) {
          std::cerr << "--towers takes tower ids separated by commas, not '" << *v << "'\n";
          return std::nullopt;
        }
        o.towers.push_back(*n);
      }
    } else if (a == "--size") {
      auto v = value();
      if (!v) return std::nullopt;
      // "800x600" splits at index 3 into 800 and 600. Without an x both halves are empty and the
      // size is refused, as is "800x600x2", whose second half "600x2" is not a number.
      auto x = v->find('x');
      auto w = x == std::string::npos ? std::nullopt : ToInt(v->substr(0, x));
      auto h = x == std::string::npos ? std::nullopt : ToInt(v->substr(x + 1));
      if (!w || !h || *w < 320 || *h < 240 || *w > 7680 || *h > 4320) {
        std::cerr << "--size takes WIDTHxHEIGHT between 320x240 and 7680x4320, not '" << *v << "'\n";
        return std::nullopt;
      }
      o.width = *w;
      o.height = *h;
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      // Leaves the process at once, so later arguments and the combination checks below are not
      // looked at.
      std::exit(0);
    } else {
      std::cerr << "unknown option " << a << "\n" << kUsage;
      return std::nullopt;
    }
  }
  // The combinations are checked after the loop, when each option is known, so their order on the
  // command line does not matter.
  if (o.headless && o.script.empty() && !o.checkContent) {
    std::cerr << "--headless needs --script FILE\n" << kUsage;
    return std::nullopt;
  }
  if (!o.headless && !o.script.empty()) {
    std::cerr << "--script runs with --headless\n" << kUsage;
    return std::nullopt;
  }
  // The script is required here separately because --headless --check-content passes the check
  // above without one, and that run plays nothing to record.
  if (!o.audioOut.empty() && (!o.headless || o.script.empty())) {
    std::cerr << "--audio-out runs with --headless --script\n" << kUsage;
    return std::nullopt;
  }
  if (o.scene != 0 && o.scene != 1 && o.scene != 2) {
    std::cerr << "--scene takes 0, 1 or 2\n";
    return std::nullopt;
  }
  if (o.bot && (*o.bot < 2 || *o.bot > 5)) {
    std::cerr << "--bot takes a strategy from 2 (Easy) to 5 (Insane)\n";
    return std::nullopt;
  }
  if (o.bot && o.scene != 0) {
    std::cerr << "--bot sets up its own match; it goes without --scene\n";
    return std::nullopt;
  }
  if (o.map != 0 && !o.bot) {
    std::cerr << "--map goes with --bot\n";
    return std::nullopt;
  }
  if (!o.towers.empty() && o.scene != 2 && !o.bot) {
    std::cerr << "--towers goes with --scene 2 or --bot\n";
    return std::nullopt;
  }
  // Must come before the next assignment to o.scene, which would otherwise look like a --scene
  // given by the user.
  if (o.pathTest && (o.scene != 0 || o.bot)) {
    std::cerr << "--path-test opens its own scene; it goes without --scene and --bot\n";
    return std::nullopt;
  }
  if (o.pathTest) o.scene = scenes::kPathTestScene;
  if (o.scene == 2 && !o.room) {
    std::cerr << "--scene 2 needs --room ID\n";
    return std::nullopt;
  }
  return o;
}

// The whole text of a script file; nullopt (after a message) when it cannot be
// read, a folder among them (opening one succeeds and reads as empty).
std::optional<std::string> ReadScript(const std::string& path) {
  // With an error code the folder test does not throw. A path that does not exist gives false here
  // and is reported by the failed open below.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    std::cerr << "cannot read script " << path << ": it is a folder\n";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "cannot read script " << path << "\n";
    return std::nullopt;
  }
  std::ostringstream ss;
  // An empty file sets the stream's fail bit but still yields an empty string, so it counts as a
  // script without text, not as a read error.
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

int RunMain(int argc, char** argv) {
  engine::PreferHugeHeapPages();
  auto opt = ParseOptions(argc, argv);
  // ParseOptions has already printed the reason.
  if (!opt) return 2;
  if (!opt->dataDir.empty()) engine::SetDataDir(opt->dataDir);
  devtools::DevToolsEnabled() = opt->devTools;
  if (opt->handheld) engine::Application::SetDeviceType(engine::DeviceType::Handheld);

  std::vector<engine::ScriptCommand> script;
  if (!opt->script.empty()) {
    auto text = ReadScript(opt->script);
    if (!text) return 1;
    // The result holds either an error or the commands. Parsing before the engine exists means a
    // faulty script ends the program without any engine set-up.
    auto parsed = engine::ScriptDriver::Parse(*text);
    if (auto* err = std::get_if<engine::ScriptError>(&parsed)) {
      std::cerr << opt->script << ": " << err->message << "\n";
      return 1;
    }
    script = std::get<std::vector<engine::ScriptCommand>>(parsed);
    // Preferences named by the script are applied ahead of the constructors below, so code that
    // reads them during set-up finds the script's values.
    for (const auto& p : engine::ScriptDriver::Prefs(script)) engine::ScriptDriver::ApplyPref(p);
  }

  // A content check runs without a window even when --headless was not given.
  engine::Engine eng(engine::EngineConfig{opt->headless || opt->checkContent, opt->width, opt->height});
  Game game(eng);
  // Returns before recording and Start, so a script given along with --check-content is parsed and
  // its preferences applied, but its commands do not run.
  if (opt->checkContent) return game.CheckContent(std::cout);
  // The recording starts with the first scene, so it holds the whole run.
  if (!opt->audioOut.empty() && !engine::audio::StartRecording(opt->audioOut)) return 1;
  if (!game.Start(StartRequest{opt->scene, opt->room, opt->level, opt->towers, opt->bot, opt->map, opt->server, opt->serverCert})) return 1;

  if (!opt->headless) return game.RunWindowed();
  engine::ScriptDriver driver(eng, std::cout);
  // The game must know the driver before Run starts to execute commands.
  game.AttachDriver(driver);
  const int status = driver.Run(script);
  // A failed script keeps its own status: 3 stays 3 even if the recording cannot be finished,
  // while 0 becomes 1 so that the lost recording is noticed.
  if (!opt->audioOut.empty() && !engine::audio::StopRecording()) return status ? status : 1;
  return status;
}

}  // namespace td
