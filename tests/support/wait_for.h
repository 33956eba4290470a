#pragma once
// A bounded wait on an event: runs the Qt event loop until the condition
// holds or the time is up.  Tests never sleep for a fixed time.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

inline bool WaitFor(const std::function<bool()>& done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
