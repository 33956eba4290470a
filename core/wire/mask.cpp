/*
 * Changes and tests the field bits, with Set() and Reset() working relative to the cursor and
 * leaving it just past the field touched. A place outside the mask throws before the bits or the
 * cursor change.
 */
#include "core/wire/mask.h"

#include "core/values/exceptions.h"

#include <algorithm>

void TMask::Clear() { std::fill(bits, bits + Bytes, uint8_t(0)); }

bool TMask::IsEmpty() const
{
    return std::all_of(bits, bits + Bytes, [](uint8_t b) { return b == 0; });
}

void TMask::RaiseWrongBit() { throw EMaskWrongBit("Error in data packet!"); }

int32_t TMask::Set(int32_t k)
{
    // The sum is made in 64 bits so that it cannot overflow. With the cursor at 3 and k = 2, p is
    // 5: bit 0x04 of byte 0 is set and the cursor becomes 6.
    const int64_t p = int64_t(cursor) + k;
    if (p < 0 || p >= Fields)
        throw Exception("Bit out of mask in TMask::Set()");
    cursor = int32_t(p) + 1;
    bits[p / 8] |= uint8_t(0x80 >> (p % 8));
    return cursor;
}

int32_t TMask::Reset(int32_t k)
{
    const int64_t p = int64_t(cursor) + k;
    if (p < 0 || p >= Fields)
        throw Exception("Bit out of mask in TMask::Reset()");
    cursor = int32_t(p) + 1;
    bits[p / 8] &= uint8_t(~(0x80 >> (p % 8)));
    return cursor;
}

void TMask::RaiseWrongPos() { throw Exception("Wrong Pos n TMask::SetPos()"); }
