#pragma once
#include "core/log/decisions.h"

#include <QObject>
#include <deque>

// The steps letters' handlers hand over, run on the event loop's next pass:
// the handler has ended by then.  They run in the order they came; those
// handed over while one shows a window run in that window's loop, over it,
// as a box asked there would be (the server documents window, say, asks
// about each file it receives).
class TQtDecisions : public QObject, public TDecisionHost {
public:
    void Put(std::function<void()> step) override;

protected:
    bool event(QEvent* e) override;

private:
    std::deque<std::function<void()>> waiting;
    bool posted = false; // an event to run them is on its way
};
