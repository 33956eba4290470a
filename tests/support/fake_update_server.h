#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A scriptable update server for tests: listens on 127.0.0.1 on a free port
// and speaks the update dialogue, one connection at a time.

struct FakeUpdateFile {
    std::string name;                    // as listed
    std::string body;
    std::optional<int32_t> checksum;     // listed checksum; default: the body's sum
    std::optional<std::string> sentName; // name sent with the body; default: name
};

struct FakeUpdateScript {
    std::vector<FakeUpdateFile> files;
    int dropInFile = -1;      // cut the connection halfway through this body (0-based)
    bool closeAtOnce = false; // accept, then close without a word
    bool holdBeforeFiles = false; // after the wanted names, send nothing more until stopped
};

// What one connection did.
struct FakeUpdateSession {
    std::vector<std::string> asked; // names received after the count
    int32_t wanted = -1;            // the count of wanted files
    bool ended = false;             // the closing 0 arrived
};

// Signed bytes summed in a wrapping 32-bit value, as the dialogue's checksum.
int32_t FakeUpdateChecksum(const std::string& bytes);

class FakeUpdateServer {
public:
    explicit FakeUpdateServer(FakeUpdateScript script);
    ~FakeUpdateServer();
    FakeUpdateServer(const FakeUpdateServer&) = delete;
    FakeUpdateServer& operator=(const FakeUpdateServer&) = delete;

    uint16_t Port() const { return port_; }
    // Waits until n connections have ended; false when the deadline passes.
    bool WaitSessions(size_t n, std::chrono::milliseconds deadline);
    std::vector<FakeUpdateSession> Sessions() const;

private:
    void serve();
    void session(int fd);

    FakeUpdateScript script_;
    int listen_ = -1;
    int stopPipe_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<FakeUpdateSession> sessions_;
    int client_ = -1; // guarded by mutex_
    bool stopping_ = false;
};
