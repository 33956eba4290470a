#include "session/sock.h"
#include "support/syslog_capture.h"

#include "core/values/exceptions.h"
#include "core/log/syslog.h"
#include "session/sock_message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <arpa/inet.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sock_test {
namespace {

namespace {

// Passes of the event loop that waitUntil made: frames handled in one pass
// were handled in one batch.
int loopPasses = 0;

// Runs the event loop until the condition holds or 5 s have passed.
bool waitUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        ++loopPasses;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

class Receiver : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == SockEventType && takesNotices) {
            // As the main window does: the session's exceptions end here.
            e->accept();
            try {
                sock->HandleMessage(e);
            } catch (const ZEQ_Exception& x) {
                caught.push_back(x.Text());
                sock->SClose();
            }
            return true;
        }
        if (e->type() != SockMessageType)
            return QObject::event(e);
        auto* m = static_cast<TSockMessage*>(e);
        codes.push_back(m->Code());
        if (m->Code() == SO_READ) {
            frame = m->Frame();
            frames.emplace_back(frame->Body, frame->Length);
            if (onFrame)
                onFrame();
        }
        return true;
    }
    int count(int code) const { return int(std::count(codes.begin(), codes.end(), code)); }

    TSock* sock = nullptr;
    bool takesNotices = false;
    std::vector<std::string> caught;  // exceptions of the notices it took
    const TData* frame = nullptr;  // the one being handled
    std::function<void()> onFrame;
    std::vector<int> codes;
    std::vector<std::string> frames;
};

std::string frame(const std::string& body)
{
    std::string f(2, '\0');
    f[0] = char(body.size() & 0xFF);
    f[1] = char(body.size() >> 8);
    return f + body;
}

TData dataOf(const std::string& body)
{
    TData d;
    d.Length = uint16_t(body.size());
    std::memcpy(d.Body, body.data(), body.size());
    return d;
}

