#pragma once
// The TLS key exchange both ends of the game's connections offer: X25519 or
// P-256, which every TLS 1.3 peer has. A system default list may put P-384
// first, whose generic arithmetic makes each handshake cost about ten times
// as much CPU (and a client offering it first costs the server a retry).
#include <openssl/ssl.h>

namespace td::kit {

inline void UseFastKeyExchange(SSL_CTX* ctx) { SSL_CTX_set1_groups_list(ctx, "X25519:P-256"); }

}  // namespace td::kit
