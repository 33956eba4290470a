/*
 * Carries integers and strings over a socket. Sends go through sendAll and receives through
 * RecvSome, which repeat a call that a signal interrupted; faults end in an UpdateError, with
 * time-outs marked as such. A string travels as its length, then its bytes.
 */
#include "updater/update_wire.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/types.h>

namespace {

const char kCanNotRead[] = "Can not read value";
const char kSilent[] = "The server stopped answering";

// An expired socket time-out shows as one of these; a non-blocking socket would give them at once,
// so the socket must block.
bool timedOut(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Sends all bytes; a peer that went away gives an error, never SIGPIPE.
bool sendAll(int socket, const char* data, size_t n)
{
    while (n > 0) {
        ssize_t sent = ::send(socket, data, n, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && timedOut(errno))
            throw UpdateError{kSilent, true};
        if (sent <= 0)
            return false;
        // send may take fewer bytes than offered; the rest goes in the next round.
        data += sent;
        n -= size_t(sent);
    }
    return true;
}

} // namespace

void SendInt32(int socket, int32_t value)
{
    // 1531 goes out as 00 00 05 FB.
    const uint32_t v = uint32_t(value);
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    if (!sendAll(socket, bytes, sizeof bytes))
        throw UpdateError{"Can not write integer value"};
}

int64_t RecvSome(int socket, char* buffer, int64_t n)
{
    for (;;) {
        ssize_t got = ::recv(socket, buffer, size_t(n), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && timedOut(errno))
            throw UpdateError{kSilent, true};
        // Zero means the peer closed; asking for zero bytes would look the same, hence n > 0.
        if (got <= 0)
            throw UpdateError{kCanNotRead};
        return got;
    }
}

void RecvExact(int socket, char* buffer, int64_t n)
{
    while (n > 0) {
        const int64_t got = RecvSome(socket, buffer, n);
        buffer += got;
        n -= got;
    }
}

void RecvInt32(int socket, int32_t* place)
{
    if (!place)
        throw UpdateError{"NULL pointer for read in"};
    unsigned char b[4];
    RecvExact(socket, reinterpret_cast<char*>(b), 4);
    *place = int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
}

void SendString(const std::string& text, int socket)
{
    SendInt32(socket, int32_t(text.size()));
    if (!sendAll(socket, text.data(), text.size()))
        throw UpdateError{"Can not write String value"};
}

void RecvString(fieldString& target, int socket)
{
    int32_t length = 0;
    RecvInt32(socket, &length);
    // Checked before the cast to size_t, which would make -1 a huge size.
    if (length < 0 || length > kMaxNameLength)
        throw UpdateError{"Invalid string length " + std::to_string(length)};
    std::string bytes(size_t(length), '\0');
    RecvExact(socket, bytes.data(), length);
    // The full length was read first, so the next field starts at its own first byte.
    bytes.resize(bytes.find('\0') == std::string::npos ? bytes.size() : bytes.find('\0'));
    target.assign(std::move(bytes));
}