class Sock : public ::testing::Test {
protected:
    Sock()
    {
        receiver.sock = &sock;
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        ::listen(listener, 4);
        socklen_t len = sizeof sa;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len);
        port = std::to_string(ntohs(sa.sin_port));
    }
    ~Sock() override
    {
        if (peer >= 0)
            ::close(peer);
        ::close(listener);
    }

    // Connects and accepts the connection on the listener.
    void open(const std::string& host = "127.0.0.1")
    {
        const int connects = receiver.count(SO_CONNECT);
        ASSERT_EQ(sock.SConnect(port, host, true), 0);
        // A host name is looked up first, so keep the event loop running.
        pollfd p{listener, POLLIN, 0};
        ASSERT_TRUE(waitUntil([&] { return ::poll(&p, 1, 0) == 1; }));
        peer = ::accept(listener, nullptr, nullptr);
        ASSERT_GE(peer, 0);
        ASSERT_TRUE(waitUntil([&] { return receiver.count(SO_CONNECT) == connects + 1; }));
        ASSERT_TRUE(sock.IsOpen());
    }
    // Appends what the server's end has received so far.
    void serverReads(std::string& into)
    {
        char buf[65536];
        ssize_t n;
        while ((n = ::recv(peer, buf, sizeof buf, 0)) > 0)
            into.append(buf, size_t(n));
    }
    // Opens the connection with a first frame gone, so that the socket is
    // writable, and answers each frame X with "re-X", noting how many frames
    // are queued after each answer and in which pass of the event loop it
    // was handled; while a frame is handled for which sendsDuring says so,
    // the server sends "b".  The client's socket, -1 when it is not found.
    int openAnswering(std::string& got, std::vector<int>& queued,
                      std::function<bool(const std::string&)> sendsDuring);
    std::vector<int> passes;  // of the frames openAnswering answered
    void serverSends(const std::string& bytes)
    {
        ASSERT_EQ(::send(peer, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    }
    std::string traceText() const
    {
        std::ifstream f(dir.path().toStdString() + "/socket.log", std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    int tracedReads() const
    {
        std::string t = traceText();
        int n = 0;
        for (size_t at = 0; (at = t.find("Data received", at)) != std::string::npos; ++at)
            ++n;
        return n;
    }
    // Sends the pieces one read apart: each is traced as read before the next goes.
    void serverSendsInReads(const std::vector<std::string>& pieces)
    {
        sock.SetTrace(true);
        for (const std::string& p : pieces) {
            int before = tracedReads();
            serverSends(p);
            ASSERT_TRUE(waitUntil([&] { return tracedReads() == before + 1; }));
        }
    }

    QTemporaryDir dir;
    Receiver receiver;
    TSock sock{&receiver, dir.path().toStdString()};
    SysLogCapture syslog;
    std::vector<std::string>& log = syslog.lines;
    int listener = -1, peer = -1;
    std::string port;
};

TEST_F(Sock, FramesAreCutFromTheStreamOneMessageEach)
{
    open();
    // Two frames in one read, in order.
    serverSends(frame("\x01\x13") + frame("abc"));
    ASSERT_TRUE(waitUntil([&] { return receiver.frames.size() == 2; }));
    EXPECT_EQ(receiver.frames[0], "\x01\x13");
    EXPECT_EQ(receiver.frames[1], "abc");

    // One frame over three reads arrives once, when its last byte does.
    const std::string f = frame("split over three reads");
    serverSendsInReads({f.substr(0, 5), f.substr(5, 7), f.substr(12)});
    ASSERT_EQ(receiver.frames.size(), 3u);
    EXPECT_EQ(receiver.frames[2], "split over three reads");

    // A read of one byte leaves the length unknown until the next one.
    const std::string g = frame(std::string(300, 'x'));
    serverSendsInReads({g.substr(0, 1), g.substr(1, 1)});
    EXPECT_EQ(receiver.frames.size(), 3u);
    serverSendsInReads({g.substr(2) + frame("z").substr(0, 1)});
    serverSendsInReads({frame("z").substr(1)});
    ASSERT_EQ(receiver.frames.size(), 5u);
    EXPECT_EQ(receiver.frames[3], std::string(300, 'x'));
    EXPECT_EQ(receiver.frames[4], "z");

    // The largest body fits the buffer.
    const std::string big(TData::BodySize, '\x80');
    serverSends(frame(big));
    ASSERT_TRUE(waitUntil([&] { return receiver.frames.size() == 6; }));
    EXPECT_EQ(receiver.frames[5], big);
    EXPECT_TRUE(sock.IsOpen());
}

TEST_F(Sock, NestedEventLoopInAFrameHandlerGetsTheNextFrames)
{
    // A wait that runs the event loop by hand, and a modal loop of its own.
    const std::function<bool(const std::function<bool()>&)> waits[] = {
        [](const std::function<bool()>& done) { return waitUntil(done); },
        [](const std::function<bool()>& done) {
            QEventLoop modal;
            QTimer check;
            QObject::connect(&check, &QTimer::timeout, [&] {
                if (done())
                    modal.quit();
            });
            check.start(1);
            QTimer::singleShot(5000, &modal, &QEventLoop::quit);
            modal.exec();
            return done();
        },
    };
    for (const auto& wait : waits) {
        receiver.frames.clear();
        if (peer >= 0)
            ::close(peer);
        ASSERT_TRUE(waitUntil([&] { return !sock.IsOpen(); }));
        open();
        bool nestedSawNext = false;
        std::string outerAfter;
        const std::string later(20000, '4');
        receiver.onFrame = [&] {
            if (receiver.frames.size() != 1)
                return;
            const TData* mine = receiver.frame;
            // As a modal wait would: the next frames, those of the same read
            // and of a later one, must arrive in here and leave this one whole.
            nestedSawNext = wait([&] { return receiver.frames.size() == 3; });
            serverSends(frame(later));
            nestedSawNext = nestedSawNext && wait([&] { return receiver.frames.size() == 4; });
            outerAfter.assign(mine->Body, mine->Length);
        };
        serverSends(frame("1") + frame("2") + frame("3"));
        ASSERT_TRUE(waitUntil([&] { return receiver.frames.size() == 4; }));
        EXPECT_TRUE(nestedSawNext);
        EXPECT_EQ(outerAfter, "1");
        EXPECT_EQ(receiver.frames, (std::vector<std::string>{"1", "2", "3", later}));
        receiver.onFrame = nullptr;
    }
}

TEST_F(Sock, BadLengthWordClosesTheConnectionWithALoggedError)
{
    struct Case {
        std::string bytes, logged;
    } cases[] = {
        {frame("ok") + std::string("\x00\x00", 2), "TSock::ReadData() - frame length 0, connection closed"},
        {std::string("\xF3\x7E", 2), "TSock::ReadData() - frame length 32499 over 32498, connection closed"},
        {std::string("\xFF\xFF", 2), "TSock::ReadData() - frame length 65535 over 32498, connection closed"},
    };
    for (const Case& c : cases) {
        receiver.codes.clear();
        receiver.frames.clear();
        log.clear();
        if (peer >= 0)
            ::close(peer);
        open();
        serverSends(c.bytes);
        ASSERT_TRUE(waitUntil([&] { return receiver.count(SO_DISCONNECT) == 1; })) << c.logged;
        EXPECT_FALSE(sock.IsOpen());
        EXPECT_EQ(log, std::vector<std::string>{c.logged});
        // Frames before the bad word were delivered.
        EXPECT_EQ(receiver.frames.size(), c.bytes.size() > 2 ? 1u : 0u);
    }
}

TEST_F(Sock, BlockedWritesKeepTheirFramesInOrderAndCompleteShortWrites)
{
    int small = 4096;
    ::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    // Large frames end in a write the socket takes only part of; small ones
    // in a write the socket refuses.
    for (int fill : {int(TData::BodySize), 50}) {
        if (peer >= 0)
            ::close(peer);
        ASSERT_TRUE(waitUntil([&] { return !sock.IsOpen(); }));
        open();
        // Fill the connection until a frame stays at the head of the queue.
        int sent = 0;
        while (sock.QueuedFrames() == 0 && sent < 1000000) {
            std::string body(size_t(fill), char(sent & 0xFF));
            std::memcpy(body.data(), &sent, 4);
            TData d = dataOf(body);
            sock.SendFrame(&d);
            QCoreApplication::sendPostedEvents(&sock); // the write pass
            ++sent;
        }
        ASSERT_GT(sock.QueuedFrames(), 0);
        const int bulk = sent;
        for (int i = 0; i < 3; ++i, ++sent) {
            std::string body(100 + i, char(sent & 0xFF));
            std::memcpy(body.data(), &sent, 4);
            TData d = dataOf(body);
            sock.SendFrame(&d);
        }
        EXPECT_EQ(sock.QueuedFrames(), 4);
        // A new connect while connected changes nothing, the queue included.
        EXPECT_EQ(sock.SConnect(port, "127.0.0.1", true), 1);
        EXPECT_EQ(sock.QueuedFrames(), 4);
        EXPECT_EQ(sock.QueuedBytes(), fill + 100 + 101 + 102);

        // The server reads everything: the stream must hold every frame
        // whole and in order, however the writes were cut.
        ::fcntl(peer, F_SETFL, O_NONBLOCK);
        std::string stream;
        int seen = 0;
        ASSERT_TRUE(waitUntil([&] {
            serverReads(stream);
            size_t at = 0;
            while (stream.size() - at >= 2) {
                size_t len = (unsigned char)stream[at] | (unsigned char)stream[at + 1] << 8;
                if (stream.size() - at < len + 2)
                    break;
                int number;
                std::memcpy(&number, stream.data() + at + 2, 4);
                EXPECT_EQ(number, seen);
                EXPECT_EQ(len, seen < bulk ? size_t(fill) : size_t(100 + seen - bulk));
                EXPECT_EQ(stream.substr(at + 6, len - 4).find_first_not_of(char(seen & 0xFF)),
                          std::string::npos);
                at += len + 2;
                ++seen;
            }
            stream.erase(0, at);
            return seen == sent || ::testing::Test::HasFailure();
        }, 10000));
        EXPECT_EQ(seen, sent);
        EXPECT_EQ(sock.QueuedFrames(), 0);
        EXPECT_EQ(sock.QueuedBytes(), 0);
    }
}

TEST_F(Sock, FramesOfOnePassLeaveTogetherAndBeforeAClose)
{
    open();
    for (const char* body : {"one", "two", "three"}) {
        TData d = dataOf(body);
        sock.SendFrame(&d);
    }
    EXPECT_EQ(sock.QueuedFrames(), 3); // nothing is written before the pass
    QCoreApplication::sendPostedEvents(&sock);
    EXPECT_EQ(sock.QueuedFrames(), 0);
    // A frame queued just before the close still reaches the server.
    TData last = dataOf("last");
    sock.SendFrame(&last);
    sock.SClose();
    std::string stream;
    serverReads(stream);
    EXPECT_EQ(stream, frame("one") + frame("two") + frame("three") + frame("last"));
}

TEST_F(Sock, WhatABatchOfFramesPromptsLeavesAtItsEndAndAModalLoopSendsAtOnce)
{
    open();
    ::fcntl(peer, F_SETFL, O_NONBLOCK);
    std::string got;
    const auto peerReads = [&] { serverReads(got); };
    std::vector<int> queued;
    bool modalSent = false;
    receiver.onFrame = [&] {
        const std::string body = receiver.frames.back();
        TData answer = dataOf("re-" + body);
        sock.SendFrame(&answer);
        queued.push_back(sock.QueuedFrames());
        if (body != "m" && body != "w")
            return;
        // A modal loop inside the handler: what it sends leaves at once, and
        // so does what the handler sent before it began ("w" sends nothing
        // in the loop and waits for its answer, as a request's wait does).
        const std::string awaited = body == "m" ? "modal" : "re-w";
        QEventLoop modal;
        if (body == "m")
            QTimer::singleShot(0, &modal, [&] {
                TData d = dataOf("modal");
                sock.SendFrame(&d);
            });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            peerReads();
            if (got.find(frame(awaited)) != std::string::npos) {
                modalSent = true;
                modal.quit();
            }
        });
        poll.start(5);
        QTimer::singleShot(5000, &modal, &QEventLoop::quit);
        modal.exec();
    };

    serverSends(frame("a") + frame("b"));
    const std::string answers = frame("re-a") + frame("re-b");
    ASSERT_TRUE(waitUntil([&] { peerReads(); return got.size() >= answers.size(); }));
    EXPECT_EQ(got, answers);
    EXPECT_EQ(queued, (std::vector<int>{1, 2})); // held until the batch was handled

    got.clear();
    serverSends(frame("m"));
    ASSERT_TRUE(waitUntil([&] { return modalSent; }));
    EXPECT_EQ(got, frame("re-m") + frame("modal"));

    // The loop gives up after 5 s: only an answer that left while it ran
    // ends it sooner.
    got.clear();
    modalSent = false;
    serverSends(frame("w"));
    ASSERT_TRUE(waitUntil([&] { return modalSent; }));
    EXPECT_EQ(got, frame("re-w"));
}

namespace {

// The connection's own end, found by the address the server sees.
int clientEnd(int peer)
{
    sockaddr_in want{}, got{};
    socklen_t len = sizeof want;
    ::getpeername(peer, reinterpret_cast<sockaddr*>(&want), &len);
    for (int fd = 3; fd < 1024; ++fd) {
        len = sizeof got;
        if (fd != peer && ::getsockname(fd, reinterpret_cast<sockaddr*>(&got), &len) == 0
            && got.sin_family == AF_INET && got.sin_port == want.sin_port
            && got.sin_addr.s_addr == want.sin_addr.s_addr)
            return fd;
    }
    return -1;
}

} // namespace

int Sock::openAnswering(std::string& got, std::vector<int>& queued,
                        std::function<bool(const std::string&)> sendsDuring)
{
    open();
    ::fcntl(peer, F_SETFL, O_NONBLOCK);
    // Once a frame has left, the socket is writable: a batch's answers wait
    // for its end, and no longer for the first write notice.
    TData hello = dataOf("hello");
    sock.SendFrame(&hello);
    EXPECT_TRUE(waitUntil([&] { serverReads(got); return got == frame("hello"); }));
    got.clear();
    const int client = clientEnd(peer);
    receiver.onFrame = [this, &queued, client, sendsDuring] {
        const std::string body = receiver.frames.back();
        TData answer = dataOf("re-" + body);
        sock.SendFrame(&answer);
        queued.push_back(sock.QueuedFrames());
        passes.push_back(loopPasses);
        if (!sendsDuring(body))
            return;
        // The next frame is in the socket before this handler ends.
        serverSends(frame("b"));
        pollfd p{client, POLLIN, 0};
        EXPECT_EQ(::poll(&p, 1, 5000), 1);
    };
    return client;
}

// A load hands on tens of thousands of batches: a timer registered and
// dropped for each would cost more than handling their frames.  Timers wait
// for a handler that runs the event loop (the tests above).
size_t timersOf(QObject* object)
{
    return size_t(QAbstractEventDispatcher::instance()->registeredTimers(object).size());
}

TEST(FrameInbox, ABatchWhoseHandlersNeverRunTheEventLoopArmsNoTimer)
{
    Receiver receiver;
    TFrameInbox inbox(&receiver);
    std::vector<size_t> armed;
    receiver.onFrame = [&] { armed.push_back(timersOf(&inbox)); };
    const std::string frames = frame("a") + frame("b") + frame("c");
    inbox.Add(frames.data(), frames.size());
    inbox.Deliver();
    EXPECT_EQ(receiver.frames, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(armed, (std::vector<size_t>{0, 0, 0}));
}

TEST_F(Sock, ABatchWhoseHandlersSendButNeverRunTheEventLoopArmsNoTimer)
{
    open();
    std::vector<size_t> armed;
    receiver.onFrame = [&] {
        TData answer = dataOf("re-" + receiver.frames.back());
        sock.SendFrame(&answer);
        armed.push_back(timersOf(&sock));
    };
    serverSends(frame("a") + frame("b") + frame("c"));
    ASSERT_TRUE(waitUntil([&] { return receiver.frames.size() == 3; }));
    EXPECT_EQ(armed, (std::vector<size_t>{0, 0, 0}));
    std::string got;
    ::fcntl(peer, F_SETFL, O_NONBLOCK);
    const std::string answers = frame("re-a") + frame("re-b") + frame("re-c");
    ASSERT_TRUE(waitUntil([&] { serverReads(got); return got.size() >= answers.size(); }));
    EXPECT_EQ(got, answers);
}

namespace {

// Frames f1..fn and their answers, as the peer sends and expects them.
std::pair<std::string, std::string> numberedFrames(int n)
{
    std::string sent, answers;
    for (int i = 1; i <= n; ++i) {
        sent += frame("f" + std::to_string(i));
        answers += frame("re-f" + std::to_string(i));
    }
    return {sent, answers};
}

} // namespace

TEST_F(Sock, AnswersToABatchsEarlyWriteJoinTheBatch)
{
    std::string got;
    std::vector<int> queued;
    // The peer answers the early write while the ninth frame is handled.
    ASSERT_GE(openAnswering(got, queued, [](const std::string& body) { return body == "f9"; }), 0);
    const auto [sent, answers] = numberedFrames(9);
    serverSends(sent);
    ASSERT_TRUE(waitUntil([&, &answers = answers] {
        serverReads(got);
        return got.size() >= answers.size() + frame("re-b").size();
    }));
    EXPECT_EQ(got, answers + frame("re-b"));
    ASSERT_EQ(receiver.frames.size(), 10u);
    EXPECT_EQ(receiver.frames.back(), "b");
    EXPECT_EQ(std::set<int>(passes.begin(), passes.end()).size(), 1u); // "b" joined the batch
}

TEST_F(Sock, EarlyWritesNobodyAnswersStopAndComeBackOnceAnswered)
{
    // A peer that shares the processor answers nothing while a batch is
    // handled: its early writes stop, and a batch writes once.  Now and
    // then one tries again; once the peer answers it meanwhile, batches
    // write early again.
    std::string got;
    std::vector<int> queued;
    bool answers9th = false;
    ASSERT_GE(openAnswering(got, queued, [&](const std::string& body) { return answers9th && body == "f9"; }),
              0);
    const auto answering = receiver.onFrame;
    std::string atNinth; // what the peer had while the ninth frame was handled
    receiver.onFrame = [&] {
        if (receiver.frames.back() == "f9")
            serverReads(atNinth);
        answering();
    };
    const auto [sent, answers] = numberedFrames(9);
    // Whether the batch wrote early.
    const auto batch = [&, sent = sent, answers = answers] {
        got.clear();
        atNinth.clear();
        receiver.frames.clear();
        serverSends(sent);
        const std::string all = answers + (answers9th ? frame("re-b") : "");
        EXPECT_TRUE(waitUntil([&] { serverReads(got); return atNinth.size() + got.size() >= all.size(); }));
        EXPECT_EQ(atNinth + got, all);
        return !atNinth.empty();
    };
    EXPECT_TRUE(batch());
    int held = -1;
    for (int i = 0; i < 100 && held < 0 && !HasFailure(); ++i)
        if (!batch())
            held = i;
    ASSERT_GE(held, 0) << "unanswered early writes go on";
    bool probed = false;
    for (int i = 0; i < 100 && !probed && !HasFailure(); ++i)
        probed = batch();
    EXPECT_TRUE(probed) << "no batch tries to write early again";

    answers9th = true;
    int early = 0; // in a row
    for (int i = 0; i < 100 && early < 3 && !HasFailure(); ++i)
        early = batch() ? early + 1 : 0;
    EXPECT_EQ(early, 3);
}

TEST_F(Sock, TheFirstAnswersOfALongBatchLeaveBeforeItsEndInOrder)
{
    std::string got;
    std::vector<int> queued;
    ASSERT_GE(openAnswering(got, queued, [](const std::string&) { return false; }), 0);
    std::string atNinth; // what the peer had while the ninth frame was handled
    const auto answering = receiver.onFrame;
    receiver.onFrame = [&] {
        answering();
        if (receiver.frames.size() == 9)
            serverReads(atNinth);
    };
    std::string sent, answers;
    for (int i = 1; i <= 12; ++i) {
        sent += frame("f" + std::to_string(i));
        answers += frame("re-f" + std::to_string(i));
    }
    serverSends(sent); // one read
    ASSERT_TRUE(waitUntil([&] { return receiver.frames.size() == 12; }));
    EXPECT_EQ(std::set<int>(passes.begin(), passes.end()).size(), 1u); // one batch
    EXPECT_EQ(queued, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4}));
    EXPECT_EQ(atNinth, answers.substr(0, answers.find(frame("re-f9"))));
    got = atNinth;
    ASSERT_TRUE(waitUntil([&] { serverReads(got); return got.size() >= answers.size(); }));
    EXPECT_EQ(got, answers);
}

