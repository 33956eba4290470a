/*
 * Runs a TCP server on the loopback address with a single thread that polls the listeners, the
 * connections and a wake pipe. What it reads is cut into length-prefixed frames, shown to the
 * added responders, and their answers go back in one write. Other threads reach the shared state
 * through one mutex, wait on the changed condition, and use the pipe to get the thread out of
 * poll. Responders, greeters and farewells run on the server thread with the mutex released, so
 * they may send. Frame bodies are sequences of tagged values, built by FakeFrame and taken apart
 * by FakeFrameReader in the same order.
 */
#include "support/fake_trading_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr size_t MaxBody = 32498;
// How long the server thread keeps looking without sleeping after bytes came.
constexpr std::chrono::microseconds BusyLook{200};

void append(FakeBytes& out, const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

// Puts the lowest byte first whatever the machine's own order: a uint16_t 0x1234 becomes 34 12.
template <class T>
void appendLE(FakeBytes& out, T value)
{
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = uint8_t(uint64_t(value) >> (8 * i));
    out.insert(out.end(), bytes, bytes + sizeof bytes);
}

} // namespace

// ---- frames -----------------------------------------------------------------

void FakeAppendTagged(FakeBytes& out, uint8_t tag, uint32_t value, size_t size)
{
    // Room for the tag and at most four value bytes, so size must not exceed 4.
    uint8_t bytes[5] = {tag};
    for (size_t i = 0; i < size; ++i)
        bytes[1 + i] = uint8_t(value >> (8 * i));
    out.insert(out.end(), bytes, bytes + 1 + size);
}

FakeFrame& FakeFrame::Double(double value)
{
    body.push_back(3);
    // The double goes out as it lies in memory, unlike the integers, which are laid out by shifts.
    // The reader copies it back in the same way.
    append(body, &value, sizeof value);
    return *this;
}

// The length is part of the tag, which is why 250 is the limit: 5 + 250 fills the byte. "abc"
// becomes 8, the three letters and a zero.
FakeFrame& FakeFrame::Text(std::string_view text)
{
    if (text.size() > 250)
        throw std::runtime_error("FakeFrame: text over 250 bytes");
    body.push_back(uint8_t(5 + text.size()));
    append(body, text.data(), text.size());
    body.push_back(0);
    return *this;
}

// Only the nonzero bytes are sent, after a word that tells which they are. With 0x20 in byte 1 and
// the rest zero, presence is 0x8000 >> 1 = 0x4000, and the frame gets 4, 00 40, 20.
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

FakeBytes FakeFrame::Bytes() const
{
    FakeBytes out;
    AppendTo(out);
    return out;
}

// The length counts the body alone, without its own two bytes, as receive expects.
void FakeFrame::AppendTo(FakeBytes& out) const
{
    appendLE(out, uint16_t(body.size()));
    append(out, body.data(), body.size());
}

// Reserves the two length bytes and lets the body be written straight into out. The place is kept
// as an index, since out may move its storage as it grows.
FakeFrameAt::FakeFrameAt(FakeBytes& out) : out(out), start(out.size()) { out.resize(start + 2); }

// Fills in the length from what was appended meanwhile, so the object must end before another
// frame is begun in the same buffer.
FakeFrameAt::~FakeFrameAt()
{
    const size_t length = out.size() - start - 2;
    out[start] = uint8_t(length);
    out[start + 1] = uint8_t(length >> 8);
}

// Checks both tag and size before moving on, so a failed read leaves the position where it was.
// The pointer leads into the body and holds as long as the body does.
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
    // Copied bytewise, as the value may lie at an address not aligned for a double.
    std::memcpy(&value, take(3, 8), 8);
    return value;
}

