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
// from its key folder): run beside the plain one, target within 15 % of it.
// Neither road's requests count in written_kb: both go out with send(),
// which the count does not see.
// us_per_record is the CPU over the records loaded (instruments and
// orders): linear when it stays put from 1k/10k to 10k/100k; x_linear is
// that of a larger load over that of the smallest one of its road measured
// before it in this run (target: within 1.2).  The server's
// side of the connection counts the load's round trips (round_trips, its
// data segments out) and the client's writes (writes, its data segments in);
// x_plain on the SSL road is its CPU over that of a plain load of the same
// size run just before it, so the two meet one state of the machine.
// server_cpu_ms is the server's processor time meanwhile and
// switches the client's context switches: a load that waits for every
// answer shows many, one that overlaps with the server few.
// BM_ProtocolFloor is what the protocol costs at least: each repetition
// runs the plain load, then as many round trips as it made, each one send,
// one poll and one receive of the load's average bytes over loopback
// against a trivial answerer; cpu_ms is the asking thread's, x_floor the
// load's CPU over it (target: within 2.5).  BM_ProtocolFloorTls runs the
// plain load, its floor, the SSL load and the same floor over a TLS session
// as the workstation opens it, as many round trips as the SSL load made,
// one record each way: its extra_ms over the plain floor is what the TLS
// library's record work costs at least, beside load_extra_ms, what the SSL
// load costs over the plain one.
// VELT_BENCH_CPUS=A pins the client and the server (and the floor's two
// ends) to processor A, as the load is judged; VELT_BENCH_CPUS=A,B puts the
// client on A and the server on B.
#include <benchmark/benchmark.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include "support/pki_parts.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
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

// The processors VELT_BENCH_CPUS names: the client's first, the server's
// second (the client's when only one is named); -1 for none.
struct Cpus {
    int client = -1, server = -1;
};
const Cpus& PinnedCpus()
{
    static const Cpus cpus = [] {
        Cpus c;
        if (const char* text = getenv("VELT_BENCH_CPUS"); text && *text) {
            char* end = nullptr;
            c.client = c.server = int(strtol(text, &end, 10));
            if (end && *end == ',')
                c.server = int(strtol(end + 1, nullptr, 10));
        }
        return c;
    }();
    return cpus;
}

// Pins the calling thread to the processor, none left as it is.
void PinTo(int cpu)
{
    if (cpu < 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
}

// A child process with its standard input and output on pipes, pinned to
// the processor given.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& env, int cpu)
    {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            PinTo(cpu);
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

// The times the process's main thread gave up its processor, waiting or
// made to.
double Switches(pid_t pid)
{
    const std::string status = ProcFile(pid, "status");
    return Field(status, "voluntary_ctxt_switches") + Field(status, "nonvoluntary_ctxt_switches");
}

// What the server's side of the connection on the port has carried so far,
// as the kernel counts it.
struct Traffic {
    double segsOut = 0, segsIn = 0, bytesOut = 0, bytesIn = 0;
};
Traffic ServerTraffic(const std::string& port)
{
    Traffic t;
    const std::string command = "ss -tinH state established '( sport = :" + port + " )'";
    FILE* ss = popen(command.c_str(), "r");
    if (!ss)
        return t;
    std::string text;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, ss)) > 0;)
        text.append(buf, n);
    pclose(ss);
    const auto value = [&](const char* key) {
        const size_t at = text.find(std::string(" ") + key + ":");
        return at == std::string::npos ? 0.0 : std::stod(text.substr(at + strlen(key) + 2));
    };
    t.segsOut = value("data_segs_out");
    t.segsIn = value("data_segs_in");
    t.bytesOut = value("bytes_sent");
    t.bytesIn = value("bytes_received");
    return t;
}

// The CPU times of the loads of this run, by road and size, for the larger
// loads that compare with them: with their median, as the report gives it,
// so one run slowed by the machine does not move every ratio that follows.
std::map<std::tuple<bool, int, int>, std::vector<double>>& MeasuredLoads()
{
    static std::map<std::tuple<bool, int, int>, std::vector<double>> loads;
    return loads;
}
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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

