#include "session/file_letter_host.h"

#include "core/log/syslog.h"
#include "platform/host_slot.h"

namespace {
TFileLetterHost baseHost;
THostSlot<TFileLetterHost> slot(baseHost);
} // namespace

void TFileLetterHost::InGetCert(TPacket&)
{
    SysLog("File-operation letter dropped: certificates are not available");
}

TFileLetterHost* SetFileLetterHost(TFileLetterHost* host) { return slot.Install(host); }
TFileLetterHost& FileLetterHost() { return slot(); }
