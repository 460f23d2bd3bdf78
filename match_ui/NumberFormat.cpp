#include "match_ui/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace td::numfmt {

std::string Custom(double value, std::string_view pattern) {
  // Pattern: an integer part of '0' (at least one digit) or '#' (no digit for
  // zero), then optionally '.' and '#'s, one per optional decimal.
  const size_t dot = pattern.find('.');
  const std::string_view whole = pattern.substr(0, dot);
  const int decimals = dot == std::string_view::npos ? 0 : static_cast<int>(pattern.size() - dot - 1);
  const bool zeroDigit = whole.find('0') != std::string_view::npos;
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");

  double scale = std::pow(10.0, decimals);
  // Round half away from zero on the decimal digits; the small nudge keeps
  // values like 0.125 (stored a hair below) on the side a reader expects.
  double scaled = std::fabs(value) * scale;
  double rounded = std::floor(scaled + 0.5 + 1e-9 * std::max(1.0, scaled));
  const bool negative = value < 0 && rounded != 0;
  long long units = static_cast<long long>(rounded);
  long long intPart = units / static_cast<long long>(scale);
  long long frac = units % static_cast<long long>(scale);

  std::string out;
  if (negative) out += '-';
  if (intPart != 0 || zeroDigit) out += std::to_string(intPart);
  if (frac != 0) {
    std::string digits = std::to_string(frac);
    digits.insert(0, static_cast<size_t>(decimals) - digits.size(), '0');
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    out += '.';
    out += digits;
  }
  if (out == "-") out.clear();
  return out;
}

std::string General(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";
  // Shortest round-trip digits in scientific form: d[.ddd]e[+-]XX.
  char buf[48];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  const size_t e = sci.find('e');
  const int exponent = std::atoi(sci.c_str() + e + 1);
  std::string mantissa = sci.substr(0, e);
  bool negative = false;
  if (!mantissa.empty() && mantissa[0] == '-') {
    negative = true;
    mantissa.erase(0, 1);
  }
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  std::string out = negative ? "-" : "";
  if (exponent >= 15 || exponent < -5) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char ex[16];
    std::snprintf(ex, sizeof ex, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + ex;
  }
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  const size_t intDigits = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= intDigits) {
    out += digits;
    out.append(intDigits - digits.size(), '0');
  } else {
    out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
  }
  return out;
}

}  // namespace td::numfmt
