#include "session/program_end.h"

#include "core/log/debug_log.h"
#include "platform/host_slot.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {
THostSlot<TProgramEnd> replacement;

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
    if (TProgramEnd* end = replacement.Get()) {
        end->End(exitCode);
        return;
    }
    CloseDebugLog();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // _Exit skips the leak check a sanitized build makes at exit; what is
    // unreachable while the windows still live is lost for good.
    __lsan_do_leak_check();
#endif
    std::_Exit(exitCode);
}

TProgramEnd* SetProgramEnd(TProgramEnd* end) { return replacement.Install(end); }