TEST_F(Sock, ABatchThatKeepsGettingFramesEndsAndLetsTheEventLoopRun)
{
    // Each frame's handler makes the peer send the next one, which is in
    // the socket before the handler ends: the batch could take them in for
    // ever.
    std::string got;
    std::vector<int> queued;
    bool loopRan = false;
    size_t handled = 0; // when the event loop ran
    const size_t most = 20000;
    ASSERT_GE(openAnswering(got, queued,
                            [&](const std::string& body) {
                                if (body == "a")
                                    QTimer::singleShot(0, [&] {
                                        loopRan = true;
                                        handled = receiver.frames.size();
                                    });
                                return !loopRan && receiver.frames.size() < most;
                            }),
              0);
    serverSends(frame("a"));
    ASSERT_TRUE(waitUntil([&] { return loopRan; }));
    EXPECT_LT(handled, most);
    // The one frame the last handler asked for is still handled and
    // answered, in order.
    ++handled;
    ASSERT_TRUE(waitUntil([&] { serverReads(got); return got.size() >= 6 * handled; }));
    EXPECT_EQ(receiver.frames.size(), handled);
    std::string answers = frame("re-a");
    for (size_t i = 1; i < handled; ++i)
        answers += frame("re-b");
    EXPECT_EQ(got, answers);
}