// One load of the real program: what it cost, or why it did not end.
struct LoadRun {
    std::string error;
    double wallS = 0, cpuMs = 0, serverCpuMs = 0, switches = 0;
    double roundTrips = 0, writes = 0, bytesOut = 0, bytesIn = 0;
    double rssMb = 0, peakMb = 0, writtenKb = 0;
    // Its average request and answer, for a floor of as many round trips.
    size_t Request() const { return std::clamp(size_t(bytesIn / roundTrips), size_t(1), size_t(65536)); }
    size_t Answer() const { return std::clamp(size_t(bytesOut / roundTrips), size_t(1), size_t(65536)); }
};

LoadRun RunLoad(bool tls, int instruments, int orders)
{
    LoadRun run;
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
    Child server(serverArgs, {}, PinnedCpus().server);
    if (!server.WaitLine("Trading server on", 300))
        run.error = "the server did not start";
    if (run.error.empty()) {
        Child client({VELT_CLIENT_PATH, "-h:127.0.0.1", "/P" + port},
                     {"QT_QPA_PLATFORM=offscreen", "LOCALAPPDATA=" + root.string(),
                      "XDG_RUNTIME_DIR=" + (root / "run").string(), "VELT_TEST_DRIVE=demo:demo"},
                     PinnedCpus().client);
        if (!client.WaitLine("logon", 120))
            run.error = "no login";
        const auto start = Clock::now();
        const double cpuBefore = CpuMs(client.pid);
        const double serverCpuBefore = CpuMs(server.pid);
        const double switchesBefore = Switches(client.pid);
        const double writtenBefore = Field(ProcFile(client.pid, "io"), "wchar");
        const Traffic before = ServerTraffic(port);
        if (run.error.empty() && !client.WaitLine("first update end", 900))
            run.error = "the first load did not end";
        if (run.error.empty()) {
            run.wallS = std::chrono::duration<double>(Clock::now() - start).count();
            run.cpuMs = CpuMs(client.pid) - cpuBefore;
            run.serverCpuMs = CpuMs(server.pid) - serverCpuBefore;
            run.switches = Switches(client.pid) - switchesBefore;
            const Traffic after = ServerTraffic(port);
            run.roundTrips = after.segsOut - before.segsOut;
            run.writes = after.segsIn - before.segsIn;
            run.bytesOut = after.bytesOut - before.bytesOut;
            run.bytesIn = after.bytesIn - before.bytesIn;
            const std::string status = ProcFile(client.pid, "status");
            run.rssMb = Field(status, "VmRSS") / 1024;
            run.peakMb = Field(status, "VmHWM") / 1024;
            run.writtenKb = (Field(ProcFile(client.pid, "io"), "wchar") - writtenBefore) / 1024;
            if (run.roundTrips < 1)
                run.error = "the server counted no round trip";
            client.Send("close\n");
            client.Stop(0, 60);  // signal 0: only waits for the end the drive asked for
        }
        client.Stop(SIGTERM, 5);
    }
    server.Stop(SIGTERM, 10);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return run;
}

void Load(benchmark::State& state, bool tls)
{
    const int instruments = int(state.range(0)), orders = int(state.range(1));
    for (auto _ : state) {
        // On the SSL road the plain load of the same size runs just before,
        // so the two compare on one state of the machine.
        const LoadRun plain = tls ? RunLoad(false, instruments, orders) : LoadRun{};
        const LoadRun run = plain.error.empty() ? RunLoad(tls, instruments, orders) : plain;
        if (!run.error.empty())
            return state.SkipWithError(run.error.c_str());
        state.SetIterationTime(run.wallS);
        state.counters["cpu_ms"] = run.cpuMs;
        state.counters["us_per_record"] = run.cpuMs * 1e3 / (instruments + orders);
        state.counters["round_trips"] = run.roundTrips;
        state.counters["writes"] = run.writes;
        state.counters["server_cpu_ms"] = run.serverCpuMs;
        state.counters["switches"] = run.switches;
        state.counters["rss_mb"] = run.rssMb;
        state.counters["peak_mb"] = run.peakMb;
        state.counters["written_kb"] = run.writtenKb;
        for (const auto& [key, smaller] : MeasuredLoads())
            if (std::get<0>(key) == tls && std::get<1>(key) < instruments) {
                const double smallerPerRecord = Median(smaller) * 1e3 / (std::get<1>(key) + std::get<2>(key));
                state.counters["x_linear"] = run.cpuMs * 1e3 / (instruments + orders) / smallerPerRecord;
                break;
            }
        MeasuredLoads()[{tls, instruments, orders}].push_back(run.cpuMs);
        if (tls)
            state.counters["x_plain"] = run.cpuMs / plain.cpuMs;
    }
}
void BM_ClientFirstLoad(benchmark::State& state) { Load(state, false); }
void BM_ClientFirstLoadTls(benchmark::State& state) { Load(state, true); }

