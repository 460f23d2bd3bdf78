#pragma once
// The headless driver: plays a script of commands against the engine on its
// virtual clock, one command a line:
//
//   wait SECONDS            run frames for that many virtual seconds
//   frames N                run N frames
//   tap X Y                 press, one frame, release, one frame
//   press X Y / release X Y pointer down / up, then one frame
//   drag X1 Y1 X2 Y2 SECONDS
//   key NAME                key down, one frame, key up, one frame
//   keydown NAME / keyup NAME   (a '_' in NAME stands for a space: left_shift)
//   click OBJECT-NAME       tap the centre of a canvas element by object name
//   pref KEY VALUE          before start-up: store a preference
//   screenshot FILE.png     render the current frame to a PNG
//   dump                    print the state as one JSON line on stdout
//   quit                    stop
//   realwait SECONDS        run frames paced to real time (for a real server)
//   until SECONDS PATH VALUE  run paced frames until the dump's PATH (dotted,
//                           e.g. online.state) reads VALUE; fails after SECONDS
//   type TEXT               type the text into the focused input field
//
// Screen coordinates are pixels of the virtual screen with the origin at the
// top-left corner (as in a screenshot); the engine's input uses bottom-left.
// Blank lines and lines starting with # are skipped. Durations run from 0 to
// 10000000 seconds, frame counts from 0 to 2147483647; key names are SDL's
// (in any case); a pref's int value must fit an int and a float one a float.
// SIGTERM or SIGINT ends a running script after the frame in progress.
#include <functional>
#include <map>
#include <optional>
#include <variant>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"

namespace engine {

class Engine;

struct ScriptCommand {
  int line = 0;
  std::string name;
  std::vector<std::string> args;
  // Parsed numbers, where the command takes them.
  std::vector<double> numbers;
};

struct ScriptError {
  int line = 0;
  std::string message;  // names the line: "line 3: unknown command 'jump'"
};

class ScriptDriver {
 public:
  // Parses the whole script up front; an unknown command or a bad argument is
  // an error naming its line.
  static std::variant<std::vector<ScriptCommand>, ScriptError> Parse(const std::string& text);

  explicit ScriptDriver(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

  // Sections added to every dump, in registration order.
  void AddDumpSection(std::string name, std::function<nlohmann::json()> fn);
  // Screen rectangle (bottom-left origin) of a canvas element by object name.
  void SetFindClickTarget(std::function<std::optional<Rect>(const std::string&)> fn) { findTarget_ = std::move(fn); }
  void SetScreenshot(std::function<bool(const std::string&)> fn) { screenshot_ = std::move(fn); }
  double fps = 60;

  // The pref commands of a script, applied by the caller before start-up.
  static std::vector<ScriptCommand> Prefs(const std::vector<ScriptCommand>& script);
  // Stores one `pref KEY VALUE` in the preference store ("int:5", "float:0.5",
  // "str:text", or a bare integer / text). A value Parse would refuse is
  // logged as an error and not stored.
  static void ApplyPref(const ScriptCommand& pref);

  // Runs every non-pref command; returns the exit status: 0, 1 with a message
  // on stderr naming the line of the failing command, or 128 + the signal
  // number when SIGTERM or SIGINT stopped it (the message names the line it
  // stopped in).
  int Run(const std::vector<ScriptCommand>& script);
  nlohmann::json Dump() const;
  bool quit() const { return quit_; }

 private:
  Vector2 ToScreen(double x, double y) const;
  void Frames(int n);
  // Frames paced to real time for `seconds`, or until `done` holds (false
  // when it never did).
  bool RealFrames(double seconds, const std::function<bool()>& done);
  // A value of the dump by dotted path, as text ("(none)" when absent).
  std::string DumpValue(const std::string& path) const;
  Engine& engine_;
  std::ostream& out_;
  std::vector<std::pair<std::string, std::function<nlohmann::json()>>> sections_;
  std::function<std::optional<Rect>(const std::string&)> findTarget_;
  std::function<bool(const std::string&)> screenshot_;
  bool quit_ = false;
};

}  // namespace engine