TEST_F(Sock, AnAnswerToWhatABatchWroteJoinsTheBatch)
{
    // One frame, one answer written at the batch's end: the peer's reply,
    // there by the time the batch looks, is handled in the same batch.
    std::string got;
    std::vector<int> queued;
    ASSERT_GE(openAnswering(got, queued, [](const std::string& body) { return body == "a"; }), 0);
    int wakes = 0; // the event loop's, each after a wait for events
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &receiver,
                     [&] { ++wakes; });
    std::vector<int> wokenAt;
    const auto answering = receiver.onFrame;
    receiver.onFrame = [&] {
        wokenAt.push_back(wakes);
        answering();
    };
    serverSends(frame("a"));
    ASSERT_TRUE(waitUntil([&] { return receiver.frames.size() == 2; }));
    EXPECT_EQ(receiver.frames, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(wokenAt.size(), 2u);
    EXPECT_EQ(wokenAt[0], wokenAt[1]);
    const std::string answers = frame("re-a") + frame("re-b");
    ASSERT_TRUE(waitUntil([&] { serverReads(got); return got.size() >= answers.size(); }));
    EXPECT_EQ(got, answers);
}

TEST_F(Sock, APeerAnsweringEachRequestAtOnceIsFollowedInOrder)
{
    // A peer of its own answers every request as soon as it comes, as a
    // server does through a load: the batches wait for the answers on the
    // socket; nothing is lost or handled twice, whatever joins which batch.
    std::string got;
    std::vector<int> queued;
    ASSERT_GE(openAnswering(got, queued, [](const std::string&) { return false; }), 0);
    constexpr int last = 200;
    std::thread answering([this] {
        std::string in;
        for (int n = 1; n < last;) {
            pollfd p{peer, POLLIN, 0};
            if (::poll(&p, 1, 5000) != 1)
                return;
            serverReads(in);
            for (std::string want; in.size() >= (want = frame("re-f" + std::to_string(n))).size() && n < last;) {
                if (in.compare(0, want.size(), want) != 0)
                    return;
                in.erase(0, want.size());
                const std::string next = frame("f" + std::to_string(++n));
                if (::send(peer, next.data(), next.size(), 0) != ssize_t(next.size()))
                    return;
            }
        }
    });
    serverSends(frame("f1"));
    const bool all = waitUntil([&] { return receiver.frames.size() >= size_t(last); });
    answering.join();
    ASSERT_TRUE(all);
    std::vector<std::string> expected;
    for (int n = 1; n <= last; ++n)
        expected.push_back("f" + std::to_string(n));
    EXPECT_EQ(receiver.frames, expected);
}

