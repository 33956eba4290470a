#pragma once
#include "session/frame_inbox.h"
#include "core/wire/packet.h"
#include "session/recv_buffer.h"
#include "session/ssl_refusal.h"
#include "session/trace_secrets.h"

#include <QEvent>
#include <QObject>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QHostInfo;
class QSocketNotifier;
class QTimer;

// The socket's own notices, as events of the original message numbers.
constexpr QEvent::Type SockEventType = QEvent::Type(2259);    // socket events
constexpr QEvent::Type SockResolveType = QEvent::Type(2260);  // host lookup reply

// Socket events, as WinSock numbers them.
enum : int { FD_READ = 1, FD_WRITE = 2, FD_OOB = 4, FD_ACCEPT = 8, FD_CONNECT = 16, FD_CLOSE = 32 };
// The frames queued outside a batch are sent in the event loop's next pass,
// by a notice of this socket's own: an SSL write that fails raises there,
// under the receiver's handler, as a failed read does.
enum : int { FD_FLUSH = 64 };

// A socket event (message 2259): the event and its error (a WinSock number,
// 0 for none).
class TSockEvent : public QEvent {
public:
    TSockEvent(int event, int error) : QEvent(SockEventType), Event(event), Error(error) {}
    int Event, Error;
};

// A host lookup reply (message 2260): the lookup's handle, its error (0 for
// none) and the first IPv4 address found, in network order.
class TSockResolve : public QEvent {
public:
    TSockResolve(int handle, int error, uint32_t address)
        : QEvent(SockResolveType), Handle(handle), Error(error), Address(address) {}
    int Handle, Error;
    uint32_t Address;
};

// How far the SSL handshake has come: done, waiting for the socket to be
// readable or writable, or refused (and why).
struct TSslHandshake {
    enum Step { Done, WantRead, WantWrite, Refused };
    Step step = Done;
    TSslRefusal reason = TSslRefusal::None;
};

// The SSL client over the connected socket, as the session uses it: read
// and write give -777 when the SSL layer cannot go on without more
// data (and until the handshake is done) and raise SSLException on an SSL
// error, after which neither is called again on the connection.
class TSockSsl {
public:
    virtual ~TSockSsl() = default;
    // Takes the handshake as far as the socket allows now; the socket's
    // notices drive it on.  A layer without a handshake is done at once.
    virtual TSslHandshake Handshake() { return {}; }
    // The time the handshake may take.
    virtual int HandshakeSeconds() const { return 30; }
    // The time ran out: the layer notes it in its logs.
    virtual void HandshakeTimedOut() {}
    // Neither waits on the socket.
    virtual int read(char* buffer, int size) = 0;
    virtual int write(const char* buffer, int length) = 0;
    // A read that may wait on the socket, within the socket's short receive
    // time-out, for an answer to what was just written.  A layer that
    // cannot wait reads as read() does.
    virtual int awaitRead(char* buffer, int size) { return read(buffer, size); }
    // Bytes wait inside the SSL layer (decrypted, or read ahead from the
    // socket): the socket will not announce them, so the reader asks again.
    virtual bool Pending() const { return false; }
};

// Makes the SSL client over the connected socket: loads the
// user's certificate and key and prepares the handshake, which will check
// the server's certificate against host; the socket drives the handshake.
// The security layer installs it; until then switching to SSL raises
// SSLException.
class TSslClientFactory {
public:
    virtual ~TSslClientFactory() = default;
    virtual std::unique_ptr<TSockSsl> Connect(int socket, const std::string& nick,
                                              const std::string& keyPassword,
                                              const std::string& host) = 0;
};
// Installs the factory (none removes it); the caller keeps it alive.
TSslClientFactory* SetSslClientFactory(TSslClientFactory* factory);

// WinSock's error numbers for the POSIX errors of the socket calls.
int WinSockError(int posixError);

