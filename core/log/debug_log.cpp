#include "core/log/debug_log.h"
#include "core/log/syslog.h"

#include "platform/private_file.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

std::string DebugStartLine(TDateTime moment)
{
    static const char* const months[] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};
    int year, month, day, hour, minute, second, msec;
    DecodeDate(moment, year, month, day);
    DecodeTime(moment, hour, minute, second, msec);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %d, %d. %02d:%02d:%02d",
                  month >= 1 && month <= 12 ? months[month - 1] : "", day, year, hour, minute,
                  second);
    return buf;
}

namespace {

// The debug log file; open while the debug-log switch named a file.
std::FILE* DebugLog = nullptr;

} // namespace

void OpenDebugLog(const std::string& fileName, TDateTime now)
{
    CloseDebugLog();
    // The letters it traces are the user's business: owner-only, like the
    // socket trace, also when an older file was readable by others; the
    // descriptor opened is the one written, so no link swapped in later
    // receives the trace.
    const int fd = OpenPrivateFile(fileName, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0)
        return;
    DebugLog = ::fdopen(fd, "w");
    if (!DebugLog) {
        ::close(fd);
        return;
    }
    const std::string start = DebugStartLine(now) + "\n";
    std::fputs(start.c_str(), DebugLog);
    std::fflush(DebugLog);
}

void CloseDebugLog()
{
    if (DebugLog)
        std::fclose(DebugLog);
    DebugLog = nullptr;
}

bool DebugOn(int category) { return (category & 2) != 0; }

void DebugWrite(const std::string& line)
{
    if (DebugLog) {
        const std::string safe = LogSafeText(line);
        std::fwrite(safe.data(), 1, safe.size(), DebugLog);
        std::fputc('\n', DebugLog);
    }
}

bool IsDebugLogOpen() { return DebugLog != nullptr; }
