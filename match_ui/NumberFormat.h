#pragma once
// Numbers as the match interface writes them.
//
//   Custom(v, "0")     whole number                    2.5 -> "3", 0 -> "0"
//   Custom(v, "#")     whole number, nothing for zero  0.3 -> "", 57.6 -> "58"
//   Custom(v, "0.#")   at most one decimal             0.26 -> "0.3", 1 -> "1"
//   Custom(v, "0.##")  at most two decimals            -0.2 -> "-0.2"
// Halves round away from zero; a result that rounds to zero carries no minus
// sign. General(v) is the shortest text that reads back as the same float,
// in plain decimals from 1e-5 up to 1e15 and with an exponent ("1E-06",
// "1E+15") outside that range.
#include <string>
#include <string_view>

namespace td::numfmt {

std::string Custom(double value, std::string_view pattern);
std::string General(float value);
inline std::string General(double value) { return General(static_cast<float>(value)); }
inline std::string General(int value) { return std::to_string(value); }

}  // namespace td::numfmt