// The workstation's one TCP connection to the trading server.  It posts its
// notifications (TSockMessage, message 2258) to the receiver it is given,
// never calling it directly.  User-interface thread only.
class TSock : public QObject {
    Q_OBJECT
public:
    // The socket trace goes to socket.log in dataFolder.
    TSock(QObject* receiver, std::filesystem::path dataFolder);
    ~TSock() override;

    // 0 started (or connecting), 1 connected already, 2 port 0, 3 no host,
    // 4 host longer than 80 characters, 5 the lookup could not start.  A
    // port text that is no integer raises Exception.
    int SConnect(const std::string& port, const std::string& host, bool connect);
    void Connect();
    // Handles messages 2259 and 2260 (true); false for any other event.
    bool HandleMessage(QEvent* message);
    void SClose();
    // Closes the connection and drops what was received and not yet
    // handled: the peer is cut off for what it sent.
    void CutOff();
    // Gives up the connection or the attempt to connect: a connection is
    // cut off, an attempt ends as one that failed (SO_NOTCONNECT).
    void GiveUp();
    // Most body bytes waiting to be sent; a frame beyond it closes the
    // connection with a logged error, as a broken one.
    static constexpr int MaxQueuedBytes = 64 << 20;
    // Queues a copy of the frame.  The queue is written once per pass of
    // the event loop, and within a batch of received frames a few times, so
    // the requests the batch prompts leave in a few writes instead of one
    // each; a handler that runs an event loop of its own has them written
    // in its loop's first pass.
    void SendFrame(const TData* frame);
    int QueuedBytes() const { return queuedBytes; }
    int QueuedFrames() const { return frames; }
    bool IsOpen() const { return state == 3; }
    // Reads and writes go through the SSL client.
    bool IsSecure() const { return sslOn; }
    uint8_t State() const { return state; }
    const std::string& HostText() const { return hostText; }
    const std::string& PortText() const { return portText; }

    // Switches the connection to SSL: the handshake runs on the socket's
    // notices, bounded by its time-out, while the event loop goes on.
    // Frames queued meanwhile leave once it is done.  A refused handshake
    // posts SO_SSL_REFUSED with the reason, then the connection closes
    // (SO_DISCONNECT).  Raises when the SSL client cannot be made.
    void create_ssl_session(const std::string& nick, const std::string& keyPassword);
    bool Handshaking() const { return handshaking; }
    void SetTrace(bool on);
    bool TraceOn() const { return traceOn; }

    void ReportError(int function, int error, int event);
    // Function and error texts of an error report.
    void SocketErrorText(int function, int error, int event, std::string& functionText,
                         std::string& errorText) const;

protected:
    bool event(QEvent* e) override;

private:
    void lookedUp(const QHostInfo& info);
    void stepHandshake();
    // An SSL read or write raised: the SSL layer takes no further call on
    // the connection, which is read and written no more until it closes.
    void sslBroke();
    void endHandshake();
    void refuseSsl(TSslRefusal reason);
    void onReadable();
    void onWritable();
    void notice(int event, int error);
    void Flush();
    void flushNow();  // what a batch queued leaves now
    // Takes a write's result of `offered` bytes from the head of the
    // queue; false when the queue waits for a write notice or the write
    // failed (reported).
    bool consumeWrite(int result, size_t offered);
    void dropSent(size_t taken);
    // Reads what the socket has (waiting for it within the socket's
    // receive time-out when asked to) and hands its whole frames on; true
    // when bytes came.
    bool ReadData(bool wait = false);
    int Receive(char* buffer, int size, bool wait);
    // Once connected: the socket blocks, within short send and receive
    // time-outs, so that a read may wait for an answer (awaitAnswers).
    void readsMayWait();
    int Transmit(const char* buffer, int length);
    void post(int code);
    void select(bool read, bool write);
    void dropSocket();
    void dropQueue();
    void trace(const char* what, const char* bytes, int n, bool sent);
    void traceLine(const std::string& line);

