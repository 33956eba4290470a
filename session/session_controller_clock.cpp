// The session's clock work: the liveness of the server, the automatic
// reconnection, the end of the first load, the load-speed report and the
// resynchronisation of unanswered commands.
#include "session/session_controller.h"

#include "core/log/syslog.h"
#include "core/model/first_load.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/model/session_values.h"
#include "core/values/fix.h"
#include "session/action.h"
#include "session/request.h"
#include "session/sock.h"
#include "settings/vars.h"

#include <algorithm>

namespace {

// The whole seconds of a packed time span; a span that passed midnight
// comes out negative and gets a day added.
int spanSeconds(TPackedTime span)
{
    int s = span.Seconds();
    return s < 0 ? s + 86400 : s;
}

} // namespace

double TSessionController::LoadRate(int64_t totalBytes, int connectedSeconds)
{
    return double(totalBytes) / double(std::max(connectedSeconds, 1)) * 8.0 / 1024.0;
}

void TSessionController::RefreshTick()
{
    checkLiveness();
    if (State() == TConnection::csDisconnected && FSettings.AutoReconnect && !FConnectPosted) {
        // A failure waits for its pause (a server that is down or refuses
        // is not asked again at once); a connection wanted otherwise (the
        // program's start, new connection settings) goes now.
        if (FReconnect.Take(FClock.Ms()) || (FReconnectWanted && !FReconnect.Planned()))
            Connect();
    }
}

void TSessionController::checkLiveness()
{
    const int64_t now = FClock.Ms();
    TConnection& c = *FConn;
    if (c.State() == TConnection::csLoggedOn && IsConnected()) {
        const int64_t limit = std::max<int64_t>(int64_t(AnswerTimeoutIntervals) * FSettings.UpdateTime * 1000,
                                                MinAnswerTimeoutMs);
        if (now - c.LastHeard <= limit)
            return;
        SysLog("The server has not answered for " + std::to_string((now - c.LastHeard) / 1000)
               + " s: the data shown is out of date, connection closed");
        SessionObservers().Notify(&TSessionObserver::NoAnswer);
        c.Sock().CutOff();
        return;
    }
    // Before the logon: the connection, the greeting or the login answer
    // that never comes.  The login dialog itself waits for the user; the
    // SSL handshake is bounded by its own time-out, which may be longer.
    if (c.WaitingSince >= 0 && c.Sock().Handshaking())
        c.WaitingSince = now;
    if (c.WaitingSince < 0 || FLoginRunning || c.State() == TConnection::csLoggedOn
        || c.State() == TConnection::csDisconnected)
        return;
    if (now - c.WaitingSince <= ConnectTimeoutMs)
        return;
    c.WaitingSince = -1;
    SysLog("The server did not answer within " + std::to_string(ConnectTimeoutMs / 1000) + " s, connection closed");
    FReconnectWanted = false;
    // An attempt to connect that is given up says so itself (SO_NOTCONNECT).
    const bool connected = IsConnected();
    c.Sock().GiveUp();
    if (connected)
        SessionObservers().Notify(&TSessionObserver::ConnectFailed, c.Sock().HostText());
}

void TSessionController::SecondPassed()
{
    CheckFirstLoad();
    reportLoadSpeed();
    SessionObservers().Notify(&TSessionObserver::SecondPassed);
}

bool TSessionController::FirstLoadDone() const { return ::FirstLoadDone(); }

void TSessionController::CheckFirstLoad()
{
    if (TItemGroup::InFirstUpdate() || ::FirstLoadDone())
        return;
    SetFirstLoadDone(true);
    SessionObservers().Notify(&TSessionObserver::FirstLoadEnded);
}

void TSessionController::reportLoadSpeed()
{
    if (!FSpeedReportPending || !IsConnected() || Session().CurUserID == 0 || TItemGroup::InFirstUpdate())
        return;
    const TPackedTime connected = TimeDiff(PackTime(FClock.LocalNow()), FConn->ConnectedAt);
    const double rate = LoadRate(FConn->TotalBytes, spanSeconds(connected));
    {
        TRequest letter;
        letter.ProcLoadSpeed(TFix4(rate));
    }
    FSpeedReportPending = false;
    Board().RebuildMtable();
    Board().ReopenNtrade();
    SessionObservers().Notify(&TSessionObserver::LoadSpeedReported);
}

void TSessionController::resyncTick()
{
    if (TAction1::Pending()) {
        TRequest letter;
        letter.ProcReSync();
    }
}
