/*
 * Hands PDF work to a separate worker program and talks to it over a socket from the event loop.
 * Each operation packs a TPdfRequest and queues it; pump sends the front call, writable and
 * readable move the bytes as the socket becomes ready, and answered passes the decoded answer to
 * the call's function and lets pump send the next. One call is under way at a time. The first
 * failure kills the worker, empties the queue and is told through OnFailure; the component stays
 * failed and drops later calls.
 */
#include "security/pdf.h"

#include "core/values/exceptions.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "security/pdf_wire.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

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
int memoryLimitMb = 1024;

// How often the worker's memory is looked at while it works, and how much
// either way of the conversation is moved at one turn of the event loop.
constexpr int kMemoryWatchMs = 25;
// How often a file being written for the component is looked at.
constexpr int kWriteWatchMs = 5;
constexpr size_t kBytesPerTurn = size_t(4) << 20;
// The largest page a document may name, in points (200 inches).
constexpr double kMaxPagePoints = 14400;

// The whole file, when it is a regular file the worker may be handed.
bool readFile(const std::string& path, std::string& bytes)
{
    std::error_code ec;
    // A folder, pipe or device is refused before it is opened. When file_size fails it returns the
    // largest value, which the limit refuses too.
    if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > kPdfMaxBytes || ec)
        return false;
    // In one read: a document of megabytes taken a character at a time
    // would hold up the window.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    if (!in || size < 0 || uint64_t(size) > kPdfMaxBytes)
        return false;
    bytes.resize(size_t(size));
    in.seekg(0);
    return bool(in.read(bytes.data(), size));
}

// Workers killed and not yet gone: one that held much memory takes a while
// to be taken down, and the window does not wait for it.
std::vector<pid_t>& dyingWorkers()
{
    static std::vector<pid_t> pids;
    return pids;
}

void reapDyingWorkers()
{
    auto& pids = dyingWorkers();
    // waitpid gives 0 while the worker is still there, and its pid stays in the list; a worker
    // just collected, or one no longer known, is taken out.
    pids.erase(std::remove_if(pids.begin(), pids.end(), [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
               pids.end());
}

// The worker's resident memory in bytes; 0 when it cannot be read.
uint64_t residentBytes(pid_t pid)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    uint64_t size = 0, resident = 0;
    if (!(statm >> size >> resident))
        return 0;
    // statm counts in pages: 262144 resident pages of 4096 bytes are 1073741824 bytes, exactly the
    // default limit of 1024 MB, which the watch still allows.
    return resident * uint64_t(::sysconf(_SC_PAGESIZE));
}

std::string damaged(const char* operation, const std::string& reason)
{
    return std::string("PDF: ") + operation + ": the document is damaged (" + reason + ")";
}

} // namespace

// The worker of one component and the conversation with it.
struct PDF::Impl {
    struct TCall {
        TPdfRequest Request;
        const char* Operation;
        // When set, a result of 0 or less fails the whole component; otherwise such a result is
        // passed on to Done.
        bool Checked;
        std::function<void(const TPdfAnswer&)> Done;
    };

    explicit Impl(PDF* owner) : owner(owner)
    {
        budget.setSingleShot(true);
        QObject::connect(&budget, &QTimer::timeout, [this] {
            fail(TPdfFault::Time, damaged(operation(), "the PDF worker did not finish the document within "
                                                           + std::to_string(timeLimitMs) + " ms"));
        });
        QObject::connect(&memoryWatch, &QTimer::timeout, [this] {
            if (residentBytes(pid) > uint64_t(memoryLimitMb) << 20)
                fail(TPdfFault::Memory, damaged(operation(), "the PDF worker needed more than "
                                                                 + std::to_string(memoryLimitMb) + " MB"));
        });
    }
    ~Impl()
    {
        *alive = false;
        stop();
    }

