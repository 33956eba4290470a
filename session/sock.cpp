#include "session/sock.h"

#include "platform/host_slot.h"

#include "core/values/date_time.h"
#include "core/values/exceptions.h"
#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "platform/str_to_int.h"
#include "platform/private_file.h"
#include "session/sock_message.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr int WSAEWOULDBLOCK = 10035;
constexpr int SslWouldBlock = -777;
constexpr size_t MaxHost = 80;

THostSlot<TSslClientFactory> sslFactory;

int portNumberOf(const std::string& text)
{
    int port = 0;
    if (!TryStrToInt(text, port))
        throw Exception("'" + text + "' is not a valid integer value");
    return port;
}

// The password answer is the one frame the workstation sends that starts
// with a long: two longs, the two values of the password digest.
bool isPasswordAnswer(const char* frame, int n)
{
    return n == 12 && frame[0] == 10 && frame[1] == 0 && frame[2] == TagLong
        && frame[7] == TagLong;
}

const std::map<int, const char*> connectTexts = {
    {10014, "WSAEFAULT: The 'namelen' argument is incorrect"},
    {10022, "WSAEINVAL: The socket is already bound to an address"},
    {10039, "WSAEDESTADDRREQ: A destination address is required"},
    {10047, "WSAEAFNOTSUPPORT: addresses in the specified family cannot be used with this socket"},
    {10048, "WSAADDRINUSE: The specified address is already in use"},
    {10049, "WSAEADDRNOTAVAIL: The specified address is not available from the local machine"},
    {10051, "WSAENETUNREACH: The network can't be reached from this host at this time"},
    {10055, "WSAENOBUFS: No buffer space is available. The socket cannot be connected"},
    {10056, "WSAEISCONN: The socket is already connected"},
    {10060, "WSAETIMEDOUT: Attempt to connect timed out without establishing a connection"},
    {10061, "WSAECONNREFUSED: The attempt to connect was forcefully rejected"},
};

const std::map<int, std::map<int, const char*>> ownTexts = {
    {0,
     {{10022, "WSAEINVAL: The WS version specified by the application is ..."},
      {10091, "WSASYSNOTREADY: underlying network subsystem is not ready for network communication"},
      {10092, "WSAVERNOTSUPPORTED: The version of WS API support requested is not provided by this particular WinSock"}}},
    {2, {{10035, "WSAEWOULDBLOCK: The asynchronous operation cannot be scheduled at this time"}}},
    {4, {{10022, "WSAEINVAL: One of the specified parameters was invalid"}}},
    {6,
     {{10041, "WSAEPROTOTYPE: The specified protocol is the wrong type for this socket"},
      {10043, "WSAEPROTONOSUPPORT: The specified protocol is not supported"},
      {10044, "WSAESOCKTNOSUPPORT: The specified socket type is not supported in this address family"},
      {10047, "WSAEAFNOTSUPPORT: The specified address family is not supported"},
      {10055, "WSAENOBUFS: No buffer space is available. The socket cannot be created"}}},
    {7, {{10035, "WSAEWOULDBLOCK: the socket is marked as nonblocking and the SO_LINGER is set ..."}}},
    {8, connectTexts},
    {9,
     {{10013, "WSAEACCES: The requested address is a broadcast address, but the ..."},
      {10014, "WSAEFAULT: The second parameter ('buf') is not a valid part of the user address space"},
      {10040, "WSAEMSGSIZE: The socket is of type SOCK_DGRAM, and the datagram is ..."},
      {10052, "WSAENETRESET: The connection must be reset because the Windows Sockets ..."},
      {10058, "WSAESHUTDOWN: The socket has been shutdown; it is not possible to send() ..."}}},
    {10, {{10058, "WSAESHUTDOWN: The socket has been shutdown; it is not possible to recv() ..."}}},
};

const std::map<int, const char*> commonTexts = {
    {10004, "WSAEINTR: The (blocking) call was canceled via WSACancelBlockingCall()"},
    {10022, "WSAEINVAL: The socket has not been bound with bind()"},
    {10024, "WSAEMFILE: No more file descriptors are available"},
    {10035, "WSAEWOULDBLOCK: the socket is marked as non-blocking and the requested ..."},
    {10036, "WSAEINPROGRESS: A blocking WS operation is in progress"},
    {10038, "WSAENOTSOCK: The descriptor is a file, not a socket"},
    {10045, "WSAEOPNOTSUPP: MSG_OOB was specified, but the socket is not of type ..."},
    {10050, "WSAENETDOWN: The WS implementation has detected that the ..."},
    {10053, "WSAECONNABORTED: The connection was aborted due to timeout or other failure"},
    {10054, "WSAECONNRESET: The connection is reset by the remote side"},
    {10055, "WSAENOBUFS: The WS implementation reports a buffer deadly ..."},
    {10057, "WSAENOTCONN: The socket is not connected"},
    {10093, "WSANOTINITIALISED: A successful WSAStartUp() must occur before using this API call"},
};

