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

// A received frame is allocated with room for its own body only (length
// word + Length bytes), not the whole TData: read it through its Length,
// never copy or touch it as a full 32500-byte record.
inline TData* NewFrame(uint16_t length, const char* body)
{
    void* p = ::operator new(2 + size_t(length));
    std::memcpy(p, &length, 2);
    std::memcpy(static_cast<char*>(p) + 2, body, length);
    return static_cast<TData*>(p);
}

inline void FreeFrame(TData* frame) { ::operator delete(static_cast<void*>(frame)); }

class TSockMessage : public QEvent {
public:
    explicit TSockMessage(int code, TData* frame = nullptr)
        : QEvent(SockMessageType), code_(code), frame_(frame) {}
    ~TSockMessage() override
    {
        if (frame_)
            FreeFrame(frame_);  // a frame nobody took
    }
    TSockMessage(const TSockMessage&) = delete;
    TSockMessage& operator=(const TSockMessage&) = delete;

    int Code() const { return code_; }  // SO_*
    const TData* Frame() const { return frame_; }
    // The receiver takes the frame and frees it through TSock::SRecv.
    TData* TakeFrame()
    {
        TData* f = frame_;
        frame_ = nullptr;
        return f;
    }

private:
    int code_;
    TData* frame_;
};
