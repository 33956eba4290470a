/*
 * Builds a small public key infrastructure in memory: three self-signed authorities, then server,
 * user and signer certificates, some of them wrong in one chosen respect. The constructor loads
 * the providers first, makes the authorities, issues the rest from them and keeps the results as
 * PEM text. UserKeyPkcs8 and Issue parse the stored keys again on each call, so no OpenSSL key or
 * certificate object has to outlive the function that made it.
 */
#include "support/test_pki.h"

#include "support/pki_parts.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/pem.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

void LoadLegacyProvider()
{
    // OpenSSL's exit clean-up leaves a provider loaded by name.  OpenSSL
    // registers that clean-up at its first call, the first load at the
    // latest, so this static is destroyed before it runs and unloads both.
    static const struct Loaded {
        // Loading any provider explicitly turns off OpenSSL's automatic fallback to the default
        // one, so it is loaded by name too; with legacy alone, RSA and SHA-2 would be missing.
        OSSL_PROVIDER* defaults = OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        ~Loaded()
        {
            if (legacy)
                OSSL_PROVIDER_unload(legacy);
            if (defaults)
                OSSL_PROVIDER_unload(defaults);
        }
    } loaded;
    // The load happens once, but this check runs on every call, so a failed load is reported each
    // time.
    if (!loaded.legacy)
        throw std::runtime_error("the legacy provider cannot be loaded");
}

TestPki::TestPki()
{
    LoadLegacyProvider();
    PkiKey caKey = NewRsaKey(2048), otherKey = NewRsaKey(2048), impostorKey = NewRsaKey(2048);
    PkiCert ca = MakeCertificate(caKey.get(), "VELT test CA", nullptr, nullptr, -1, 3650, "ca", nullptr);
    PkiCert other = MakeCertificate(otherKey.get(), "Other CA", nullptr, nullptr, -1, 3650, "ca", nullptr);
    // Carries the same subject name as the first CA but another key, so only checking the
    // signature, not comparing issuer names, tells their certificates apart.
    PkiCert impostor = MakeCertificate(impostorKey.get(), "VELT test CA", nullptr, nullptr, -1, 3650, "ca", nullptr);
    CaCert = CertPem(ca.get());
    caKeyPlain = KeyPem(caKey.get());
    OtherCaCert = CertPem(other.get());
    // The default argument is evaluated at each call, so every server gets a fresh 2048-bit key
    // unless one is passed, as for the weak and EC cases.
    auto server = [&](X509* issuer, EVP_PKEY* issuerKey, long from, long to, const char* san, std::string& cert,
                      std::string& key, PkiKey k = NewRsaKey(2048)) {
        PkiCert c = MakeCertificate(k.get(), "exchange", issuer, issuerKey, from, to, "serverAuth", san);
        cert = CertPem(c.get());
        key = KeyPem(k.get());
    };
    server(ca.get(), caKey.get(), -1, 365, "IP:127.0.0.1", ServerCert, ServerKey);
    // Valid from 30 days ago until yesterday; issuer and address match the good server, leaving
    // the dates as the only fault.
    server(ca.get(), caKey.get(), -30, -1, "IP:127.0.0.1", ExpiredServerCert, ExpiredServerKey);
    server(other.get(), otherKey.get(), -1, 365, "IP:127.0.0.1", OtherCaServerCert, OtherCaServerKey);
    server(impostor.get(), impostorKey.get(), -1, 365, "IP:127.0.0.1", ImpostorCaServerCert, ImpostorCaServerKey);
    server(ca.get(), caKey.get(), -1, 365, "DNS:exchange.invalid", WrongHostServerCert, WrongHostServerKey);
    server(ca.get(), caKey.get(), -1, 365, "IP:127.0.0.1", WeakServerCert, WeakServerKey, NewRsaKey(1024));
    server(ca.get(), caKey.get(), -1, 365, "IP:127.0.0.1", EcServerCert, EcServerKey, NewEcKey("P-256"));
    PkiKey user = NewRsaKey(1024);
    PkiCert u = MakeCertificate(user.get(), "demo", ca.get(), caKey.get(), -1, 365, "clientAuth", nullptr);
    UserCert = CertPem(u.get());
    userKeyPlain = KeyPem(user.get());
    // One key serves all four signer certificates, so a signature made with SignerKey fits each of
    // them, and only issuer, dates or name can set them apart.
    PkiKey signer = NewRsaKey(1024);
    SignerKey = KeyPem(signer.get());
    SignerCert =
        CertPem(MakeCertificate(signer.get(), "exchange", ca.get(), caKey.get(), -1, 365, "clientAuth", nullptr).get());
    ExpiredSignerCert =
        CertPem(MakeCertificate(signer.get(), "exchange", ca.get(), caKey.get(), -30, -1, "clientAuth", nullptr).get());
    OtherCaSignerCert = CertPem(
        MakeCertificate(signer.get(), "exchange", other.get(), otherKey.get(), -1, 365, "clientAuth", nullptr).get());
    OtherNameSignerCert =
        CertPem(MakeCertificate(signer.get(), "other", ca.get(), caKey.get(), -1, 365, "clientAuth", nullptr).get());
}

std::string TestPki::UserKeyPkcs8(const std::string& password) const
{
    PkiKey k = ReadKeyPem(userKeyPlain);
    BIO* b = BIO_new(BIO_s_mem());
    // This PBE scheme uses DES, which OpenSSL 3 keeps in the legacy provider, hence the load in
    // the constructor.
    const int ok = PEM_write_bio_PKCS8PrivateKey_nid(b, k.get(), NID_pbeWithMD5AndDES_CBC, password.c_str(),
                                                     int(password.size()), nullptr, nullptr);
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    // Copied before BIO_free, because data points into the BIO's own buffer.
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
    // Borrowed from the request, not owned, so the request is freed only after the certificate has
    // been made.
    EVP_PKEY* key = X509_REQ_get0_pubkey(request);
    char cn[256] = {};
    // Stays empty when the request has no common name; a longer one is cut to fit the buffer with
    // its ending zero.
    X509_NAME_get_text_by_NID(X509_REQ_get_subject_name(request), NID_commonName, cn, sizeof cn);
    std::string issued;
    // The request must be signed by the key it carries, which proves the requester holds the
    // private half; otherwise the result is empty, as for unreadable PEM.
    if (key && X509_REQ_verify(request, key) == 1) {
        PkiCert ca = ReadCertPem(CaCert);
        PkiKey caKey = ReadKeyPem(caKeyPlain);
        issued = CertPem(MakeCertificate(key, cn, ca.get(), caKey.get(), -1, 365, "clientAuth", nullptr).get());
    }
    X509_REQ_free(request);
    return issued;
}

void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    ::chmod(path.c_str(), 0600);
}
