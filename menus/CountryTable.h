#pragma once
// The country table of the player search: "All" (no country) first, then
// every two-letter country code with its English name.
#include <array>
#include <string_view>
#include <vector>

namespace td {

struct Country {
  std::string_view code;  // empty for "All"
  std::string_view name;
};

inline constexpr size_t kCountryCount = 250;

const std::array<Country, kCountryCount>& CountryTable();
// The part of the typed country text that filters the table: its first two
// characters when it has two or more.
std::string_view CountryFilter(std::string_view typed);
// Whether `name` begins with `prefix`, ignoring the case of plain letters.
bool NameStartsWith(std::string_view name, std::string_view prefix);
// Indexes of the table entries whose name starts with the filter of
// `typed`, in table order.
std::vector<size_t> CountryMatches(std::string_view typed);
// The entry with this code, or nullptr.
const Country* FindCountry(std::string_view code);

}  // namespace td
