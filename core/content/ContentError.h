#pragma once
// One problem found in the content: the asset file, the record in it and the
// field, with what is wrong.
#include <string>
#include <vector>

namespace td {

struct ContentError {
  std::string file;    // asset path, e.g. "DB/Towers/Archer"
  std::string record;  // e.g. "tower 3 \"Archer\""
  std::string field;   // e.g. "levels[2].skills[0].skilltype"
  std::string message;

  std::string Text() const { return file + ": " + record + ": " + field + ": " + message; }
};

using ContentErrors = std::vector<ContentError>;

}  // namespace td
