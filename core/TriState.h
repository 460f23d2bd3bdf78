#pragma once
// A flag with three states: unset, true or false.
#include <optional>

namespace td {

using TriState = std::optional<bool>;

// "True", "False" or "" for unset.
inline const char* TriStateText(TriState v) { return !v ? "" : (*v ? "True" : "False"); }

}  // namespace td
