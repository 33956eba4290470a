#pragma once
#include "core/wire/packet.h"

#include <QEvent>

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
    SO_SSL_REFUSED = 11,  // the SSL handshake failed; Detail() is the TSslRefusal
};

class TSockMessage : public QEvent {
public:
    explicit TSockMessage(int code, TData* frame = nullptr, int detail = 0)
        : QEvent(SockMessageType), code_(code), frame_(frame), detail_(detail) {}

    int Code() const { return code_; }  // SO_*
    int Detail() const { return detail_; }
    // SO_READ: the received frame, whole.  The receiver reads (and may
    // change) it while it handles the message; it is gone afterwards.
    TData* Frame() const { return frame_; }

private:
    int code_;
    TData* frame_;
    int detail_;
};
