#pragma once
// A scriptable stand-in for the trading server: listens on 127.0.0.1 on a
// free port, cuts the client's byte stream into frames (a 16-bit length, then
// the body) and answers them by script.  It speaks the tagged values of the
// wire on its own and shares no code with the workstation.
#include "support/fake_transport.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

using FakeBytes = std::vector<uint8_t>;

// One frame as the server writes it: tagged values appended in order.
// Writes a frame's whole-number values (a tag, then the value, low byte
// first) and raw bytes at the end of the bytes Self gives by Sink().
void FakeAppendTagged(FakeBytes& out, uint8_t tag, uint32_t value, size_t size);

template <class Self>
class FakeTaggedWriter {
public:
    Self& Char(uint8_t value) { return put(1, value, 1); }
    Self& Word(uint16_t value) { return put(2, value, 2); }
    Self& Long(uint32_t value) { return put(0, value, 4); }
    Self& Raw(std::span<const uint8_t> bytes) // bytes as they are
    {
        FakeBytes& out = self().Sink();
        out.insert(out.end(), bytes.begin(), bytes.end());
        return self();
    }
    Self& Raw(std::initializer_list<uint8_t> bytes) { return Raw(std::span<const uint8_t>(bytes.begin(), bytes.size())); }

private:
    Self& self() { return static_cast<Self&>(*this); }
    Self& put(uint8_t tag, uint32_t value, size_t size)
    {
        FakeAppendTagged(self().Sink(), tag, value, size);
        return self();
    }
};

class FakeFrame : public FakeTaggedWriter<FakeFrame> {
public:
    FakeFrame() { body.reserve(64); }
    FakeFrame& Double(double value);
    FakeFrame& Text(std::string_view text);  // tag 5 + n, the bytes, a zero byte
    FakeFrame& Mask(const uint8_t (&bits)[16]); // tag 4, presence word, present bytes

    const FakeBytes& Body() const { return body; }
    FakeBytes Bytes() const; // the length word, then the body
    void AppendTo(FakeBytes& out) const; // Bytes() at the end of out
    FakeBytes& Sink() { return body; }

private:
    FakeBytes body;
};

// One frame written straight at the end of a buffer of frames, as a busy
// session answers: no buffer of its own; its length word is filled in when
// the writer goes (at the end of the statement that made it).
class FakeFrameAt : public FakeTaggedWriter<FakeFrameAt> {
public:
    explicit FakeFrameAt(FakeBytes& out);
    ~FakeFrameAt();
    FakeFrameAt(const FakeFrameAt&) = delete;
    FakeFrameAt& operator=(const FakeFrameAt&) = delete;
    FakeBytes& Sink() { return out; }

private:
    FakeBytes& out;
    size_t start;  // of the length word
};

// Reads the tagged values of a received body; a value that is not there or
// carries another tag raises std::runtime_error.
class FakeFrameReader {
public:
    explicit FakeFrameReader(FakeBytes bytes)
        : owned(std::make_shared<const FakeBytes>(std::move(bytes))), body(*owned) {}
    // Reads bytes it does not keep: they must outlive the reader.
    static FakeFrameReader Over(std::span<const uint8_t> bytes) { return FakeFrameReader(bytes); }
    uint8_t Char();
    uint16_t Word();
    uint32_t Long();
    double Double();
    std::string Text();
    void Mask(uint8_t (&bits)[16]); // tag 4: the presence word, then the bytes it names
    bool AtEnd() const { return pos >= body.size(); }
    int NextTag() const { return AtEnd() ? -1 : body[pos]; }

private:
    explicit FakeFrameReader(std::span<const uint8_t> bytes) : body(bytes) {}
    const uint8_t* take(uint8_t tag, size_t size);
    std::shared_ptr<const FakeBytes> owned; // shared by copies, so their view stays valid
    std::span<const uint8_t> body;
    size_t pos = 0;
};

// The server's letters that a session needs most.
namespace FakeLetters {
FakeFrame Greeting(std::string_view serverName, uint8_t major, uint8_t minor, uint8_t revision,
                   uint8_t testFlag);
FakeFrame PasswordQuestion();
// Operation 2; for user types 3, 4, 6 and 7 the firm or organisation id follows.
FakeFrame LoginAnswer(uint8_t userType, uint32_t updateNumber, uint32_t userId,
                      uint32_t tradeDate, uint8_t initialPasswordChanged, uint32_t firmOrOrgan);
// Operation 13: an unused long, the (index, code) pairs, a closing word 0.
FakeFrame ActionAnswer(const std::vector<std::pair<uint16_t, uint16_t>>& pairs);
} // namespace FakeLetters

// What an action request (operations 6, 10, 11, 17) carries in its header.
struct FakeActionHeader {
    uint8_t Op;
    uint32_t User;
    uint16_t FirstIndex;
    uint16_t OwnIndex;
};
// The header when the body is an action request, else nothing.
std::optional<FakeActionHeader> ReadActionHeader(const FakeBytes& body);

