#include "security/socket_bio.h"

#include "security/openssl_binding.h"

#include <cerrno>
#include <sys/socket.h>

namespace {
TSocketBio& stateOf(BIO* b) { return *static_cast<TSocketBio*>(LibEay32().BIO_get_data(b)); }

// As the library's own socket BIO judges a failed call: worth repeating.
bool retryable(int e)
{
    return e == EAGAIN || e == EWOULDBLOCK || e == EINTR || e == EINPROGRESS || e == EALREADY || e == ENOTCONN
           || e == EPROTO;
}

int readSocket(BIO* b, char* out, int size)
{
    LibEay32().BIO_clear_flags(b, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
    if (!out || size <= 0)
        return 0;
    TSocketBio& s = stateOf(b);
    const ssize_t n = ::recv(s.socket, out, size_t(size), s.wait ? 0 : MSG_DONTWAIT);
    if (n == 0)
        s.eof = true;
    else if (n < 0 && retryable(errno))
        LibEay32().BIO_set_flags(b, BIO_FLAGS_READ | BIO_FLAGS_SHOULD_RETRY);
    return int(n);
}

// A peer that went away gives an error, never SIGPIPE.
int writeSocket(BIO* b, const char* in, int size)
{
    LibEay32().BIO_clear_flags(b, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
    const ssize_t n = ::send(stateOf(b).socket, in, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && retryable(errno))
        LibEay32().BIO_set_flags(b, BIO_FLAGS_WRITE | BIO_FLAGS_SHOULD_RETRY);
    return int(n);
}

long control(BIO* b, int command, long /*number*/, void* pointer)
{
    switch (command) {
    case BIO_CTRL_FLUSH:
        return 1;
    case BIO_CTRL_EOF:  // an end without the close alert is told apart from a cut record
        return stateOf(b).eof ? 1 : 0;
    case BIO_C_GET_FD:
        if (pointer)
            *static_cast<int*>(pointer) = stateOf(b).socket;
        return stateOf(b).socket;
    default:
        return 0;
    }
}
} // namespace

BIO* NewSocketBio(TSocketBio* state)
{
    static BIO_METHOD* const method = LibEay32().BIO_meth_new("session socket", readSocket, writeSocket, control);
    return LibEay32().BIO_new_initialized(method, state);
}