    PDF* owner;
    pid_t pid = -1;
    int fd = -1;
    QSocketNotifier* reader = nullptr;
    QSocketNotifier* writer = nullptr;
    QTimer budget, memoryWatch;
    QElapsedTimer busy;
    // Time spent on the calls answered so far. The limit covers their sum, not each call, and time
    // with no call under way is not counted.
    qint64 usedMs = 0;
    std::deque<TCall> queue;
    bool waiting = false;  // the first call was sent and waits for its answer
    std::string out, in;
    size_t sent = 0;
    bool failed = false;
    TFailed failedFunction;
    // answered holds its own copy while a call's Done runs: if Done destroys the component, the
    // copy still exists and reads false.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    const char* operation() const { return queue.empty() ? "open" : queue.front().Operation; }

    // Starts the worker with one end of a socket pair as both its input and its output. This
    // process closes its own copy of that end; otherwise the socket would stay open after the
    // worker's death and recv would never report the end. Throws PDFException when the pair or the
    // process cannot be made.
    void start()
    {
        reapDyingWorkers();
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
            // The destructor's stop would otherwise act on whatever posix_spawn left in pid.
            pid = -1;
            throw PDFException("PDF: while create ole object: " + program + ": " + std::strerror(error));
        }
        fd = pair[0];
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        reader = new QSocketNotifier(fd, QSocketNotifier::Read, owner);
        writer = new QSocketNotifier(fd, QSocketNotifier::Write, owner);
        // An idle socket nearly always has room, so the writer would fire at every turn of the
        // loop; pump enables it only when there is something to send.
        writer->setEnabled(false);
        QObject::connect(reader, &QSocketNotifier::activated, owner, [this] { readable(); });
        QObject::connect(writer, &QSocketNotifier::activated, owner, [this] { writable(); });
    }

    // Ends the worker without waiting for it to go.
    void stop()
    {
        budget.stop();
        memoryWatch.stop();
        // Disabled before the descriptor is closed, and deleted later because stop may be running
        // inside a slot of one of them, by way of readable or writable.
        for (QSocketNotifier* notifier : {reader, writer}) {
            if (notifier) {
                notifier->setEnabled(false);
                notifier->deleteLater();
            }
        }
        reader = writer = nullptr;
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        // The test matters: kill with -1 would signal every process this user may signal. It also
        // lets stop run twice.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            // 0 means the worker has not gone yet; its pid is kept so that a later start or stop
            // collects it.
            if (::waitpid(pid, nullptr, WNOHANG) == 0)
                dyingWorkers().push_back(pid);
        }
        pid = -1;
        reapDyingWorkers();
    }

    // The message must be complete on arrival, since operation reads the queue that is cleared
    // here. The Done of a call dropped from the queue is not called.
    void fail(TPdfFault fault, const std::string& message)
    {
        if (failed)
            return;
        failed = true;
        stop();
        queue.clear();
        waiting = false;
        // Told from the event loop, never inside the caller's operation.
        QTimer::singleShot(0, owner, [this, fault, message] {
            // Looked up only now: a function set after the failure but before this turn still
            // hears of it, and Stop in between silences it.
            if (failedFunction)
                failedFunction(fault, message);
        });
    }

    // The worker closed its end: it ended, or was ended by its limits.
    void ended()
    {
        // A worker that already died keeps the signal it died of.
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waits for the worker's status, which the kill above makes sure will come; a wait broken
        // off by a signal is repeated.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Already collected: the stop inside fail must not signal this number again, as the system
        // may have given it to another process.
        pid = -1;
        TPdfFault fault = TPdfFault::Damaged;
        std::string reason = "the PDF worker ended with code " + std::to_string(WEXITSTATUS(status));
        if (WIFSIGNALED(status)) {
            reason = "the PDF worker stopped on signal " + std::to_string(WTERMSIG(status));
            if (WTERMSIG(status) == SIGXCPU) {
                fault = TPdfFault::Time;
                reason = "the PDF worker ran out of processor time";
            }
        }
        fail(fault, damaged(operation(), reason));
    }

    void enqueue(TCall call)
    {
        if (failed)
            return;
        queue.push_back(std::move(call));
        pump();
    }

    // Sends the first call when none waits for its answer.
    void pump()
    {
        if (failed || waiting || queue.empty())
            return;
        out = EncodePdfRequest(queue.front().Request);
        queue.front().Request.Bytes.clear();
        sent = 0;
        in.clear();
        waiting = true;
        busy.start();
        // The call gets only what earlier ones left over: with a limit of 15000 ms and 4000 used,
        // 11000. With nothing left the timer starts at 0 and fires as soon as the event loop runs
        // again.
        budget.start(int(std::max<qint64>(0, timeLimitMs - usedMs)));
        memoryWatch.start(kMemoryWatchMs);
        writer->setEnabled(true);
    }

    void writable()
    {
        size_t moved = 0;
        while (sent < out.size() && moved < kBytesPerTurn) {
            // MSG_NOSIGNAL turns a write to a dead worker into an error return; without it SIGPIPE
            // would by default end this program.
            const ssize_t n = ::send(fd, out.data() + sent, std::min(out.size() - sent, kBytesPerTurn - moved),
                                     MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN)
                return;
            if (n <= 0)
                return ended();
            sent += size_t(n);
            moved += size_t(n);
        }
        if (sent == out.size()) {
            writer->setEnabled(false);
            std::string().swap(out);
        }
    }

    void readable()
    {
        char chunk[1 << 16];
        size_t moved = 0;
        while (moved < kBytesPerTurn) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN)
                break;
            if (n <= 0)
                return ended();
            in.append(chunk, size_t(n));
            moved += size_t(n);
        }
        if (in.empty())
            return;
        TPdfAnswer answer;
        // 0 means the answer is not complete yet, and its bytes are kept for the next turn; a
        // negative value is a failure. With one call under way at a time, bytes that come unasked
        // or follow a complete answer are refused too.
        const ptrdiff_t used = DecodePdfAnswer(in, answer);
        if (!waiting || used < 0 || (used > 0 && size_t(used) != in.size()))
            return fail(TPdfFault::Damaged, damaged(operation(), "the PDF worker answered out of form"));
        if (used > 0)
            answered(answer);
    }

    void answered(const TPdfAnswer& answer)
    {
        waiting = false;
        usedMs += busy.elapsed();
        budget.stop();
        memoryWatch.stop();
        std::string().swap(in);
        // Taken out of the queue before Done runs: Done may add calls, Stop the component or
        // destroy it, and the running function must outlive that.
        TCall call = std::move(queue.front());
        queue.pop_front();
        // This result and the next are tested before Checked, so they fail the component even for
        // calls such as drawText, whose result is otherwise ignored.
        if (answer.Result == kPdfTooManyPages)
            return fail(TPdfFault::Pages, damaged(call.Operation, "the document has more than "
                                                                      + std::to_string(kPdfMaxPages) + " pages"));
        if (answer.Result == kPdfOutOfMemory)
            return fail(TPdfFault::Memory, damaged(call.Operation, "the PDF worker ran out of memory"));
        if (call.Checked && answer.Result <= 0)
            return fail(TPdfFault::Damaged, std::string("PDF: ") + call.Operation + ": !int_ret");
        const std::shared_ptr<bool> living = alive;
        if (call.Done)
            call.Done(answer);
        if (*living)
            pump();
    }

    // For use inside Done, where the call has already left the queue: operation would name the
    // next one, so the name is passed in.
    void outOfForm(const char* operation)
    {
        fail(TPdfFault::Damaged, damaged(operation, "the PDF worker answered out of form"));
    }
};

