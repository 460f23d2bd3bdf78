#pragma once
// Reading and checking the fields of a request: strings by name, lengths in
// UTF-16 units, control characters, blank texts; and the player id as the
// client sees it.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/WireFrame.h"

namespace td::server {

// The error replies of a malformed request and of one sent too often.
inline const nlohmann::json kInvalid = {{"DETAILS", "INVALID"}};
inline const nlohmann::json kTooOften = {{"DETAILS", "TOO_OFTEN"}};

// A string member: nullopt when absent or null; `bad` set when of another type.
inline std::optional<std::string> Text(const nlohmann::json& data, const char* key, bool& bad) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    bad = true;
    return std::nullopt;
  }
  return it->get<std::string>();
}

inline bool NoControls(const std::string& s) {
  return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Length in UTF-16 units within [min, max], well-formed and free of control characters.
inline bool TextFits(const std::string& s, long min, long max) {
  if (s.size() > static_cast<size_t>(max) * 4) return false;
  const long n = td::kit::Utf16Length(s);
  return n >= min && n <= max && NoControls(s);
}

inline bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

inline std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

inline std::string PlayerId(int64_t id) { return std::to_string(id); }

// A player or request id as the client sends it: decimal digits only; 0 when it is not one.
inline int64_t ParseId(const std::string& s) {
  if (s.empty() || s.size() > 18 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::stoll(s);
}

}  // namespace td::server