// One end of a floor's connection: plain bytes on the socket, or one TLS
// record per write through an SSL session on it.  Read gives what came,
// 0 at the end, and -1 with errno EAGAIN when nothing has come yet.
struct FloorEnd {
    int fd = -1;
    SSL* ssl = nullptr;
    ssize_t Write(const char* data, size_t size) const
    {
        return ssl ? SSL_write(ssl, data, int(size)) : send(fd, data, size, MSG_NOSIGNAL);
    }
    ssize_t Read(char* data, size_t size) const
    {
        if (!ssl)
            return recv(fd, data, size, 0);
        const int n = SSL_read(ssl, data, int(size));
        if (n > 0)
            return n;
        const int e = SSL_get_error(ssl, n);
        errno = e == SSL_ERROR_WANT_READ ? EAGAIN : EIO;
        return e == SSL_ERROR_ZERO_RETURN ? 0 : -1;
    }
    bool Buffered() const { return ssl && SSL_pending(ssl) > 0; }
};

// The TLS floor's certificates: a CA and the server's certificate for
// 127.0.0.1 by it, made once per run.
struct FloorPki {
    PkiKey caKey = NewRsaKey(2048), serverKey = NewRsaKey(2048);
    PkiCert ca = MakeCertificate(caKey.get(), "floor CA", nullptr, nullptr, -1, 1, "ca", nullptr);
    PkiCert server =
        MakeCertificate(serverKey.get(), "floor", ca.get(), caKey.get(), -1, 1, "serverAuth", "IP:127.0.0.1");
};
const FloorPki& TheFloorPki()
{
    static const FloorPki pki;
    return pki;
}

// The trivial answerer: takes each request whole and answers it at once
// with the answer's bytes, until the asker closes.
[[noreturn]] void Answer(int listener, bool tls, size_t request, size_t answer)
{
    FloorEnd end{accept(listener, nullptr, nullptr)};
    int one = 1;
    setsockopt(end.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (tls) {
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(context, TheFloorPki().server.get());
        SSL_CTX_use_PrivateKey(context, TheFloorPki().serverKey.get());
        SSL_CTX_set_read_ahead(context, 1);
        end.ssl = SSL_new(context);
        SSL_set_fd(end.ssl, end.fd);
        if (SSL_accept(end.ssl) != 1)
            _exit(1);
    }
    std::vector<char> in(request), out(answer, 'a');
    for (;;) {
        for (size_t got = 0; got < request;) {
            const ssize_t n = end.Read(in.data() + got, request - got);
            if (n <= 0)
                _exit(0);
            got += size_t(n);
        }
        if (end.Write(out.data(), answer) != ssize_t(answer))
            _exit(1);
    }
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The asker's side of a TLS floor: the session the workstation opens (TLS
// 1.2 or 1.3, the server's certificate checked, one read takes every record
// that has come), its handshake made before the count starts.
SSL* OpenFloorSession(int fd)
{
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_read_ahead(context, 1);
    SSL_CTX_set_cipher_list(context, "DEFAULT:@SECLEVEL=1");
    X509_STORE_add_cert(SSL_CTX_get_cert_store(context), TheFloorPki().ca.get());
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    SSL* ssl = SSL_new(context);
    SSL_CTX_free(context);  // the session holds it
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), "127.0.0.1");
    SSL_set_fd(ssl, fd);
    if (SSL_connect(ssl) != 1) {
        SSL_free(ssl);
        return nullptr;
    }
    return ssl;
}

// One floor: round trips of one write, one poll and one read of the
// request's and the answer's bytes, on a road; the asking thread's CPU.
struct FloorRun {
    std::string error;
    double wallS = 0, cpuMs = 0;
};