TEST_F(Sock, ServerThatStopsReadingClosesTheConnectionAtTheQueueBound)
{
    open();
    // The server reads nothing: the queue grows to its bound.
    const TData d = dataOf(std::string(size_t(TData::BodySize), 'q'));
    int sent = 0;
    while (sock.IsOpen() && sent < 2 * TSock::MaxQueuedBytes / TData::BodySize) {
        EXPECT_LE(sock.QueuedBytes(), TSock::MaxQueuedBytes);
        sock.SendFrame(&d);
        ++sent;
    }
    EXPECT_FALSE(sock.IsOpen());
    EXPECT_GE(sent, TSock::MaxQueuedBytes / TData::BodySize);
    EXPECT_EQ(sock.QueuedBytes(), 0);
    EXPECT_EQ(sock.QueuedFrames(), 0);
    EXPECT_EQ(log, std::vector<std::string>{"TSock::SendFrame() - send queue over 64 MiB, connection closed"});
    ASSERT_TRUE(waitUntil([&] { return receiver.count(SO_DISCONNECT) == 1; }));
}

TEST_F(Sock, SConnectResults)
{
    TData d = dataOf("queued");
    sock.SendFrame(&d);  // not connected: it waits in the queue
    EXPECT_EQ(sock.QueuedFrames(), 1);
    EXPECT_EQ(sock.SConnect("0", "127.0.0.1", true), 2);
    EXPECT_EQ(sock.QueuedFrames(), 0);
    EXPECT_EQ(sock.State(), 1);
    sock.SendFrame(&d);
    EXPECT_EQ(sock.SConnect("65536", "127.0.0.1", true), 2);  // low 16 bits are 0
    EXPECT_EQ(sock.QueuedFrames(), 0);
    EXPECT_EQ(sock.SConnect(port, "", true), 3);
    EXPECT_EQ(sock.SConnect(port, std::string(81, 'h'), true), 4);
    EXPECT_EQ(sock.HostText(), std::string(81, 'h'));
    EXPECT_EQ(sock.State(), 1);
    try {
        sock.SConnect("15x", "127.0.0.1", true);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "'15x' is not a valid integer value");
    }
    // A dotted address without the connect flag is only resolved.
    EXPECT_EQ(sock.SConnect(port, "127.0.0.1", false), 0);
    EXPECT_EQ(sock.State(), 0);
    open();
    EXPECT_EQ(sock.SConnect(port, "127.0.0.1", true), 1);
}

