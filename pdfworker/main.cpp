// The PDF worker: reads one document for the workstation, which starts it
// per document and talks to it over its standard input and output
// (security/pdf_wire.h): stamps it and draws its pages.  The PDF libraries
// crash or run away on some malformed files; here that ends this process
// only, confined (pdfworker/sandbox.h) and held to a memory, processor time
// and file size limit, and the workstation reports the document.
#include "pdfworker/pdf_engine.h"
#include "pdfworker/sandbox.h"
#include "security/pdf_wire.h"

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void limit(int resource, rlim_t value)
{
    const rlimit r{value, value};
    setrlimit(resource, &r);
}

void setLimits()
{
    // The address sanitizer reserves terabytes of address space up front;
    // its build goes without the memory limit (the workstation watches
    // the worker's resident memory in every build).
#if defined(__has_feature)
#if !__has_feature(address_sanitizer)
#define VELT_LIMIT_MEMORY
#endif
#elif !defined(__SANITIZE_ADDRESS__)
#define VELT_LIMIT_MEMORY
#endif
#ifdef VELT_LIMIT_MEMORY
    limit(RLIMIT_AS, rlim_t(2) << 30);
#endif
    limit(RLIMIT_CPU, 30);
    limit(RLIMIT_FSIZE, 0);
    limit(RLIMIT_CORE, 0);
}

bool writeAll(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

int main()
{
    // Whatever the workstation had open and did not mark to be closed
    // stays out of the worker's reach.
    closefrom(STDERR_FILENO + 1);
    setLimits();
    std::signal(SIGPIPE, SIG_IGN);
    TPdfEngine engine;
    if (!EnterSandbox())
        return 4;
    std::string pending;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;  // the workstation is done with the document
        pending.append(chunk, size_t(n));
        for (;;) {
            TPdfRequest request;
            const ptrdiff_t used = DecodePdfRequest(pending, request);
            if (used < 0)
                return 2;
            if (used == 0)
                break;
            pending.erase(0, size_t(used));
            if (!writeAll(EncodePdfAnswer(engine.Run(request))))
                return 0;
        }
    }
}
