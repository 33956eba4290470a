/*
 * Computes CRC-32 over bytes, integers, blocks and zero-terminated text, and derives a pair of
 * password values from it. Single bytes go through a table built at compile time, blocks through
 * zlib; both advance the same caller-owned state, so the calls can be mixed freely after
 * Crc32Init.
 */
#include "core/values/crc32.h"

#include <array>
#include <cstring>
#include <zlib.h>

namespace {

constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        // Eight shifts, one per bit of the index, with the polynomial folded in whenever a 1 drops
        // out.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();
static_assert(kTable[1] == 0x77073096u && kTable[255] == 0x2D02EF8Du);

// zlib's crc32 carries the complemented state, so a bulk pass through it is
// the same as the byte-wise update.
void BulkUpdate(uint32_t* state, const uint8_t* bytes, size_t count)
{
    // zlib takes its length as uInt, which can be narrower than size_t, so large blocks go in
    // pieces of 0x40000000 bytes.
    while (count > 0) {
        const uInt chunk = count > 0x40000000u ? 0x40000000u : uInt(count);
        *state = ~uint32_t(crc32(~*state, bytes, chunk));
        bytes += chunk;
        count -= chunk;
    }
}

} // namespace

void Crc32Init(uint32_t* state) { *state = 0xFFFFFFFFu; }

void Crc32Byte(uint32_t* state, uint8_t byte)
{
    *state = kTable[(*state ^ byte) & 0xFF] ^ (*state >> 8);
}

void Crc32Long(uint32_t* state, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        Crc32Byte(state, uint8_t(value >> (8 * i)));
}

void Crc32Update(uint32_t* state, const void* bytes, size_t count)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    // A caller whose block may be empty must skip the call, or this reads on to the next zero
    // byte.
    if (count == 0)
        count = std::strlen(static_cast<const char*>(bytes));
    BulkUpdate(state, p, count);
}

void Crc32Text(uint32_t* state, const char* text) { Crc32Update(state, text, 0); }

uint32_t Crc32Value(const uint32_t* state) { return ~*state; }

void HashPassword(const std::string& password, uint32_t* first, uint32_t* second)
{
    uint8_t buffer[4096];
    uint32_t state;
    Crc32Init(&state);
    // The state is never reset between rounds, so each stored checksum covers all repetitions so
    // far: entry 2 is the CRC of the password written three times.
    for (int i = 0; i < 1024; ++i) {
        Crc32Text(&state, password.c_str());
        const uint32_t v = Crc32Value(&state);
        for (int b = 0; b < 4; ++b)
            buffer[4 * i + b] = uint8_t(v >> (8 * b));
    }
    for (int i = 0; i < 1024; ++i)
        Crc32Update(&state, buffer, sizeof buffer);
    *first = Crc32Value(&state);
    // Continues from the state behind the first value, so the order of the two loops matters.
    for (int i = 0; i < 1024; ++i)
        Crc32Update(&state, buffer, sizeof buffer);
    *second = Crc32Value(&state);
}
