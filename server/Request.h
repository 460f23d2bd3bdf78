#pragma once
// A client's request as it arrives in a message frame: one JSON object with
// an integer "id", a string "op" and, when present, an object "data".
#include <string_view>

#include <nlohmann/json.hpp>

namespace td::server {

// The request in `payload`; false (and `out` unspecified) when the payload is
// not JSON or not of a request's shape.
bool ParseRequest(std::string_view payload, nlohmann::json& out);

}  // namespace td::server
