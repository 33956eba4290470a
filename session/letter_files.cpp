// File-operation letters (operation 23): documents, certificates, keys and
// reports exchanged with the server.  The requests that carry only plain
// values are built here; those that carry file images or the transfer state
// are the security layer's (security/file_letters.h).
#include "core/model/session_link.h"

#include "core/log/syslog.h"
#include "platform/exception.h"
#include "core/log/user_dialogs.h"
#include "core/model/session_values.h"
#include "session/awaited_certs.h"
#include "session/deal_report.h"
#include "session/file_letter_host.h"
#include "session/incoming_letter.h"
#include "session/request.h"
#include "session/unprotected_session.h"

#include <stdexcept>

namespace {
constexpr uint8_t kFileOperation = 23;
enum : uint8_t {
    kDealReport = 5,
    kCertRequest = 6,
    kCACert = 8,
    kCertificate = 10,
    kFileList = 13,
    kFileSection = 15,
    kFileReceived = 16,
    kDocsWaiting = 18,
    kTransitReport = 19,
    kSendFilePart = 20,
    kFilesLeft = 21,
    kNewVersion = 23,
};
// A key or certificate letter is taken once, in answer to the request that
// asked for it, and through TLS when SSL is asked for; only the user's own
// certificate answers the SSL login's request before TLS, as it must.
bool certLetterTaken(uint8_t subOperation)
{
    const TSessionValues& s = Session();
    bool taken = false;
    if (subOperation == kCACert)
        taken = s.IsLoggedOn && SessionLettersTaken() && AwaitedCerts().Take(TAwaitedCerts::CaCert);
    else if (subOperation == kCertificate && !s.IsLoggedOn)
        taken = s.SessionKind == 10 && !ConnectionLink().IsSecure() && AwaitedCerts().Take(TAwaitedCerts::UserCert);
    else if (subOperation == kCertificate)
        taken = SessionLettersTaken() && AwaitedCerts().Take(TAwaitedCerts::SignerCert);
    // A key or certificate letter that nothing of this session asked for
    // (sub-operation 6 among them) is dropped, not taken as an answer.
    if (!taken)
        SysLog("File-operation letter " + std::to_string(subOperation)
               + " dropped: no key or certificate request of this session waits for it");
    return taken;
}
} // namespace

TReportDeals& ReportDeals()
{
    static TReportDeals deals;
    return deals;
}

void TRequest::ProcDealReport()
{
    const TReportDeals& deals = ReportDeals();
    if (deals.Count > TReportDeals::MaxDeals)
        return;
    CheckOutgoing();
    Packet() << kFileOperation << kDealReport << deals.MarketID << deals.Count << int32_t(deals.Repo ? 1 : 0);
    for (int i = 0; i < deals.Count; ++i)
        Packet() << deals.Deals[size_t(i)].Gid << deals.Deals[size_t(i)].Id;
    Send();
    UserDialogs().SetWaitCursor();
}

void TRequest::GetCert(const std::string& nick, const std::string& signTime)
{
    CheckOutgoing();
    const size_t blank = signTime.find(' ');
    if (blank == std::string::npos)
        throw std::out_of_range("GetCert: the sign time has no blank: " + signTime);
    std::string time = signTime;
    time[blank] = '-';
    SysLog("GetCert: usernick = " + nick + ", signtime = " + signTime);
    Packet() << kFileOperation << kCertificate << nick << time;
    Send();
    AwaitedCerts().Ask(TAwaitedCerts::SignerCert);
}

void TRequest::ProcFileReceived(const std::string& name)
{
    CheckOutgoing();
    Packet() << kFileOperation << kFileReceived << name;
    Send();
}

void TRequest::ProcTransitReport(int32_t transitNumber)
{
    CheckOutgoing();
    Packet() << kFileOperation << kTransitReport << transitNumber;
    Send();
    UserDialogs().SetWaitCursor();
}

void TRequest::ProcSendFilePart(const std::string& name, int32_t totalSize, int32_t pieceNumber,
                               const char* bytes, int32_t n)
{
    CheckOutgoing();
    if (n < 0)  // raises the codec's fault before anything is written
        Packet().PutBlob(bytes, n);
    Packet() << kFileOperation << kSendFilePart << name << totalSize << pieceNumber;
    Packet().PutBlob(bytes, n);
    Send();
}

// The handlers are the security layer's; a program without it logs and drops
// the letter, so a server that offers files cannot stall the session.
void TIncomingLetter::ProcInFileOperation()
{
    uint8_t subOperation = 0;
    Packet() >> subOperation;
    if (subOperation == kCertRequest || subOperation == kCACert || subOperation == kCertificate) {
        if (!certLetterTaken(subOperation))
            return;
        if (subOperation == kCACert)
            FileLetterHost().InCACert(Packet());
        else
            FileLetterHost().InGetCert(Packet());
        return;
    }
    if (!SessionLettersTaken()) {
        RefuseUnprotected("File-operation letter " + std::to_string(subOperation));
        return;
    }
    TFileLetterHost& host = FileLetterHost();
    switch (subOperation) {
    case kDealReport: host.InDealReport(Packet()); return;
    case kFileList: host.InFileList(Packet()); return;
    case kFileSection: host.InFileSection(Packet()); return;
    case kFileReceived: host.InDocSign(Packet()); return;
    case kDocsWaiting: {
        uint8_t flag = 0;
        Packet() >> flag;
        host.InDocsWaiting(flag);
        return;
    }
    case kTransitReport: host.InTransitReport(Packet()); return;
    case kFilesLeft: {
        // The count of client files still on the server changes nothing here.
        int32_t left = 0;
        Packet() >> left;
        return;
    }
    case kNewVersion: {
        int32_t version = 0;
        Packet() >> version;
        host.InNewVersion(version);
        return;
    }
    default: throw Exception("Unknown incoming file operation.");
    }
}
