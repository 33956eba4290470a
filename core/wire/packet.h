#pragma once
#include "core/wire/mask.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// One frame of the wire: a 16-bit body length, then the body.
struct TData {
    static constexpr int32_t BodySize = 32498;
    uint16_t Length = 0;
    char Body[BodySize];
};
static_assert(sizeof(TData) == 32500);

// Value tags: the first byte of every value.  Texts and chunks carry their
// length in the tag (TagText + n).
enum : uint8_t {
    TagLong = 0,
    TagChar = 1,
    TagWord = 2,
    TagDouble = 3,
    TagMask = 4,
    TagText = 5,
};

// Reads and writes tagged values in place over one frame.  Reads and writes
// share one cursor; every write also sets the frame's length to the cursor.
// A failed write leaves frame and cursor unchanged (a blob keeps the chunks
// written before the one that did not fit).
class TPacket {
public:
    static constexpr int32_t MaxText = 250;  // longest text or chunk

    explicit TPacket(TData* frame_) : frame(frame_)
    {
        if (!frame) [[unlikely]]
            RaiseBadBody();
    }

    int32_t Rest() const  // bytes left to read
    {
        const int32_t length = ReadLength();
        return length > cursor ? length - cursor : 0;
    }
    int32_t Room() const { return TData::BodySize - cursor; }  // bytes left to write

    TPacket& operator<<(char value) { return put(TagChar, &value, 1); }
    TPacket& operator<<(uint8_t value) { return *this << char(value); }
    TPacket& operator<<(short value) { return put(TagWord, &value, 2); }  // word
    TPacket& operator<<(uint16_t value) { return *this << short(value); }
    TPacket& operator<<(int32_t value) { return put(TagLong, &value, 4); }  // long
    TPacket& operator<<(uint32_t value) { return *this << int32_t(value); }
    TPacket& operator<<(double value) { return put(TagDouble, &value, 8); }
    TPacket& operator<<(std::string_view text);
    TPacket& operator<<(const char* text) { return *this << std::string_view(text); }
    TPacket& operator<<(const TMask& mask);
    // A long on the wire is 32 bits, and a flag has no value kind of its own:
    // these would otherwise silently widen or promote to a long.
    TPacket& operator<<(bool) = delete;
    TPacket& operator<<(signed char) = delete;
    TPacket& operator<<(long) = delete;
    TPacket& operator<<(unsigned long) = delete;
    TPacket& operator<<(long long) = delete;
    TPacket& operator<<(unsigned long long) = delete;

    TPacket& PutChunk(const void* bytes, size_t n);
    // A blob: a long holding length, then the bytes in chunks of up to 250.
    TPacket& PutBlob(const void* bytes, int32_t length);

    TPacket& operator>>(char& value)
    {
        if (Rest() < 2) [[unlikely]]
            RaiseCharMissing(Rest());
        return take(TagChar, &value, 1);
    }
    TPacket& operator>>(uint8_t& value)
    {
        if (Rest() < 2) [[unlikely]]
            RaiseCharMissing(Rest());
        return take(TagChar, &value, 1);
    }
    TPacket& operator>>(short& value) { return take(TagWord, &value, 2); }
    TPacket& operator>>(uint16_t& value) { return take(TagWord, &value, 2); }
    TPacket& operator>>(int32_t& value) { return take(TagLong, &value, 4); }
    TPacket& operator>>(uint32_t& value) { return take(TagLong, &value, 4); }
    TPacket& operator>>(double& value) { return take(TagDouble, &value, 8); }
    // Empty when the read fails.
    TPacket& operator>>(std::string& text)
    {
        cursor += TakeText(frame->Body + cursor, Rest(), text);
        return *this;
    }
    // The mask's cursor stays.
    TPacket& operator>>(TMask& mask)
    {
        cursor += TakeMask(frame->Body + cursor, Rest(), mask);
        return *this;
    }

    // The chunks of a blob whose long (length) the caller has already read.
    TPacket& GetBlob(void* dest, int32_t length);

    // The tag of the value at the cursor, once the whole value is known to be
    // present; the cursor stays.
    uint8_t NextTag() const;