TEST_F(Sock, HostNameIsLookedUpAndStaleRepliesIgnored)
{
    open("localhost");
    TSockResolve stale(123456, 0, htonl(INADDR_LOOPBACK));
    EXPECT_TRUE(sock.HandleMessage(&stale));
    EXPECT_TRUE(sock.IsOpen());
    QEvent other(QEvent::User);
    EXPECT_FALSE(sock.HandleMessage(&other));
}

TEST_F(Sock, RefusedConnectionAndServerCloseAreReported)
{
    ::close(listener);  // nobody listens on the port any more
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(sock.SConnect(port, "127.0.0.1", true), 0);
    ASSERT_TRUE(waitUntil([&] { return receiver.count(SO_DLL_ERROR) == 1; }));
    EXPECT_EQ(receiver.codes, (std::vector<int>{SO_NOTCONNECT, SO_DLL_ERROR}));
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Winsock internal error in WSAAsyncSelect() message with the event FD_CONNECT",
                       "- WSAECONNREFUSED: The attempt to connect was forcefully rejected"}));
    EXPECT_EQ(sock.State(), 0);
}

TEST_F(Sock, ServerClosingEndsTheSession)
{
    open();
    ::close(peer);
    peer = -1;
    ASSERT_TRUE(waitUntil([&] { return receiver.count(SO_DISCONNECT) == 1; }));
    EXPECT_FALSE(sock.IsOpen());
}

