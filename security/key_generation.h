#pragma once
// The making of a user's keys: the samples of the mouse mixed into the
// random generator, the RSA key pair, the encrypted key file and the
// certificate request.  OpenSSL is reached through the crypto binding only;
// a failing guarded call raises SSLException "libeay32DLL: " + its text.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

// The mouse's positions, x then y, as the user moves it.
class TKeySamples {
public:
    static constexpr int DATA_COUNT_FROM_USER = 200;
    // Stores one position while there is room; true when the samples were
    // already complete (the move that starts the generation).
    bool Add(int32_t x, int32_t y);
    int Count() const { return count; }
    // SHA-1 of the values in memory order, little-endian.
    std::array<unsigned char, 20> Digest() const;
    void Clear();

private:
    std::array<int32_t, DATA_COUNT_FROM_USER> values{};
    int count = 0;
};

// Mixes the samples' digest into OpenSSL's generator through the seed file
// (owner-only, wiped once read); false when the file cannot be written or
// OpenSSL does not read its 20 bytes back (it then stays until the next
// start clears the folder).  The system's generator stays the source of
// the key's randomness.
bool SeedFromSamples(const TKeySamples& samples, const std::string& seedPath);

struct TKeyDeleter {
    void operator()(EVP_PKEY* key) const;
};
using TKey = std::unique_ptr<EVP_PKEY, TKeyDeleter>;

// The signed-text format carries a 128-byte signature, which the exchange
// and every peer read as such: a longer key could sign nothing they verify.
inline constexpr int NewKeyBits = 1024;
// An RSA key of NewKeyBits bits, exponent 65537; progress gets ".", "+",
// "*" or " " for each step the generator reports.
TKey GenerateRsaKey(const std::function<void(char)>& progress);

// The key as PEM PKCS #8, encrypted with AES-256-CBC under PBKDF2, in an
// owner-only file; an empty password stands for the default key password.
void WritePKCS8Key(EVP_PKEY* key, const std::string& password, const std::string& path);

// The subject of a certificate request.
struct TCertRequestSubject {
    std::string Owner;  // the nick the keys belong to
    std::string Nick;   // the common name
    std::string Email;  // shorter than 2 characters: Owner + "@unknown"
};
// The request (version 0) with the key, signed with SHA-256, as PEM.
void WriteCertRequest(EVP_PKEY* key, const TCertRequestSubject& subject, const std::string& path);