// The folder must end with a slash, because the font's file name is appended to it directly.
void PDF::SetFontFolder(const std::string& folder) { fontFolder() = folder; }
void PDF::SetWorkerProgram(const std::string& path) { workerProgram() = path; }
// Both limits are shared by all components. The time limit is read when a call is sent and the
// memory limit at each look, so a change also reaches components already at work.
void PDF::SetTimeLimit(int ms) { timeLimitMs = ms; }
void PDF::SetMemoryLimit(int megabytes) { memoryLimitMb = megabytes; }
int PDF::TimeLimit() { return timeLimitMs; }
int PDF::MemoryLimit() { return memoryLimitMb; }

PDF::PDF(QObject* parent) : QObject(parent), d(std::make_unique<Impl>(this)) { d->start(); }

PDF::~PDF() = default;

void PDF::OnFailure(TFailed failed) { d->failedFunction = std::move(failed); }

bool PDF::Failed() const { return d->failed; }

void PDF::Stop()
{
    // With no function left to tell, a failure already waiting to be reported stays silent, and
    // later calls are dropped.
    d->failed = true;
    d->failedFunction = {};
    d->stop();
    d->queue.clear();
    d->waiting = false;
}

void PDF::loadFromFile(const std::string& path)
{
    TPdfRequest request;
    request.Op = TPdfOp::Load;
    if (!readFile(path, request.Bytes))
        return d->fail(TPdfFault::Damaged, "PDF: loadFromFile: !int_ret");
    d->enqueue({std::move(request), "loadFromFile", true, {}});
}

