#pragma once

// Work of a library above the session that runs on the session's clock for
// the whole run, whatever the connection does: the trading API library's
// poll, the instruments' price highlights.  Its owner hands it to the
// session controller and takes it back before it goes.
class TScheduledWork {
public:
    virtual ~TScheduledWork() = default;
    // One turn; false once the work has ended for the rest of the run.  A
    // failure it raises is the user's to hear, and the turns go on after.
    virtual bool Tick() = 0;
};
