// The player search's country table: its order, its unusual names, and the
// two-letter filter of the country field.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "menus/CountryTable.h"

namespace {

using td::CountryTable;

size_t IndexOf(std::string_view code) {
  const auto& t = CountryTable();
  for (size_t i = 1; i < t.size(); ++i)
    if (t[i].code == code) return i;
  return 0;
}

std::vector<std::string> Names(const std::vector<size_t>& at) {
  std::vector<std::string> out;
  for (size_t i : at) out.emplace_back(CountryTable()[i].name);
  return out;
}

TEST(CountryTable, AllComesFirstAndEveryCodeOnceAfterIt) {
  const auto& t = CountryTable();
  EXPECT_EQ(t[0].code, "");
  EXPECT_EQ(t[0].name, "All");
  std::set<std::string_view> codes;
  for (size_t i = 1; i < t.size(); ++i) {
    EXPECT_EQ(t[i].code.size(), 2u) << t[i].name;
    EXPECT_TRUE(codes.insert(t[i].code).second) << "twice: " << t[i].code;
  }
  EXPECT_EQ(codes.size(), td::kCountryCount - 1);
}

TEST(CountryTable, NamesWithAnAccentedInitialSortAfterThePlainOnes) {
  // (code, the code of the entry right before it)
  const std::pair<const char*, const char*> after[] = {
      {"CI", "CZ"},  // Cote dIvoire after Czech Republic
      {"RE", "RW"},  // Reunion after Rwanda
      {"CD", "CG"},  // Democratic Republic of the Congo stands where "Congo, the ..." sorts
      {"TZ", "TJ"},  // United Republic of Tanzania, under T
      {"VG", "VN"},  // British Virgin Islands after VietNam
      {"VI", "VG"},
      {"KR", "KP"},  // Korea1 then Korea2
  };
  for (const auto& [code, before] : after) EXPECT_EQ(IndexOf(code), IndexOf(before) + 1) << code;
  EXPECT_EQ(IndexOf("AX"), td::kCountryCount - 1) << "Aland Islands is the last entry";
  EXPECT_EQ(CountryTable()[IndexOf("AX")].name, "Aland Islands");
}

TEST(CountryTable, TheTablesOwnNamesAreKeptAsTheyAre) {
  const std::pair<const char*, const char*> names[] = {
      {"KP", "Korea1"},          {"KR", "Korea2"},        {"GW", "Guinea issau"},  {"CW", "Curaçao"},
      {"CI", "Cote dIvoire"},    {"VN", "VietNam"},       {"VA", "Holy See Vatican City State"},
      {"HM", "Heard Island and McDonald Mcdonald Islands"}, {"UM", "United State Minor Outlying Islands"},
      {"TT", "Trinidad Tobago"}, {"SZ", "Swaziland"},     {"MK", "Macedonia"},     {"BN", "Brunei Darussalam"},
      {"FR", "France"},          {"GB", "United Kingdom"}};
  for (const auto& [code, name] : names) {
    const td::Country* c = td::FindCountry(code);
    ASSERT_NE(c, nullptr) << code;
    EXPECT_EQ(c->name, name);
  }
  EXPECT_EQ(td::FindCountry("XX"), nullptr);
}

TEST(CountryTable, TheFilterUsesTheFirstTwoTypedCharactersIgnoringCase) {
  struct Case {
    const char* typed;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"Germ", {"Georgia", "Germany"}},
      {"ko", {"Korea1", "Korea2"}},
      {"KOREA", {"Korea1", "Korea2"}},
      {"Zi", {"Zimbabwe"}},
      {"Al", {"All", "Albania", "Algeria", "Aland Islands"}},
      {"Cz", {"Czech Republic"}},
      {"xq", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(td::CountryMatches(c.typed)), c.names) << c.typed;
  // One letter lists every name that begins with it, in table order.
  const auto g = Names(td::CountryMatches("G"));
  ASSERT_FALSE(g.empty());
  for (const std::string& n : g) EXPECT_EQ(n[0], 'G') << n;
  EXPECT_EQ(g.front(), "Gabon");
  EXPECT_EQ(g.back(), "Guyana");
  EXPECT_EQ(td::CountryMatches("").size(), td::kCountryCount) << "an empty field lists every entry";
}

}  // namespace