const char* functionText(int function)
{
    switch (function) {
    case 0: return "WSAStartUp()";
    case 1: return "WSACleanUp()";
    case 2: return "WSAAsyncGetHostByName()";
    case 4: return "WSAAsyncSelect()";
    case 6: return "socket()";
    case 7: return "closesocket()";
    case 8: return "connect()";
    case 9: return "send()";
    case 10: return "recv()";
    default: return "Unknown function";
    }
}

const char* eventName(int event)
{
    switch (event) {
    case FD_READ: return "FD_READ";
    case FD_WRITE: return "FD_WRITE";
    case FD_OOB: return "FD_OOB";
    case FD_ACCEPT: return "FD_ACCEPT";
    case FD_CONNECT: return "FD_CONNECT";
    case FD_CLOSE: return "FD_CLOSE";
    default: return nullptr;
    }
}

} // namespace

TSslClientFactory* SetSslClientFactory(TSslClientFactory* factory) { return sslFactory.Install(factory); }

int WinSockError(int e)
{
    switch (e) {
    case 0: return 0;
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: case ENFILE: return 10024;
    case EWOULDBLOCK: return 10035;
    case EINPROGRESS: return 10036;
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case ESOCKTNOSUPPORT: return 10044;
    case EOPNOTSUPP: return 10045;
    case EPFNOSUPPORT: return 10046;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET: case EPIPE: return 10054;
    case ENOBUFS: case ENOMEM: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case ESHUTDOWN: return 10058;
    case ETOOMANYREFS: return 10059;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case ELOOP: return 10062;
    case ENAMETOOLONG: return 10063;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    case ENOTEMPTY: return 10066;
    case EUSERS: return 10068;
    case EDQUOT: return 10069;
    case ESTALE: return 10070;
    case EREMOTE: return 10071;
    default: return e;
    }
}

namespace {
const QEvent::Type FlushType = QEvent::Type(QEvent::registerEventType());
} // namespace

TSock::TSock(QObject* receiver_, std::filesystem::path dataFolder)
    : receiver(receiver_), traceFile(std::move(dataFolder) / "socket.log"), inbox(receiver_)
{
    // What the handlers of a batch of frames send leaves at the batch's
    // end, before it looks for frames that came meanwhile, or, while an
    // exception passes, in the event loop's next pass.  A peer that answers
    // each request (a load's refreshes) on a processor of its own gets the
    // first ones early, once EarlySendFrames wait, works on them while the
    // rest of the batch is handled, and its answers are there when the
    // batch looks: they join it, for a read costs less than a wait in the
    // event loop.  Only a batch that wrote early looks: right after the
    // last write the peer has had no time to answer.
    inbox.OnHandled([this] {
        if (flushDue && frames >= EarlySendFrames && earlyMisses < HeldAfterMisses) {
            earlySent = true;
            flushNow();
        }
    });
    inbox.OnDrained([this] {
        const bool wrote = flushDue;
        if (flushDue)
            flushNow();
        if (state != 3)
            return;
        if (earlySent) {
            earlySent = false;
            if (ReadData()) {
                earlyMisses = 0;
                return;
            }
            if (earlyMisses < HeldAfterMisses)
                ++earlyMisses;
        }
        if (wrote)
            awaitAnswers();
    });
    // A handler that goes on to wait in an event loop of its own (a modal
    // window, an answer it waits for) must not hold back what it sent
    // before: the first pass of that loop writes it.  A batch that ends
    // first stops the timer, so a load's batches still write once.
    inbox.OnNestedPass([this] {
        if (flushDue && !flushSoon.isActive())
            flushSoon.start(0, Qt::PreciseTimer, this);
    });
    inbox.OnDelivered([this](bool unwinding) {
        earlySent = false;
        batchWaits = 0;
        if (earlyMisses >= HeldAfterMisses && ++heldBatches >= ProbeEvery) {
            heldBatches = 0;
            earlyMisses = HeldAfterMisses - 1;  // the next batch may write early once
        }
        if (!flushDue)
            return;
        if (!unwinding)
            return flushNow();
        flushDue = false;
        flushSoon.stop();
        if (!flushPosted) {
            flushPosted = true;
            QCoreApplication::postEvent(this, new QEvent(FlushType));
        }
    });
}

