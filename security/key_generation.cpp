/*
 * Collects mouse positions, mixes their digest into OpenSSL's random generator, and writes a new
 * RSA key and its certificate request as PEM files. The samples go through a short-lived seed
 * file, so SeedFromSamples has to run before GenerateRsaKey to have an effect on the key. Both
 * writers build their output in a memory BIO and store it only when it is complete, and they free
 * their OpenSSL objects on the normal and the throwing path alike. The key passed to them stays
 * the caller's.
 */
#include "security/key_generation.h"

#include "core/values/exceptions.h"
#include "platform/atomic_file.h"
#include "security/folder_files.h"
#include "security/openssl_binding.h"
#include "security/sign.h"
#include "settings/vars.h"

#include <cstring>
#include <filesystem>

namespace {

libeay32DLL& Crypto()
{
    return LibEay32();
}

// The PBKDF2 iterations of a new key file: its only reader is the
// workstation, once per login.
constexpr int KeyFileIterations = 100000;

// The subject entries no user chooses.
constexpr char CountryName[] = "RU";
constexpr char StateName[] = "Moscow";
constexpr char LocalityName[] = "Moscow";

// What a memory BIO holds, as a text.
std::string memoryText(BIO* b)
{
    char* data = nullptr;
    const long n = Crypto().BIO_mem_data(b, &data);
    return n > 0 && data ? std::string(data, size_t(n)) : std::string();
}

void writeOwnerOnly(const std::string& path, const std::string& bytes, const char* what)
{
    if (!WriteFileAtomically(path, bytes, 0600))
        throw IOFileException(std::string(what) + ": Can't store file: " + path);
}

} // namespace

bool TKeySamples::Add(int32_t x, int32_t y)
{
    // The count grows by two, so the 200 values hold 100 positions. The 100th call still answers
    // false; the 101st stores nothing and answers true.
    if (count >= DATA_COUNT_FROM_USER)
        return true;
    values[size_t(count)] = x;
    values[size_t(count) + 1] = y;
    count += 2;
    return false;
}

std::array<unsigned char, 20> TKeySamples::Digest() const
{
    unsigned char bytes[DATA_COUNT_FROM_USER * 4];
    for (size_t i = 0; i < values.size(); ++i) {
        const uint32_t v = uint32_t(values[i]);
        // The bytes are picked by shifting, so the digest does not depend on the machine's byte
        // order: 0x01020304 gives 04 03 02 01.
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + size_t(b)] = uint8_t(v >> (8 * b));
    }
    std::array<unsigned char, 20> digest{};
    Crypto().SHA1(bytes, sizeof bytes, digest.data());
    // A plain memset of a buffer about to go out of scope may be optimized away; explicit_bzero
    // may not.
    explicit_bzero(bytes, sizeof bytes);
    return digest;
}

void TKeySamples::Clear()
{
    explicit_bzero(values.data(), sizeof values);
    count = 0;
}

bool SeedFromSamples(const TKeySamples& samples, const std::string& seedPath)
{
    std::array<unsigned char, 20> digest = samples.Digest();
    const bool written =
        WriteFileAtomically(seedPath, std::string(reinterpret_cast<const char*>(digest.data()), digest.size()), 0600);
    explicit_bzero(digest.data(), digest.size());
    if (!written)
        return false;
    // With -1 the whole file is read, and the answer is the number of bytes taken, which must
    // match the 20 bytes of the SHA-1 digest.
    if (Crypto().RAND_load_file(seedPath.c_str(), -1) != 20)
        return false;
    AbsolutelyRemove(seedPath);
    return true;
}

void TKeyDeleter::operator()(EVP_PKEY* key) const
{
    Crypto().EVP_PKEY_free(key);
}

static_assert(NewKeyBits / 8 == Sign::SignatureSize, "a new key must sign what the signed-text format carries");

TKey GenerateRsaKey(const std::function<void(char)>& progress)
{
    return TKey(Crypto().GenerateRsaKey(NewKeyBits, progress));
}

void WritePKCS8Key(EVP_PKEY* key, const std::string& password, const std::string& path)
{
    libeay32DLL& c = Crypto();
    const std::string& pass = password.empty() ? Options().DefaultKeyPassword : password;
    PKCS8_PRIV_KEY_INFO* info = c.EVP_PKEY2PKCS8(key);
    X509_SIG* sealed = nullptr;
    BIO* out = nullptr;
    // In the call below, -1 with a cipher selects PBES2, and the null salt of length 0 makes
    // OpenSSL draw a random one, so the same key and password seal differently each time.
    try {
        // AES-256 with many iterations, not MD5 and single DES: a key file
        // sealed that way gives its password up to a quick search.
        sealed = c.PKCS8_encrypt(-1, c.EVP_aes_256_cbc(), pass.data(), int(pass.size()), nullptr, 0,
                                 KeyFileIterations, info);
        out = c.BIO_new_mem();
        c.PEM_write_bio_PKCS8(out, sealed);
        writeOwnerOnly(path, memoryText(out), "WritePKCS8Key");
    } catch (...) {
        // The BIO needs this test because the BIO_free wrapper raises on null, which would replace
        // the first error; the other two free functions accept null.
        if (out)
            c.BIO_free(out);
        c.X509_SIG_free(sealed);
        c.PKCS8_PRIV_KEY_INFO_free(info);
        throw;
    }
    c.BIO_free(out);
    c.X509_SIG_free(sealed);
    c.PKCS8_PRIV_KEY_INFO_free(info);
}

void WriteCertRequest(EVP_PKEY* key, const TCertRequestSubject& subject, const std::string& path)
{
    libeay32DLL& c = Crypto();
    const std::string email = subject.Email.size() < 2 ? subject.Owner + "@unknown" : subject.Email;
    X509_REQ* request = c.X509_REQ_new();
    X509_NAME* name = nullptr;
    BIO* out = nullptr;
    try {
        c.X509_REQ_set_version(request, 0);
        name = c.X509_NAME_new();
        const std::pair<const char*, std::string> entries[] = {
            {"countryName", CountryName},
            {"stateOrProvinceName", StateName},
            {"localityName", LocalityName},
            {"organizationName", subject.Owner + "-orgname"},
            {"organizationalUnitName", subject.Owner + "-orgunitname"},
            {"commonName", subject.Nick},
            {"emailAddress", email},
        };
        for (const auto& [field, value] : entries)
            c.X509_NAME_add_entry_by_txt(name, field, MBSTRING_ASC, value);
        // OpenSSL copies the name into the request, so the name is still freed separately below.
        c.X509_REQ_set_subject_name(request, name);
        // The signature covers the version, subject and public key, so all three must be set
        // before signing.
        c.X509_REQ_set_pubkey(request, key);
        // Signed with SHA-256: an MD5 signature can be forged and current
        // certificate authorities refuse it.
        c.X509_REQ_sign(request, key, c.EVP_sha256());
        out = c.BIO_new_mem();
        c.PEM_write_bio_X509_REQ(out, request);
        writeOwnerOnly(path, memoryText(out), "WriteCertRequest");
    } catch (...) {
        if (out)
            c.BIO_free(out);
        c.X509_NAME_free(name);
        c.X509_REQ_free(request);
        throw;
    }
    c.BIO_free(out);
    c.X509_NAME_free(name);
    c.X509_REQ_free(request);
}
