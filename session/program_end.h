#pragma once

// Ends the process at once with the exit code, without the windows' normal
// destruction: the token passwords are wiped and the debug log and the
// standard streams flushed first.
// Callers return right after the call, so a test's replacement may return.
void EndProgram(int exitCode);

// What ends the program instead (tests): installed, EndProgram only calls it.
class TProgramEnd {
public:
    virtual ~TProgramEnd() = default;
    virtual void End(int exitCode) = 0;
};
// Installs the replacement (none restores the real end); the caller keeps it alive.
void SetProgramEnd(TProgramEnd* end);
