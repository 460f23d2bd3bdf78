#include "app/td_main.h"

namespace td {
int RunMain(int, char**) { return 0; }
}  // namespace td
