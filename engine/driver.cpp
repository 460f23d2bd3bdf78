/*
 * Turns a text script into commands and plays them by queueing input events and running engine
 * frames. Parse checks names, counts and ranges of the whole text first, so Run can index args and
 * numbers without checking again. The pref commands go through Prefs and ApplyPref before start-up
 * and Run skips them; PrefValue decides for both Parse and ApplyPref what a value means. While Run
 * is active a signal handler records a stop in g_stopSignal, which is read between frames and
 * between commands.
 */
#include "engine/driver.h"

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <limits>
#include <sstream>
#include <type_traits>
#include <thread>
#include <variant>
#include <chrono>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/render/window.h"
#include "engine/ui/event_system.h"

namespace engine {
namespace {

// What Parse expects after a command's name. The negative text counts used below, -2 and -3, each
// have a branch in Parse that joins the words instead of comparing the count.
struct Shape {
  const char* name;
  int numbers;     // leading numeric arguments
  int texts;       // then this many text arguments (-1: one or more words)
};

// A new command needs a row here and a branch in Run: with the row alone it would parse and then
// do nothing.
const Shape kShapes[] = {
    {"wait", 1, 0},    {"frames", 1, 0},  {"tap", 2, 0},   {"press", 2, 0},      {"release", 2, 0},
    {"drag", 5, 0},    {"key", 0, 1},     {"keydown", 0, 1}, {"keyup", 0, 1},    {"click", 0, 1},
    {"pref", 0, -2},   {"screenshot", 0, 1}, {"dump", 0, 0}, {"quit", 0, 0},
    {"realwait", 1, 0}, {"until", 1, 2},   {"type", 0, -3},
};

// The whole word must be consumed, so "1.5x" is refused. from_chars also reads "inf" and "nan",
// which the finite test turns away.
std::optional<double> ParseNumber(const std::string& s) {
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A value beyond int is reported by from_chars as out of range, so "2147483648" gives nullopt
// instead of wrapping.
std::optional<int> ParseInt(const std::string& s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// More virtual time than any run needs (about 115 days), and still a frame
// count that fits an int.
constexpr double kMaxSeconds = 1e7;

// The cast to unsigned char matters: tolower is undefined for negative values, which a plain char
// can hold.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Digits with an optional leading minus: a bare value meant as a number.
bool LooksWhole(const std::string& s) {
  // A lone "-" has no digits after the sign, so it counts as text, as does an empty string.
  size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
  return i < s.size() && std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(),
                                     [](char c) { return c >= '0' && c <= '9'; });
}

// A `pref` value as the store will hold it, or why it cannot be stored.
std::variant<PrefsStore::Value, std::string> PrefValue(const std::string& value) {
  const std::string intRange = "a whole number from -2147483648 to 2147483647";
  // Tested first, so "str:5" stores the text "5" and not a number.
  if (value.rfind("str:", 0) == 0) return PrefsStore::Value(value.substr(4));
  if (value.rfind("int:", 0) == 0) {
    if (auto i = ParseInt(value.substr(4))) return PrefsStore::Value(*i);
    return "'int:' takes " + intRange + ", not '" + value.substr(4) + "'";
  }
  if (value.rfind("float:", 0) == 0) {
    auto f = ParseNumber(value.substr(6));
    // The range is compared as a double, because converting a value too large for a float is
    // undefined.
    if (f && std::fabs(*f) <= std::numeric_limits<float>::max()) return PrefsStore::Value(static_cast<float>(*f));
    return "'float:' takes a number within a float's range, not '" + value.substr(6) + "'";
  }
  // "-7" becomes an int. "1.5" is not whole and falls through to text, so a float needs its
  // prefix.
  if (LooksWhole(value)) {
    if (auto i = ParseInt(value)) return PrefsStore::Value(*i);
    return "a bare number must be " + intRange + " (text needs 'str:'), not '" + value + "'";
  }
  return PrefsStore::Value(value);
}

// The signal that ended the script, 0 while none came.
volatile std::sig_atomic_t g_stopSignal = 0;

// Only stores to a sig_atomic_t, one of the few things a signal handler may do.
void OnStopSignal(int sig) { g_stopSignal = sig; }

// Given to the engine's frame loops as their stop test, which they ask before each frame.
bool StopRequested() { return g_stopSignal != 0; }

// While alive, SIGTERM and SIGINT end the script after the frame in progress,
// so the run returns and cleans up as after its last line. (Headless, SDL's
// own handlers would turn them into a quit event that nothing reads.) A
// signal that the process was started with ignored stays ignored.
class StopOnSignals {
 public:
  StopOnSignals() {
    // Forgets a signal from an earlier run, which would otherwise stop this one at once.
    g_stopSignal = 0;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
      ::sigaction(kSignals[i], nullptr, &old_[i]);
      // installed_ stays false here, so the destructor leaves this signal alone too.
      if (old_[i].sa_handler == SIG_IGN) continue;
      struct sigaction sa {};
      sa.sa_handler = OnStopSignal;
      sigemptyset(&sa.sa_mask);
      // Lets many system calls interrupted by the signal resume instead of failing with EINTR.
      sa.sa_flags = SA_RESTART;
      installed_[i] = ::sigaction(kSignals[i], &sa, nullptr) == 0;
    }
  }
  ~StopOnSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i)
      if (installed_[i]) ::sigaction(kSignals[i], &old_[i], nullptr);
  }
  // A copy would put the old handlers back a second time, perhaps over newer ones.
  StopOnSignals(const StopOnSignals&) = delete;
  StopOnSignals& operator=(const StopOnSignals&) = delete;

