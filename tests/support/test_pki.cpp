#include "support/test_pki.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/pem.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

Key newKey(int bits)
{
    EVP_PKEY* k = EVP_RSA_gen(unsigned(bits));
    if (!k)
        throw std::runtime_error("EVP_RSA_gen");
    return Key(k, EVP_PKEY_free);
}

void addExt(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        throw std::runtime_error("X509V3_EXT_conf_nid");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for key, named cn, signed by issuer (itself when null).
Cert makeCert(EVP_PKEY* key, const char* cn, X509* issuerCert, EVP_PKEY* issuerKey, long fromDays, long toDays,
              const char* kind, const char* san)
{
    static long serial = 1000;
    Cert c(X509_new(), X509_free);
    X509_set_version(c.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c.get()), ++serial);
    X509_gmtime_adj(X509_getm_notBefore(c.get()), fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(c.get()), toDays * 86400);
    X509_set_pubkey(c.get(), key);
    X509_NAME* name = X509_get_subject_name(c.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("VELT test"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509* issuer = issuerCert ? issuerCert : c.get();
    X509_set_issuer_name(c.get(), X509_get_subject_name(issuer));
    if (std::string(kind) == "ca") {
        addExt(c.get(), issuer, NID_basic_constraints, "critical,CA:TRUE");
        addExt(c.get(), issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExt(c.get(), issuer, NID_basic_constraints, "CA:FALSE");
        addExt(c.get(), issuer, NID_ext_key_usage, kind);
    }
    if (san)
        addExt(c.get(), issuer, NID_subject_alt_name, san);
    if (!X509_sign(c.get(), issuerKey ? issuerKey : key, EVP_sha256()))
        throw std::runtime_error("X509_sign");
    return c;
}

std::string pem(X509* c)
{
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, c);
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    std::string s(data, size_t(n));
    BIO_free(b);
    return s;
}

std::string pemKey(EVP_PKEY* k)
{
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    std::string s(data, size_t(n));
    BIO_free(b);
    return s;
}

} // namespace

void LoadLegacyProvider()
{
    static const bool loaded = [] {
        OSSL_PROVIDER_load(nullptr, "default");
        return OSSL_PROVIDER_load(nullptr, "legacy") != nullptr;
    }();
    if (!loaded)
        throw std::runtime_error("the legacy provider cannot be loaded");
}

TestPki::TestPki()
{
    LoadLegacyProvider();
    Key caKey = newKey(2048), otherKey = newKey(2048);
    Cert ca = makeCert(caKey.get(), "VELT test CA", nullptr, nullptr, -1, 3650, "ca", nullptr);
    Cert other = makeCert(otherKey.get(), "Other CA", nullptr, nullptr, -1, 3650, "ca", nullptr);
    CaCert = pem(ca.get());
    caKeyPlain = pemKey(caKey.get());
    OtherCaCert = pem(other.get());
    auto server = [&](X509* issuer, EVP_PKEY* issuerKey, long from, long to, const char* san, std::string& cert,
                      std::string& key) {
        Key k = newKey(2048);
        Cert c = makeCert(k.get(), "exchange", issuer, issuerKey, from, to, "serverAuth", san);
        cert = pem(c.get());
        key = pemKey(k.get());
    };
    server(ca.get(), caKey.get(), -1, 365, "IP:127.0.0.1", ServerCert, ServerKey);
    server(ca.get(), caKey.get(), -30, -1, "IP:127.0.0.1", ExpiredServerCert, ExpiredServerKey);
    server(other.get(), otherKey.get(), -1, 365, "IP:127.0.0.1", OtherCaServerCert, OtherCaServerKey);
    server(ca.get(), caKey.get(), -1, 365, "DNS:exchange.invalid", WrongHostServerCert, WrongHostServerKey);
    Key user = newKey(1024);
    Cert u = makeCert(user.get(), "demo", ca.get(), caKey.get(), -1, 365, "clientAuth", nullptr);
    UserCert = pem(u.get());
    userKeyPlain = pemKey(user.get());
    Key signer = newKey(1024);
    SignerKey = pemKey(signer.get());
    SignerCert = pem(makeCert(signer.get(), "exchange", ca.get(), caKey.get(), -1, 365, "clientAuth", nullptr).get());
    ExpiredSignerCert =
        pem(makeCert(signer.get(), "exchange", ca.get(), caKey.get(), -30, -1, "clientAuth", nullptr).get());
    OtherCaSignerCert =
        pem(makeCert(signer.get(), "exchange", other.get(), otherKey.get(), -1, 365, "clientAuth", nullptr).get());
    OtherNameSignerCert =
        pem(makeCert(signer.get(), "other", ca.get(), caKey.get(), -1, 365, "clientAuth", nullptr).get());
}

std::string TestPki::UserKeyPkcs8(const std::string& password) const
{
    BIO* in = BIO_new_mem_buf(userKeyPlain.data(), int(userKeyPlain.size()));
    EVP_PKEY* k = PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr);
    BIO_free(in);
    BIO* b = BIO_new(BIO_s_mem());
    const int ok = PEM_write_bio_PKCS8PrivateKey_nid(b, k, NID_pbeWithMD5AndDES_CBC, password.c_str(),
                                                     int(password.size()), nullptr, nullptr);
    EVP_PKEY_free(k);
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    std::string s(data, size_t(n));
    BIO_free(b);
    if (!ok)
        throw std::runtime_error("PEM_write_bio_PKCS8PrivateKey_nid");
    return s;
}

std::string TestPki::Issue(const std::string& requestPem) const
{
    BIO* in = BIO_new_mem_buf(requestPem.data(), int(requestPem.size()));
    X509_REQ* request = PEM_read_bio_X509_REQ(in, nullptr, nullptr, nullptr);
    BIO_free(in);
    if (!request)
        return {};
    EVP_PKEY* key = X509_REQ_get0_pubkey(request);
    char cn[256] = {};
    X509_NAME_get_text_by_NID(X509_REQ_get_subject_name(request), NID_commonName, cn, sizeof cn);
    std::string issued;
    if (key && X509_REQ_verify(request, key) == 1) {
        in = BIO_new_mem_buf(CaCert.data(), int(CaCert.size()));
        Cert ca(PEM_read_bio_X509(in, nullptr, nullptr, nullptr), X509_free);
        BIO_free(in);
        in = BIO_new_mem_buf(caKeyPlain.data(), int(caKeyPlain.size()));
        Key caKey(PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr), EVP_PKEY_free);
        BIO_free(in);
        issued = pem(makeCert(key, cn, ca.get(), caKey.get(), -1, 365, "clientAuth", nullptr).get());
    }
    X509_REQ_free(request);
    return issued;
}

void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    ::chmod(path.c_str(), 0600);
}
