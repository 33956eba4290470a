// File-operation letters (operation 23): documents, certificates, keys and
// reports exchanged with the server.
#include "core/wire/letter.h"

#include "core/log/syslog.h"
#include "platform/exception.h"
#include "core/log/user_dialogs.h"
#include "session/deal_report.h"
#include "session/file_letter_host.h"

namespace {
constexpr uint8_t kFileOperation = 23;
constexpr uint8_t kDealReport = 5;
constexpr uint8_t kCertificate = 10;
} // namespace

TReportDeals& ReportDeals()
{
    static TReportDeals deals;
    return deals;
}

void TLetter::ProcDealReport()
{
    const TReportDeals& deals = ReportDeals();
    if (deals.Count > TReportDeals::MaxDeals)
        return;
    CheckOutgoing();
    FPacket << kFileOperation << kDealReport << deals.MarketID << deals.Count << int32_t(deals.Repo ? 1 : 0);
    for (int i = 0; i < deals.Count; ++i)
        FPacket << deals.Deals[size_t(i)].Gid << deals.Deals[size_t(i)].Id;
    Send();
    UserDialogs().SetWaitCursor();
}

void TLetter::GetCert(const std::string& nick, const std::string& signTime)
{
    const size_t blank = signTime.find(' ');
    if (blank == std::string::npos)
        throw Exception("GetCert: no blank in the sign time \"" + signTime + "\"");
    std::string time = signTime;
    time[blank] = '-';
    CheckOutgoing();
    FPacket << kFileOperation << kCertificate << nick << time;
    SysLog("GetCert: usernick = " + nick + ", signtime = " + signTime);
    Send();
}

// The certificate letter goes to the security layer.  The other file
// transfers are not part of this workstation yet: the letter is logged and
// dropped, so a server that offers files cannot stall the session.  A deal
// report still ends the wait its request started.
void TLetter::ProcInFileOperation()
{
    if (LetDir() != Incoming)
        throw Exception("Wrong LetDir in TLetter");
    uint8_t subOperation = 0;
    FPacket >> subOperation;
    if (subOperation == kCertificate) {
        FileLetterHost().InGetCert(FPacket);
        return;
    }
    if (subOperation == kDealReport)
        UserDialogs().RestoreCursor();
    SysLog("File-operation letter dropped: file transfer is not available");
}