TEST_F(Sock, TraceIsOwnerOnlyAndHidesThePasswordAnswer)
{
    open();
    sock.SetTrace(true);
    TData answer = dataOf(std::string("\x00\x11\x22\x33\x44\x00\x55\x66\x77\x88", 10));
    sock.SendFrame(&answer);
    TData other = dataOf(std::string("\x01\x80\x00", 3));
    sock.SendFrame(&other);
    ASSERT_TRUE(waitUntil([&] { return sock.QueuedFrames() == 0; }));
    serverSends(frame("\x0f"));
    ASSERT_TRUE(waitUntil([&] { return receiver.frames.size() == 1; }));
    sock.SetTrace(false);

    std::string t = traceText();
    // Every record: the time, a dash and the record's name; bytes in hex.
    std::string expected = " - Log open\n\n"
                           " - Data sent\n a 0 0 xx xx xx xx 0 xx xx xx xx\n"
                           " - Data sent\n 3 0 1 80 0\n"
                           " - Data received\n 1 0 f\n"
                           " - Log closed\n\n";
    std::string stripped;
    std::istringstream lines(t);
    for (std::string line; std::getline(lines, line);)
        stripped += (line.size() > 8 && line[2] == ':' && line[5] == ':' ? line.substr(8) : line) + "\n";
    EXPECT_EQ(stripped, expected);
    struct stat st{};
    ASSERT_EQ(::stat((dir.path().toStdString() + "/socket.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Sock, ErrorTexts)
{
    struct Case {
        int function, error, event;
        std::string functionText, errorText;
    } cases[] = {
        {5, 10061, FD_CONNECT, "WSAAsyncSelect() message with the event FD_CONNECT",
         "WSAECONNREFUSED: The attempt to connect was forcefully rejected"},
        {5, 10061, FD_READ, "WSAAsyncSelect() message with the event FD_READ", "Undefined error 10061"},
        {5, 10054, FD_CLOSE, "WSAAsyncSelect() message with the event FD_CLOSE",
         "WSAECONNRESET: The connection is reset by the remote side"},
        {6, 10022, 0, "socket()", "WSAEINVAL: The socket has not been bound with bind()"},
        {4, 10022, 0, "WSAAsyncSelect()", "WSAEINVAL: One of the specified parameters was invalid"},
        {9, 10058, 0, "send()", "WSAESHUTDOWN: The socket has been shutdown; it is not possible to send() ..."},
        {10, 10058, 0, "recv()", "WSAESHUTDOWN: The socket has been shutdown; it is not possible to recv() ..."},
        {3, 10035, 0, "Unknown function", "WSAEWOULDBLOCK: the socket is marked as non-blocking and the requested ..."},
        {2, 10035, 0, "WSAAsyncGetHostByName()", "WSAEWOULDBLOCK: The asynchronous operation cannot be scheduled at this time"},
    };
    for (const Case& c : cases) {
        std::string f, e;
        sock.SocketErrorText(c.function, c.error, c.event, f, e);
        EXPECT_EQ(f, c.functionText);
        EXPECT_EQ(e, c.errorText);
    }
    std::string f, e;
    EXPECT_THROW(sock.SocketErrorText(5, 10061, 64, f, e), Exception);
    EXPECT_EQ(WinSockError(ECONNREFUSED), 10061);
    EXPECT_EQ(WinSockError(EWOULDBLOCK), 10035);
    EXPECT_EQ(WinSockError(EPIPE), 10054);
}

// Stands in for the SSL client: passes bytes through and records what it saw.
class PassThroughSsl : public TSockSsl {
public:
    explicit PassThroughSsl(int s) : socket(s) {}
    int read(char* b, int n) override
    {
        ++reads;
        int r = int(::recv(socket, b, size_t(n), 0));
        return r < 0 && errno == EAGAIN ? -777 : r;
    }
    int write(const char* b, int n) override
    {
        ++writes;
        if (refuse > 0) {
            --refuse;
            errno = EWOULDBLOCK;
            return refuseAsSsl ? -777 : -1;
        }
        return int(::send(socket, b, size_t(n), MSG_NOSIGNAL));
    }
    int socket;
    static inline int reads = 0, writes = 0, refuse = 0;
    static inline bool refuseAsSsl = false;  // the SSL layer's "wait" rather than the socket's
};

// An SSL client factory made of a function.
struct SslFactory : TSslClientFactory {
    using Make = std::function<std::unique_ptr<TSockSsl>(int, const std::string&, const std::string&)>;
    explicit SslFactory(Make make) : make(std::move(make)) {}
    std::unique_ptr<TSockSsl> Connect(int socket, const std::string& nick, const std::string& pw,
                                      const std::string& /*host*/) override
    {
        return make(socket, nick, pw);
    }
    Make make;
};

// Puts an open socket on a pass-through SSL session and sends a "probe"
// frame: once it is out, the socket is known writable.
void StartPassThroughSsl(TSock& sock)
{
    SslFactory factory([](int s, const std::string&, const std::string&) {
        return std::make_unique<PassThroughSsl>(s);
    });
    SetSslClientFactory(&factory);
    sock.create_ssl_session("bob", "pw");
    SetSslClientFactory(nullptr);
    TData probe = dataOf("probe");
    sock.SendFrame(&probe);
    ASSERT_TRUE(waitUntil([&] { return sock.QueuedFrames() == 0; }));
}

TEST_F(Sock, SslSessionStartsOnASocketOfShortWaitsThenReadsAndWritesThroughIt)
{
    open();
    SetSslClientFactory(nullptr);
    EXPECT_THROW(sock.create_ssl_session("bob", "pw"), SSLException);

    // A call that waits on the socket (only a read for an answer is meant
    // to) gives up within its short time-outs: a stalled handshake must not
    // hold the window.
    bool shortWaits = false;
    SslFactory factory([&](int s, const std::string& nick, const std::string& pw) {
        timeval in{}, out{};
        socklen_t inSize = sizeof in, outSize = sizeof out;
        const auto isShort = [](const timeval& t) { return t.tv_sec == 0 && t.tv_usec > 0; };
        shortWaits = ::getsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &in, &inSize) == 0
                     && ::getsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &out, &outSize) == 0 && isShort(in)
                     && isShort(out) && nick == "bob" && pw == "pw";
        return std::make_unique<PassThroughSsl>(s);
    });
    SetSslClientFactory(&factory);
    sock.create_ssl_session("bob", "pw");
    SetSslClientFactory(nullptr);
    EXPECT_TRUE(shortWaits);
    EXPECT_FALSE(sock.Handshaking());

    serverSends(frame("secure"));
    ASSERT_TRUE(waitUntil([&] { return !receiver.frames.empty(); }));
    EXPECT_EQ(receiver.frames[0], "secure");
    EXPECT_GT(PassThroughSsl::reads, 0);
    TData d = dataOf("out");
    sock.SendFrame(&d);
    EXPECT_TRUE(waitUntil([&] { return PassThroughSsl::writes > 0 && sock.QueuedFrames() == 0; }));
    char buf[16];
    pollfd p{peer, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    EXPECT_EQ(std::string(buf, size_t(::recv(peer, buf, sizeof buf, 0))), frame("out"));
}

// A letter read in the clear in the same read as the one that starts TLS
// would otherwise be handled after the switch, as if it came through TLS.
TEST_F(Sock, WhatCameInTheClearBehindTheSwitchToSslIsDropped)
{
    open();
    SslFactory factory([](int s, const std::string&, const std::string&) {
        return std::make_unique<PassThroughSsl>(s);
    });
    receiver.onFrame = [&] {
        if (receiver.frames.size() == 1) {
            SetSslClientFactory(&factory);
            sock.create_ssl_session("bob", "pw");
            SetSslClientFactory(nullptr);
        }
    };
    serverSends(frame("certificate") + frame("injected login answer"));
    ASSERT_TRUE(waitUntil([&] { return !receiver.frames.empty(); }));
    receiver.onFrame = nullptr;
    serverSends(frame("secure"));
    ASSERT_TRUE(waitUntil([&] { return receiver.frames.size() >= 2; }));
    EXPECT_EQ(receiver.frames, (std::vector<std::string>{"certificate", "secure"}));
}

// An SSL layer whose reads fail as the real one's do when the server ends
// the session or sends a damaged record.
class FailingSsl : public PassThroughSsl {
public:
    using PassThroughSsl::PassThroughSsl;
    int read(char*, int) override { throw SSLException("SSLcheck: <SSL_ERROR_ZERO_RETURN>"); }
};

TEST_F(Sock, AnSslReadErrorReachesTheReceiversHandlerNotTheEventLoop)
{
    open();
    receiver.takesNotices = true;
    SslFactory factory([](int s, const std::string&, const std::string&) {
        return std::make_unique<FailingSsl>(s);
    });
    SetSslClientFactory(&factory);
    sock.create_ssl_session("bob", "pw");
    SetSslClientFactory(nullptr);

    serverSends("x");
    EXPECT_TRUE(waitUntil([&] { return !receiver.caught.empty(); }));
    EXPECT_EQ(receiver.caught, (std::vector<std::string>{"SSLcheck: <SSL_ERROR_ZERO_RETURN>"}));
    // The notice of the closed socket comes through the event loop after
    // the error, once.
    EXPECT_TRUE(waitUntil([&] { return receiver.count(SO_DISCONNECT) > 0; }));
    EXPECT_EQ(receiver.count(SO_DISCONNECT), 1);
}

TEST_F(Sock, FramesOfOnePassLeaveInOneSslWrite)
{
    open();
    ASSERT_NO_FATAL_FAILURE(StartPassThroughSsl(sock));

    const int writesBefore = PassThroughSsl::writes;
    std::string expected = frame("probe");
    std::vector<TData> batch;
    for (int i = 0; i < 50; ++i)
        batch.push_back(dataOf("request " + std::to_string(i)));
    for (const TData& d : batch) {
        sock.SendFrame(&d);
        expected += frame(std::string(reinterpret_cast<const char*>(d.Body), d.Length));
    }
    QCoreApplication::sendPostedEvents(&sock);  // the write pass
    EXPECT_EQ(sock.QueuedFrames(), 0);
    EXPECT_EQ(PassThroughSsl::writes, writesBefore + 1);
    // A lone request leaves on the next pass, alone.
    TData lone = dataOf("lone");
    sock.SendFrame(&lone);
    expected += frame("lone");
    QCoreApplication::sendPostedEvents(&sock);
    EXPECT_EQ(PassThroughSsl::writes, writesBefore + 2);
    std::string got;
    ASSERT_TRUE(waitUntil([&] {
        char buf[4096];
        ssize_t n = ::recv(peer, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0)
            got.append(buf, size_t(n));
        return got.size() >= expected.size();
    }));
    EXPECT_EQ(got, expected);
}

class SockRefusal : public Sock, public ::testing::WithParamInterface<bool> {};

// The socket's EWOULDBLOCK and the SSL layer's "wait" both leave the frame
// at the head until the write notice.
TEST_P(SockRefusal, WouldBlockWriteKeepsItsFrameAtTheHead)
{
    PassThroughSsl::refuseAsSsl = GetParam();
    open();
    ASSERT_NO_FATAL_FAILURE(StartPassThroughSsl(sock));

    PassThroughSsl::refuse = 1;
    const int writesBefore = PassThroughSsl::writes;
    TData a = dataOf("first"), b = dataOf("second");
    sock.SendFrame(&a);
    QCoreApplication::sendPostedEvents(&sock); // the write pass
    EXPECT_EQ(sock.QueuedFrames(), 1);  // refused: it stays
    EXPECT_EQ(PassThroughSsl::writes, writesBefore + 1);
    sock.SendFrame(&b);
    QCoreApplication::sendPostedEvents(&sock);
    EXPECT_EQ(sock.QueuedFrames(), 2);  // waits for the write notice
    EXPECT_EQ(PassThroughSsl::writes, writesBefore + 1);
    ASSERT_TRUE(waitUntil([&] { return sock.QueuedFrames() == 0; }));
    const std::string expected = frame("probe") + frame("first") + frame("second");
    std::string got;
    ASSERT_TRUE(waitUntil([&] {
        char buf[64];
        ssize_t n = ::recv(peer, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0)
            got.append(buf, size_t(n));
        return got.size() >= expected.size();
    }));
    EXPECT_EQ(got, expected);
    PassThroughSsl::refuseAsSsl = false;
}

INSTANTIATE_TEST_SUITE_P(SocketOrSsl, SockRefusal, ::testing::Bool());

} // namespace

}  // namespace
}  // namespace sock_test