 private:
  static constexpr int kSignals[2] = {SIGTERM, SIGINT};
  struct sigaction old_[2] {};
  bool installed_[2] = {false, false};
};

}  // namespace

// Stops at the first bad line. Lines count from 1, blank and comment lines included, so the number
// matches an editor's.
std::variant<std::vector<ScriptCommand>, ScriptError> ScriptDriver::Parse(const std::string& text) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& why) { return ScriptError{lineNo, "line " + std::to_string(lineNo) + ": " + why}; };
  while (std::getline(in, raw)) {
    ++lineNo;
    std::istringstream words(raw);
    std::vector<std::string> tok;
    for (std::string w; words >> w;) tok.push_back(w);
    // Reading words never yields an empty one, so tok[0][0] exists. A # later in a line is an
    // ordinary word: "wait 1 # x" fails with 3 arguments instead of 1.
    if (tok.empty() || tok[0][0] == '#') continue;
    const Shape* shape = nullptr;
    for (const Shape& s : kShapes)
      if (tok[0] == s.name) shape = &s;
    if (!shape) return fail("unknown command '" + tok[0] + "'");
    ScriptCommand cmd;
    cmd.line = lineNo;
    cmd.name = tok[0];
    cmd.args.assign(tok.begin() + 1, tok.end());
    // For example 1 + 2 = 3 for `until`. A negative text count adds nothing, and its branch below
    // does not use the sum.
    size_t want = static_cast<size_t>(shape->numbers) + (shape->texts < 0 ? 0 : shape->texts);
    if (shape->texts == -2) {
      // pref KEY VALUE: the value may hold spaces (kept single-spaced).
      if (cmd.args.size() < 2) return fail("'pref' takes a key and a value");
      std::string value = cmd.args[1];
      for (size_t i = 2; i < cmd.args.size(); ++i) value += " " + cmd.args[i];
      cmd.args = {cmd.args[0], value};
    } else if (shape->texts == -3) {
      // type TEXT: the words are typed single-spaced.
      if (cmd.args.empty()) return fail("'type' takes a text");
      std::string text = cmd.args[0];
      for (size_t i = 1; i < cmd.args.size(); ++i) text += " " + cmd.args[i];
      cmd.args = {text};
    } else if (cmd.args.size() != want) {
      return fail("'" + cmd.name + "' takes " + std::to_string(want) + " argument(s), got " +
                  std::to_string(cmd.args.size()));
    }
    for (int i = 0; i < shape->numbers; ++i) {
      // The numbers also stay in args as text, so later arguments keep their places: the path of
      // `until` is args[1].
      auto v = ParseNumber(cmd.args[i]);
      if (!v) return fail("'" + cmd.args[i] + "' is not a number");
      cmd.numbers.push_back(*v);
    }
    if (cmd.name == "wait" || cmd.name == "drag") {
      // The duration is the last number: the only one of `wait`, the fifth of `drag`.
      double seconds = cmd.numbers.back();
      if (seconds < 0 || seconds > kMaxSeconds)
        return fail("'" + cmd.name + "' takes a duration of 0 to 10000000 seconds, not '" + cmd.args.back() + "'");
    }
    if (cmd.name == "frames") {
      double n = cmd.numbers[0];
      // Together these tests make the cast to int in Run exact.
      if (n < 0 || n > std::numeric_limits<int>::max() || n != std::floor(n))
        return fail("'frames' takes a whole number from 0 to 2147483647, not '" + cmd.args[0] + "'");
    }
    if (cmd.name == "key" || cmd.name == "keydown" || cmd.name == "keyup") {
      std::string key = cmd.args[0];  // "left_shift" names the key "left shift"
      std::replace(key.begin(), key.end(), '_', ' ');
      auto name = GameKeyName(key);
      if (!name) return fail("unknown key name '" + cmd.args[0] + "'");
      // Run queues this name as it stands, so the form GameKeyName returned replaces the one in
      // the script.
      cmd.args[0] = *name;
    }
    if (cmd.name == "screenshot") {
      // Only the last path component is tested: "shots/A.PNG" passes, while a bare ".png" is too
      // short.
      std::string file = std::filesystem::path(cmd.args[0]).filename().string();
      if (file.size() < 5 || Lower(file.substr(file.size() - 4)) != ".png")
        return fail("'screenshot' takes a FILE.png, not '" + cmd.args[0] + "'");
    }
    if (cmd.name == "pref") {
      // The converted value is dropped and args keep the text; ApplyPref converts it again. The
      // check here reports a bad value with its line.
      auto value = PrefValue(cmd.args[1]);
      if (auto* why = std::get_if<std::string>(&value)) return fail("pref " + cmd.args[0] + ": " + *why);
    }
    if (cmd.name == "realwait" || cmd.name == "until") {
      double seconds = cmd.numbers[0];
      if (seconds < 0 || seconds > kMaxSeconds)
        return fail("'" + cmd.name + "' takes a duration of 0 to 10000000 seconds, not '" + cmd.args[0] + "'");
    }
    out.push_back(std::move(cmd));
  }
  return out;
}

