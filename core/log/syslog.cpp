/*
 * Passes each log line to the installed sink or, with none, to standard error; the mutex guards
 * the slot that SetSysLogSink changes and SysLog reads.
 */
#include "core/log/syslog.h"

#include "platform/codepage.h"
#include "platform/host_slot.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex sinkMutex;
THostSlot<TSysLogSink> currentSink; // empty: lines go to standard error
} // namespace

std::string LogSafeText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned, or Windows-1251 letters from 0x80 up could compare as negative and be escaped.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b != 0x7F) {
            out += c;
            continue;
        }
        static const char digits[] = "0123456789ABCDEF";
        out += "\\x";
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

void SysLog(const std::string& line)
{
    TSysLogSink* sink;
    {
        // Held only to copy the pointer, so a sink whose Write logs again does not deadlock on
        // this mutex.
        std::lock_guard lock(sinkMutex);
        sink = currentSink.Get();
    }
    if (sink) {
        sink->Write(line);
        return;
    }
    // The terminal reads UTF-8; the program's lines are Windows-1251.
    std::fprintf(stderr, "%s\n", codepage::Cp1251ToUtf8(LogSafeText(line)).c_str());
}

TSysLogSink* SetSysLogSink(TSysLogSink* sink)
{
    std::lock_guard lock(sinkMutex);
    return currentSink.Install(sink);
}
