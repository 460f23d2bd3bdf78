#pragma once
// One line per event on standard error, with a UTC time stamp. Request
// bodies are never logged: they may carry passwords and device secrets.
#include <string>

namespace td::server {
void Log(const std::string& line);
}
