#pragma once
// The server's TLS certificate: when none is configured, a self-signed one
// for the host name it listens on is made on first start and kept beside the
// database (key file mode 0600); later starts reuse it, so a client that
// trusts that certificate keeps trusting the server.
#include <string>

namespace td::server {

// Makes `certFile` and `keyFile` (an EC P-256 key, valid ten years, with the
// host and "localhost" as subject names) unless both exist. False with
// `error` set when it cannot.
bool EnsureCertificate(const std::string& certFile, const std::string& keyFile, const std::string& host,
                       std::string& error);

}  // namespace td::server