void PDF::saveToFile(const std::string& path, std::function<void()> saved)
{
    TPdfRequest request;
    request.Op = TPdfOp::Save;
    // This function returns once the write is begun, so the worker may get its next call
    // meanwhile, and saved may come after the answers to later calls.
    d->enqueue({std::move(request), "saveToFile", true, [this, path, saved](const TPdfAnswer& answer) {
                    // The file is written and synced on a thread of the
                    // pool: a sync may take the disk a while, and the window
                    // does not wait for it.  The component looks for the end
                    // on its own timer, which goes with it.
                    struct TWrite {
                        std::atomic<bool> Done{false};
                        bool Written = false;
                    };
                    auto write = std::make_shared<TWrite>();
                    QThreadPool::globalInstance()->start([write, path, bytes = answer.Bytes] {
                        write->Written = WriteFileAtomically(path, bytes, 0600);
                        // Set last: once the timer sees Done true, it also sees the final Written,
                        // although Written is not atomic.
                        write->Done = true;
                    });
                    auto* watch = new QTimer(this);
                    connect(watch, &QTimer::timeout, this, [this, watch, write, saved] {
                        if (!write->Done)
                            return;
                        watch->stop();
                        watch->deleteLater();
                        // A failure or Stop during the write suppresses saved, even when the file
                        // was written.
                        if (d->failed)
                            return;
                        if (!write->Written)
                            return d->fail(TPdfFault::Damaged, "PDF: saveToFile: !int_ret");
                        if (saved)
                            saved();
                    });
                    watch->start(kWriteWatchMs);
                }});
}

void PDF::newPage(std::function<void(int)> added)
{
    TPdfRequest request;
    request.Op = TPdfOp::NewPage;
    d->enqueue({std::move(request), "newPage", true, [added](const TPdfAnswer& answer) {
                    if (added)
                        added(answer.Result);
                }});
}

