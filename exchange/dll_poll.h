#pragma once
#include "session/scheduled_work.h"
#include "trading/logic/extern_transit.h"

class TVornalisDLL;

// The poll of the trading API library: takes the requests outside programs
// left there, table by table, carries each out through the workstation's
// order entries and record commands, and answers it.  The session
// controller runs it on its schedule.
class TDllPoll : public TScheduledWork {
public:
    explicit TDllPoll(TVornalisDLL& dll) : Dll(dll) {}

    // One timer tick: the library writes kept while their tables were
    // locked are tried again, then a poll, unless one is running already
    // (a window the poll opened runs its own loop, where the timer fires);
    // an open message box or dialog holds nothing up.  False once the poll
    // has switched itself off for good.
    bool Tick() override;
    // One poll.
    void UpdateDLL();
    bool Enabled() const { return !Off; }

private:
    void quoteList();
    void priceDohod();
    void orders();
    void repoConfirms();
    void confirmations();
    void satisfies();
    void withdrawals();
    void dealConfirms();
    void transitConfirms();
    void transits();
    void files();

    TVornalisDLL& Dll;
    TExternTransits Transits;
    bool Busy = false;
    bool Off = false;
};
