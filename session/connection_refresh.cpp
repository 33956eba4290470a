// The server's clock and the refresh schedule: the screen refresh, the
// groups' refresh and the super-update.
#include "session/connection.h"

#include "core/log/syslog.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/model/session_values.h"
#include "session/form_timer.h"
#include "session/request.h"
#include "session/sock.h"
#include "settings/vars.h"

#include <string>

void TConnection::TickServerClock()
{
    if (Session().IsLoggedOn)
        TickTime(&Session().ServerTime);
}

// The observer hears of each tick, logged on or not. Only the request to the server waits for the
// logon and for refreshDue().
void TConnection::refreshTick()
{
    FObserver->RefreshTick();
    if (FState == csLoggedOn && refreshDue())
        Refresh();
}

void TConnection::secondTick()
{
    TickServerClock();
    FObserver->SecondPassed();
    // The tick that finds the connection down still moves the clock and reaches the observer, then
    // stops the timer.
    if (!IsConnected())
        FClockTimer.SetEnabled(false);
}

void TConnection::Refresh()
{
    const int queued = FSock->QueuedBytes();
    // A backlog of exactly 100000 bytes still passes. Returning here leaves LastRefresh alone, so
    // the refresh stays due and the next refreshTick tries again.
    if (queued > 100000) {
        SysLog("Can't start update: socket buffer size " + std::to_string(queued));
        return;
    }
    {
        TRequest letter;
        letter.ProcGetTime();
    }
    LastRefresh = FClock.Ms();
    Board().SuperUpdate();
}

bool TConnection::refreshDue() const
{
    // UpdateTime is in seconds: 5 makes a refresh due after 5000 ms. Widening it before the
    // multiplication keeps a large setting from overflowing int.
    return FClock.Ms() - LastRefresh >= int64_t(FSettings.UpdateTime) * 1000;
}

int TConnection::UpdateTime() { return FSettings.UpdateTime; }

// A group number that is not found sends nothing. The unnamed argument is ignored: ProcRefresh
// sends the group's own refresh number.
void TConnection::SendRefresh(uint32_t gid, uint32_t, uint32_t lastTS)
{
    if (TItemGroup* group = TItemGroup::Find(gid)) {
        TRequest letter;
        letter.ProcRefresh(group, lastTS);
    }
}

void TConnection::SendSuperUpdate()
{
    TRequest letter;
    letter.ProcSuperUpdate();
}
