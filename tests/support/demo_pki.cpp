#include "support/demo_pki.h"

#include "support/pki_parts.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <optional>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// As the workstation writes a new key file: PBES2, PBKDF2 and AES-256-CBC.
constexpr int KeyFileIterations = 100000;
constexpr int UserKeyBits = 1024;  // what the signing format takes
constexpr long ValidDays = 3650;

struct Paths {
    explicit Paths(const std::string& folder)
        : Mark(folder + "/demo-pki"), Exchange(folder + "/exchange/"), Keys(folder + "/keys/"), KeysCa(Keys + "ca/")
    {
    }
    std::string Mark, Exchange, Keys, KeysCa;
};

std::string encryptedKeyPem(EVP_PKEY* key, const std::string& password)
{
    PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(key);
    X509_SIG* sealed = info ? PKCS8_encrypt(-1, EVP_aes_256_cbc(), password.data(), int(password.size()), nullptr,
                                            0, KeyFileIterations, info)
                            : nullptr;
    PKCS8_PRIV_KEY_INFO_free(info);
    BIO* b = BIO_new(BIO_s_mem());
    const bool ok = sealed && b && PEM_write_bio_PKCS8(b, sealed) == 1;
    X509_SIG_free(sealed);
    char* data = nullptr;
    const long n = b ? BIO_get_mem_data(b, &data) : 0;
    std::string text = ok && n > 0 ? std::string(data, size_t(n)) : std::string();
    BIO_free(b);
    if (text.empty())
        throw std::runtime_error("the key file cannot be encrypted");
    return text;
}

// True when cert is signed by the CA, valid now and fit for the purpose.
bool verifies(X509* ca, X509* cert, int purpose)
{
    X509_STORE* store = X509_STORE_new();
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    bool ok = store && ctx && X509_STORE_add_cert(store, ca) == 1 && X509_STORE_CTX_init(ctx, store, cert, nullptr) == 1
              && X509_STORE_CTX_set_purpose(ctx, purpose) == 1 && X509_verify_cert(ctx) == 1;
    X509_STORE_CTX_free(ctx);
    X509_STORE_free(store);
    return ok;
}

std::string commonName(X509* cert)
{
    char cn[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, cn, sizeof cn);
    return cn;
}

// The PKI when every file is there and fits the rest.
std::optional<DemoPki> load(const std::string& folder, const std::vector<FakeUser>& users)
{
    const Paths at(folder);
    DemoPki pki;
    pki.CaCert = ReadWholeFile(at.Exchange + "ca.pem");
    pki.ServerCert = ReadWholeFile(at.Exchange + "server.pem");
    pki.ServerKey = ReadWholeFile(at.Exchange + "server.key");
    pki.SignerCert = ReadWholeFile(at.Exchange + "signer.pem");
    pki.SignerKey = ReadWholeFile(at.Exchange + "signer.key");
    pki.KeyFolder = at.Keys;
    PkiCert ca = ReadCertPem(pki.CaCert);
    PkiCert server = ReadCertPem(pki.ServerCert);
    PkiKey serverKey = ReadKeyPem(pki.ServerKey);
    PkiCert signer = ReadCertPem(pki.SignerCert);
    PkiKey signerKey = ReadKeyPem(pki.SignerKey);
    if (!ca || !server || !serverKey || !signer || !signerKey || !verifies(ca.get(), ca.get(), X509_PURPOSE_ANY)
        || commonName(signer.get()) != DemoPki::SignerNick || !verifies(ca.get(), signer.get(), X509_PURPOSE_SSL_CLIENT)
        || X509_check_private_key(signer.get(), signerKey.get()) != 1
        || !verifies(ca.get(), server.get(), X509_PURPOSE_SSL_SERVER)
        || X509_check_ip_asc(server.get(), "127.0.0.1", 0) != 1
        || X509_check_private_key(server.get(), serverKey.get()) != 1
        || ReadWholeFile(at.KeysCa + DemoPki::CaName) != pki.CaCert)
        return std::nullopt;
    for (const FakeUser& u : users) {
        const std::string text = ReadWholeFile(at.Exchange + u.Nick + ".cert");
        PkiCert cert = ReadCertPem(text);
        PkiKey key = ReadKeyPem(ReadWholeFile(at.Keys + u.Nick + ".p8"), u.Password);
        if (!cert || !key || commonName(cert.get()) != u.Nick || EVP_PKEY_get_bits(key.get()) != UserKeyBits
            || !verifies(ca.get(), cert.get(), X509_PURPOSE_SSL_CLIENT)
            || X509_check_private_key(cert.get(), key.get()) != 1)
            return std::nullopt;
        pki.UserCerts[u.Nick] = text;
    }
    return pki;
}

