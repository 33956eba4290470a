#pragma once
// The OpenSSL pieces the test and demonstration PKIs are made of: RSA keys,
// certificates signed by an issuer, PEM texts both ways, and owner-only
// files.
#include <openssl/types.h>

#include <memory>
#include <string>

using PkiKey = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;
using PkiCert = std::unique_ptr<X509, void (*)(X509*)>;

PkiKey NewRsaKey(int bits);
// An EC key on the named curve ("P-256").
PkiKey NewEcKey(const char* curve);
// A certificate for key named cn, signed by issuer (itself when null), valid
// from fromDays to toDays from now; kind is "ca" or an extended key usage
// ("serverAuth", "clientAuth"); san a subjectAltName value or null.
PkiCert MakeCertificate(EVP_PKEY* key, const char* cn, X509* issuerCert, EVP_PKEY* issuerKey, long fromDays,
                        long toDays, const char* kind, const char* san);
std::string CertPem(X509* cert);
// Unencrypted.
std::string KeyPem(EVP_PKEY* key);
// Null when the text holds none.
PkiCert ReadCertPem(const std::string& text);
// Null when the text holds none or the password does not open it.
PkiKey ReadKeyPem(const std::string& text, const std::string& password = {});

// The whole file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Writes the file created owner-only (0600) from the start; throws
// std::runtime_error when it cannot be written whole.
void WriteOwnerOnlyFile(const std::string& path, const std::string& text);