// Undoes FakeFrame::Mask. All sixteen bytes are set, the unnamed ones to 0, so the caller need not
// clear the array.
void FakeFrameReader::Mask(uint8_t (&bits)[16])
{
    const uint8_t* p = take(4, 2);
    const uint16_t presence = uint16_t(p[0] | p[1] << 8);
    for (int i = 0; i < 16; ++i) {
        bits[i] = 0;
        if (presence & (0x8000 >> i)) {
            // The number of mask bytes depends on the presence word, so take could not check them
            // in advance.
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
    // Tag 8 means three characters; take is asked for four, so that the ending zero is passed over
    // too, and the string leaves it off.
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
    // A user type of 0 ends the letter here, after two chars; the other arguments are then unused.
    if (userType == 0)
        return f;
    f.Long(updateNumber).Long(userId).Long(tradeDate).Char(initialPasswordChanged);
    // For the other types firmOrOrgan is ignored and the letter is one long shorter.
    if (userType == 3 || userType == 4 || userType == 6 || userType == 7)
        f.Long(firmOrOrgan);
    return f;
}

// The list carries no count but is closed by a zero word: the pair {5, 2} goes out as the words 5,
// 2, 0.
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

// Any other frame gives nullopt, also one too short or with other tags: the reader's errors are
// expected here and turned into that answer.
std::optional<FakeActionHeader> ReadActionHeader(const FakeBytes& body)
{
    try {
        FakeFrameReader r(body);
        FakeActionHeader h;
        h.Op = r.Char();
        // Tested before reading on, since the long and the two words are expected after these
        // operations.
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

namespace {

// A socket listening on 127.0.0.1 at the port (a free one when 0); the port
// it got.
int listenOn(uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("FakeTradingServer: socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    // Lets a port be bound again while old connections on it are still winding down in the system.
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    socklen_t len = sizeof addr;
    // With port 0 the system chooses at bind, so getsockname is what tells the real number. The
    // port argument is changed only after success, so the error names the one asked for.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("FakeTradingServer: cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

// The socket and the pipe exist before the thread starts, so run can use them at once, and a
// client may connect as soon as the constructor returns.
FakeTradingServer::FakeTradingServer(uint16_t listenPort) : port(listenPort)
{
    const int fd = listenOn(port);
    // The destructor does not run for a constructor that throws, so the socket is closed here.
    if (::pipe2(wakeFds, O_CLOEXEC) != 0) {
        ::close(fd);
        throw std::runtime_error("FakeTradingServer: pipe failed");
    }
    listeners[port] = {fd, [](int accepted) { return std::make_unique<FakeTcpTransport>(accepted); }};
    thread = std::thread([this] { run(); });
}

// The order matters: the thread is stopped and joined first, because it uses the connections and
// descriptors released afterwards. Farewells are not called for connections still open at this
// point.
FakeTradingServer::~FakeTradingServer()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake();
    thread.join();
    std::lock_guard lock(mutex);
    connections.clear();
    for (const auto& [at, listener] : listeners)
        ::close(listener.Fd);
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
}

// The byte has no meaning of its own; it makes the pipe readable so that poll returns and run
// looks at the listeners and the stop flag again.
void FakeTradingServer::wake()
{
    char b = 0;
    (void)!::write(wakeFds[1], &b, 1);
}

// Returns the port really bound, which differs from the argument when that is 0. Clients arriving
// before the thread polls the new socket wait in its queue.
uint16_t FakeTradingServer::Listen(TransportMaker make, uint16_t at)
{
    const int fd = listenOn(at);
    {
        std::lock_guard lock(mutex);
        listeners[at] = {fd, std::move(make)};
    }
    wake();
    return at;
}

// Waits for the server thread to do the closing, so a call from a responder or greeter, which run
// on that thread, would just use up the five seconds. The server's first port is left alone.
void FakeTradingServer::StopListening(uint16_t at)
{
    std::unique_lock lock(mutex);
    auto l = listeners.find(at);
    if (l == listeners.end() || at == port)
        return;
    // The descriptor is not closed here, since the thread may be polling it; run closes it on its
    // next round.
    l->second.Closing = true;
    // The server thread sees each stream end and closes its connection.
    for (const auto& [id, c] : connections)
        if (c.Port == at)
            c.Transport->Shutdown();
    wake();
    // The wait releases the mutex, which the server thread needs to remove the listener and the
    // connections.
    changed.wait_for(lock, std::chrono::seconds(5), [&] {
        if (listeners.count(at))
            return false;
        for (const auto& [id, c] : connections)
            if (c.Port == at)
                return false;
        return true;
    });
}

// Returns at once when a client is already connected. It may return before that client's greeting
// has been sent.
bool FakeTradingServer::WaitForClient(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, [this] { return !connections.empty(); });
}

bool FakeTradingServer::HasClient() const
{
    std::lock_guard lock(mutex);
    return !connections.empty();
}

size_t FakeTradingServer::ClientCount() const
{
    std::lock_guard lock(mutex);
    return connections.size();
}

bool FakeTradingServer::Send(const FakeFrame& frame) { return SendRaw(frame.Bytes()); }

// Goes to the connection accepted last. Once that one has closed the result is false, even if
// older ones are still open.
bool FakeTradingServer::SendRaw(const FakeBytes& bytes)
{
    std::lock_guard lock(mutex);
    return sendLocked(lastId, bytes);
}

bool FakeTradingServer::SendTo(ConnectionId to, const FakeBytes& bytes)
{
    std::lock_guard lock(mutex);
    return sendLocked(to, bytes);
}

// The caller holds the mutex, which keeps the connection from being erased during the write. A
// client slow to read thus holds up other callers as well.
bool FakeTradingServer::sendLocked(ConnectionId to, const FakeBytes& bytes)
{
    auto c = connections.find(to);
    return c != connections.end() && c->second.Transport->SendAll(bytes.data(), bytes.size());
}

void FakeTradingServer::DropClient()
{
    std::unique_lock lock(mutex);
    // Copied, because a new client may change lastId during the wait below.
    const ConnectionId id = lastId;
    auto c = connections.find(id);
    if (c == connections.end())
        return;
    // The server thread sees the end of the stream and closes the connection.
    c->second.Transport->Shutdown();
    changed.wait_for(lock, std::chrono::seconds(5), [&] { return !connections.count(id); });
}

// Erasing destroys the transport. The notice wakes those waiting for the connection to go.
void FakeTradingServer::closeLocked(ConnectionId id)
{
    connections.erase(id);
    changed.notify_all();
}

void FakeTradingServer::ended(ConnectionId id)
{
    std::vector<std::function<void(ConnectionId)>> tell;
    {
        std::lock_guard lock(mutex);
        if (!connections.count(id))
            return;
        closeLocked(id);
        // The callbacks are copied and run after the mutex is released, so they may call the
        // server; the connection is already gone by then.
        tell = farewells;
    }
    for (const auto& gone : tell)
        gone(id);
}

// Hands out bodies without their length bytes, oldest first. The queue is filled only while
// keepReceived is set, so otherwise this runs into the timeout.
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
    // Frames already waiting are dropped as well, not just future ones.
    if (!keep)
        received.clear();
}

// Wraps the responder for OnFrameWrite, which wraps it again for OnConnectionFrame, so all three
// kinds share one list and run in the order they were added.
void FakeTradingServer::OnFrame(Responder responder)
{
    OnFrameWrite([responder = std::move(responder)](std::span<const uint8_t> body, FakeBytes& out) {
        for (const FakeFrame& answer : responder(FakeBytes(body.begin(), body.end())))
            answer.AppendTo(out);
    });
}

void FakeTradingServer::OnFrameWrite(Writer writer)
{
    OnConnectionFrame([writer = std::move(writer)](ConnectionId, std::span<const uint8_t> body, FakeBytes& out) {
        writer(body, out);
    });
}

void FakeTradingServer::OnConnectionFrame(ConnectionWriter writer)
{
    std::lock_guard lock(mutex);
    // The list is copied and replaced, not changed in place: receive may be going through the old
    // one, even when a responder itself adds another. The new list applies from the next read.
    auto more = std::make_shared<Script>(*responders);
    more->push_back(std::move(writer));
    responders = std::move(more);
}

void FakeTradingServer::OnConnect(Greeter greeter)
{
    OnConnection([greeter = std::move(greeter)](ConnectionId) { return greeter(); });
}

// Applies to connections accepted later; those already open are not greeted.
void FakeTradingServer::OnConnection(ConnectionGreeter greeter)
{
    std::lock_guard lock(mutex);
    greeters.push_back(std::move(greeter));
}

void FakeTradingServer::OnDisconnect(std::function<void(ConnectionId)> gone)
{
    std::lock_guard lock(mutex);
    farewells.push_back(std::move(gone));
}

// Other frames get no answer from this responder, which leaves them to the others on the list.
void FakeTradingServer::AnswerActions(std::function<uint16_t(const FakeActionHeader&)> code)
{
    OnFrame([code = std::move(code)](const FakeBytes& body) {
        std::vector<FakeFrame> out;
        if (auto header = ReadActionHeader(body))
            out.push_back(FakeLetters::ActionAnswer({{header->OwnIndex, code(*header)}}));
        return out;
    });
}

void FakeTradingServer::receive(ConnectionId from, const uint8_t* data, size_t n)
{
    // The whole frames of this read are answered where they lie: in the
    // bytes read, or, when a frame began in an earlier read, in those bytes
    // joined to the ones before.  Only the start of a frame still to come
    // is kept.  The server thread alone reads and closes connections, so
    // what it holds here stays while the responders run.
    std::shared_ptr<const Script> script;
    const uint8_t* bytes = data;
    size_t size = n;
    bodies.clear();
    {
        std::lock_guard lock(mutex);
        auto c = connections.find(from);
        if (c == connections.end())
            return;
        FakeBytes& pending = c->second.Pending;
        if (!pending.empty()) {
            pending.insert(pending.end(), data, data + n);
            // The swap leaves pending with the old buffer of joined, so both keep their storage
            // for later reads. It also means that pending is later filled from a buffer other than
            // itself.
            std::swap(pending, joined);
            pending.clear();
            bytes = joined.data();
            size = joined.size();
        }
        size_t at = 0;
        // With 03 00 a b c 05 00 read, the first body is 3 bytes at offset 2 and at becomes 5. The
        // next length is 5 but no body has come, so 05 00 is kept as pending.
        while (size - at >= 2) {
            const size_t length = bytes[at] | bytes[at + 1] << 8;
            if (length > MaxBody) { // not a frame of this protocol: hang up
                c->second.Transport->Shutdown();
                // Whole frames found earlier in the same read are neither answered nor kept.
                return;
            }
            if (size - at < 2 + length)
                break;
            // Offsets are noted here and the responders run later, once the mutex is free.
            bodies.emplace_back(at + 2, length);
            at += 2 + length;
        }
        pending.assign(bytes + at, bytes + size);
        if (keepReceived)
            for (auto [start, length] : bodies)
                received.emplace_back(bytes + start, bytes + start + length);
        // Holding this pointer keeps the list alive even if it is replaced meanwhile.
        script = responders;
        changed.notify_all();
    }
    // The answers to one read leave in one write, as a busy server's do.
    answers.clear();
    // Each responder sees each frame, and their answers are joined in that order. What a responder
    // sends by SendTo leaves before these.
    for (auto [start, length] : bodies)
        for (const ConnectionWriter& w : *script)
            w(from, std::span<const uint8_t>(bytes + start, length), answers);
    if (!answers.empty()) {
        std::lock_guard lock(mutex);
        sendLocked(from, answers);
    }
}

void FakeTradingServer::accept(uint16_t at, const Listener& listener)
{
    const int accepted = ::accept4(listener.Fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted < 0)
        return;
    // Without this, small frames could wait for the client to acknowledge earlier ones.
    const int noDelay = 1;
    ::setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    std::unique_ptr<FakeTransport> transport = listener.Make(accepted);
    ConnectionId id;
    std::vector<ConnectionGreeter> greet;
    {
        std::lock_guard lock(mutex);
        // Numbers are not reused, so a closed connection's number cannot reach a later client.
        id = ++lastId;
        Connection& c = connections[id];
        c.Transport = std::move(transport);
        c.Port = at;
        greet = greeters;
        changed.notify_all();
    }
    for (const ConnectionGreeter& g : greet)
        for (const FakeFrame& frame : g(id)) {
            // Locked for each frame and not around the greeter, so that a greeter may call the
            // server.
            std::lock_guard lock(mutex);
            sendLocked(id, frame.Bytes());
        }
}

void FakeTradingServer::run()
{
    std::chrono::steady_clock::time_point lastReady;
    std::vector<pollfd> fds;
    std::vector<uint16_t> ports;
    std::vector<ConnectionId> ids;
    for (;;) {
        // The poll list holds the wake pipe, then the listeners, then the connections; ports and
        // ids name the last two groups in the same order. It is rebuilt every round, as both may
        // change.
        fds.assign({{wakeFds[0], POLLIN, 0}});
        ports.clear();
        ids.clear();
        bool buffered = false;
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
            for (auto l = listeners.begin(); l != listeners.end();) {
                if (l->second.Closing) {
                    ::close(l->second.Fd);
                    l = listeners.erase(l);
                    changed.notify_all();
                    continue;
                }
                fds.push_back({l->second.Fd, POLLIN, 0});
                ports.push_back(l->first);
                ++l;
            }
            for (const auto& [id, c] : connections) {
                fds.push_back({c.Transport->Fd(), POLLIN, 0});
                ids.push_back(id);
                buffered = buffered || c.Transport->Buffered();
            }
        }
        // Bytes a transport holds already are read without waiting.  A
        // client in an exchange (a load's refreshes) sends again within
        // microseconds: for a while after the last bytes came, the thread
        // looks again at once instead of sleeping, so that the client's
        // writes need not wake it and the answers leave sooner.  Meanwhile
        // it yields its processor to any thread waiting for one (a client on
        // the same one).
        const bool look = buffered || std::chrono::steady_clock::now() - lastReady < BusyLook;
        if (look && !buffered)
            sched_yield();
        // Looks without waiting while bytes are expected, otherwise sleeps until a socket or the
        // wake pipe is ready.
        const int ready = ::poll(fds.data(), nfds_t(fds.size()), look ? 0 : -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (ready > 0)
            lastReady = std::chrono::steady_clock::now();
        if (fds[0].revents & POLLIN) {
            // Takes several wakes at once; if more are left, poll returns again right away.
            char b[16];
            (void)!::read(wakeFds[0], b, sizeof b);
        }
        for (size_t k = 0; k < ports.size(); ++k) {
            if (!(fds[k + 1].revents & POLLIN))
                continue;
            Listener listener;
            {
                std::lock_guard lock(mutex);
                auto l = listeners.find(ports[k]);
                // The listener may have been marked for closing since the list was built. It is
                // copied so that accept can work without the mutex.
                if (l == listeners.end() || l->second.Closing)
                    continue;
                listener = l->second;
            }
            accept(ports[k], listener);
        }
        const size_t first = 1 + ports.size();
        for (size_t k = 0; k < ids.size(); ++k) {
            // Hangups and errors count as readable too: Receive is what reports them as the end of
            // the connection.
            const bool readable = fds[first + k].revents & (POLLIN | POLLHUP | POLLERR);
            uint8_t buf[16384];
            ssize_t n;
            {
                // The connection stays while its transport reads: only this
                // thread closes connections.
                std::unique_lock lock(mutex);
                auto c = connections.find(ids[k]);
                if (c == connections.end())
                    continue;
                FakeTransport* transport = c->second.Transport.get();
                if (!readable && !transport->Buffered())
                    continue;
                // Released before reading, because a TLS step may wait on the socket and other
                // threads should not wait with it.
                lock.unlock();
                n = transport->Receive(buf, sizeof buf);
            }
            // EAGAIN and EINTR leave the connection for a later round; 0 or another error closes
            // it. Nothing may come between Receive and this test that changes errno.
            if (n > 0)
                receive(ids[k], buf, size_t(n));
            else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                ended(ids[k]);
        }
    }
}
