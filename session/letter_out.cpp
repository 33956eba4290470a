// Requests that carry no pending action, and what every request shares.
#include "core/model/session_link.h"
#include "core/wire/letter.h"

#include "platform/exception.h"
#include "session/action.h"
#include "session/awaited_certs.h"
#include "session/letter_host.h"
#include "session/letter_trace.h"
#include "core/model/session_values.h"
#include "settings/vars.h"

void TLetter::CheckOutgoing()
{
    if (FLetDir != Outgoing)
        throw Exception("Wrong LetDir in TLetter");
    if (FUsed)
        throw Exception("ReUse of Outgoing Letter");
}

void TLetter::Send()
{
    FUsed = 1;
    ConnectionLink().Send(FFrame);
}

void TLetter::ProcSessionKind()
{
    CheckOutgoing();
    FPacket << uint8_t(Options().SSLSession ? 1 : 0);
    Send();
}

void TLetter::ProcRequestCertificate(const std::string& nick)
{
    CheckOutgoing();
    FPacket << nick;
    Send();
    AwaitedCerts().Ask(TAwaitedCerts::UserCert);
}

void TLetter::ProcLogin(const std::string& nick)
{
    FPacket << uint8_t(1) << nick << uint8_t(Session().SessionKind);
    Session().CurUserNick = nick;
    Send();
}

void TLetter::ProcUpdate(uint32_t gid, uint32_t id, uint32_t ts)
{
    if (!Session().IsLoggedOn)
        return;
    CheckOutgoing();
    FPacket << uint8_t(4) << gid << id << ts;
    Send();
}

void TLetter::ProcReSync()
{
    if (!Session().IsLoggedOn)
        return;
    CheckOutgoing();
    TAction1* first = MakeActList().Action(0);
    FPacket << uint8_t(13) << first->User << TAction1::FirstIndex;
    Send();
}

void TLetter::ProcSessionStart()
{
    if (!Session().IsLoggedOn)
        return;
    CheckOutgoing();
    MakeActList().Clear();
    FPacket << uint8_t(14);
    Send();
}

void TLetter::ProcGetTime()
{
    LetterTrace("TLetter::ProcGetTime()\n");
    if (!Session().IsLoggedOn) {
        LetterTrace("not logged\n");
        return;
    }
    CheckOutgoing();
    FPacket << uint8_t(15) << ProcessClockMs();
    Send();
}

void TLetter::ProcUpdCalendar()
{
    if (!Session().IsLoggedOn)
        return;
    FPacket << uint8_t(20);
    Send();
}

void TLetter::ProcDisconnectUser(uint32_t userId)
{
    if (!Session().IsLoggedOn)
        return;
    FPacket << uint8_t(21) << userId;
    Send();
}

void TLetter::ProcSuperUpdate()
{
    if (!Session().IsLoggedOn)
        return;
    CheckOutgoing();
    FPacket << uint8_t(22) << Session().LastUpdateNumber;
    Session().SuperUpdatePending = true;
    Send();
}

void TLetter::ProcGraf(bool on, uint32_t instrumentId)
{
    if (!Session().IsLoggedOn)
        return;
    FPacket << uint8_t(26) << uint8_t(on ? 1 : 0) << instrumentId;
    Send();
}

void TLetter::ProcGrafHist(uint32_t instrumentId, int32_t firstDate, int32_t lastDate)
{
    if (!Session().IsLoggedOn)
        return;
    FPacket << uint8_t(27) << instrumentId << firstDate << lastDate;
    Send();
}

void TLetter::ProcLoadSpeed(TFix4 rate)
{
    if (!Session().IsLoggedOn)
        return;
    FPacket << uint8_t(28) << double(rate);
    Send();
}

void TLetter::ProcRoundTrip(TFix4 seconds)
{
    if (!Session().IsLoggedOn)
        return;
    FPacket << uint8_t(29) << double(seconds);
    Send();
}

void TLetter::ProcClearAccounts()
{
    if (!Session().IsLoggedOn)
        return;
    FPacket << uint8_t(31);
    Send();
}

// What the record base asks of the letters.
void SendUpdateRequest(uint32_t gid, uint32_t id, uint32_t ts)
{
    TLetter letter;
    letter.ProcUpdate(gid, id, ts);
}
