/*
 * Speaks the frame dialogue over one blocking loopback socket. Next cuts the byte stream into
 * bodies, Until collects them up to a wanted operation, and the requests send a frame and then
 * wait through Until. LogIn has to succeed before Action, which puts the user number stored there
 * into its header.
 */
#include "support/frame_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

TFrameClient::TFrameClient(uint16_t port)
{
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error("TFrameClient: no connection");
    // The limit holds for a single recv, not for a whole frame. A silent server thus ends as a
    // failed read, and Next returns none instead of hanging the test.
    const timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

TFrameClient::~TFrameClient()
{
    if (fd >= 0)
        ::close(fd);
}

void TFrameClient::Send(const FakeFrame& frame)
{
    const FakeBytes bytes = frame.Bytes();
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; SIGPIPE would
    // otherwise end the test program. A partly sent frame counts as failure too.
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != ssize_t(bytes.size()))
        throw std::runtime_error("TFrameClient: send failed");
}

namespace {

bool readExact(int fd, uint8_t* p, size_t n)
{
    while (n > 0) {
        const ssize_t got = ::recv(fd, p, n, 0);
        if (got <= 0)
            return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

} // namespace

std::optional<FakeBytes> TFrameClient::Next()
{
    uint8_t word[2];
    if (!readExact(fd, word, 2))
        return std::nullopt;
    // The length comes low byte first and leaves out its own two bytes: 05 01 announces a body of
    // 261. A length of zero gives an empty body, which is still a frame.
    FakeBytes body(size_t(word[0] | word[1] << 8));
    if (!readExact(fd, body.data(), body.size()))
        return std::nullopt;
    return body;
}

std::vector<FakeBytes> TFrameClient::Until(uint8_t op)
{
    std::vector<FakeBytes> frames;
    while (auto body = Next()) {
        frames.push_back(*body);
        // The operation is the second byte, and it counts only after a leading 1: a body starting
        // 1, 19 ends Until(19). Shorter bodies are kept in the list but never match.
        if (!body->empty() && body->size() > 1 && (*body)[0] == 1 && (*body)[1] == op)
            return frames;
    }
    throw std::runtime_error("TFrameClient: no frame of operation " + std::to_string(op));
}

uint8_t TFrameClient::LogIn(const std::string& nick, const std::string& password)
{
    Until(19);                               // the greeting
    Send(FakeFrame().Char(0));               // plain TCP
    Send(FakeFrame().Char(1).Text(nick).Char(0));
    Until(1);                                // the password question
    uint32_t first = 0, second = 0;
    FakePasswordDigest(password, &first, &second);
    Send(FakeFrame().Long(first).Long(second));
    for (;;) {
        const FakeBytes body = Until(2).back();
        FakeFrameReader r(body);
        r.Char();
        const uint8_t type = r.Char();
        // A refused login, type 0, leaves the user number as it was and starts no session.
        if (type != 0) {
            r.Long();
            user = r.Long();
            Send(FakeFrame().Char(14));      // session start
        }
        return type;
    }
}

void TFrameClient::Follow(uint32_t gid)
{
    Send(FakeFrame().Char(3).Long(gid).Long(1).Long(0xFFFFFFFF));
    Until(7);
}

void TFrameClient::Fetch(uint32_t gid, uint32_t id)
{
    Send(FakeFrame().Char(4).Long(gid).Long(id).Long(0));
    Until(4);
}

// The same index is written twice, as first and own, and then advanced, so successive requests
// carry 1, 2, 3. Frames that arrive before the answer are dropped.
FakeBytes TFrameClient::Action(uint8_t op, const FakeFrame& values)
{
    FakeFrame f;
    f.Char(op).Long(user).Word(index).Word(index).Raw(values.Body());
    ++index;
    Send(f);
    return Until(13).back();
}

TActionAnswer ReadActionAnswer(const FakeBytes& body)
{
    FakeFrameReader r(body);
    r.Char();
    TActionAnswer a;
    a.Lead = r.Long();
    a.Index = r.Word();
    a.Code = r.Word();
    return a;
}
