/*
 * Hashes and checks passwords and device secrets with libsodium, which Init must have set up
 * first.
 */
#include "server/Passwords.h"

#include <sodium.h>

#include <vector>

namespace td::server {

KdfLimits KdfLimits::Shipped() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

bool Passwords::Init() { return sodium_init() >= 0; }

// Hash reads limits_, so limits_ has to stay declared before dummy_. The dummy then costs as much
// to check as a hash made with the same limits.
Passwords::Passwords(KdfLimits limits) : limits_(limits), dummy_(Hash("not a password of anyone")) {}

std::string Passwords::Hash(const std::string& password) const {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), limits_.ops, limits_.memBytes) != 0) return {};
  return out;
}

bool Passwords::Verify(const std::string& password, const std::string& hash) const {
  // STRBYTES counts the terminating zero, so a valid hash is always shorter.
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) {
    // Spend the time a real check takes, so that a miss looks like a wrong password.
    [[maybe_unused]] const int spent = crypto_pwhash_str_verify(dummy_.c_str(), password.data(), password.size());
    return false;
  }
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string Passwords::DeviceSecretHash(const std::string& secret) {
  unsigned char digest[crypto_generichash_BYTES];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                     nullptr, 0);
  // Two hex characters per byte plus the terminator: a 32-byte digest needs 65.
  std::vector<char> hex(sizeof digest * 2 + 1);
  sodium_bin2hex(hex.data(), hex.size(), digest, sizeof digest);
  return std::string(hex.data());
}

bool Passwords::SameDigest(const std::string& a, const std::string& b) {
  // sodium_memcmp reads the same length from both sides, so sizes are compared first.
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace td::server
