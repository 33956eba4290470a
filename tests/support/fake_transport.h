#pragma once
// The byte stream of one client of the fake trading server.  The server
// watches Fd() for reading and moves the stream's bytes only through this
// interface, so that a connection may be carried over another transport
// (an encrypted one) without the frames and sessions above knowing.
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

class FakeTransport {
public:
    virtual ~FakeTransport() = default;
    // The descriptor to watch for incoming bytes.
    virtual int Fd() const = 0;
    // Reads what is there: the number of bytes, 0 at the end of the stream,
    // -1 on an error (errno tells which; EINTR and EAGAIN mean "try later").
    virtual ssize_t Receive(uint8_t* data, size_t size) = 0;
    // Bytes already taken off the socket that Receive gives without the
    // descriptor turning readable (a decrypted record read only in part).
    virtual bool Buffered() const { return false; }
    // Writes all the bytes; false when the stream is broken.
    virtual bool SendAll(const uint8_t* data, size_t size) = 0;
    // Ends both directions; the server then sees the end of the stream.
    virtual void Shutdown() = 0;
};

// A plain TCP socket, closed with the transport.
class FakeTcpTransport : public FakeTransport {
public:
    explicit FakeTcpTransport(int fd) : fd(fd) {}
    ~FakeTcpTransport() override;
    FakeTcpTransport(const FakeTcpTransport&) = delete;
    FakeTcpTransport& operator=(const FakeTcpTransport&) = delete;

    int Fd() const override { return fd; }
    ssize_t Receive(uint8_t* data, size_t size) override;
    bool SendAll(const uint8_t* data, size_t size) override;
    void Shutdown() override;

private:
    int fd;
};