TSock::~TSock()
{
    SClose();
    dropSocket();
}

bool TSock::event(QEvent* e)
{
    if (e->type() == FlushType) {
        flushPosted = false;
        notice(FD_FLUSH, 0);
        return true;
    }
    if (e->type() == QEvent::Timer && static_cast<QTimerEvent*>(e)->timerId() == flushSoon.timerId()) {
        flushDue = false;
        flushSoon.stop();
        notice(FD_FLUSH, 0);
        return true;
    }
    if (HandleMessage(e))
        return true;
    return QObject::event(e);
}

void TSock::awaitAnswers()
{
    if (waitMisses >= WaitMissesBeforeHeld) {
        if (++waitsHeld < ProbeEvery)
            return;
        waitsHeld = 0;
        waitMisses = WaitMissesBeforeHeld - 1;  // this batch may wait once
    }
    if (batchWaits++ % WaitsPerLook == 0) {
        const auto now = std::chrono::steady_clock::now();
        if (batchWaits == 1)
            batchStart = now;
        else if (now - batchStart > std::chrono::milliseconds(BatchWaitMs))
            return;
    }
    waitMisses = ReadData(true) ? 0 : waitMisses + 1;
}

void TSock::post(int code)
{
    QCoreApplication::postEvent(receiver, new TSockMessage(code));
}

int TSock::SConnect(const std::string& port, const std::string& host, bool connect)
{
    if (state == 3)
        return 1;
    addressResolved = false;
    state = 1;
    dropQueue();

    portText = port;
    portNumber = uint16_t(portNumberOf(port));
    if (portNumber == 0)
        return 2;
    hostText = host;
    if (host.empty())
        return 3;
    if (host.size() > MaxHost)
        return 4;
    hostName = host;
    connectAfterResolve = connect;

    const servent* se = ::getservbyname(portText.c_str(), "tcp");
    portNet = se ? uint16_t(se->s_port) : htons(portNumber);
    const protoent* pe = ::getprotobyname("tcp");
    protocol = pe ? pe->p_proto : 0;

    in_addr a{};
    if (::inet_aton(hostName.c_str(), &a)) {
        address = a.s_addr;
        addressResolved = true;
        state = 0;
        if (connectAfterResolve)
            Connect();
        return 0;
    }
    // The lookup runs on Qt's lookup threads; its reply comes back as
    // message 2260 on this thread.
    pendingLookup = QHostInfo::lookupHost(QString::fromLatin1(hostName.c_str()), this,
                                          &TSock::lookedUp);
    if (pendingLookup == 0) {
        ReportError(2, 0, 0);
        return 5;
    }
    return 0;
}

void TSock::lookedUp(const QHostInfo& info)
{
    uint32_t addr = 0;
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            addr = htonl(a.toIPv4Address());
            break;
        }
    int error = info.error() != QHostInfo::NoError ? 11001 : addr == 0 ? 11004 : 0;
    TSockResolve reply(info.lookupId(), error, addr);
    HandleMessage(&reply);
}

