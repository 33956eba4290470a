#pragma once
#include "core/wire/packet.h"

#include <cstdint>
#include <cstring>

// The socket session's receive buffer: bytes read from the stream wait here
// until a whole frame (length word and body) is present.  The whole frames of
// a read leave together, as the run of bytes they are in the stream.
class TRecvBuffer {
public:
    static constexpr int Size = 32500;

    enum Result { Ok, ZeroLength, TooLong };

    // The body length in the length word at `frame`.
    static int BodyLength(const char* frame)
    {
        return (unsigned char)frame[0] | (unsigned char)frame[1] << 8;
    }

    void Clear() { Held = Expected = 0; }
    char* FreeSpace() { return Data + Held; }
    int FreeBytes() const { return Size - Held; }

    // Takes n bytes just read into FreeSpace() and hands the whole frames
    // among the bytes held, in stream order, to take(run, bytes) at once:
    // length word and body each, back to back, readable during the call
    // only.  A length word of 0, or one longer than a body can be, is a
    // protocol error: cutting stops there (the frames before it are handed
    // on) and BadLength holds the word.
    template <class Take>
    Result Add(int n, Take&& take)
    {
        Held += n;
        if (Expected == 0 && Held >= 2) {
            Expected = BodyLength(Data);
            if (Result r = check(); r != Ok)
                return r;
        }
        if (Held < Expected + 2)
            return Ok;
        // Find the end of the last whole frame, hand them on, then move the
        // rest to the start once.
        int at = 0;
        Result r = Ok;
        while (Expected != 0 && Held - at >= Expected + 2) {
            at += Expected + 2;
            Expected = Held - at >= 2 ? BodyLength(Data + at) : 0;
            if (Held - at >= 2 && (r = check()) != Ok)
                break;
        }
        take(static_cast<const char*>(Data), at);
        Held -= at;
        std::memmove(Data, Data + at, size_t(Held));
        return r;
    }

    int Held = 0;      // bytes in the buffer
    int Expected = 0;  // body length of the frame at the start; 0 = not yet known
    int BadLength = 0;
    char Data[Size];

private:
    Result check()
    {
        if (Expected == 0 || Expected > TData::BodySize) {
            BadLength = Expected;
            return Expected == 0 ? ZeroLength : TooLong;
        }
        return Ok;
    }
};