    class TRun;

private:
    // A fixed-size value: tag and payload.
    TPacket& put(uint8_t tag, const void* payload, size_t size)
    {
        if (int32_t(size) + 1 > Room()) [[unlikely]]
            RaiseOutOfSpace();
        frame->Body[cursor] = char(tag);
        std::memcpy(frame->Body + cursor + 1, payload, size);
        cursor += int32_t(size) + 1;
        frame->Length = uint16_t(cursor);
        return *this;
    }
    TPacket& take(uint8_t tag, void* payload, size_t size)
    {
        if (!TryFixed(frame->Body, cursor, ReadLength(), tag, payload, size)) [[unlikely]]
            RaiseBad(tag);
        return *this;
    }
    // The bytes a read may take: a length word past the buffer cannot be
    // trusted beyond the buffer.
    int32_t ReadLength() const { return frame->Length < TData::BodySize ? frame->Length : TData::BodySize; }
    // A fixed-size value of this tag at the cursor: its payload copied and
    // the cursor moved past it; false, nothing moved, when it is not there
    // whole.
    static bool TryFixed(const char* body, int32_t& cursor, int32_t length, uint8_t tag, void* payload, size_t size)
    {
        if (length - cursor < int32_t(size) + 1 || uint8_t(body[cursor]) != tag)
            return false;
        std::memcpy(payload, body + cursor + 1, size);
        cursor += int32_t(size) + 1;
        return true;
    }
    // The variable-size readers take the bytes at the cursor and the count
    // left, and answer the count they consumed: as static functions they
    // keep the packet itself out of reach of any call, so that a letter's
    // reader holds frame and cursor in registers across all its fields.
    // TryText answers 0 and leaves the text as it was where no whole text
    // is there; TakeText raises, the text emptied.
    static int32_t TryText(const char* at, int32_t rest, std::string& text)
    {
        if (rest < 1)
            return 0;
        const uint8_t tag = uint8_t(at[0]);
        if (tag < TagText || rest < tag - 3)
            return 0;
        // The byte after the n bytes (the zero of a well-formed text) is not
        // examined; a zero inside them ends the text early.
        const size_t n = TextLength(at + 1, size_t(tag - TagText));
        if (n != text.size())
            SizeText(text, n);
        CopyText(text.data(), at + 1, n);
        return int32_t(tag) - 3;
    }
    // The text made n bytes long, to be written over; out of line, as it
    // may take a block.
    static void SizeText(std::string& text, size_t n);
    // A text's bytes in a few whole-word moves: the library's copy of a
    // length it does not know costs more than the text for a short one.
    static void CopyText(char* to, const char* from, size_t n)
    {
        if (n >= 16) {
            for (size_t k = 0; k + 16 < n; k += 16)
                std::memcpy(to + k, from + k, 16);
            std::memcpy(to + n - 16, from + n - 16, 16);
        } else if (n >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + n - 8, from + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + n - 4, from + n - 4, 4);
        } else if (n > 0) {
            to[0] = from[0];
            to[n / 2] = from[n / 2];
            to[n - 1] = from[n - 1];
        }
    }
    // The bytes before the first zero among n, looked at eight at a time:
    // texts are short, and a library call costs more than the scan.
    static size_t TextLength(const char* from, size_t n)
    {
        size_t k = 0;
        for (; k + 8 <= n; k += 8) {
            uint64_t word;
            std::memcpy(&word, from + k, 8);
            // The lowest byte flagged is the first zero (little-endian).
            if (const uint64_t zero = (word - 0x0101010101010101u) & ~word & 0x8080808080808080u)
                return k + size_t(std::countr_zero(zero) / 8);
        }
        while (k < n && from[k] != 0)
            ++k;
        return k;
    }
    static int32_t TakeText(const char* at, int32_t rest, std::string& text);
    static int32_t TakeMask(const char* at, int32_t rest, TMask& mask);
    [[noreturn]] static void RaiseBad(uint8_t tag);  // the fault of a value of this tag
    [[noreturn]] static void RaiseOutOfSpace();
    [[noreturn]] static void RaiseBadBody();
    [[noreturn]] static void RaiseCharMissing(int32_t rest);

    TData* frame;
    int32_t cursor = 0;
};

// A run of reads off a packet that holds the frame's bytes, the cursor and
// the readable length itself: nothing a read stores can reach them, so a
// record's fields are read with all three in registers.  A read that would
// fail moves nothing and answers false, and the caller reads that value
// with the packet's own readers, which raise its fault.  End moves the
// packet's cursor to where the run has read, Resume the run's cursor to the
// packet's.
class TPacket::TRun {
public:
    explicit TRun(TPacket& packet_)
        : packet(packet_), body(packet_.frame->Body), cursor(packet_.cursor), length(packet_.ReadLength())
    {
    }
    void End() const { packet.cursor = cursor; }
    // Goes on from where the packet's own readers have moved the cursor.
    void Resume() { cursor = packet.cursor; }

    bool Take(uint8_t& value) { return TryFixed(body, cursor, length, TagChar, &value, 1); }
    bool Take(int16_t& value) { return TryFixed(body, cursor, length, TagWord, &value, 2); }
    bool Take(int32_t& value) { return TryFixed(body, cursor, length, TagLong, &value, 4); }
    bool Take(double& value) { return TryFixed(body, cursor, length, TagDouble, &value, 8); }
    bool Take(std::string& text)
    {
        const int32_t taken = TryText(body + cursor, length - cursor, text);
        cursor += taken;
        return taken != 0;
    }
    // Both values or neither.
    bool Take(double& first, int32_t& second)
    {
        const int32_t at = cursor;
        if (Take(first) && Take(second))
            return true;
        cursor = at;
        return false;
    }

private:
    TPacket& packet;
    const char* body;
    int32_t cursor;
    int32_t length;
};
