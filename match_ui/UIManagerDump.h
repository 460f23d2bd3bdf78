#pragma once
// The driver's view of the match interface's boxes.
#include <nlohmann/json.hpp>

namespace td {

// {"labels": {name: text} of the open boxes, "tower": selected tower's
// number or null, "creep": selected creep's number or null}; null without a
// match interface.
nlohmann::json DumpInfoBoxes();

}  // namespace td
