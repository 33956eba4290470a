#pragma once
#include <string>

// The receiver of system-log lines (Windows-1251 text, no line end).  The
// system-log window installs one; tests install their own.
class TSysLogSink {
public:
    virtual ~TSysLogSink() = default;
    virtual void Write(const std::string& line) = 0;
};

// One line to the system log.  Without an installed receiver, lines go to
// standard error.
void SysLog(const std::string& line);

// Installs a receiver (none restores the standard-error default); the caller
// keeps it alive while installed.  Returns the receiver installed before.
TSysLogSink* SetSysLogSink(TSysLogSink* sink);
