#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

// The 128-bit field-presence mask of a letter and a cursor over its fields.
// Field i is bit 128 >> (i % 8) of byte i / 8.  Only the bits travel.
class TMask {
public:
    static constexpr int32_t Fields = 128;
    static constexpr int Bytes = 16;

    TMask() = default;

    void Clear();          // all bits clear; the cursor stays
    bool IsEmpty() const;

    // Test, set or clear the field at cursor + k and move the cursor past it.
    bool Get(int32_t k = 0)
    {
        // One unsigned compare refuses a place on either side of the mask.
        const uint64_t p = uint64_t(int64_t(cursor) + k);
        if (p >= uint64_t(Fields)) [[unlikely]]
            RaiseWrongBit();
        cursor = int32_t(p) + 1;
        return bits[p >> 3] & (0x80u >> (p & 7));
    }
    int32_t Set(int32_t k = 0);
    int32_t Reset(int32_t k = 0);

    void SetPos(int32_t n)  // 0 .. 128
    {
        if (uint32_t(n) > uint32_t(Fields)) [[unlikely]]
            RaiseWrongPos();
        cursor = n;
    }
    int32_t GetPos() const { return cursor; }

    uint8_t Byte(int i) const { return bits[i]; }
    void SetByte(int i, uint8_t value) { bits[i] = value; }

    // Fields 64w to 64w + 63 (w 0 or 1), field 64w + k in bit k: a walk up
    // the set bits meets the fields in their order.
    uint64_t Word(int w) const
    {
        uint64_t v;
        std::memcpy(&v, bits + 8 * w, 8);
        // Byte j of a little-endian word holds field 8j + m in bit 7 - m:
        // each byte's bits are turned round.
        v = ((v >> 1) & 0x5555555555555555u) | ((v & 0x5555555555555555u) << 1);
        v = ((v >> 2) & 0x3333333333333333u) | ((v & 0x3333333333333333u) << 2);
        return ((v >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((v & 0x0F0F0F0F0F0F0F0Fu) << 4);
    }
    // Bytes 8w to 8w + 7 (as Byte) at once, byte 8w lowest: a whole word
    // loaded after byte stores would wait for them.
    void SetBytes(int w, uint64_t bytes) { std::memcpy(bits + 8 * w, &bytes, 8); }
    static_assert(std::endian::native == std::endian::little);

private:
    [[noreturn]] static void RaiseWrongBit();
    [[noreturn]] static void RaiseWrongPos();

    uint8_t bits[Bytes] = {};
    int32_t cursor = 0;
};