// Keeps script order, so of two prefs with the same key the later one is applied last.
std::vector<ScriptCommand> ScriptDriver::Prefs(const std::vector<ScriptCommand>& script) {
  std::vector<ScriptCommand> out;
  for (const auto& c : script)
    if (c.name == "pref") out.push_back(c);
  return out;
}

void ScriptDriver::ApplyPref(const ScriptCommand& pref) {
  const std::string& key = pref.args[0];
  auto value = PrefValue(pref.args[1]);
  if (auto* why = std::get_if<std::string>(&value)) {
    LogError("pref " + key + ": " + *why);
    return;
  }
  auto& store = PrefsStore::Instance();
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // The type held by the variant picks the setter; what is neither int nor float goes to
        // SetString.
        if constexpr (std::is_same_v<T, int>) store.SetInt(key, v);
        else if constexpr (std::is_same_v<T, float>) store.SetFloat(key, v);
        else store.SetString(key, v);
      },
      std::get<PrefsStore::Value>(value));
}

void ScriptDriver::AddDumpSection(std::string name, std::function<nlohmann::json()> fn) {
  sections_.emplace_back(std::move(name), std::move(fn));
}

Vector2 ScriptDriver::ToScreen(double x, double y) const {
  // Flips y from top-left to bottom-left origin: on a screen 600 high, y = 100 becomes 500.
  return {static_cast<float>(x), static_cast<float>(Application::screenHeight() - y)};
}

void ScriptDriver::Frames(int n) { engine_.RunFrames(n, fps, StopRequested); }

// The condition is tested before the clock, so it gets one look even with 0 seconds and another
// after the last frame.
bool ScriptDriver::RealFrames(double seconds, const std::function<bool()>& done) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  const auto step = std::chrono::duration<double>(1.0 / fps);
  for (;;) {
    if (done && done()) return true;
    // Out of time: a plain wait without a condition has succeeded, a condition that still fails
    // has not.
    if (Clock::now() >= end) return !done;
    // Taken before the frame runs, so the frame's own cost counts: at 60 fps a 5 ms frame sleeps
    // about 11.7 ms more.
    const auto next = Clock::now() + step;
    Frames(1);
    std::this_thread::sleep_until(next);
  }
}

// Builds a full dump on each call, so every section's function runs again. Only objects are
// entered; a path through an array gives "(none)".
std::string ScriptDriver::DumpValue(const std::string& path) const {
  nlohmann::json j = Dump();
  const nlohmann::json* at = &j;
  std::stringstream parts(path);
  for (std::string key; std::getline(parts, key, '.');) {
    if (!at->is_object() || !at->contains(key)) return "(none)";
    at = &(*at)[key];
  }
  // Strings come back without JSON quotes and other values as JSON text, so a script compares with
  // plain words such as 12 or true.
  return at->is_string() ? at->get<std::string>() : at->dump();
}

nlohmann::json ScriptDriver::Dump() const {
  const Clock& c = engine_.clock();
  nlohmann::json j;
  j["realTime"] = c.realTime;
  j["scaledTime"] = c.time;
  j["frame"] = c.frameCount;
  j["timeScale"] = c.timeScale;
  j["scene"] = engine_.scenes().activeIndex();
  // Sections are written last, so one named like a built-in field, or like an earlier section,
  // replaces it.
  for (const auto& [name, fn] : sections_) j[name] = fn();
  return j;
}

