// Download throughput of the updater: one 50 MB file from the fake update
// server on loopback, against a raw socket-to-file copy of the same bytes.
// The counter "ratio" is the updater's throughput over the raw copy's
// (target: at least 0.8).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "support/fake_update_server.h"
#include "updater/update_engine.h"
#include "updater/update_files.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kSize = 50u * 1024 * 1024;
constexpr size_t kChunk = 256 * 1024;

// Swallows the updater's progress reports and keeps the text of the last message. The benchmark
// takes any non-empty text as a failed update, so an informational message would stop the run too.
struct Quiet : UpdateReports {
    void ShowStatus(const std::string&) override {}
    void ShowBar(int) override {}
    void ShowMessage(const std::string& text, const std::string&, int) override { failure = text; }
    void StartProcess(const fs::path&) override {}
    void RequestClose() override {}
    std::string failure;
};

// Fills the payload from a linear congruential generator with a fixed seed, so each run copies the
// same bytes. The unsigned product wraps modulo 2^32 and the top byte is used, since the low bits
// of such a generator repeat quickly: the first step turns 12345 into 3554416254, whose top byte
// is 211.
std::string body()
{
    std::string b(kSize, '\0');
    uint32_t x = 12345;
    for (char& c : b) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    return b;
}

// Sends the bytes to one client on a loopback port.
class RawSender {
public:
    // The zeroed address asks for port 0, so the system picks a free port and getsockname reads it
    // back for copyTo. The bytes are held by reference and must outlive the sender.
    explicit RawSender(const std::string& bytes) : bytes_(bytes)
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 1);
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        addr_ = a;
    }
    ~RawSender() { ::close(listen_); }

    // Copies the bytes from the socket into a file; returns the seconds taken.
    double copyTo(const fs::path& file)
    {
        // Accepting and sending need their own thread because the calling one connects and
        // receives. The listen queue holds the connection if connect comes before accept.
        std::thread sender([this] {
            int fd = ::accept(listen_, nullptr, nullptr);
            size_t off = 0;
            while (off < bytes_.size()) {
                // send may take less than offered, so off advances by what it took. With
                // MSG_NOSIGNAL a closed peer gives an error return instead of a SIGPIPE that would
                // end the process.
                ssize_t s = ::send(fd, bytes_.data() + off, bytes_.size() - off, MSG_NOSIGNAL);
                if (s <= 0)
                    break;
                off += size_t(s);
            }
            ::close(fd);
        });
        const auto t0 = std::chrono::steady_clock::now();
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(s, reinterpret_cast<sockaddr*>(&addr_), sizeof addr_);
        int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char> buf(kChunk);
        for (;;) {
            ssize_t got = ::recv(s, buf.data(), buf.size(), 0);
            if (got <= 0 || ::write(out, buf.data(), size_t(got)) != got)
                break;
        }
        ::close(out);
        ::close(s);
        const auto t1 = std::chrono::steady_clock::now();
        sender.join();
        return std::chrono::duration<double>(t1 - t0).count();
    }

private:
    const std::string& bytes_;
    int listen_;
    sockaddr_in addr_{};
};

void BM_UpdateDownload50MB(benchmark::State& state)
{
    const std::string bytes = body();
    FakeUpdateServer server({{{"big.bin", bytes, {}, {}}}});
    RawSender raw(bytes);
    std::string t = (fs::temp_directory_path() / "bench_update_XXXXXX").string();
    const fs::path folder = fs::canonical(::mkdtemp(t.data()));
    // The temporary stream is closed at the end of this statement, so the settings are on disk
    // before the updater runs.
    std::ofstream(folder / "VELT_update.ini") << "[Settings]\nMainIP=127.0.0.1\nReserveIP=127.0.0.1\nPort="
                                              << server.Port() << "\n";
    double rawSeconds = 0, updateSeconds = 0;
    for (auto _ : state) {
        // Both copies write a fresh file into an emptied folder.
        fs::remove(folder / "big.bin");
        rawSeconds += raw.copyTo(folder / "raw.bin");
        fs::remove(folder / "raw.bin");

        Quiet quiet;
        const auto t0 = std::chrono::steady_clock::now();
        SwapGate gate;
        RunUpdate(quiet, folder, "Update", {std::chrono::milliseconds(0)}, gate);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        updateSeconds += s;
        // Reports the update's time alone; the raw copy runs in the same iteration but stays out
        // of the result.
        state.SetIterationTime(s);
        if (!quiet.failure.empty() || fs::file_size(folder / "big.bin") != kSize) {
            state.SkipWithError("the update failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
    state.counters["raw_MBps"] = double(state.iterations()) * kSize / 1e6 / rawSeconds;
    state.counters["update_MBps"] = double(state.iterations()) * kSize / 1e6 / updateSeconds;
    // Both sums cover the same iterations and sizes, so the throughput ratio reduces to inverse
    // times: 0.04 s raw against 0.05 s updating gives 0.8.
    state.counters["ratio"] = rawSeconds / updateSeconds;
    fs::remove_all(folder);
}
BENCHMARK(BM_UpdateDownload50MB)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
