#include "session/file_letter_host.h"

#include "core/log/syslog.h"

namespace {
TFileLetterHost baseHost;
TFileLetterHost* current = &baseHost;
} // namespace

void TFileLetterHost::InGetCert(TPacket&)
{
    SysLog("File-operation letter dropped: certificates are not available");
}

void SetFileLetterHost(TFileLetterHost* host) { current = host ? host : &baseHost; }
TFileLetterHost& FileLetterHost() { return *current; }
