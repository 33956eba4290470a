#pragma once
#include <string>

// The receiver of system-log lines (Windows-1251 text, no line end).  The
// system-log window installs one; tests install their own.
class TSysLogSink {
public:
    virtual ~TSysLogSink() = default;
    virtual void Write(const std::string& line) = 0;
};

// The text with every control byte (below 0x20, or 0x7F) written as "\xNN":
// what a server or a file puts into a logged line can neither end the line
// early, forging the next one, nor cut it.
std::string LogSafeText(const std::string& text);

// One line to the system log.  The receiver writes it as one line whatever
// it holds; without an installed receiver, lines go to standard error with
// their control bytes escaped.
void SysLog(const std::string& line);

// Installs a receiver (none restores the standard-error default); the caller
// keeps it alive while installed.  Returns the receiver installed before.
TSysLogSink* SetSysLogSink(TSysLogSink* sink);
