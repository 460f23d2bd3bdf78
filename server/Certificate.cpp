/*
 * Makes a self-signed TLS certificate and its key when the two files are not both present.
 * EnsureCertificate builds the pair in memory with OpenSSL, names the host and the loopback names
 * in it, signs it with its own key and only then writes the files through WritePem. A failure up
 * to the signing therefore leaves existing files as they were.
 */
#include "server/Certificate.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace td::server {

namespace {

template <class T, void (*F)(T*)>
struct Deleter {
  void operator()(T* p) const { F(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;

bool IsAddress(const std::string& host) {
  return !host.empty() && host.find_first_not_of("0123456789.:abcdefABCDEF") == std::string::npos &&
         (host.find('.') != std::string::npos || host.find(':') != std::string::npos) &&
         host.find_first_of("0123456789") != std::string::npos;
}

bool AddExtension(X509* cert, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (!ext) return false;
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// Writes through a temporary file and a rename, with the given mode.
template <class WriteFn>
bool WritePem(const std::string& path, mode_t mode, WriteFn write) {
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  if (fd < 0) return false;
  FILE* f = fdopen(fd, "w");
  if (!f) {
    ::close(fd);
    return false;
  }
  // The data is flushed to disk before the rename, so the final name does not come to stand for a
  // half-written file.
  const bool ok = write(f) && std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
  std::fclose(f);
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool EnsureCertificate(const std::string& certFile, const std::string& keyFile, const std::string& host,
                       std::string& error) {
  namespace fs = std::filesystem;
  // One file alone does not count: both are made anew, since a key and a certificate match only as
  // a pair.
  if (fs::exists(certFile) && fs::exists(keyFile)) return true;

  KeyPtr key(EVP_EC_gen("P-256"));
  CertPtr cert(X509_new());
  if (!key || !cert) {
    error = "cannot make a key";
    return false;
  }
  // The field counts from zero, so 2 means X.509 version 3, which extensions need.
  X509_set_version(cert.get(), 2);
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // Keeps the encoded serial within 16 bytes, since DER would put a zero byte before a set top
  // bit.
  serial[0] &= 0x7F;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  // Starts a minute back so that a client whose clock is slightly behind accepts it at once.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 3650);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(host.c_str()), -1, -1,
                             0);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("td-server"), -1, -1,
                             0);
  X509_set_issuer_name(cert.get(), name);
  std::string san = (IsAddress(host) ? "IP:" : "DNS:") + host;
  if (host != "localhost") san += ",DNS:localhost";
  if (host != "127.0.0.1") san += ",IP:127.0.0.1";
  if (!AddExtension(cert.get(), NID_subject_alt_name, san) ||
      !AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
      !AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign") ||
      !AddExtension(cert.get(), NID_ext_key_usage, "serverAuth") ||
      X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
    error = "cannot sign the certificate";
    return false;
  }
  std::error_code ec;
  for (const auto& file : {certFile, keyFile}) {
    const auto dir = fs::path(file).parent_path();
    // An error here is not reported by itself; the write below then fails and gives the message.
    if (!dir.empty()) fs::create_directories(dir, ec);
  }
  if (!WritePem(keyFile, 0600,
                [&](FILE* f) {
                  return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
                }) ||
      !WritePem(certFile, 0644, [&](FILE* f) { return PEM_write_X509(f, cert.get()) == 1; })) {
    error = "cannot write " + certFile + " and " + keyFile;
    return false;
  }
  return true;
}

}  // namespace td::server
