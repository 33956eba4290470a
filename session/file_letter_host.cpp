/*
 * Answers file-operation letters when no other host is installed: each base handler logs what is
 * not available and leaves its packet unread. Callers reach the current host through
 * FileLetterHost(), which asks the slot each time, so a host installed later takes over from the
 * next call.
 */
#include "session/file_letter_host.h"

#include "core/log/syslog.h"
#include "core/log/user_dialogs.h"
#include "platform/host_slot.h"

namespace {
TFileLetterHost baseHost;
// Built over baseHost, so it must stay below it: statics of one file are constructed in order and
// destroyed in reverse.
THostSlot<TFileLetterHost> slot(baseHost);

void dropped(const char* what)
{
    SysLog(std::string("File-operation letter dropped: ") + what + " are not available");
}
} // namespace

void TFileLetterHost::InDealReport(TPacket&)
{
    // The request's busy cursor still ends.
    UserDialogs().RestoreCursor();
    dropped("signed deal reports");
}
void TFileLetterHost::InCACert(TPacket&) { dropped("certificates"); }
void TFileLetterHost::InGetCert(TPacket&) { dropped("certificates"); }
void TFileLetterHost::InFileList(TPacket&) { dropped("server documents"); }
void TFileLetterHost::InFileSection(TPacket&) { dropped("server documents"); }
void TFileLetterHost::InDocSign(TPacket&) { dropped("document signatures"); }
void TFileLetterHost::InDocsWaiting(uint8_t) { dropped("server documents"); }
void TFileLetterHost::InTransitReport(TPacket&)
{
    UserDialogs().RestoreCursor();
    dropped("transit reports");
}
void TFileLetterHost::InNewVersion(int32_t) { dropped("workstation versions"); }

TFileLetterHost* SetFileLetterHost(TFileLetterHost* host) { return slot.Install(host); }
TFileLetterHost& FileLetterHost() { return slot(); }
