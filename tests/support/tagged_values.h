#pragma once
// Tagged values of a frame as its format describes them: a tag, then the
// value little-endian; a text's tag is 5 + its length, and a zero follows it.
#include "support/letter_bytes.h"

#include <cstring>
#include <string>

namespace tagged {

inline Bytes L(uint32_t v) { return {0x00, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
inline Bytes W(uint16_t v) { return {0x02, uint8_t(v), uint8_t(v >> 8)}; }
inline Bytes C(uint8_t v) { return {0x01, v}; }
inline Bytes D(double v)
{
    Bytes b(9, 0x03);
    std::memcpy(b.data() + 1, &v, 8); // IEEE binary64
    return b;
}
inline Bytes T(const std::string& s)
{
    Bytes b(2 + s.size(), 0);
    b[0] = uint8_t(5 + s.size());
    std::memcpy(b.data() + 1, s.data(), s.size());
    return b;
}
inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The head of a create update: group, record, stamp, code 1, object type.
inline Bytes CreateHead(uint32_t gid, uint32_t id, uint16_t objType)
{
    return C(4) + L(gid) + L(id) + L(1) + C(1) + W(objType);
}

} // namespace tagged
