#pragma once
#include <functional>

// Ends the process at once with the exit code, without the windows' normal
// destruction: the token passwords are wiped and the debug log and the
// standard streams flushed first.
// Callers return right after the call, so a test's replacement may return.
void EndProgram(int exitCode);

// Replaces what EndProgram does (tests); an empty function restores it.
void SetProgramEnd(std::function<void(int)> end);
