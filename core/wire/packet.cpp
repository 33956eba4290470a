#include "core/wire/packet.h"

#include "core/values/exceptions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

// Values are copied as their raw bytes: the wire is little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

// The size of the value a tag starts (a text's size for 5 and above).
int32_t valueSize(uint8_t tag)
{
    switch (tag) {
    case TagLong: return 5;
    case TagChar: return 2;
    case TagWord: return 3;
    case TagDouble: return 9;
    case TagMask: return 3;
    default: return tag - 3;
    }
}

// A blob cannot be shorter than nothing: the length is refused before any
// byte moves.
[[noreturn]] void raiseNegativeBlob() { throw EPacketBadBody("Negative blob length in class TPacket"); }

[[noreturn]] void raiseTextVeryLong() { throw EPacketTextVeryLong("Text very long in class TPacket"); }

// The bits counted in place: without a processor instruction for it the
// library's count is a call of its own.
int presentCount(uint16_t presence)
{
    uint32_t bits = presence;
    bits = bits - ((bits >> 1) & 0x5555u);
    bits = (bits & 0x3333u) + ((bits >> 2) & 0x3333u);
    bits = (bits + (bits >> 4)) & 0x0F0Fu;
    return int((bits + (bits >> 8)) & 0x1Fu);
}

// Each byte with its bits in turned order, bit 128 >> k made bit 1 << k.
constexpr std::array<uint8_t, 256> turnedBytes = [] {
    std::array<uint8_t, 256> turned{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned k = 0; k < 8; ++k)
            if (b & (0x80u >> k))
                turned[b] |= uint8_t(1u << k);
    return turned;
}();

// Eight mask bytes, byte k lowest, from the bytes at from that the present
// bits name (bit 128 >> k for byte k), taken in turn: walked up from the
// lowest bit of the turned presence, which names them in their order.
uint64_t spread(uint8_t present, const char*& from)
{
    uint64_t bytes = 0;
    for (uint32_t left = turnedBytes[present]; left != 0; left &= left - 1)
        bytes |= uint64_t(uint8_t(*from++)) << (8 * std::countr_zero(left));
    return bytes;
}

} // namespace

void TPacket::RaiseBad(uint8_t tag)
{
    switch (tag) {
    case TagLong: throw EPacketBadLong("Bad long in class TPacket");
    case TagChar: throw EPacketBadChar("Bad char in class TPacket");
    case TagWord: throw EPacketBadWord("Bad word in class TPacket");
    case TagDouble: throw EPacketBadDouble("Bad double in class TPacket");
    case TagMask: throw EPacketBadMask("Bad mask in class TPacket");
    default: throw EPacketBadText("Bad text in class TPacket");
    }
}

void TPacket::RaiseOutOfSpace() { throw EPacketOutOfSpace("Out of space in class TPacket"); }

void TPacket::RaiseBadBody() { throw EPacketBadBody("Bad body in class TPacket"); }

TPacket& TPacket::operator<<(std::string_view text)
{
    // Room first: a text both too long and too big is out of space.
    if (text.size() + 2 > size_t(Room()))
        RaiseOutOfSpace();
    if (text.size() > size_t(MaxText))
        raiseTextVeryLong();
    char* out = frame->Body + cursor;
    out[0] = char(TagText + text.size());
    std::memcpy(out + 1, text.data(), text.size());
    out[text.size() + 1] = 0;
    cursor += int32_t(text.size()) + 2;
    frame->Length = uint16_t(cursor);
    return *this;
}

TPacket& TPacket::operator<<(const TMask& mask)
{
    uint8_t present[TMask::Bytes];
    int count = 0;
    uint16_t presence = 0;
    for (int i = 0; i < TMask::Bytes; ++i) {
        if (mask.Byte(i)) {
            presence |= uint16_t(0x8000 >> i);
            present[count++] = mask.Byte(i);
        }
    }
    if (3 + count > Room())
        RaiseOutOfSpace();
    char* out = frame->Body + cursor;
    out[0] = char(TagMask);
    std::memcpy(out + 1, &presence, 2);
    std::memcpy(out + 3, present, size_t(count));
    cursor += 3 + count;
    frame->Length = uint16_t(cursor);
    return *this;
}

TPacket& TPacket::PutChunk(const void* bytes, size_t n)
{
    if (n + 1 > size_t(Room()))
        RaiseOutOfSpace();
    if (n > size_t(MaxText))
        raiseTextVeryLong();
    frame->Body[cursor] = char(TagText + n);
    if (n)
        std::memcpy(frame->Body + cursor + 1, bytes, n);
    cursor += int32_t(n) + 1;
    frame->Length = uint16_t(cursor);
    return *this;
}

TPacket& TPacket::PutBlob(const void* bytes, int32_t length)
{
    if (length < 0)
        raiseNegativeBlob();
    if (length > Room())
        RaiseOutOfSpace();
    *this << length;
    const char* from = static_cast<const char*>(bytes);
    for (int32_t done = 0; done < length;) {
        const int32_t k = std::min(MaxText, length - done);
        PutChunk(from + done, size_t(k));
        done += k;
    }
    return *this;
}

void TPacket::RaiseBadChar(int32_t rest)
{
    // A missing char has plain faults of its own.
    if (rest == 0)
        throw Exception("No more bytes in the packet! (char expected)");
    if (rest < 2)
        throw Exception("Not enough bytes for reading char");
    RaiseBad(TagChar);
}

void TPacket::SizeText(std::string& text, size_t n) { text.resize(n); }

int32_t TPacket::TakeText(const char* at, int32_t rest, std::string& text)
{
    const int32_t taken = TryText(at, rest, text);
    if (taken == 0) {
        text.clear();
        RaiseBad(TagText);
    }
    return taken;
}

int32_t TPacket::TakeMask(const char* at, int32_t rest, TMask& mask)
{
    if (rest < 3 || uint8_t(at[0]) != TagMask)
        RaiseBad(TagMask);
    uint16_t presence;
    std::memcpy(&presence, at + 1, 2);
    // Only a mask near the end of its frame has its bytes counted first.
    if (rest < 3 + TMask::Bytes && rest < 3 + presentCount(presence)) {
        mask.Clear();
        RaiseBad(TagMask);
    }
    // The mask's bytes are made in registers and stored whole, to be
    // loaded whole by the record's reader.
    const char* from = at + 3;
    mask.SetBytes(0, spread(uint8_t(presence >> 8), from));
    mask.SetBytes(1, spread(uint8_t(presence), from));
    return int32_t(from - at);
}

TPacket& TPacket::GetBlob(void* dest, int32_t length)
{
    if (length < 0)
        raiseNegativeBlob();
    if (length > Room())
        RaiseOutOfSpace();
    char* to = static_cast<char*>(dest);
    for (int32_t done = 0; done < length;) {
        const int32_t k = std::min(MaxText, length - done);
        // The chunk's tag is skipped unexamined; the chunk must lie in the body.
        if (Rest() < k + 1)
            RaiseOutOfSpace();
        std::memcpy(to + done, frame->Body + cursor + 1, size_t(k));
        cursor += k + 1;
        done += k;
    }
    return *this;
}

uint8_t TPacket::NextTag() const
{
    if (Rest() < 2)
        throw EPacketEmpty("No more data in class TPacket");
    const uint8_t tag = uint8_t(frame->Body[cursor]);
    if (Rest() < valueSize(tag))
        RaiseBad(tag);
    return tag;
}
