#include "support/fake_trading_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t MaxBody = 32498;

void append(FakeBytes& out, const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

template <class T>
void appendLE(FakeBytes& out, T value)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        out.push_back(uint8_t(uint64_t(value) >> (8 * i)));
}

} // namespace

// ---- frames -----------------------------------------------------------------

FakeFrame& FakeFrame::Char(uint8_t value)
{
    body.push_back(1);
    body.push_back(value);
    return *this;
}

FakeFrame& FakeFrame::Word(uint16_t value)
{
    body.push_back(2);
    appendLE(body, value);
    return *this;
}

FakeFrame& FakeFrame::Long(uint32_t value)
{
    body.push_back(0);
    appendLE(body, value);
    return *this;
}

FakeFrame& FakeFrame::Double(double value)
{
    body.push_back(3);
    append(body, &value, sizeof value);
    return *this;
}

FakeFrame& FakeFrame::Text(std::string_view text)
{
    if (text.size() > 250)
        throw std::runtime_error("FakeFrame: text over 250 bytes");
    body.push_back(uint8_t(5 + text.size()));
    append(body, text.data(), text.size());
    body.push_back(0);
    return *this;
}

FakeFrame& FakeFrame::Mask(const uint8_t (&bits)[16])
{
    uint16_t presence = 0;
    FakeBytes present;
    for (int i = 0; i < 16; ++i)
        if (bits[i]) {
            presence |= uint16_t(0x8000 >> i);
            present.push_back(bits[i]);
        }
    body.push_back(4);
    appendLE(body, presence);
    append(body, present.data(), present.size());
    return *this;
}

FakeFrame& FakeFrame::Raw(const FakeBytes& bytes)
{
    append(body, bytes.data(), bytes.size());
    return *this;
}

FakeBytes FakeFrame::Bytes() const
{
    FakeBytes out;
    AppendTo(out);
    return out;
}

void FakeFrame::AppendTo(FakeBytes& out) const
{
    appendLE(out, uint16_t(body.size()));
    append(out, body.data(), body.size());
}

const uint8_t* FakeFrameReader::take(uint8_t tag, size_t size)
{
    if (pos + 1 + size > body.size() || body[pos] != tag)
        throw std::runtime_error("FakeFrameReader: no value of tag " + std::to_string(tag) +
                                 " at offset " + std::to_string(pos));
    const uint8_t* p = body.data() + pos + 1;
    pos += 1 + size;
    return p;
}

uint8_t FakeFrameReader::Char() { return *take(1, 1); }

