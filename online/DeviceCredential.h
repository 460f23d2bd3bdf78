#pragma once
// This install's device credential for the backend: a random id and secret,
// made on the first run and kept in the protected store (readable by the
// user alone). Whoever holds only the id cannot sign in as this install.
#include "kit/NetKit.h"

namespace td {

kit::DeviceCredential LoadOrCreateDeviceCredential();

}  // namespace td
