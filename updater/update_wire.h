#pragma once
#include <cstdint>
#include <string>

// The update dialogue's encodings: 32-bit big-endian integers, strings as a
// length and the bytes, file bodies as a size and the bytes.  Every call
// blocks on the socket, at most for the socket's send and receive time-outs.

// A fault of the dialogue, carried as its text ("Can not read value"...).
// timedOut: the server stopped answering, so another server may be tried.
struct UpdateError {
    std::string text;
    bool timedOut = false;
};

// Longest name the updater accepts from the server; a length beyond it is
// refused before anything is allocated.
inline constexpr int32_t kMaxNameLength = 4096;

// One text of the dialogue.
class fieldString {
public:
    fieldString() = default;
    explicit fieldString(std::string text) : text_(std::move(text)) {}
    const std::string& str() const { return text_; }
    void assign(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};

void SendInt32(int socket, int32_t value);
// One receive of at most n bytes (n > 0); the count that arrived.
int64_t RecvSome(int socket, char* buffer, int64_t n);
void RecvExact(int socket, char* buffer, int64_t n);
void RecvInt32(int socket, int32_t* place);
void SendString(const std::string& text, int socket);
// Keeps the text up to its first zero byte; the rest of its length is read
// and dropped.
void RecvString(fieldString& target, int socket);