FloorRun RunFloor(bool tls, long trips, size_t request, size_t answer)
{
    FloorRun run;
    if (tls)
        TheFloorPki();  // made before the answerer forks, once
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0
        || getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(listener);
        run.error = "no listening socket";
        return run;
    }
    const pid_t answerer = fork();
    if (answerer == 0) {
        PinTo(PinnedCpus().server);
        Answer(listener, tls, request, answer);
    }
    close(listener);
    FloorEnd end{socket(AF_INET, SOCK_STREAM, 0)};
    int one = 1;
    setsockopt(end.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    bool broken = connect(end.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0;
    if (tls && !broken) {
        end.ssl = OpenFloorSession(end.fd);
        broken = !end.ssl;
    }
    fcntl(end.fd, F_SETFL, fcntl(end.fd, F_GETFL) | O_NONBLOCK);
    cpu_set_t mask;
    sched_getaffinity(0, sizeof mask, &mask);
    PinTo(PinnedCpus().client);
    const std::vector<char> out(request, 'r');
    std::vector<char> in(65536);
    const auto start = Clock::now();
    const double cpuBefore = ThreadCpuMs();
    for (long i = 0; i < trips && !broken; ++i) {
        broken = end.Write(out.data(), request) != ssize_t(request);
        for (size_t got = 0; got < answer && !broken;) {
            if (!end.Buffered()) {
                pollfd p{end.fd, POLLIN, 0};
                poll(&p, 1, -1);
            }
            const ssize_t n = end.Read(in.data(), in.size());
            if (n > 0)
                got += size_t(n);
            else
                broken = n == 0 || errno != EAGAIN;
        }
    }
    run.cpuMs = ThreadCpuMs() - cpuBefore;
    run.wallS = std::chrono::duration<double>(Clock::now() - start).count();
    sched_setaffinity(0, sizeof mask, &mask);
    if (end.ssl) {
        SSL_shutdown(end.ssl);
        SSL_free(end.ssl);
    }
    close(end.fd);
    waitpid(answerer, nullptr, 0);
    if (broken)
        run.error = "the answerer went away";
    return run;
}

// A road's floor beside that road's load, each repetition measuring both
// on one state of the machine: first the plain load, whose average request
// and answer the floor sends; on the TLS road then the plain floor, the SSL
// load and the TLS floor of as many round trips as that load made.
void Floor(benchmark::State& state, bool tls)
{
    const int instruments = int(state.range(0)), orders = int(state.range(1));
    const auto skip = [&state](const std::string& error) { state.SkipWithError(error.c_str()); };
    for (auto _ : state) {
        const LoadRun plain = RunLoad(false, instruments, orders);
        if (!plain.error.empty())
            return skip(plain.error);
        const size_t request = plain.Request(), answer = plain.Answer();
        FloorRun plainFloor;
        LoadRun road = plain;
        if (tls) {
            plainFloor = RunFloor(false, std::lround(plain.roundTrips), request, answer);
            if (!plainFloor.error.empty())
                return skip(plainFloor.error);
            road = RunLoad(true, instruments, orders);
            if (!road.error.empty())
                return skip(road.error);
        }
        const FloorRun floor = RunFloor(tls, std::lround(road.roundTrips), request, answer);
        if (!floor.error.empty())
            return skip(floor.error);
        state.SetIterationTime(floor.wallS);
        state.counters["cpu_ms"] = floor.cpuMs;
        state.counters["round_trips"] = road.roundTrips;
        state.counters["request_bytes"] = double(request);
        state.counters["answer_bytes"] = double(answer);
        state.counters["load_cpu_ms"] = road.cpuMs;
        state.counters["x_floor"] = road.cpuMs / floor.cpuMs;
        if (tls) {
            state.counters["extra_ms"] = floor.cpuMs - plainFloor.cpuMs;
            state.counters["load_extra_ms"] = road.cpuMs - plain.cpuMs;
            state.counters["x_plain"] = road.cpuMs / plain.cpuMs;
        }
    }
}
void BM_ProtocolFloor(benchmark::State& state) { Floor(state, false); }
void BM_ProtocolFloorTls(benchmark::State& state) { Floor(state, true); }

// Each repetition is one load, timed by hand; three, the median kept.
void OneLoadARepetition(benchmark::internal::Benchmark* b)
{
    b->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ClientFirstLoad)
    ->Args({1000, 10000})
    ->Args({5000, 50000})
    ->Args({10000, 100000})
    ->Apply(OneLoadARepetition);
BENCHMARK(BM_ClientFirstLoadTls)
    ->Args({1000, 10000})
    ->Args({10000, 100000})
    ->Apply(OneLoadARepetition);
BENCHMARK(BM_ProtocolFloor)
    ->Args({1000, 10000})
    ->Args({10000, 100000})
    ->Apply(OneLoadARepetition);
BENCHMARK(BM_ProtocolFloorTls)
    ->Args({1000, 10000})
    ->Args({10000, 100000})
    ->Apply(OneLoadARepetition);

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