void TSock::Connect()
{
    if (!addressResolved || state == 3)
        return;
    state = 2;
    buffer.Clear();
    traceSecrets.Reset();
    dropSocket();  // a socket left by an earlier attempt
    sendAt = head;
    writable = false;
    earlySent = false;
    earlyMisses = heldBatches = 0;
    waitMisses = waitsHeld = 0;

    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    if (s < 0) {
        lastError = WinSockError(errno);
        ReportError(6, lastError, 0);
        return;
    }
    socketHandle = s;
    // Frames already leave gathered, one write per pass of the event loop;
    // holding a small write back until the last one is acknowledged only
    // adds the peer's delayed acknowledgement to every exchange.
    const int noDelay = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    // A peer that vanished without closing (a cable, a crashed host) shows
    // as a broken connection within about a minute and a half.
    const int keepAlive = 1, idle = 60, interval = 10, probes = 3;
    ::setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &keepAlive, sizeof keepAlive);
    ::setsockopt(s, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(s, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(s, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    connecting = true;
    select(false, true);  // the connect notice is the first writability

    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = portNet;
    sa.sin_addr.s_addr = address;
    if (::connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        int e = errno;
        // A non-blocking connect under way is WinSock's would-block.
        if (e != EINPROGRESS && e != EWOULDBLOCK && e != EINTR) {
            lastError = WinSockError(e);
            dropSocket();  // nothing will come of this socket
            ReportError(8, lastError, 0);
        }
    }
}

void TSock::select(bool read, bool write)
{
    if (socketHandle < 0)
        return;
    if (!readNotifier) {
        readNotifier = new QSocketNotifier(socketHandle, QSocketNotifier::Read, this);
        connect(readNotifier, &QSocketNotifier::activated, this, &TSock::onReadable);
        writeNotifier = new QSocketNotifier(socketHandle, QSocketNotifier::Write, this);
        connect(writeNotifier, &QSocketNotifier::activated, this, &TSock::onWritable);
    }
    readNotifier->setEnabled(read);
    writeNotifier->setEnabled(write);
}

void TSock::dropSocket()
{
    delete readNotifier;
    delete writeNotifier;
    readNotifier = writeNotifier = nullptr;
    if (socketHandle >= 0)
        ::close(socketHandle);
    socketHandle = -1;
    connecting = false;
}

void TSock::dropQueue()
{
    queue = std::string();
    frames = queuedBytes = 0;
    head = sendAt = 0;
}

void TSock::onWritable()
{
    if (connecting) {
        connecting = false;
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(socketHandle, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            err = errno;
        notice(FD_CONNECT, WinSockError(err));
        return;
    }
    notice(FD_WRITE, 0);
}

void TSock::onReadable() { notice(FD_READ, 0); }

void TSock::notice(int event, int error)
{
    // A notice is the receiver's message, as a window message would be: the
    // main window handles it under its handler of the session's exceptions
    // (an SSL error of a read or write), which must not pass through the
    // event loop.  A receiver that does not accept notices leaves them here.
    // It goes straight to the receiver's handler, as the frames do: every
    // read of a load comes with one, and the application's dispatch (event
    // filters, QApplication::notify) costs more than the notice, which
    // nothing filters.
    TSockEvent ev(event, error);
    ev.ignore();
    receiver->event(&ev);
    if (!ev.isAccepted())
        HandleMessage(&ev);
}

bool TSock::HandleMessage(QEvent* message)
{
    if (message->type() == SockResolveType) {
        auto* m = static_cast<TSockResolve*>(message);
        if (m->Handle != pendingLookup || pendingLookup == 0)
            return true;  // a stale reply
        pendingLookup = 0;
        if (m->Error == 0) {
            address = m->Address;
            addressResolved = true;
            if (connectAfterResolve)
                Connect();
        } else {
            MsgBox("Can't convert host address!", "WinSock Error", MB_OK);
        }
        state = 0;
        return true;
    }
    if (message->type() != SockEventType)
        return false;

    auto* m = static_cast<TSockEvent*>(message);
    if (m->Error == 0 && handshaking && (m->Event & (FD_READ | FD_WRITE))) {
        stepHandshake();
        return true;
    }
    if (m->Error == 0) {
        if (m->Event & FD_CLOSE) {
            SClose();
        } else if (m->Event & FD_FLUSH) {
            Flush();
        } else if (m->Event & FD_WRITE) {
            writable = true;
            if (writeNotifier)
                writeNotifier->setEnabled(false);
            Flush();
        } else if (m->Event & FD_READ) {
            ReadData();
        } else if (m->Event & FD_CONNECT) {
            // Read notices from now on; the first write notice follows.
            select(true, true);
            readsMayWait();
            post(SO_CONNECT);
            state = 3;
        }
        return true;
    }
    if (m->Event & FD_CONNECT) {
        state = 0;
        dropSocket();  // the failed attempt's socket is of no further use
        post(SO_NOTCONNECT);
    }
    ReportError(5, m->Error, m->Event);
    return true;
}

void TSock::SClose()
{
    if (state != 3)
        return;
    // What is queued still leaves, as far as the socket takes it now; a
    // failure here is of no interest to a connection being closed.
    for (ssize_t r; writable && !sslOn && sendAt < queue.size()
                    && (r = ::send(socketHandle, queue.data() + sendAt, queue.size() - sendAt,
                                   MSG_NOSIGNAL | MSG_DONTWAIT)) > 0;)
        dropSent(size_t(r));
    state = 0;
    if (readNotifier) {
        readNotifier->setEnabled(false);
        writeNotifier->setEnabled(false);
    }
    delete readNotifier;
    delete writeNotifier;
    readNotifier = writeNotifier = nullptr;
    if (::close(socketHandle) != 0 && errno != EINTR) {
        lastError = WinSockError(errno);
        ReportError(7, lastError, 0);
        return;
    }
    socketHandle = -1;
    endHandshake();
    ssl.reset();
    sslOn = false;
    sslBroken = false;
    writable = false;
    sendAt = head;  // a part-sent frame goes whole on the next connection
    post(SO_DISCONNECT);
}

void TSock::CutOff()
{
    inbox.Clear();
    buffer.Clear();
    SClose();
}

void TSock::GiveUp()
{
    if (state == 3) {
        CutOff();
    } else if (state == 2) {
        state = 0;
        dropSocket();
        post(SO_NOTCONNECT);
    }
}

void TSock::SendFrame(const TData* frame)
{
    // A server that stops reading would let the queue grow without end.
    if (queuedBytes + int(frame->Length) > MaxQueuedBytes) {
        SysLog("TSock::SendFrame() - send queue over " + std::to_string(MaxQueuedBytes >> 20)
               + " MiB, connection closed");
        dropQueue();
        SClose();
        return;
    }
    // The bytes already sent go before the queue would have to grow.
    if (head > 0 && queue.size() + 2 + frame->Length > queue.capacity()) {
        queue.erase(0, head);
        sendAt -= head;
        head = 0;
    }
    queue.append(reinterpret_cast<const char*>(frame), 2 + size_t(frame->Length));
    ++frames;
    queuedBytes += frame->Length;
    if (inbox.Delivering()) {
        flushDue = true;
    } else if (!flushPosted) {
        flushPosted = true;
        QCoreApplication::postEvent(this, new QEvent(FlushType));
    }
}

void TSock::flushNow()
{
    flushDue = false;
    flushSoon.stop();
    Flush();
}

void TSock::Flush()
{
    if (state != 3 || !writable || sslBroken)
        return;
    // One write takes every frame waiting, back to back; through SSL a few
    // full TLS records at most.  A retried SSL write starts with the same
    // bytes, as the SSL layer asks.
    while (sendAt < queue.size()) {
        size_t n = queue.size() - sendAt;
        if (sslOn)
            n = std::min(n, MaxSslBatch);
        const int r = Transmit(queue.data() + sendAt, int(n));
        if (!consumeWrite(r, n))
            return;
    }
}

bool TSock::consumeWrite(int r, size_t offered)
{
    if (r == SslWouldBlock || r < 0) {
        const int e = r == SslWouldBlock ? WSAEWOULDBLOCK : WinSockError(errno);
        writable = false;
        if (e != WSAEWOULDBLOCK) {
            lastError = e;
            ReportError(9, e, 0);
            return false;
        }
        // The write notice brings the rest.
        writeNotifier->setEnabled(true);
        return false;
    }
    dropSent(size_t(r));
    if (size_t(r) < offered) {
        // The socket took part: the rest goes on the next write notice,
        // before any other frame.
        writable = false;
        writeNotifier->setEnabled(true);
        return false;
    }
    return true;
}

// Counts the frames a write sent whole as gone; a part-sent head frame
// stays the head.
void TSock::dropSent(size_t taken)
{
    sendAt += taken;
    while (head + 2 <= sendAt) {
        const size_t size = 2 + size_t(TRecvBuffer::BodyLength(queue.data() + head));
        if (head + size > sendAt)
            break;
        trace("Data sent", queue.data() + head, int(size), true);
        queuedBytes -= int(size) - 2;
        --frames;
        head += size;
    }
    if (head == queue.size()) {
        // A queue that grew while the server read slowly gives its memory back.
        if (queue.capacity() > MaxKeptQueue)
            queue = std::string();
        queue.clear();
        head = sendAt = 0;
    }
}

bool TSock::ReadData(bool wait)
{
    if (state != 3 || sslBroken)
        return false;
    if (buffer.FreeBytes() == 0)
        throw Exception("TSock::ReadData() - buffer overflow");
    int n = Receive(buffer.FreeSpace(), buffer.FreeBytes(), wait);
    if (n == SslWouldBlock)
        return false;
    if (n < 0) {
        int e = WinSockError(errno);
        if (e == WSAEWOULDBLOCK || e == 10004)
            return false;  // nothing to read after all
        lastError = e;
        readNotifier->setEnabled(false);  // no more notices from a failed socket
        ReportError(10, e, 0);
        return false;
    }
    if (n == 0) {
        SClose();  // the server closed the connection
        return false;
    }
    trace("Data received", buffer.FreeSpace(), n, false);
    TRecvBuffer::Result r =
        buffer.Add(n, [this](const char* frames, int bytes) { inbox.Add(frames, size_t(bytes)); });
    if (r != TRecvBuffer::Ok) {
        SysLog(r == TRecvBuffer::ZeroLength
                   ? std::string("TSock::ReadData() - frame length 0, connection closed")
                   : "TSock::ReadData() - frame length " + std::to_string(buffer.BadLength)
                         + " over 32498, connection closed");
        buffer.Clear();
        SClose();
        inbox.Deliver();  // the frames before the bad word
        return true;
    }
    // Bytes the SSL layer already decrypted are not announced by the
    // socket: they are read on the next pass of the event loop.
    if (sslOn && ssl->Pending())
        QMetaObject::invokeMethod(this, [this] { onReadable(); }, Qt::QueuedConnection);
    // Only now, with the receive buffer whole again: a handler may cut the
    // connection off or read on in a nested event loop.
    inbox.Deliver();
    return true;
}

int TSock::Receive(char* buf, int size, bool wait)
{
    if (sslOn) {
        try {
            return wait ? ssl->awaitRead(buf, size) : ssl->read(buf, size);
        } catch (...) {
            sslBroke();
            throw;
        }
    }
    return int(::recv(socketHandle, buf, size_t(size), wait ? 0 : MSG_DONTWAIT));
}

void TSock::readsMayWait()
{
    // A failure leaves the socket non-blocking: a waiting read then finds
    // nothing at once, and batches go back to the event loop.
    const timeval wait{0, AnswerWaitMs * 1000};
    const int flags = ::fcntl(socketHandle, F_GETFL);
    if (::setsockopt(socketHandle, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) == 0
        && ::setsockopt(socketHandle, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) == 0 && flags >= 0)
        ::fcntl(socketHandle, F_SETFL, flags & ~O_NONBLOCK);
}

int TSock::Transmit(const char* buf, int length)
{
    if (sslOn) {
        try {
            return ssl->write(buf, length);
        } catch (...) {
            sslBroke();
            throw;
        }
    }
    ssize_t r;
    do
        r = ::send(socketHandle, buf, size_t(length), MSG_NOSIGNAL | MSG_DONTWAIT);
    while (r < 0 && errno == EINTR);
    return int(r);
}

void TSock::create_ssl_session(const std::string& nick, const std::string& keyPassword)
{
    if (!sslFactory.Get())
        throw SSLException("ERROR: TSock::create_ssl_session: no SSL client available");
    if (state != 3 || sslOn)
        throw SSLException("ERROR: TSock::create_ssl_session: no plain connection to switch");
    if (readNotifier) {
        readNotifier->setEnabled(false);
        writeNotifier->setEnabled(false);
    }
    // Whatever came in the clear behind the letter that starts TLS is not
    // the TLS peer's: handled after the switch it would pass for a letter
    // of the secure session (an injected login answer, say).
    inbox.Clear();
    buffer.Clear();
    // The SSL layer's calls do not wait on the socket: a server that stalls
    // in the middle of the handshake holds the connection, never the window.
    ssl = sslFactory.Get()->Connect(socketHandle, nick, keyPassword, hostText);
    sslOn = true;
    handshaking = true;
    writable = false;  // the queue waits for the handshake's end
    if (!handshakeTimer) {
        handshakeTimer = new QTimer(this);
        handshakeTimer->setSingleShot(true);
        handshakeTimer->setTimerType(Qt::PreciseTimer);  // a coarse one may end it 5 % early
        connect(handshakeTimer, &QTimer::timeout, this, [this] {
            if (!handshaking)
                return;
            ssl->HandshakeTimedOut();
            refuseSsl(TSslRefusal::TimedOut);
        });
    }
    handshakeTimer->start(ssl->HandshakeSeconds() * 1000);
    stepHandshake();
}

void TSock::stepHandshake()
{
    TSslHandshake h;
    try {
        h = ssl->Handshake();
    } catch (const ZEQ_Exception&) {
        h = {TSslHandshake::Refused, TSslRefusal::Failed};  // logged by the exception
    } catch (const std::exception& e) {
        SysLog(std::string("TSock: SSL handshake: ") + e.what());
        h = {TSslHandshake::Refused, TSslRefusal::Failed};
    }
    switch (h.step) {
    case TSslHandshake::WantRead:
        select(true, false);
        return;
    case TSslHandshake::WantWrite:
        select(false, true);
        return;
    case TSslHandshake::Refused:
        refuseSsl(h.reason);
        return;
    case TSslHandshake::Done:
        break;
    }
    endHandshake();
    // What was queued meanwhile leaves at the first write notice.  Records
    // the SSL layer read along with the handshake's last ones are not
    // announced by the socket: they are read on the next pass.
    select(true, true);
    if (ssl->Pending())
        QMetaObject::invokeMethod(this, [this] { onReadable(); }, Qt::QueuedConnection);
}

void TSock::sslBroke()
{
    // The raised error is the connection's one failure: its receiver ends
    // the session.  The socket of a dead session would go on announcing
    // its end (or the peer's last bytes) and each read would raise again.
    sslBroken = true;
    writable = false;
    if (readNotifier) {
        readNotifier->setEnabled(false);
        writeNotifier->setEnabled(false);
    }
}

void TSock::endHandshake()
{
    handshaking = false;
    if (handshakeTimer)
        handshakeTimer->stop();
}

void TSock::refuseSsl(TSslRefusal reason)
{
    endHandshake();
    // The reason goes before the close, so the receiver knows why the
    // connection ends.
    QCoreApplication::postEvent(receiver, new TSockMessage(SO_SSL_REFUSED, nullptr, int(reason)));
    CutOff();
}

void TSock::ReportError(int function, int error, int event)
{
    std::string f, e;
    SocketErrorText(function, error, event, f, e);
    SysLog("Winsock internal error in " + f);
    SysLog("- " + e);
    post(SO_DLL_ERROR);
}

void TSock::SocketErrorText(int function, int error, int event, std::string& fText,
                            std::string& eText) const
{
    if (error == 0)
        error = lastError;
    fText = functionText(function);
    int table = function;
    if (function == 5) {
        const char* name = eventName(event);
        if (!name)
            throw Exception("Invalid combination of AFunction and AEvent in SocketErrorText()");
        fText = std::string("WSAAsyncSelect() message with the event ") + name;
        table = event == FD_CONNECT && connectTexts.count(error) ? 8 : -1;
    }
    if (auto t = ownTexts.find(table); t != ownTexts.end())
        if (auto e = t->second.find(error); e != t->second.end()) {
            eText = e->second;
            return;
        }
    if (auto e = commonTexts.find(error); e != commonTexts.end()) {
        eText = e->second;
        return;
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "Undefined error %d", error);
    eText = buf;
}

void TSock::SetTrace(bool on)
{
    // The trace finds the secrets of received frames by following them
    // from frame to frame; while it is off nothing follows them, so it
    // starts from what is known now: the frames received and not yet
    // handled, then the start of the frame under way.
    if (on && !traceOn) {
        traceSecrets.Reset();
        const std::string_view waiting = inbox.Waiting();
        traceSecrets.Follow(waiting.data(), int(waiting.size()));
        traceSecrets.Follow(buffer.Data, buffer.Held);
    }
    traceOn = on;
    traceLine(std::string(ClockTimeStr()) + (on ? " - Log open\n\n" : " - Log closed\n\n"));
}

void TSock::trace(const char* what, const char* bytes, int n, bool sent)
{
    if (!traceOn)
        return;
    std::vector<bool> secret = sent ? traceSecrets.Sent(bytes, n) : traceSecrets.Received(bytes, n);
    // The two digest values of the password answer stay out of the trace.
    if (sent && isPasswordAnswer(bytes, n))
        for (int i : {3, 4, 5, 6, 8, 9, 10, 11})
            secret[size_t(i)] = true;
    traceLine(std::string(ClockTimeStr()) + " - " + what + "\n" + TraceBytes(bytes, n, secret) + "\n");
}

void TSock::traceLine(const std::string& line)
{
    // Opened for each record, readable by the owner only, never through a
    // link planted under its name.
    AppendPrivateFile(traceFile, line);
}
