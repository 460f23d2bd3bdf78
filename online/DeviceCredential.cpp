/*
 * Returns the stored id and secret when both exist, and otherwise makes, stores and returns a new
 * pair.
 */
#include "online/DeviceCredential.h"

#include <openssl/rand.h>

#include "engine/log.h"
#include "engine/prefs_store.h"

namespace td {

namespace {

constexpr const char* kIdName = "deviceId";
constexpr const char* kSecretName = "deviceSecret";

// Two hex digits a byte, high half first: 16 bytes give 32 digits. Returns an empty string if the
// random generator fails.
std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) return {};
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : raw) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

}  // namespace

kit::DeviceCredential LoadOrCreateDeviceCredential() {
  engine::SecretStore& store = engine::SecretStore::Instance();
  auto id = store.Get(kIdName);
  auto secret = store.Get(kSecretName);
  // Half a pair is of no use: if either part is absent or empty, both are made anew.
  if (id && secret && !id->empty() && !secret->empty()) return {*id, *secret};
  kit::DeviceCredential c{RandomHex(16), RandomHex(32)};
  // Nothing is stored on failure, so a later call can try again.
  if (c.id.empty() || c.secret.empty()) {
    engine::LogError("No random source for the device credential");
    return {};
  }
  store.Set(kIdName, c.id);
  store.Set(kSecretName, c.secret);
  return c;
}

}  // namespace td
