/*
 * Parses without throwing and checks the shape that Dispatch relies on when it reads id and op; a
 * missing data passes, a null one does not.
 */
#include "server/Request.h"

namespace td::server {

bool ParseRequest(std::string_view payload, nlohmann::json& out) {
  out = nlohmann::json::parse(payload, nullptr, false);
  if (out.is_discarded() || !out.is_object()) return false;
  const auto id = out.find("id");
  const auto op = out.find("op");
  const auto data = out.find("data");
  return id != out.end() && id->is_number_integer() && op != out.end() && op->is_string() &&
         (data == out.end() || data->is_object());
}

}  // namespace td::server
