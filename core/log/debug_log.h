#pragma once
#include "core/values/tdatetime.h"

#include <string>

// The debug log is written only when the L switch
// names a file.  Categories: 1 the main window's message trace, 2 the traces
// of outgoing and incoming letters, 4 and 5 the login and logout trace, 128
// the full-update timing.  Only category 2 is written.

// The category is traced.
bool DebugOn(int category);
// One line to the debug log when it is open, its control bytes escaped
// (LogSafeText): a trace line never becomes two.
void DebugWrite(const std::string& line);

// Opens the file for writing, replacing what it held, and writes the start
// line "mmmm d, yyyy. hh:nn:ss" for the moment given.  A file that cannot be
// opened leaves the log closed; nothing is reported.
void OpenDebugLog(const std::string& fileName, TDateTime now);
void CloseDebugLog();
bool IsDebugLogOpen();

// The start line's text for a moment: "December 14, 2026. 09:05:03".
std::string DebugStartLine(TDateTime moment);
