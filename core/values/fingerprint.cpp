#include "core/values/fingerprint.h"

#include <bit>
#include <cstring>

namespace {

// The final mix of MurmurHash3's 64-bit variant: one to one, every input bit
// reaching every output bit.
uint64_t Mix(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    return x;
}

} // namespace

TFingerprint FingerprintOf(const void* bytes, size_t size)
{
    const auto* at = static_cast<const unsigned char*>(bytes);
    TFingerprint print{0x9E3779B97F4A7C15ull ^ size, 0xD6E8FEB86659FD93ull + size};
    auto step = [&print](uint64_t word) {
        print.A = Mix(print.A ^ word);
        print.B = Mix(print.B + std::rotl(word, 29)) * 0x9FB21C651E98DF25ull;
    };
    for (; size >= 8; at += 8, size -= 8) {
        uint64_t word;
        std::memcpy(&word, at, 8);
        step(word);
    }
    if (size > 0) {
        uint64_t word = 0;
        std::memcpy(&word, at, size);
        step(word);
    }
    return print;
}
