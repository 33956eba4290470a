#include "session/program_end.h"

#include "session/debug_log.h"
#include "session/token_password.h"

#include <cstdio>
#include <cstdlib>

namespace {
std::function<void(int)> replacement;
} // namespace

void EndProgram(int exitCode)
{
    USBWipePasswords();
    if (replacement) {
        replacement(exitCode);
        return;
    }
    CloseDebugLog();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void SetProgramEnd(std::function<void(int)> end)
{
    replacement = std::move(end);
}
