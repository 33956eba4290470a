#include "core/log/syslog.h"

#include "platform/codepage.h"
#include "platform/host_slot.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex sinkMutex;
THostSlot<TSysLogSink> currentSink; // empty: lines go to standard error
} // namespace

void SysLog(const std::string& line)
{
    TSysLogSink* sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = currentSink.Get();
    }
    if (sink) {
        sink->Write(line);
        return;
    }
    // The terminal reads UTF-8; the program's lines are Windows-1251.
    std::fprintf(stderr, "%s\n", codepage::Cp1251ToUtf8(line).c_str());
}

TSysLogSink* SetSysLogSink(TSysLogSink* sink)
{
    std::lock_guard lock(sinkMutex);
    return currentSink.Install(sink);
}
