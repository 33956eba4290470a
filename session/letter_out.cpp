// Requests that carry no pending action, and what every request shares.
#include "core/model/session_link.h"
#include "session/request.h"

#include "platform/exception.h"
#include "session/action.h"
#include "session/awaited_certs.h"
#include "session/letter_host.h"
#include "session/letter_trace.h"
#include "core/model/session_values.h"
#include "settings/vars.h"

// Refuses a second use before anything is written: one object is one letter, so a new request
// needs a new TRequest.
void TRequest::CheckOutgoing()
{
    if (FUsed)
        throw Exception("ReUse of Outgoing Letter");
}

void TRequest::Send()
{
    // Set before the link is called, so a send that throws still uses the letter up.
    FUsed = true;
    ConnectionLink().Send(Frame());
}

void TRequest::ProcSessionKind()
{
    CheckOutgoing();
    Packet() << uint8_t(Options().SSLSession ? 1 : 0);
    Send();
}

void TRequest::ProcRequestCertificate(const std::string& nick)
{
    CheckOutgoing();
    Packet() << nick;
    Send();
    // ProcInFileOperation drops a certificate letter that nothing waits for, so the wait must be
    // recorded; doing it after Send leaves none behind when sending throws.
    AwaitedCerts().Ask(TAwaitedCerts::UserCert);
}

void TRequest::ProcLogin(const std::string& nick)
{
    Packet() << uint8_t(1) << nick << uint8_t(Session().SessionKind);
    Session().CurUserNick = nick;
    Send();
}

// A ts of 0 goes out for a record the group lacks, as from ProcInRefresh; SendUpdateRequest's
// caller there passes the stamp of the held copy.
void TRequest::ProcUpdate(uint32_t gid, uint32_t id, uint32_t ts)
{
    if (!Session().IsLoggedOn)
        return;
    CheckOutgoing();
    Packet() << uint8_t(4) << gid << id << ts;
    Send();
}

void TRequest::ProcReSync()
{
    if (!Session().IsLoggedOn)
        return;
    CheckOutgoing();
    TAction1* first = MakeActList().Action(0);
    Packet() << uint8_t(13) << first->User << TAction1::FirstIndex;
    Send();
}

void TRequest::ProcSessionStart()
{
    // ProcInLogin sets IsLoggedOn first; otherwise this returns with the pending actions uncleared
    // and nothing sent.
    if (!Session().IsLoggedOn)
        return;
    CheckOutgoing();
    MakeActList().Clear();
    Packet() << uint8_t(14);
    Send();
}

void TRequest::ProcGetTime()
{
    LetterTrace("TLetter::ProcGetTime()\n");
    if (!Session().IsLoggedOn) {
        LetterTrace("not logged\n");
        return;
    }
    CheckOutgoing();
    // The answer brings this clock value back as an echo: sent at 5000 and answered at 5250,
    // ProcInGetTime works out (5250 - 5000) * 0.001 = 0.25 seconds for ProcRoundTrip.
    Packet() << uint8_t(15) << ProcessClockMs();
    Send();
}

void TRequest::ProcUpdCalendar()
{
    if (!Session().IsLoggedOn)
        return;
    Packet() << uint8_t(20);
    Send();
}

void TRequest::ProcDisconnectUser(uint32_t userId)
{
    if (!Session().IsLoggedOn)
        return;
    Packet() << uint8_t(21) << userId;
    Send();
}

void TRequest::ProcSuperUpdate()
{
    if (!Session().IsLoggedOn)
        return;
    CheckOutgoing();
    Packet() << uint8_t(22) << Session().LastUpdateNumber;
    // ProcInSuperUpdate stores the new number and asks again while groups are named; an answer
    // naming none clears the flag.
    Session().SuperUpdatePending = true;
    Send();
}

void TRequest::ProcGraf(bool on, uint32_t instrumentId)
{
    if (!Session().IsLoggedOn)
        return;
    Packet() << uint8_t(26) << uint8_t(on ? 1 : 0) << instrumentId;
    Send();
}

void TRequest::ProcGrafHist(uint32_t instrumentId, int32_t firstDate, int32_t lastDate)
{
    if (!Session().IsLoggedOn)
        return;
    Packet() << uint8_t(27) << instrumentId << firstDate << lastDate;
    Send();
}

void TRequest::ProcLoadSpeed(TFix4 rate)
{
    if (!Session().IsLoggedOn)
        return;
    Packet() << uint8_t(28) << double(rate);
    Send();
}

void TRequest::ProcRoundTrip(TFix4 seconds)
{
    if (!Session().IsLoggedOn)
        return;
    Packet() << uint8_t(29) << double(seconds);
    Send();
}

void TRequest::ProcClearAccounts()
{
    if (!Session().IsLoggedOn)
        return;
    Packet() << uint8_t(31);
    Send();
}

// What the record base asks of the letters.
void SendUpdateRequest(uint32_t gid, uint32_t id, uint32_t ts)
{
    // A fresh letter for each call, since a sent one cannot be reused; without a logon nothing
    // goes out.
    TRequest letter;
    letter.ProcUpdate(gid, id, ts);
}