void makeOwnerFolder(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    fs::permissions(path, fs::perms::owner_all, ec);
    if (ec || !fs::is_directory(path))
        throw std::runtime_error("cannot make the folder " + path);
}

// Replaces whatever the folder's PKI parts hold with a new PKI.  A folder
// that holds something else and no mark of a PKI is left alone: it may be
// anyone's.
void make(const std::string& folder, const std::vector<FakeUser>& users)
{
    const Paths at(folder);
    std::error_code ec;
    if (!fs::exists(folder))
        makeOwnerFolder(folder);
    else if (!fs::exists(at.Mark) && !fs::is_empty(folder, ec))
        throw std::runtime_error(folder + " holds files of its own and no demonstration PKI");
    WriteOwnerOnlyFile(at.Mark, "The demonstration market's PKI, made again whenever a file is damaged.\n");
    fs::remove_all(at.Exchange, ec);
    fs::remove_all(at.Keys, ec);
    makeOwnerFolder(at.Exchange);
    makeOwnerFolder(at.Keys);
    makeOwnerFolder(at.KeysCa);
    PkiKey caKey = NewRsaKey(2048);
    PkiCert ca = MakeCertificate(caKey.get(), "VELT demonstration CA", nullptr, nullptr, -1, ValidDays, "ca", nullptr);
    const std::string caPem = CertPem(ca.get());
    PkiKey serverKey = NewRsaKey(2048);
    PkiCert server = MakeCertificate(serverKey.get(), "exchange", ca.get(), caKey.get(), -1, ValidDays, "serverAuth",
                                     "IP:127.0.0.1");
    WriteOwnerOnlyFile(at.Exchange + "ca.pem", caPem);
    WriteOwnerOnlyFile(at.Exchange + "server.pem", CertPem(server.get()));
    WriteOwnerOnlyFile(at.Exchange + "server.key", KeyPem(serverKey.get()));
    WriteOwnerOnlyFile(at.KeysCa + DemoPki::CaName, caPem);
    PkiKey signerKey = NewRsaKey(UserKeyBits);
    PkiCert signer =
        MakeCertificate(signerKey.get(), DemoPki::SignerNick, ca.get(), caKey.get(), -1, ValidDays, "clientAuth", nullptr);
    WriteOwnerOnlyFile(at.Exchange + "signer.pem", CertPem(signer.get()));
    WriteOwnerOnlyFile(at.Exchange + "signer.key", KeyPem(signerKey.get()));
    for (const FakeUser& u : users) {
        PkiKey key = NewRsaKey(UserKeyBits);
        PkiCert cert =
            MakeCertificate(key.get(), u.Nick.c_str(), ca.get(), caKey.get(), -1, ValidDays, "clientAuth", nullptr);
        WriteOwnerOnlyFile(at.Exchange + u.Nick + ".cert", CertPem(cert.get()));
        WriteOwnerOnlyFile(at.Keys + u.Nick + ".p8", encryptedKeyPem(key.get(), u.Password));
    }
}

} // namespace

DemoPki MakeOrLoadDemoPki(const std::string& folder, const std::vector<FakeUser>& users)
{
    for (const FakeUser& u : users)
        if (u.Nick.empty() || u.Nick == "." || u.Nick == ".." || u.Nick.find('/') != std::string::npos)
            throw std::runtime_error("the nick " + u.Nick + " is no file name");
    if (std::optional<DemoPki> pki = load(folder, users))
        return *std::move(pki);
    make(folder, users);
    if (std::optional<DemoPki> pki = load(folder, users))
        return *std::move(pki);
    throw std::runtime_error("the demonstration PKI made in " + folder + " does not load");
}
