#include "updater/update_engine.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/codepage.h"
#include "updater/update_files.h"
#include "updater/update_settings.h"
#include "updater/update_wire.h"

namespace fs = std::filesystem;

namespace {

std::shared_ptr<UpdateReports> g_target;

// Largest file list the updater takes; a larger count is refused before the
// list is built.
constexpr int32_t kMaxFiles = 100000;

const char kClient[] = "client";
const char kUpdate[] = "Update";

std::optional<sockaddr_in> lookUp(const std::string& host, uint16_t port)
{
    if (host.empty())
        return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    sockaddr_in addr = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    ::freeaddrinfo(found);
    addr.sin_port = htons(port);
    return addr;
}

// The program name of the command line the updater was started with.
std::string commandLineName()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string first;
    std::getline(in, first, '\0');
    return fs::path(first).filename().string();
}

// Connects within the time limit; the socket then blocks, each send and
// receive at most for the same limit.
bool connectWithin(int fd, const sockaddr_in& addr, std::chrono::milliseconds limit)
{
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t len = sizeof error;
        while ((rc = ::poll(&p, 1, int(limit.count()))) < 0 && errno == EINTR) {
        }
        rc = rc == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0 ? 0 : -1;
    }
    ::fcntl(fd, F_SETFL, flags);
    if (rc != 0)
        return false;
    const timeval tv{time_t(limit.count() / 1000), suseconds_t(limit.count() % 1000 * 1000)};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    return true;
}

class Run {
public:
    Run(UpdateReports& target, const fs::path& folder, const UpdateTimings& timings)
        : r_(target), folder_(folder), timings_(timings)
    {
    }

    // As a program started by its bare name is found: beside the updater
    // first, then in the current folder.
    void start(const char* program)
    {
        std::error_code ec;
        const fs::path own = OwnFolder() / program;
        r_.StartProcess(fs::is_regular_file(own, ec) ? own : folder_ / program);
    }
    void end() { r_.RequestClose(); }
    void closeSocket()
    {
        if (socket_ >= 0)
            ::close(socket_);
        socket_ = -1;
    }

    // Connects to the main server, else the reserve, starting with the one at
    // `next` in that order, and moves `next` past the one connected; false
    // when none answers (the user has been told and the run is over).
    bool connect(const UpdateSettings& s, size_t& next)
    {
        const std::string hosts[] = {s.MainIP, s.ReserveIP};
        // A server reached before was looked up.
        bool resolved = next > 0;
        while (next < std::size(hosts)) {
            // An address that cannot be looked up counts as a server that does
            // not answer, so the reserve is still tried.
            const auto addr = lookUp(hosts[next++], s.Port);
            if (!addr)
                continue;
            resolved = true;
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
            if (fd < 0) {
                r_.ShowMessage(W1251("Возникла ошибка при создании Socket экземпляра"), "ERROR", MB_ICONERROR);
                start(kClient);
                end();
                return false;
            }
            // The dialogue sends small pieces and waits for answers: send
            // each at once rather than holding it for the peer's ACK.
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            if (connectWithin(fd, *addr, timings_.silence)) {
                socket_ = fd;
                return true;
            }
            ::close(fd);
        }
        if (!resolved)
            r_.ShowMessage("Unable to collect gethostbyname()", "ERROR", MB_OK);
        else
            r_.ShowMessage(W1251("Не удалось обновить приложение, IP адреса серверов ") + s.MainIP + ", " +
                               s.ReserveIP + W1251(" порт ") + std::to_string(unsigned(s.Port)) +
                               W1251(" не отвечают."),
                           "Information.", MB_ICONERROR);
        start(kClient);
        end();
        return false;
    }

    // Steps of the dialogue up to the last file, the files together at most
    // `budget` bytes; throws UpdateError or UpdateWriteFailure.  False when
    // nothing was wanted or the program is ending (the run is over).
    bool dialogue(UpdateStaging& staging, SwapGate& gate, int64_t budget)
    {
        SendInt32(socket_, 1);
        int32_t n = 0;
        RecvInt32(socket_, &n);
        if (n < 0 || n > kMaxFiles)
            throw UpdateError{"Invalid number of files " + std::to_string(n)};
        r_.ShowStatus(W1251("Количество файлов на сервере = ") + std::to_string(n));

        std::vector<uFile> list(static_cast<size_t>(n));
        for (uFile& f : list) {
            f.ReadInfo(socket_, folder_);
            r_.ShowStatus(W1251("Чтение информации о файле ") + f.GetName());
        }
        std::vector<uFile> wanted;
        for (const uFile& f : list)
            if (f.checksum == 0)
                wanted.push_back(f);
        const int32_t k = int32_t(wanted.size());
        SendInt32(socket_, k);
        r_.ShowStatus(W1251("Необходимо обновить ") + std::to_string(k) + W1251(" файлов"));
        if (k == 0) {
            r_.ShowBar(10);
            r_.ShowStatus(W1251("Обновления не найдены"));
            closeSocket();
            start(kClient);
            end();
            return false;
        }
        for (const uFile& f : list)
            if (f.checksum == 0)
                f.SendName(socket_);
        std::vector<uFile> downloads;
        for (int32_t i = 1; i <= k; ++i) {
            r_.ShowBar(i);
            downloads.emplace_back();
            downloads.back().Download(socket_, folder_, wanted, staging, budget);
            r_.ShowStatus(W1251("Обновление файла ") + downloads.back().GetName());
            r_.ShowBar(10);
        }
        // All files arrived whole: only now do they replace the old ones.
        // When the program is ending nothing is swapped in and nothing
        // started.
        if (!gate.Enter()) {
            closeSocket();
            return false;
        }
        const bool swapped = staging.Commit();
        gate.Leave();
        if (!swapped)
            throw UpdateWriteFailure{};
        return true;
    }

