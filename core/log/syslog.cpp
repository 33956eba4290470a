#include "core/log/syslog.h"

#include "platform/codepage.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex sinkMutex;
SysLogSink& currentSink()
{
    static SysLogSink sink;
    return sink;
}
} // namespace

void SysLog(const std::string& line)
{
    SysLogSink sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = currentSink();
    }
    if (sink) {
        sink(line);
        return;
    }
    // The terminal reads UTF-8; the program's lines are Windows-1251.
    std::fprintf(stderr, "%s\n", codepage::Cp1251ToUtf8(line).c_str());
}

SysLogSink SetSysLogSink(SysLogSink sink)
{
    std::lock_guard lock(sinkMutex);
    SysLogSink old = std::move(currentSink());
    currentSink() = std::move(sink);
    return old;
}
