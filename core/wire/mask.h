#pragma once
#include <cstdint>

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

    void SetPos(int32_t n);  // 0 .. 128
    int32_t GetPos() const { return cursor; }

    uint8_t Byte(int i) const { return bits[i]; }
    void SetByte(int i, uint8_t value) { bits[i] = value; }

private:
    [[noreturn]] static void RaiseWrongBit();

    uint8_t bits[Bytes] = {};
    int32_t cursor = 0;
};
