#include "core/log/debug_log.h"

#include <fstream>


#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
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
std::ofstream DebugLog;

} // namespace

void OpenDebugLog(const std::string& fileName, TDateTime now)
{
    DebugLog.close();
    DebugLog.clear();
    // The letters it traces are the user's business: owner-only, like the
    // socket trace, also when an older file was readable by others.
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const bool owned = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!owned)
        return;
    DebugLog.open(fileName, std::ios::out | std::ios::trunc | std::ios::binary);
    if (DebugLog.is_open())
        DebugLog << DebugStartLine(now) << "\n" << std::flush;
}

void CloseDebugLog()
{
    DebugLog.close();
}

bool DebugOn(int category) { return (category & 2) != 0; }

void DebugWrite(const std::string& line)
{
    if (DebugLog.is_open())
        DebugLog << line << '\n';
}

bool IsDebugLogOpen() { return DebugLog.is_open(); }
