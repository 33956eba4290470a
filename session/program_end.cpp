#include "session/program_end.h"

#include "session/debug_log.h"
#include "session/token_password.h"

#include <cstdio>
#include <cstdlib>

namespace {
TProgramEnd* replacement = nullptr;
} // namespace

void EndProgram(int exitCode)
{
    USBWipePasswords();
    if (replacement) {
        replacement->End(exitCode);
        return;
    }
    CloseDebugLog();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void SetProgramEnd(TProgramEnd* end) { replacement = end; }
