/*
 * Passes a packed date to the installed sender; without one, or when CurUserDll refuses, the
 * request is silently dropped.
 */
#include "core/model/asked_files.h"

#include "platform/host_slot.h"

#include "core/model/cur_user.h"

namespace {
THostSlot<TAskFilesSender> sender;
} // namespace

TAskFilesSender* SetAskFilesSender(TAskFilesSender* s) { return sender.Install(s); }

void RequestAskedFiles(int32_t packedDate)
{
    if (CurUserDll() && sender.Get())
        sender.Get()->Send(packedDate);
}