    // The end of a run that reached the server: ends the dialogue, tells the
    // user how it went and starts the workstation.
    void finish(bool updated)
    {
        try {
            SendInt32(socket_, 0);
        } catch (const UpdateError&) {
        }
        closeSocket();
        // A dialogue that broke off updated nothing: it ends as cancelled,
        // not as a finished update.
        r_.ShowStatus(updated ? W1251("Обновление завершено") : W1251("Отмена обновления"));
        start(kClient);
        end();
    }

    // A file that could not be written: with the workstation's own name on the
    // command line the updater starts itself again, otherwise nothing.
    void writeFailed(const std::string& ownName)
    {
        const bool asClient = ownName == kClient;
        if (asClient)
            r_.ShowMessage(W1251("Для завершения обновления необходимо перезапустить программу"), "Information",
                           MB_ICONINFORMATION);
        else
            r_.ShowMessage(W1251("У вас недостаточно прав для обновления программного обеспечения. "
                                 "Пожалуйста обратитесь к администратору"),
                           "Information", MB_ICONINFORMATION);
        r_.ShowStatus(W1251("Отмена обновления"));
        closeSocket();
        if (asClient)
            start(kUpdate);
        end();
    }

private:
    UpdateReports& r_;
    fs::path folder_;
    UpdateTimings timings_;
    int socket_ = -1;
};

} // namespace

fs::path OwnFolder()
{
    std::error_code ec;
    const fs::path self = fs::canonical("/proc/self/exe", ec);
    return ec ? fs::current_path() : self.parent_path();
}

fs::path InstallFolder()
{
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (ec)
        return {};
    const fs::path canonical = fs::canonical(here, ec);
    return ec ? here : canonical;
}

void RunUpdate(UpdateReports& target, const fs::path& folder, const std::string& ownName,
               const UpdateTimings& timings, SwapGate& gate)
{
    RecoverInterruptedSwap(folder);
    Run run(target, folder, timings);
    const UpdateSettings settings = ReadUpdateSettings(folder / kUpdateSettingsFile);
    target.ShowBar(1);
    target.ShowStatus(W1251("Соединение с сервером"));
    size_t next = 0;
    for (;;) {
        if (!run.connect(settings, next))
            return;
        target.ShowBar(2);
        target.ShowStatus(W1251("Поиск обновления"));
        try {
            // Whatever was staged is gone before the handlers below run.
            UpdateStaging staging(folder);
            if (!run.dialogue(staging, gate, int64_t(settings.MaxUpdateMB) << 20))
                return;
        } catch (const UpdateError& e) {
            // A silent main server leaves the reserve to be tried.
            if (e.timedOut && next < 2) {
                run.closeSocket();
                continue;
            }
            target.ShowMessage(W1251("Ошибка при обновлении приложения: ") + e.text, "Information.", MB_ICONERROR);
            std::this_thread::sleep_for(timings.errorPause);
            run.finish(false);
            return;
        } catch (const UpdateWriteFailure&) {
            run.writeFailed(ownName);
            return;
        }
        run.finish(true);
        return;
    }
}

SwapGate& UpdateEngine::ProgramSwapGate()
{
    static SwapGate gate;
    return gate;
}

void UpdateThreadProc()
{
    UpdateTimings timings;
    // Tests shorten the pause after an error and the time-out; nothing else
    // reads these.
    if (std::getenv("VELT_UPDATE_TEST_LOG")) {
        if (const char* ms = std::getenv("VELT_UPDATE_TEST_PAUSE_MS"))
            timings.errorPause = std::chrono::milliseconds(std::atoi(ms));
        if (const char* ms = std::getenv("VELT_UPDATE_TEST_SILENCE_MS"))
            timings.silence = std::chrono::milliseconds(std::atoi(ms));
    }
    RunUpdate(*g_target, InstallFolder(), commandLineName(), timings, UpdateEngine::ProgramSwapGate());
}

UpdateEngine::UpdateEngine(std::shared_ptr<UpdateReports> window)
{
    g_target = std::move(window);
    std::thread(UpdateThreadProc).detach();
}
