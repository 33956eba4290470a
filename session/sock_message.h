#pragma once
#include "core/wire/packet.h"

#include <QEvent>
#include <cstring>
#include <new>

// The socket session's notification to the main window (message 2258),
// an event of that type that reaches the receiver from the event loop in the
// order the session produced it; SO_READ comes once per frame.
constexpr QEvent::Type SockMessageType = QEvent::Type(2258);

// Codes of message 2258.
enum : int {
    SO_CONNECT = 2,
    SO_READ = 3,      // carries a received frame
    SO_DISCONNECT = 5,
    SO_NOTCONNECT = 6,
    SO_DLL_ERROR = 10,
};

// A received frame: its length word and exactly that many body bytes, in
// one allocation of that size.  It is no TData and cannot be copied as one:
// CopyTo gives a full frame to read.
class TRecvFrame {
public:
    static TRecvFrame* New(uint16_t length, const char* body)
    {
        void* p = ::operator new(sizeof(TRecvFrame) + size_t(length));
        auto* f = new (p) TRecvFrame(length);
        std::memcpy(f->body(), body, length);
        return f;
    }
    static void Free(TRecvFrame* frame) { ::operator delete(static_cast<void*>(frame)); }

    TRecvFrame(const TRecvFrame&) = delete;
    TRecvFrame& operator=(const TRecvFrame&) = delete;

    uint16_t Length() const { return length_; }
    const char* Body() const { return reinterpret_cast<const char*>(this) + sizeof(TRecvFrame); }
    void CopyTo(TData& frame) const
    {
        frame.Length = length_;
        std::memcpy(frame.Body, Body(), length_);
    }

private:
    explicit TRecvFrame(uint16_t length) : length_(length) {}
    char* body() { return reinterpret_cast<char*>(this) + sizeof(TRecvFrame); }

    uint16_t length_;
};
static_assert(sizeof(TRecvFrame) == 2);

class TSockMessage : public QEvent {
public:
    explicit TSockMessage(int code, TRecvFrame* frame = nullptr)
        : QEvent(SockMessageType), code_(code), frame_(frame) {}
    ~TSockMessage() override
    {
        if (frame_)
            TRecvFrame::Free(frame_);  // a frame nobody took
    }
    TSockMessage(const TSockMessage&) = delete;
    TSockMessage& operator=(const TSockMessage&) = delete;

    int Code() const { return code_; }  // SO_*
    const TRecvFrame* Frame() const { return frame_; }
    // The receiver takes the frame and frees it through TSock::SRecv.
    TRecvFrame* TakeFrame()
    {
        TRecvFrame* f = frame_;
        frame_ = nullptr;
        return f;
    }

private:
    int code_;
    TRecvFrame* frame_;
};