// Expects commands from Parse, whose counts and ranges make the indexing and casts below valid.
int ScriptDriver::Run(const std::vector<ScriptCommand>& script) {
  using Ev = InputState::Event;
  auto& in = engine_.input();
  auto error = [&](const ScriptCommand& c, const std::string& why) {
    std::cerr << "line " << c.line << ": " << why << "\n";
    return 1;
  };
  // Lives to the end of Run, so each return puts the former handlers back.
  StopOnSignals signals;
  for (const ScriptCommand& c : script) {
    const auto& n = c.numbers;
    if (c.name == "pref") continue;
    if (c.name == "wait") {
      engine_.RunFor(n[0], fps, StopRequested);
    } else if (c.name == "frames") {
      Frames(static_cast<int>(n[0]));
    } else if (c.name == "realwait") {
      RealFrames(n[0], nullptr);
    } else if (c.name == "until") {
      const std::string& path = c.args[1];
      const std::string& want = c.args[2];
      std::string seen;
      // Leaves the last value read in `seen`, which the failure message shows.
      auto reached = [&] {
        seen = DumpValue(path);
        return seen == want;
      };
      if (!RealFrames(n[0], reached))
        return error(c, path + " is '" + seen + "', not '" + want + "', after " + c.args[0] + " s");
    } else if (c.name == "type") {
      ui::QueueTextInput(c.args[0]);
      Frames(1);
    } else if (c.name == "tap" || c.name == "press" || c.name == "release") {
      // `tap` takes both blocks, `press` only the first and `release` only the second. Down and Up
      // go into separate frames so that a frame runs with the pointer held.
      Vector2 p = ToScreen(n[0], n[1]);
      if (c.name != "release") {
        in.Queue({Ev::Move, p});
        in.Queue({Ev::Down, p});
        Frames(1);
      }
      if (c.name != "press") {
        in.Queue({Ev::Up, p});
        Frames(1);
      }
    } else if (c.name == "drag") {
      Vector2 a = ToScreen(n[0], n[1]), b = ToScreen(n[2], n[3]);
      in.Queue({Ev::Move, a});
      in.Queue({Ev::Down, a});
      Frames(1);
      // 0.5 s at 60 fps makes 30 moves, with t from 1/30 to exactly 1 at the end point. A zero
      // duration still makes one move.
      int steps = std::max(1, static_cast<int>(std::lround(n[4] * fps)));
      for (int i = 1; i <= steps && !StopRequested(); ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        in.Queue({Ev::Move, a + (b - a) * t});
        Frames(1);
      }
      in.Queue({Ev::Up, b});
      Frames(1);
    } else if (c.name == "key" || c.name == "keydown" || c.name == "keyup") {
      const std::string& key = c.args[0];
      if (c.name != "keyup") {
        in.Queue({Ev::KeyDown, {}, 0, key});
        Frames(1);
      }
      if (c.name != "keydown") {
        in.Queue({Ev::KeyUp, {}, 0, key});
        Frames(1);
      }
    } else if (c.name == "click") {
      // Looked up when the command is reached, so the element must exist by then. The rectangle
      // already has a bottom-left origin and needs no ToScreen.
      std::optional<Rect> r = findTarget_ ? findTarget_(c.args[0]) : std::nullopt;
      if (!r) return error(c, "no active canvas element named '" + c.args[0] + "'");
      Vector2 p = r->center();
      in.Queue({Ev::Move, p});
      in.Queue({Ev::Down, p});
      Frames(1);
      in.Queue({Ev::Up, p});
      Frames(1);
    } else if (c.name == "screenshot") {
      if (!screenshot_ || !screenshot_(c.args[0])) return error(c, "could not save screenshot " + c.args[0]);
    } else if (c.name == "dump") {
      // endl flushes, so a program reading the output gets the line while the script goes on.
      out_ << Dump().dump() << std::endl;
    } else if (c.name == "quit") {
      quit_ = true;
      return 0;
    }
    // Tested after each command and before the quit request, so a signal decides the status: 143
    // for SIGTERM (15), 130 for SIGINT (2).
    if (int sig = g_stopSignal) {
      quit_ = true;
      std::cerr << "line " << c.line << ": stopped by " << (sig == SIGTERM ? "SIGTERM" : "SIGINT") << "\n";
      return 128 + sig;
    }
    if (Application::quitRequested()) {
      quit_ = true;
      return 0;
    }
  }
  // quit_ stays false here, which lets the caller tell a script that ran out from one that asked
  // to stop.
  return 0;
}

}  // namespace engine
