#pragma once

// Ends the process at once with the exit code, without the windows' normal
// destruction: the registered end actions run (the token passwords are
// wiped) and the debug log and the standard streams are flushed first.
// Callers return right after the call, so a test's replacement may return.
void EndProgram(int exitCode);

// Registers what must run when EndProgram ends the process, in the order
// registered; registering a function again does nothing.  The token
// passwords register their wipe when a password is first kept.
void AtProgramEnd(void (*action)());

// What ends the program instead (tests): installed, EndProgram only calls it.
class TProgramEnd {
public:
    virtual ~TProgramEnd() = default;
    virtual void End(int exitCode) = 0;
};
// Installs the replacement (none restores the real end); the caller keeps it alive.
TProgramEnd* SetProgramEnd(TProgramEnd* end);