// Serves any number of clients at once, each on its own connection; the
// calls without a connection name the client that connected last (most tests
// have one).  Connections carry their bytes through a FakeTransport.
class FakeTradingServer {
public:
    using ConnectionId = uint64_t;
    // Answers a received body with the frames to send back (none is fine).
    using Responder = std::function<std::vector<FakeFrame>(const FakeBytes& body)>;
    // A responder that writes its answers' bytes (length words included) at
    // the end of out itself, for a busy session; the body is valid for the
    // call only.
    using Writer = std::function<void(std::span<const uint8_t> body, FakeBytes& out)>;
    // The same, told which connection the body came from.
    using ConnectionWriter = std::function<void(ConnectionId from, std::span<const uint8_t> body, FakeBytes& out)>;

    // Listening on 127.0.0.1 at once, on the port given or a free one (0).
    explicit FakeTradingServer(uint16_t port = 0);
    ~FakeTradingServer();
    FakeTradingServer(const FakeTradingServer&) = delete;
    FakeTradingServer& operator=(const FakeTradingServer&) = delete;

    uint16_t Port() const { return port; }

    // Waits for a client to connect; false when none came in time.
    bool WaitForClient(std::chrono::milliseconds timeout);
    bool HasClient() const;
    size_t ClientCount() const;
    // Sends to the client that connected last; false when none is connected.
    bool Send(const FakeFrame& frame);
    bool SendRaw(const FakeBytes& bytes);
    // Sends to one connection; false when it is gone.
    bool SendTo(ConnectionId to, const FakeBytes& bytes);
    // Closes the connection of the client that connected last.
    void DropClient();

    // The next frame body a client sent, in order; none when nothing came
    // in time.  Every frame is kept here, whether a responder answered it or
    // not, unless keeping was switched off (a server that runs for long).
    std::optional<FakeBytes> NextFrame(std::chrono::milliseconds timeout);
    void KeepReceived(bool keep);

    // Responders see every received body in the order they were added, and
    // their frames go out in that order, to the connection the body came from.
    void OnFrame(Responder responder);
    void OnFrameWrite(Writer writer);
    void OnConnectionFrame(ConnectionWriter writer);
    // Frames sent to each client as soon as it connects (the greeting).
    using Greeter = std::function<std::vector<FakeFrame>()>;
    void OnConnect(Greeter greeter);
    using ConnectionGreeter = std::function<std::vector<FakeFrame>(ConnectionId)>;
    void OnConnection(ConnectionGreeter greeter);
    // Told when a connection has ended.
    void OnDisconnect(std::function<void(ConnectionId)> gone);

    // Answers every action request with one answer letter holding its own
    // index and the code that the function chooses for it.
    void AnswerActions(std::function<uint16_t(const FakeActionHeader&)> code);

    // One more listening port on 127.0.0.1 (a free one when 0), whose
    // connections carry their bytes over the transport the maker wraps
    // round each accepted socket (it owns the socket).  Returns the port.
    using TransportMaker = std::function<std::unique_ptr<FakeTransport>(int fd)>;
    uint16_t Listen(TransportMaker make, uint16_t port = 0);
    // Closes such a port and the connections that came through it.
    void StopListening(uint16_t port);

private:
    struct Connection {
        std::unique_ptr<FakeTransport> Transport;
        uint16_t Port = 0; // of the listener it came through
        FakeBytes Pending; // bytes of a frame not yet complete
    };
    using Script = std::vector<ConnectionWriter>;
    struct Listener {
        int Fd = -1;
        TransportMaker Make;
        bool Closing = false; // the server thread closes it next
    };
    void run();
    void accept(uint16_t at, const Listener& listener);
    void receive(ConnectionId from, const uint8_t* data, size_t n);
    bool sendLocked(ConnectionId to, const FakeBytes& bytes);
    void closeLocked(ConnectionId id);
    void wake();
    void ended(ConnectionId id);

    int wakeFds[2] = {-1, -1};
    uint16_t port = 0;
    std::map<uint16_t, Listener> listeners; // by port
    std::thread thread;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::map<ConnectionId, Connection> connections;
    ConnectionId lastId = 0;     // of the client that connected last
    bool stopping = false;
    std::deque<FakeBytes> received;
    bool keepReceived = true;
    // Replaced, never changed, when a responder is added: a read takes the
    // one it finds without copying the responders.
    std::shared_ptr<const Script> responders = std::make_shared<const Script>();
    // The server thread's own, kept from read to read: the bytes of frames
    // that spanned reads, where the frames' bodies lie, the answers.
    FakeBytes joined;
    std::vector<std::pair<size_t, size_t>> bodies;
    FakeBytes answers;
    std::vector<ConnectionGreeter> greeters;
    std::vector<std::function<void(ConnectionId)>> farewells;
};