void PDF::addTrueTypeFont(const std::string& name, int embed, std::function<void(int)> made)
{
    // "Courier New[Bold]" has both marks and gives DejaVuSansMono-Bold.ttf; a name with neither
    // gives DejaVuSans.ttf.
    const bool mono = name.find("Courier") != std::string::npos;
    const bool bold = name.find("[Bold]") != std::string::npos;
    TPdfRequest request;
    request.Op = TPdfOp::AddFont;
    request.X = embed != 0;
    request.Y = (mono ? kPdfFontMono : 0) | (bold ? kPdfFontBold : 0);
    // The worker opens no file: the font goes to it by its bytes, behind
    // its name.
    const std::string file = std::string(mono ? "DejaVuSansMono" : "DejaVuSans") + (bold ? "-Bold" : "") + ".ttf";
    std::string data;
    // The result is not tested: when the file is missing, the request carries the name and the
    // zero byte with no font after them, and the worker's result goes to made.
    readFile(fontFolder() + file, data);
    request.Bytes = file + '\0' + data;
    d->enqueue({std::move(request), "addTrueTypeFont", false, [made](const TPdfAnswer& answer) {
                    if (made)
                        made(answer.Result);
                }});
}

void PDF::drawText(int x, int y, const std::string& text)
{
    TPdfRequest request;
    request.Op = TPdfOp::DrawText;
    request.X = x;
    request.Y = y;
    const QByteArray utf8 = codepage::FromCp1251(text).toUtf8();
    request.Bytes.assign(utf8.constData(), size_t(utf8.size()));
    d->enqueue({std::move(request), "drawText", false, {}});
}

void PDF::setTextColor(double red, double green, double blue)
{
    TPdfRequest request;
    request.Op = TPdfOp::SetTextColor;
    request.Red = red;
    request.Green = green;
    request.Blue = blue;
    d->enqueue({std::move(request), "setTextColor", false, {}});
}

void PDF::setTextSize(double size)
{
    TPdfRequest request;
    request.Op = TPdfOp::SetTextSize;
    request.Red = size;
    d->enqueue({std::move(request), "setTextSize", true, {}});
}

void PDF::open(const std::string& path, std::function<void(const std::vector<TPageSize>&)> opened)
{
    TPdfRequest request;
    request.Op = TPdfOp::Open;
    if (!readFile(path, request.Bytes))
        return d->fail(TPdfFault::Damaged, "PDF: open: !int_ret");
    d->enqueue({std::move(request), "open", true, [this, opened](const TPdfAnswer& answer) {
                    // Checked has ruled out 0 and less, so the cast keeps the value. The page
                    // count is bounded before it sizes the vector, and the answer must hold
                    // exactly one TPdfPageSize a page.
                    const size_t pages = size_t(answer.Result);
                    if (pages > size_t(kPdfMaxPages) || answer.Bytes.size() != pages * sizeof(TPdfPageSize))
                        return d->outOfForm("open");
                    std::vector<TPageSize> sizes(pages);
                    for (size_t page = 0; page < pages; ++page) {
                        TPdfPageSize size;
                        std::memcpy(&size, answer.Bytes.data() + page * sizeof size, sizeof size);
                        // A page of no size, or of one no paper has, is
                        // drawn as a sheet of A4.
                        const bool sound = std::isfinite(size.Width) && std::isfinite(size.Height) && size.Width >= 1
                                           && size.Height >= 1 && size.Width <= kMaxPagePoints
                                           && size.Height <= kMaxPagePoints;
                        sizes[page] = sound ? TPageSize{size.Width, size.Height} : TPageSize{595, 842};
                    }
                    if (opened)
                        opened(sizes);
                }});
}

void PDF::renderPage(int page, int width, int height, std::function<void(const std::string&)> drawn)
{
    TPdfRequest request;
    request.Op = TPdfOp::RenderPage;
    request.X = page;
    request.Y = std::max(width, 1);
    request.Z = std::max(height, 1);
    // Four bytes a pixel: 800 by 600 gives 1920000. The casts come before the multiplication, as
    // 30000 by 30000 would overflow an int.
    const size_t expected = size_t(request.Y) * size_t(request.Z) * 4;
    d->enqueue({std::move(request), "renderPage", true, [this, expected, drawn](const TPdfAnswer& answer) {
                    if (answer.Bytes.size() != expected)
                        return d->outOfForm("renderPage");
                    if (drawn)
                        drawn(answer.Bytes);
                }});
}
