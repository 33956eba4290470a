#pragma once
#include <functional>
#include <string>

// One line to the system log.  Until the system-log window installs its sink,
// lines go to standard error.
void SysLog(const std::string& line);

// The receiver of system-log lines (Windows-1251 text, no line end).
using SysLogSink = std::function<void(const std::string&)>;

// Installs a receiver; an empty function restores the standard-error default.
// Returns the receiver that was installed before.
SysLogSink SetSysLogSink(SysLogSink sink);
