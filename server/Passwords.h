#pragma once
// Password hashing with argon2id (libsodium's crypto_pwhash_str, a salted,
// slow, memory-hard KDF) and constant-time checks. Neither a password nor a
// device secret is ever logged or stored in the clear.
#include <cstddef>
#include <string>

namespace td::server {

struct KdfLimits {
  unsigned long long ops;  // passes
  size_t memBytes;         // memory per hash
  // The settings shipped: libsodium's interactive limits.
  static KdfLimits Shipped();
};

class Passwords {
 public:
  // Initialises libsodium; false when it cannot.
  static bool Init();

  // Needs Init() first.
  explicit Passwords(KdfLimits limits);
  // The encoded hash (algorithm, limits, salt and digest); empty on failure.
  std::string Hash(const std::string& password) const;
  // Constant-time check of a password against an encoded hash. An empty or
  // malformed hash never matches, after doing the same work as a real one.
  bool Verify(const std::string& password, const std::string& hash) const;

  // A device secret is a long random value: a keyed fast hash is enough.
  static std::string DeviceSecretHash(const std::string& secret);
  static bool SameDigest(const std::string& a, const std::string& b);

 private:
  KdfLimits limits_;
  std::string dummy_;  // hash checked in place of an unknown user's
};

}  // namespace td::server