    QObject* receiver;
    std::filesystem::path traceFile;

    uint8_t state = 0;
    uint32_t address = 0;  // network order
    uint16_t portNumber = 0;
    uint16_t portNet = 0;  // network order
    int protocol = 0;
    int pendingLookup = 0;  // 0 = none
    std::string portText, hostText, hostName;
    int socketHandle = -1;  // -1 = none
    bool addressResolved = false;
    bool connectAfterResolve = false;
    bool connecting = false;  // waiting for the connect notice
    bool writable = false;
    int lastError = 0;        // WinSock number of the last failed call

    // The frames waiting, back to back as they go on the wire (length word
    // first): a frame costs no allocation of its own, and a write takes
    // them as one run of bytes.  The head frame starts at head; sendAt bytes
    // are written, part of the head frame among them.
    std::string queue;
    size_t head = 0, sendAt = 0;
    static constexpr size_t MaxKeptQueue = 1 << 20;  // bytes an empty queue keeps
    int frames = 0, queuedBytes = 0;
    // Most bytes of one SSL write: a few full TLS records.
    static constexpr size_t MaxSslBatch = 64 << 10;
    bool flushPosted = false;  // a write pass is on its way
    bool flushDue = false;     // frames wait for the end of the delivery under way
    QBasicTimer flushSoon;     // runs while they wait: a nested event loop writes them
    // Frames waiting that a batch sends before its end: about half of what
    // a load's eight refreshes in flight prompt, two requests each.
    static constexpr int EarlySendFrames = 8;
    // An early write pays only where the peer answers it while the batch
    // goes on (a peer on a processor of its own); one sharing the
    // processor runs only once the batch ends, and the write and the look
    // for its answers are spent for nothing.  After HeldAfterMisses early
    // writes in a row found no answer at the batch's end, batches write
    // once, at their end, and every ProbeEvery of them one tries again.
    bool earlySent = false;  // the batch under way wrote early
    int earlyMisses = 0;
    int heldBatches = 0;
    static constexpr int HeldAfterMisses = 16;
    static constexpr int ProbeEvery = 16;
    // A batch that wrote waits a little for the answers on the socket
    // itself and handles them as part of it: a pass of the event loop
    // (its dispatch, a poll over all its sources) costs more than the
    // answer's handling when a load asks one request after another.  The
    // wait is the read itself: the connected socket blocks, bounded by a
    // receive time-out of AnswerWaitMs (the kernel rounds it up to its
    // clock's tick), and every other call on it passes MSG_DONTWAIT; a
    // read that waits costs one system call where a poll and a read cost
    // two and the poll's precise timer.  The batch's own time is bounded,
    // so the window stays responsive; after WaitMissesBeforeHeld waits in
    // a row found nothing (a far peer, one that does not answer at once)
    // batches go back to the event loop at once, and every ProbeEvery of
    // them one waits again.
    void awaitAnswers();
    static constexpr int AnswerWaitMs = 2;
    static constexpr int BatchWaitMs = 12;
    static constexpr int WaitMissesBeforeHeld = 4;
    int waitMisses = 0;
    int waitsHeld = 0;
    // The batch's clock is read every WaitsPerLook waits only: in a virtual
    // machine a look at the clock costs as much as handling a small frame.
    static constexpr int WaitsPerLook = 8;
    int batchWaits = 0;
    std::chrono::steady_clock::time_point batchStart{};

    TRecvBuffer buffer;
    TFrameInbox inbox;

    std::unique_ptr<TSockSsl> ssl;
    bool sslOn = false;
    bool sslBroken = false;  // sslBroke() until the close
    bool handshaking = false;
    QTimer* handshakeTimer = nullptr;  // the handshake's time-out
    bool traceOn = false;
    TTraceSecrets traceSecrets; // follows every frame, so the trace can start at any time

    QSocketNotifier* readNotifier = nullptr;
    QSocketNotifier* writeNotifier = nullptr;
};