uint16_t FakeFrameReader::Word()
{
    const uint8_t* p = take(2, 2);
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t FakeFrameReader::Long()
{
    const uint8_t* p = take(0, 4);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

double FakeFrameReader::Double()
{
    double value;
    std::memcpy(&value, take(3, 8), 8);
    return value;
}

void FakeFrameReader::Mask(uint8_t (&bits)[16])
{
    const uint8_t* p = take(4, 2);
    const uint16_t presence = uint16_t(p[0] | p[1] << 8);
    for (int i = 0; i < 16; ++i) {
        bits[i] = 0;
        if (presence & (0x8000 >> i)) {
            if (pos >= body.size())
                throw std::runtime_error("FakeFrameReader: mask bytes missing");
            bits[i] = body[pos++];
        }
    }
}

std::string FakeFrameReader::Text()
{
    if (pos >= body.size() || body[pos] < 5)
        throw std::runtime_error("FakeFrameReader: no text at offset " + std::to_string(pos));
    const size_t n = body[pos] - 5;
    const uint8_t* p = take(body[pos], n + 1);
    return std::string(reinterpret_cast<const char*>(p), n);
}

// ---- letters ------------------------------------------------------------------

namespace FakeLetters {

FakeFrame Greeting(std::string_view serverName, uint8_t major, uint8_t minor, uint8_t revision,
                   uint8_t testFlag)
{
    FakeFrame f;
    f.Char(19).Text(serverName).Char(major).Char(minor).Char(revision).Char(testFlag);
    return f;
}

FakeFrame PasswordQuestion()
{
    FakeFrame f;
    f.Char(1);
    return f;
}

FakeFrame LoginAnswer(uint8_t userType, uint32_t updateNumber, uint32_t userId,
                      uint32_t tradeDate, uint8_t initialPasswordChanged, uint32_t firmOrOrgan)
{
    FakeFrame f;
    f.Char(2).Char(userType);
    if (userType == 0)
        return f;
    f.Long(updateNumber).Long(userId).Long(tradeDate).Char(initialPasswordChanged);
    if (userType == 3 || userType == 4 || userType == 6 || userType == 7)
        f.Long(firmOrOrgan);
    return f;
}

FakeFrame ActionAnswer(const std::vector<std::pair<uint16_t, uint16_t>>& pairs)
{
    FakeFrame f;
    f.Char(13).Long(0);
    for (auto [index, code] : pairs)
        f.Word(index).Word(code);
    f.Word(0);
    return f;
}

} // namespace FakeLetters

std::optional<FakeActionHeader> ReadActionHeader(const FakeBytes& body)
{
    try {
        FakeFrameReader r(body);
        FakeActionHeader h;
        h.Op = r.Char();
        if (h.Op != 6 && h.Op != 10 && h.Op != 11 && h.Op != 17)
            return std::nullopt;
        h.User = r.Long();
        h.FirstIndex = r.Word();
        h.OwnIndex = r.Word();
        return h;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

// ---- server -------------------------------------------------------------------

FakeTradingServer::FakeTradingServer(uint16_t listenPort)
{
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0)
        throw std::runtime_error("FakeTradingServer: socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(listenPort);
    int on = 1;
    ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    socklen_t len = sizeof addr;
    if (::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd, 4) != 0 ||
        ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe2(wakeFds, O_CLOEXEC) != 0) {
        ::close(listenFd);
        throw std::runtime_error("FakeTradingServer: cannot listen on 127.0.0.1");
    }
    port = ntohs(addr.sin_port);
    thread = std::thread([this] { run(); });
}

FakeTradingServer::~FakeTradingServer()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    char b = 0;
    (void)!::write(wakeFds[1], &b, 1);
    thread.join();
    std::lock_guard lock(mutex);
    closeClientLocked();
    ::close(listenFd);
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
}

bool FakeTradingServer::WaitForClient(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, [this] { return clientFd >= 0; });
}

bool FakeTradingServer::HasClient() const
{
    std::lock_guard lock(mutex);
    return clientFd >= 0;
}

bool FakeTradingServer::Send(const FakeFrame& frame) { return SendRaw(frame.Bytes()); }

bool FakeTradingServer::SendRaw(const FakeBytes& bytes)
{
    std::lock_guard lock(mutex);
    return sendLocked(bytes);
}

bool FakeTradingServer::sendLocked(const FakeBytes& bytes)
{
    if (clientFd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(clientFd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

void FakeTradingServer::DropClient()
{
    std::unique_lock lock(mutex);
    if (clientFd < 0)
        return;
    // The server thread sees the end of the stream and closes the socket.
    ::shutdown(clientFd, SHUT_RDWR);
    changed.wait_for(lock, std::chrono::seconds(5), [this] { return clientFd < 0; });
}

void FakeTradingServer::closeClientLocked()
{
    if (clientFd >= 0)
        ::close(clientFd);
    clientFd = -1;
    pending.clear();
    changed.notify_all();
}

std::optional<FakeBytes> FakeTradingServer::NextFrame(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, timeout, [this] { return !received.empty(); }))
        return std::nullopt;
    FakeBytes body = std::move(received.front());
    received.pop_front();
    return body;
}

void FakeTradingServer::KeepReceived(bool keep)
{
    std::lock_guard lock(mutex);
    keepReceived = keep;
    if (!keep)
        received.clear();
}

void FakeTradingServer::OnFrame(Responder responder)
{
    OnFrameWrite([responder = std::move(responder)](std::span<const uint8_t> body, FakeBytes& out) {
        for (const FakeFrame& answer : responder(FakeBytes(body.begin(), body.end())))
            answer.AppendTo(out);
    });
}

void FakeTradingServer::OnFrameWrite(Writer writer)
{
    std::lock_guard lock(mutex);
    responders.push_back(std::move(writer));
}

void FakeTradingServer::OnConnect(Greeter greeter)
{
    std::lock_guard lock(mutex);
    greeters.push_back(std::move(greeter));
}

void FakeTradingServer::AnswerActions(std::function<uint16_t(const FakeActionHeader&)> code)
{
    OnFrame([code = std::move(code)](const FakeBytes& body) {
        std::vector<FakeFrame> out;
        if (auto header = ReadActionHeader(body))
            out.push_back(FakeLetters::ActionAnswer({{header->OwnIndex, code(*header)}}));
        return out;
    });
}

void FakeTradingServer::receive(const uint8_t* data, size_t n)
{
    // The whole frames of this read, taken out of the pending bytes at once,
    // and where each body lies in them.
    FakeBytes whole;
    std::vector<std::pair<size_t, size_t>> bodies;
    std::vector<Writer> script;
    {
        std::lock_guard lock(mutex);
        pending.insert(pending.end(), data, data + n);
        size_t at = 0;
        while (pending.size() - at >= 2) {
            const size_t length = pending[at] | pending[at + 1] << 8;
            if (length > MaxBody) { // not a frame of this protocol: hang up
                closeClientLocked();
                return;
            }
            if (pending.size() - at < 2 + length)
                break;
            bodies.emplace_back(at + 2, length);
            at += 2 + length;
        }
        whole.assign(pending.begin(), pending.begin() + long(at));
        pending.erase(pending.begin(), pending.begin() + long(at));
        if (keepReceived)
            for (auto [start, length] : bodies)
                received.emplace_back(whole.begin() + long(start), whole.begin() + long(start + length));
        script = responders;
        changed.notify_all();
    }
    // The answers to one read leave in one write, as a busy server's do.
    FakeBytes out;
    for (auto [start, length] : bodies)
        for (const Writer& w : script)
            w(std::span<const uint8_t>(whole.data() + start, length), out);
    if (!out.empty()) {
        std::lock_guard lock(mutex);
        sendLocked(out);
    }
}

void FakeTradingServer::run()
{
    for (;;) {
        int fd;
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
            fd = clientFd;
        }
        pollfd fds[3] = {{wakeFds[0], POLLIN, 0}, {listenFd, POLLIN, 0}, {fd, POLLIN, 0}};
        if (::poll(fds, fd >= 0 ? 3 : 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents & POLLIN) {
            char b[16];
            (void)!::read(wakeFds[0], b, sizeof b);
        }
        if (fds[1].revents & POLLIN) {
            int accepted = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (accepted >= 0) {
                const int noDelay = 1;
                ::setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
                std::vector<Greeter> greet;
                {
                    std::lock_guard lock(mutex);
                    closeClientLocked(); // one client at a time: a new one replaces the old
                    clientFd = accepted;
                    greet = greeters;
                    changed.notify_all();
                }
                for (const Greeter& g : greet)
                    for (const FakeFrame& frame : g()) {
                        std::lock_guard lock(mutex);
                        sendLocked(frame.Bytes());
                    }
            }
            continue;
        }
        if (fd >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
            uint8_t buf[4096];
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n > 0) {
                receive(buf, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                std::lock_guard lock(mutex);
                if (clientFd == fd)
                    closeClientLocked();
            }
        }
    }
}
