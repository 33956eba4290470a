#include "security/pdf.h"

#include "core/values/exceptions.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "security/pdf_wire.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

std::string& fontFolder()
{
    static std::string folder = "/usr/share/fonts/truetype/dejavu/";
    return folder;
}

std::string& workerProgram()
{
    static std::string program = [] {
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        return (self.parent_path() / "PdfWorker").string();
    }();
    return program;
}

int timeLimitMs = 15000;

int checked(int result, const char* operation)
{
    if (result == 0)
        throw PDFException(std::string("PDF: ") + operation + ": !int_ret");
    return result;
}

// The whole file, when it is a regular file the worker may be handed.
bool readDocument(const std::string& path, std::string& bytes)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > kPdfMaxBytes || ec)
        return false;
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return bool(in) || in.eof();
}
} // namespace

// The worker of one component and the conversation with it.
struct PDF::Impl {
    pid_t pid = -1;
    int fd = -1;
    std::string fault;  // why the worker was stopped; empty while it serves

    ~Impl() { stop(); }

    void start()
    {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            throw PDFException(std::string("PDF: while create ole object: ") + std::strerror(errno));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        const std::string program = workerProgram();
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pair[1]);
        if (error != 0) {
            ::close(pair[0]);
            pid = -1;
            throw PDFException("PDF: while create ole object: " + program + ": " + std::strerror(error));
        }
        fd = pair[0];
    }

    // Ends the worker and answers how it ended.
    std::string stop()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        if (pid <= 0)
            return {};
        // A worker that already died keeps the signal it died of.
        ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
        if (WIFSIGNALED(status)) {
            if (WTERMSIG(status) == SIGXCPU)
                return "the PDF worker ran out of processor time";
            return "the PDF worker stopped on signal " + std::to_string(WTERMSIG(status));
        }
        return "the PDF worker ended with code " + std::to_string(WEXITSTATUS(status));
    }

    void fail(const std::string& reason)
    {
        const std::string ended = stop();
        fault = reason.empty() ? ended : reason;
    }

    // Waits until the socket is ready for `events` or the deadline passes.
    bool wait(short events, Clock::time_point deadline)
    {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p{fd, events, 0};
            const int n = ::poll(&p, 1, int(left));
            if (n > 0)
                return true;
            if (n < 0 && errno != EINTR)
                return false;
        }
    }

    // Sends the request and waits for its answer; false, the worker
    // stopped and `fault` set, when it did not answer in form and in time.
    bool call(const TPdfRequest& request, TPdfAnswer& answer)
    {
        if (!fault.empty())
            return false;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeLimitMs);
        const std::string out = EncodePdfRequest(request);
        const std::string late =
            "the PDF worker did not answer within " + std::to_string(timeLimitMs) + " ms";
        for (size_t done = 0; done < out.size();) {
            if (!wait(POLLOUT, deadline)) {
                fail(late);
                return false;
            }
            const ssize_t n = ::send(fd, out.data() + done, out.size() - done, MSG_NOSIGNAL);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0) {
                fail({});
                return false;
            }
            done += size_t(n);
        }
        std::string in;
        char chunk[1 << 16];
        for (;;) {
            const ptrdiff_t used = DecodePdfAnswer(in, answer);
            if (used < 0 || (used > 0 && size_t(used) != in.size())) {
                fail("the PDF worker answered out of form");
                return false;
            }
            if (used > 0)
                return true;
            if (!wait(POLLIN, deadline)) {
                fail(late);
                return false;
            }
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0) {
                fail({});
                return false;
            }
            in.append(chunk, size_t(n));
        }
    }

    // Runs a checked operation: its result, or PDFException.
    int run(const TPdfRequest& request, const char* operation, TPdfAnswer* answer = nullptr)
    {
        TPdfAnswer kept;
        TPdfAnswer& a = answer ? *answer : kept;
        if (!call(request, a))
            throw PDFException(std::string("PDF: ") + operation + ": the document is damaged (" + fault + ")");
        return checked(a.Result, operation);
    }

    // Runs an unchecked operation: nothing when the worker is gone.
    int tell(const TPdfRequest& request)
    {
        TPdfAnswer answer;
        return call(request, answer) ? answer.Result : 0;
    }
};

void PDF::SetFontFolder(const std::string& folder) { fontFolder() = folder; }
void PDF::SetWorkerProgram(const std::string& path) { workerProgram() = path; }
void PDF::SetTimeLimit(int ms) { timeLimitMs = ms; }

PDF::PDF() : d(std::make_unique<Impl>()) { d->start(); }

PDF::~PDF() = default;

int PDF::loadFromFile(const std::string& path)
{
    TPdfRequest request;
    request.Op = TPdfOp::Load;
    if (!readDocument(path, request.Bytes))
        return checked(0, "loadFromFile");
    return d->run(request, "loadFromFile");
}

int PDF::saveToFile(const std::string& path)
{
    TPdfRequest request;
    request.Op = TPdfOp::Save;
    TPdfAnswer answer;
    d->run(request, "saveToFile", &answer);
    return checked(WriteFileAtomically(path, answer.Bytes, 0600) ? 1 : 0, "saveToFile");
}

int PDF::newPage()
{
    TPdfRequest request;
    request.Op = TPdfOp::NewPage;
    // A page tree that counts no pages, or fewer than none, is damaged.
    return checked(std::max(d->run(request, "newPage"), 0), "newPage");
}

int PDF::addTrueTypeFont(const std::string& name, int embed)
{
    const bool mono = name.find("Courier") != std::string::npos;
    const bool bold = name.find("[Bold]") != std::string::npos;
    TPdfRequest request;
    request.Op = TPdfOp::AddFont;
    request.X = embed != 0;
    request.Y = (mono ? kPdfFontMono : 0) | (bold ? kPdfFontBold : 0);
    request.Bytes = fontFolder() + (mono ? "DejaVuSansMono" : "DejaVuSans") + (bold ? "-Bold" : "") + ".ttf";
    return d->tell(request);
}

void PDF::drawText(int x, int y, const std::string& text)
{
    TPdfRequest request;
    request.Op = TPdfOp::DrawText;
    request.X = x;
    request.Y = y;
    const QByteArray utf8 = codepage::FromCp1251(text).toUtf8();
    request.Bytes.assign(utf8.constData(), size_t(utf8.size()));
    d->tell(request);
}

void PDF::setTextColor(double red, double green, double blue)
{
    TPdfRequest request;
    request.Op = TPdfOp::SetTextColor;
    request.Red = red;
    request.Green = green;
    request.Blue = blue;
    d->tell(request);
}

int PDF::setTextSize(double size)
{
    TPdfRequest request;
    request.Op = TPdfOp::SetTextSize;
    request.Red = size;
    return d->run(request, "setTextSize");
}
