/*
 * Serves scripted files to update clients on a loopback port, one client at a time on a background
 * thread. In a session the client sends 1, gets the list of names and checksums, asks for files by
 * name, receives them and closes with 0. However it ends, what was seen of it is added to
 * sessions_ and waiters are woken. The mutex guards that list, the stop flag and the current
 * client's descriptor, through which the destructor breaks off a running session.
 */
#include "support/fake_update_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool sendAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        ssize_t s = ::send(fd, p, n, MSG_NOSIGNAL);
        if (s < 0 && errno == EINTR)
            continue;
        if (s <= 0)
            return false;
        p += s;
        n -= size_t(s);
    }
    return true;
}

bool recvAll(int fd, char* p, size_t n)
{
    while (n > 0) {
        ssize_t r = ::recv(fd, p, n, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= size_t(r);
    }
    return true;
}

// Integers travel high byte first: 258 goes out as 0, 0, 1, 2.
bool sendInt(int fd, int32_t v)
{
    const uint32_t u = uint32_t(v);
    const char b[4] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
    return sendAll(fd, b, 4);
}

bool recvInt(int fd, int32_t& v)
{
    unsigned char b[4];
    if (!recvAll(fd, reinterpret_cast<char*>(b), 4))
        return false;
    v = int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
    return true;
}

bool sendString(int fd, const std::string& s)
{
    return sendInt(fd, int32_t(s.size())) && sendAll(fd, s.data(), s.size());
}

bool recvString(int fd, std::string& s)
{
    int32_t n = 0;
    // The length is checked before any memory is taken for it; 1048576 bytes is the most accepted.
    if (!recvInt(fd, n) || n < 0 || n > (1 << 20))
        return false;
    s.assign(size_t(n), '\0');
    return recvAll(fd, s.data(), s.size());
}

} // namespace

// Bytes count as signed, so 0xFF adds -1 and the bytes 01 FF sum to 0. Adding in uint32_t lets a
// large sum wrap without signed overflow.
int32_t FakeUpdateChecksum(const std::string& bytes)
{
    uint32_t sum = 0;
    for (char c : bytes)
        sum += uint32_t(int32_t(static_cast<signed char>(c)));
    return int32_t(sum);
}

FakeUpdateServer::FakeUpdateServer(FakeUpdateScript script) : script_(std::move(script))
{
    // A checksum given by the script is kept, even one that does not match the body.
    for (FakeUpdateFile& f : script_.files)
        if (!f.checksum)
            f.checksum = FakeUpdateChecksum(f.body);
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at 0, so the system picks a free one and getsockname reads it back.
    socklen_t len = sizeof addr;
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_, 8) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe2(stopPipe_, O_CLOEXEC) != 0)
        throw std::runtime_error("fake update server: cannot listen");
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

FakeUpdateServer::~FakeUpdateServer()
{
    {
        // Each place where the thread may block needs its own wake-up: the shutdown ends a socket
        // call, the notify ends a held session, and the pipe ends the poll. The descriptors are
        // closed only after the join.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (client_ >= 0)
            ::shutdown(client_, SHUT_RDWR);
    }
    changed_.notify_all();
    const char stop = 1;
    (void)!::write(stopPipe_[1], &stop, 1);
    thread_.join();
    ::close(listen_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

bool FakeUpdateServer::WaitSessions(size_t n, std::chrono::milliseconds deadline)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, deadline, [&] { return sessions_.size() >= n; });
}

std::vector<FakeUpdateSession> FakeUpdateServer::Sessions() const
{
    std::lock_guard lock(mutex_);
    return sessions_;
}

void FakeUpdateServer::serve()
{
    for (;;) {
        pollfd fds[2] = {{listen_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno == EINTR)
            continue;
        if (fds[1].revents)
            return;
        int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        {
            std::lock_guard lock(mutex_);
            // The destructor may have run its locked part before client_ was set; nobody would
            // then shut this connection down.
            if (stopping_) {
                ::close(fd);
                return;
            }
            client_ = fd;
        }
        session(fd);
        std::lock_guard lock(mutex_);
        client_ = -1;
    }
}

void FakeUpdateServer::session(int fd)
{
    FakeUpdateSession seen;
    // Every way out of the session calls this once. The descriptor is closed before the session is
    // recorded, so a waiter finds the connection already finished.
    auto done = [&] {
        ::close(fd);
        {
            std::lock_guard lock(mutex_);
            sessions_.push_back(seen);
        }
        changed_.notify_all();
    };
    int32_t begin = 0;
    if (script_.closeAtOnce || !recvInt(fd, begin) || begin != 1) {
        done();
        return;
    }
    bool ok = sendInt(fd, int32_t(script_.files.size()));
    for (const FakeUpdateFile& f : script_.files)
        ok = ok && sendString(fd, f.name) && sendInt(fd, *f.checksum);
    if (!ok || !recvInt(fd, seen.wanted) || seen.wanted <= 0) {
        done();
        return;
    }
    for (int32_t i = 0; i < seen.wanted; ++i) {
        std::string name;
        if (!recvString(fd, name)) {
            done();
            return;
        }
        seen.asked.push_back(name);
    }
    if (script_.holdBeforeFiles) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopping_; });
        // Released first because done takes the same mutex.
        lock.unlock();
        done();
        return;
    }
    // Files go out in the order asked, a name asked twice being sent twice. An unknown name is
    // answered with an empty body.
    for (size_t i = 0; i < seen.asked.size(); ++i) {
        const FakeUpdateFile* file = nullptr;
        for (const FakeUpdateFile& f : script_.files)
            if (f.name == seen.asked[i])
                file = &f;
        static const std::string nothing;
        const std::string& body = file ? file->body : nothing;
        const std::string name = file ? file->sentName.value_or(file->name) : seen.asked[i];
        // Counts positions in the client's requests, not in the script. The full length is
        // announced but only half the body follows: 4 bytes of 9.
        if (int(i) == script_.dropInFile) {
            sendString(fd, name);
            sendInt(fd, int32_t(body.size()));
            sendAll(fd, body.data(), body.size() / 2);
            done();
            return;
        }
        if (!sendString(fd, name) || !sendInt(fd, int32_t(body.size())) || !sendAll(fd, body.data(), body.size())) {
            done();
            return;
        }
    }
    int32_t end = -1;
    seen.ended = recvInt(fd, end) && end == 0;
    done();
}
