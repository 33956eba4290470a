/*
 * Moves one client's bytes over a socket descriptor that the object owns.
 */
#include "support/fake_transport.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

FakeTcpTransport::~FakeTcpTransport()
{
    if (fd >= 0)
        ::close(fd);
}

ssize_t FakeTcpTransport::Receive(uint8_t* data, size_t size) { return ::recv(fd, data, size, 0); }

bool FakeTcpTransport::SendAll(const uint8_t* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        // May take only part of the bytes, so the loop resumes at done. MSG_NOSIGNAL turns a
        // closed peer into an error return.
        const ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

void FakeTcpTransport::Shutdown() { ::shutdown(fd, SHUT_RDWR); }
