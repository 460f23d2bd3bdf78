#pragma once
// Reading members of received JSON objects without trusting their types.
#include <string>

#include <nlohmann/json.hpp>

namespace td::kit {

// The member's text; empty when it is absent or not a string.
inline std::string StringOf(const nlohmann::json& obj, const char* key) {
  if (!obj.is_object()) return {};
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace td::kit
