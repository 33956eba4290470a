// The report letters: a signed deal report (sub-operation 5) and a transit
// order's report (sub-operation 19), each a file image, handed to the
// report forms.
#include "core/log/decisions.h"
#include "core/log/user_dialogs.h"
#include "core/wire/packet.h"
#include "security/file_image.h"
#include "security/file_letters.h"
#include "security/reports_host.h"

void TFileLetters::InDealReport(TPacket& packet)
{
    // The request's busy cursor ends whatever the letter holds.
    UserDialogs().RestoreCursor();
    const incomingfile image(packet);
    int32_t marketId = 0, rowCount = 0;
    packet >> marketId >> rowCount;
    // The report's signature is checked with a certificate asked for at the
    // server, and the report is shown modally: both after this letter.
    Later([image, marketId, rowCount] { ReportsHost().DealReportArrived(marketId, rowCount, image); });
}

void TFileLetters::InTransitReport(TPacket& packet)
{
    UserDialogs().RestoreCursor();
    // Shown modally: after this letter.
    Later([image = incomingfile(packet)]() mutable { ReportsHost().TransitReportArrived(image); });
}
