#include "session/program_end.h"

#include "core/log/debug_log.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
TProgramEnd* replacement = nullptr;

std::vector<void (*)()>& endActions()
{
    static std::vector<void (*)()> actions;
    return actions;
}
} // namespace

void AtProgramEnd(void (*action)())
{
    for (auto known : endActions())
        if (known == action)
            return;
    endActions().push_back(action);
}

void EndProgram(int exitCode)
{
    for (auto action : endActions())
        action();
    if (replacement) {
        replacement->End(exitCode);
        return;
    }
    CloseDebugLog();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void SetProgramEnd(TProgramEnd* end) { replacement = end; }
