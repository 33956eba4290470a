#pragma once
// Takes an SSL client's handshake to its end for a test or benchmark whose
// peer runs on a thread of its own, waiting on the socket between steps.
#include "session/sock.h"

#include <poll.h>

inline TSslHandshake FinishHandshake(TSockSsl& ssl, int socket, int timeoutMs = 20000)
{
    for (;;) {
        const TSslHandshake h = ssl.Handshake();
        if (h.step == TSslHandshake::Done || h.step == TSslHandshake::Refused)
            return h;
        pollfd p{socket, short(h.step == TSslHandshake::WantRead ? POLLIN : POLLOUT), 0};
        if (::poll(&p, 1, timeoutMs) != 1)
            return {TSslHandshake::Refused, TSslRefusal::TimedOut};
    }
}
