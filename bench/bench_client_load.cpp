// The first load of the real workstation program against the local trading
// server, as a user starts it: `client` and `fake_trading_server` run as
// processes of their own, the user has connected every instrument, and the
// trading API library is bound as the program binds it.  Measured from the
// login answer to the end of the first load (the drive's "logon" and "first
// update end" lines): the wall time, the workstation's processor time
// (cpu_ms), its resident memory at the end (rss_mb) and at its peak
// (peak_mb), and the bytes it wrote meanwhile (written_kb: a settings file
// rewritten for every log line would show here).  Target: 10,000
// instruments and 100,000 orders under 2 s, and linear in the market's size.
// BM_ClientFirstLoadTls is the same load on the SSL road as `bash
// scripts/run.sh` serves it (the server's demonstration PKI, the user's key
// from its key folder): run beside the plain one, target within 10 % of it.
// Over TLS written_kb counts the requests sent too: OpenSSL sends with
// write(), which the count sees, where the plain road's send() is not seen.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFirstInstrumentId = 101;  // the demonstration market's numbering

using Clock = std::chrono::steady_clock;

uint16_t FreePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// A child process with its standard input and output on pipes.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& env)
    {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            for (const std::string& e : env)
                putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input = in[1];
        output = out[0];
    }
    ~Child()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (input >= 0)
            close(input);
        if (output >= 0)
            close(output);
    }

    // The next line that starts so; false when none came in time.
    bool WaitLine(const std::string& start, int seconds)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            for (size_t end; (end = text.find('\n')) != std::string::npos;) {
                const std::string line = text.substr(0, end);
                text.erase(0, end + 1);
                if (line.rfind(start, 0) == 0)
                    return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{output, POLLIN, 0};
            if (poll(&p, 1, int(left.count())) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = read(output, buf, sizeof buf);
            if (n <= 0)
                return false;
            text.append(buf, size_t(n));
        }
    }
    void Send(const std::string& line) { (void)!write(input, line.data(), line.size()); }
    // Ends the process: first as asked, then by force.
    void Stop(int sig, int seconds)
    {
        if (pid <= 0)
            return;
        kill(pid, sig);
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < deadline) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                return;
            }
            usleep(10000);
        }
    }

    pid_t pid = -1;
    int input = -1, output = -1;

private:
    std::string text;
};

std::string ProcFile(pid_t pid, const char* name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process's user and system time in milliseconds.
double CpuMs(pid_t pid)
{
    const std::string stat = ProcFile(pid, "stat");
    std::istringstream in(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return double(utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// A "Key: value kB" line of /proc/<pid>/status, or a "key: value" line of io.
double Field(const std::string& text, const std::string& key)
{
    const size_t at = text.find(key + ":");
    return at == std::string::npos ? 0 : std::stod(text.substr(at + key.size() + 1));
}

// The demonstration PKI, made by the first server of the SSL road and
// shared by the later ones: its making is no part of any load.
const std::filesystem::path& PkiFolder()
{
    static const std::filesystem::path folder = [] {
        char tmpl[] = "/tmp/bench_client_load_pki_XXXXXX";
        return std::filesystem::path(mkdtemp(tmpl));
    }();
    return folder;
}

void Load(benchmark::State& state, bool tls)
{
    const int instruments = int(state.range(0)), orders = int(state.range(1));
    for (auto _ : state) {
        char tmpl[] = "/tmp/bench_client_load_XXXXXX";
        const std::filesystem::path root = mkdtemp(tmpl);
        std::filesystem::create_directories(root / "Ardenvo");
        std::filesystem::create_directories(root / "run");
        std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
        {
            std::ofstream ini(root / "Ardenvo" / "VELT.ini", std::ios::binary);
            ini << "[System]\r\nSSLSession=" << (tls ? 1 : 0) << "\r\nUser=demo\r\n";
            if (tls)
                ini << "KeysStore=0\r\nKeysFolder=" << (PkiFolder() / "keys").string() << "/\r\n";
            ini << "[demo_Selected]\r\n";
            for (int i = 0; i < instruments; ++i)
                ini << kFirstInstrumentId + uint32_t(i) << "=1\r\n";
        }
        const std::string port = std::to_string(FreePort());
        std::vector<std::string> serverArgs{FAKE_SERVER_PATH, "--port", port, "--instruments",
                                            std::to_string(instruments), "--orders", std::to_string(orders)};
        if (tls)
            serverArgs.insert(serverArgs.end(), {"--ssl", PkiFolder().string()});
        Child server(serverArgs, {});
        if (!server.WaitLine("Trading server on", 300)) {
            state.SkipWithError("the server did not start");
            return;
        }
        Child client({VELT_CLIENT_PATH, "-h:127.0.0.1", "/P" + port},
                     {"QT_QPA_PLATFORM=offscreen", "LOCALAPPDATA=" + root.string(),
                      "XDG_RUNTIME_DIR=" + (root / "run").string(), "VELT_TEST_DRIVE=demo:demo"});
        if (!client.WaitLine("logon", 120)) {
            state.SkipWithError("no login");
            return;
        }
        const auto start = Clock::now();
        const double cpuBefore = CpuMs(client.pid);
        const double writtenBefore = Field(ProcFile(client.pid, "io"), "wchar");
        if (!client.WaitLine("first update end", 900)) {
            state.SkipWithError("the first load did not end");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.counters["cpu_ms"] = CpuMs(client.pid) - cpuBefore;
        const std::string status = ProcFile(client.pid, "status");
        state.counters["rss_mb"] = Field(status, "VmRSS") / 1024;
        state.counters["peak_mb"] = Field(status, "VmHWM") / 1024;
        state.counters["written_kb"] = (Field(ProcFile(client.pid, "io"), "wchar") - writtenBefore) / 1024;
        client.Send("close\n");
        client.Stop(0, 60);  // signal 0: only waits for the end the drive asked for
        client.Stop(SIGTERM, 5);
        server.Stop(SIGTERM, 10);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
}
void BM_ClientFirstLoad(benchmark::State& state) { Load(state, false); }
void BM_ClientFirstLoadTls(benchmark::State& state) { Load(state, true); }

BENCHMARK(BM_ClientFirstLoad)
    ->Args({1000, 10000})
    ->Args({5000, 50000})
    ->Args({10000, 100000})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientFirstLoadTls)
    ->Args({1000, 10000})
    ->Args({10000, 100000})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(PkiFolder(), ec);
    return 0;
}
