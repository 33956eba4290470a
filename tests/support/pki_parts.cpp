/*
 * Makes keys and certificates with OpenSSL, turns them into PEM text and back, and reads and
 * writes the files that hold them. Keys and certificates travel in owning pointers that free them
 * through OpenSSL. The makers throw on failure, while the PEM readers return a null pointer for
 * text they cannot parse, so callers have to check it.
 */
#include "support/pki_parts.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void addExt(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        throw std::runtime_error("X509V3_EXT_conf_nid");
    // X509_add_ext stores a copy, at the end of the list for -1, so the extension made here still
    // has to be freed.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Takes over the BIO and frees it. The text is copied out first, because the data pointer leads
// into the BIO's own memory.
std::string bioText(BIO* b)
{
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    std::string s(data, size_t(n));
    BIO_free(b);
    return s;
}

// A password callback that hands over the password given as its argument.
int givePassword(char* buf, int size, int, void* password)
{
    const std::string& p = *static_cast<const std::string*>(password);
    // A password longer than OpenSSL's buffer is refused with -1 rather than cut short. No
    // terminating zero is needed, as the returned length marks the end.
    if (int(p.size()) > size)
        return -1;
    p.copy(buf, p.size());
    return int(p.size());
}

} // namespace

PkiKey NewRsaKey(int bits)
{
    EVP_PKEY* k = EVP_RSA_gen(unsigned(bits));
    if (!k)
        throw std::runtime_error("EVP_RSA_gen");
    return PkiKey(k, EVP_PKEY_free);
}

PkiKey NewEcKey(const char* curve)
{
    EVP_PKEY* k = EVP_EC_gen(curve);
    if (!k)
        throw std::runtime_error("EVP_EC_gen");
    return PkiKey(k, EVP_PKEY_free);
}

// Without an issuer the certificate is issued by itself and signed with its own key. A kind other
// than "ca" is used as the extended key usage text, such as "serverAuth". Days count from now: -2
// and -1 give a certificate that expired yesterday.
PkiCert MakeCertificate(EVP_PKEY* key, const char* cn, X509* issuerCert, EVP_PKEY* issuerKey, long fromDays,
                        long toDays, const char* kind, const char* san)
{
    static long serial = 1000;
    PkiCert c(X509_new(), X509_free);
    if (!c)
        throw std::runtime_error("X509_new");
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(c.get(), 2);
    // The counter is raised before use: the first certificate of a process gets 1001, the next
    // 1002.
    ASN1_INTEGER_set(X509_get_serialNumber(c.get()), ++serial);
    X509_gmtime_adj(X509_getm_notBefore(c.get()), fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(c.get()), toDays * 86400);
    X509_set_pubkey(c.get(), key);
    X509_NAME* name = X509_get_subject_name(c.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("VELT test"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    // A self-issued certificate copies its own subject here, so the subject's entries must already
    // be in place.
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
    // Signing comes last because the signature covers the fields and extensions set above; a later
    // change would make it invalid.
    if (!X509_sign(c.get(), issuerKey ? issuerKey : key, EVP_sha256()))
        throw std::runtime_error("X509_sign");
    return c;
}

std::string CertPem(X509* cert)
{
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, cert);
    return bioText(b);
}

std::string KeyPem(EVP_PKEY* key)
{
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr);
    return bioText(b);
}

PkiCert ReadCertPem(const std::string& text)
{
    BIO* b = BIO_new_mem_buf(text.data(), int(text.size()));
    X509* x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    return PkiCert(x, X509_free);
}

// The callback is asked only when the PEM text is encrypted; for a plain key the password goes
// unused.
PkiKey ReadKeyPem(const std::string& text, const std::string& password)
{
    BIO* b = BIO_new_mem_buf(text.data(), int(text.size()));
    std::string pass = password;
    EVP_PKEY* k = PEM_read_bio_PrivateKey(b, nullptr, givePassword, &pass);
    BIO_free(b);
    return PkiKey(k, EVP_PKEY_free);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteOwnerOnlyFile(const std::string& path, const std::string& text)
{
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot write " + path);
    // The mode given to open counts only for a newly created file. An existing one is narrowed
    // here, before any text goes in.
    bool ok = ::fchmod(fd, 0600) == 0;
    // write may take less than asked: if 4 of 10 bytes go out, the next round sends the other 6
    // from offset 4.
    for (size_t at = 0; ok && at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        ok = n > 0;
        at += ok ? size_t(n) : 0;
    }
    // close stands first in the condition so that the descriptor is released even after a failed
    // write.
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        throw std::runtime_error("cannot write " + path);
}
