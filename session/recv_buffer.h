#pragma once
#include "session/sock_message.h"

#include <cstdint>
#include <cstring>

// The socket session's receive buffer: bytes read from the stream wait here
// until a whole frame (length word and body) is present, and each whole
// frame is cut off as its own allocation.
class TRecvBuffer {
public:
    static constexpr int Size = 32500;

    enum Result { Ok, ZeroLength, TooLong };

    void Clear() { Held = Expected = 0; }
    char* FreeSpace() { return Data + Held; }
    int FreeBytes() const { return Size - Held; }

    // Takes n bytes just read into FreeSpace() and hands every whole frame,
    // in stream order, to post (which owns it from then on).  A length word
    // of 0, or one longer than a body can be, is a protocol error: cutting
    // stops there and BadLength holds the word.
    template <class Post>
    Result Add(int n, Post&& post)
    {
        Held += n;
        if (Expected == 0 && Held >= 2) {
            Expected = word(0);
            if (Result r = check(); r != Ok)
                return r;
        }
        if (Held < Expected + 2)
            return Ok;
        // Cut every whole frame, then move the rest to the start once.
        int at = 0;
        Result r = Ok;
        while (Expected != 0 && Held - at >= Expected + 2) {
            post(TRecvFrame::New(uint16_t(Expected), Data + at + 2));
            at += Expected + 2;
            Expected = Held - at >= 2 ? word(at) : 0;
            if (Held - at >= 2 && (r = check()) != Ok)
                break;
        }
        Held -= at;
        std::memmove(Data, Data + at, size_t(Held));
        return r;
    }

    int Held = 0;      // bytes in the buffer
    int Expected = 0;  // body length of the frame at the start; 0 = not yet known
    int BadLength = 0;
    char Data[Size];

private:
    int word(int at) const { return (unsigned char)Data[at] | (unsigned char)Data[at + 1] << 8; }
    Result check()
    {
        if (Expected == 0 || Expected > TData::BodySize) {
            BadLength = Expected;
            return Expected == 0 ? ZeroLength : TooLong;
        }
        return Ok;
    }
};
