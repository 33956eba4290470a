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

    TPacket& operator>>(char& value) { return takeChar(&value); }
    TPacket& operator>>(uint8_t& value) { return takeChar(&value); }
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
    // A text as operator>> reads it; false when a zero inside its bytes cut
    // it short (a name that must be taken whole or not at all).
    bool TakeWholeText(std::string& text)
    {
        const char* at = frame->Body + cursor;
        cursor += TakeText(at, Rest(), text);
        return text.size() == size_t(uint8_t(at[0]) - TagText);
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
        if (!TryFixed(frame->Body + cursor, ReadLength() - cursor, tag, payload, size)) [[unlikely]]
            RaiseBad(tag);
        cursor += int32_t(size) + 1;
        return *this;
    }
    TPacket& takeChar(void* value)
    {
        if (!TryFixed(frame->Body + cursor, ReadLength() - cursor, TagChar, value, 1)) [[unlikely]]
            RaiseBadChar(Rest());
        cursor += 2;
        return *this;
    }
    // The bytes a read may take: a length word past the buffer cannot be
    // trusted beyond the buffer.
    int32_t ReadLength() const { return frame->Length < TData::BodySize ? frame->Length : TData::BodySize; }
    // A fixed-size value of this tag at at, with rest bytes readable there:
    // its payload copied (the value takes size + 1 bytes); false, nothing
    // copied, when it is not there whole.
    static bool TryFixed(const char* at, int32_t rest, uint8_t tag, void* payload, size_t size)
    {
        if (rest < int32_t(size) + 1 || uint8_t(*at) != tag)
            return false;
        std::memcpy(payload, at + 1, size);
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
    // The bytes before the first zero among n, looked at a word at a time,
    // the last word ending at the n-th byte: texts are short, and a library
    // call or a byte loop costs more than the scan.  A word that overlaps
    // the one before finds no zero in the bytes already passed, so its
    // first zero is the text's.  Most texts have none: the first and the
    // last word are looked at together.
    static size_t TextLength(const char* from, size_t n)
    {
        if (n >= 8)
            return WordsLength<uint64_t>(from, n);
        if (n >= 4)
            return WordsLength<uint32_t>(from, n);
        size_t k = 0;
        while (k < n && from[k] != 0)
            ++k;
        return k;
    }
    // TextLength for n of at least one word W.
    template <class W>
    static size_t WordsLength(const char* from, size_t n)
    {
        constexpr size_t size = sizeof(W);
        const W first = ZeroBytes<W>(from);
        const W last = ZeroBytes<W>(from + n - size);
        if ((first | last) == 0 && n <= 2 * size)
            return n;
        if (first != 0)
            return size_t(std::countr_zero(first) / 8);
        for (size_t k = size; k + size < n; k += size)
            if (const W zero = ZeroBytes<W>(from + k))
                return k + size_t(std::countr_zero(zero) / 8);
        return last != 0 ? n - size + size_t(std::countr_zero(last) / 8) : n;
    }
    // The word at from with the top bit of each zero byte set; the lowest
    // bit set marks the first zero (little-endian).
    template <class W>
    static W ZeroBytes(const char* from)
    {
        constexpr W ones = W(~W(0)) / 0xFF;
        W word;
        std::memcpy(&word, from, sizeof word);
        return W((word - ones) & ~word & (ones << 7));
    }
    static int32_t TakeText(const char* at, int32_t rest, std::string& text);
    static int32_t TakeMask(const char* at, int32_t rest, TMask& mask);
    [[noreturn]] static void RaiseBad(uint8_t tag);  // the fault of a value of this tag
    [[noreturn]] static void RaiseOutOfSpace();
    [[noreturn]] static void RaiseBadBody();
    // The fault of a char that is not there whole, with rest bytes left:
    // the char reader tells a missing value from a spoiled one.  Static, as
    // the readers' other helpers: a call given the packet would hold the
    // packet in memory all through its reader.
    [[noreturn]] static void RaiseBadChar(int32_t rest);

    TData* frame;
    int32_t cursor = 0;
};

// A run of reads off a packet that holds the place it reads at and the
// count of bytes readable from there itself: nothing a read stores can
// reach them, so a record's fields are read with both in registers.  A read
// that would fail moves nothing and answers false, and the caller reads
// that value with the packet's own readers, which raise its fault.  End
// moves the packet's cursor to where the run has read, Resume the run's
// place to the packet's cursor.
class TPacket::TRun {
public:
    explicit TRun(TPacket& packet_) : packet(packet_) { Resume(); }
    void End() const { packet.cursor = int32_t(at - packet.frame->Body); }
    // Goes on from where the packet's own readers have moved the cursor.
    void Resume()
    {
        at = packet.frame->Body + packet.cursor;
        rest = packet.ReadLength() - packet.cursor;
    }

    bool Take(uint8_t& value) { return Fixed(TagChar, &value, 1); }
    bool Take(int16_t& value) { return Fixed(TagWord, &value, 2); }
    bool Take(int32_t& value) { return Fixed(TagLong, &value, 4); }
    bool Take(double& value) { return Fixed(TagDouble, &value, 8); }
    bool Take(std::string& text) { return Moved(TryText(at, rest, text)); }
    // Both values or neither.
    bool Take(double& first, int32_t& second)
    {
        const char* const from = at;
        const int32_t left = rest;
        if (Take(first) && Take(second))
            return true;
        at = from;
        rest = left;
        return false;
    }

private:
    bool Fixed(uint8_t tag, void* payload, size_t size)
    {
        return TryFixed(at, rest, tag, payload, size) && Moved(int32_t(size) + 1);
    }
    // Past the n bytes a value took, none for a value not taken.
    bool Moved(int32_t n)
    {
        at += n;
        rest -= n;
        return n != 0;
    }

    TPacket& packet;
    const char* at = nullptr;
    int32_t rest = 0;
};
