#pragma once
#include "core/log/syslog.h"
#include "core/logs/log_files.h"
#include "platform/host_slot.h"
#include "windows/log_wnd.h"

// The log files as the receiver of the system log and of the user-action
// records, and the system log window as the files' host, installed while
// this lives.  The start line follows the installation, so that the window
// shows it as well.  The program makes one after the window and the files,
// before anything else logs.
class TLogHosts {
public:
    TLogHosts(TLogFiles& files, TLogWnd& window)
        : WindowInstall(SetLogFilesHost, &window), SysLogInstall(SetSysLogSink, &files),
          EventsInstall(SetEventSink, &files)
    {
        files.AddLine(TDailyLog::StartLine);
    }
    TLogHosts(const TLogHosts&) = delete;
    TLogHosts& operator=(const TLogHosts&) = delete;

private:
    THostInstall<TLogFilesHost> WindowInstall;
    THostInstall<TSysLogSink> SysLogInstall;
    THostInstall<TEventSink> EventsInstall;
};
