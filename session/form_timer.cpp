/*
 * Runs form timers on real or simulated time. A TFormTimer keeps its interval, flag and handler
 * and asks its clock to arm or disarm it; the system clock then drives it with a QTimer, the
 * manual clock with a due time that Advance compares. Both end in Fire. A timer holds a reference
 * to its clock and disarms itself when destroyed, so the clock must outlive it.
 */
#include "session/form_timer.h"

#include <QTimer>
#include <algorithm>
#include <ctime>

class TSystemClock : public TFormClock {
public:
    // The window's timeouts run in seconds and it asks for every frame
    // received: the coarse monotonic clock, a few milliseconds fine, reads
    // no hardware counter.
    int64_t Ms() const override
    {
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        // 12 s and 345678901 ns give 12345: the part below a millisecond is cut off.
        return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }
    TDateTime LocalNow() const override { return Now(); }

protected:
    void Arm(TFormTimer& timer) override
    {
        // The QTimer is made on the first arming and reused. Its handler refers to the timer that
        // owns it, which cannot be copied or moved.
        if (!timer.qtimer) {
            timer.qtimer = std::make_unique<QTimer>();
            QObject::connect(timer.qtimer.get(), &QTimer::timeout, [&timer] { timer.Fire(); });
        }
        timer.qtimer->start(timer.interval);
    }
    void Disarm(TFormTimer& timer) override
    {
        // The destructor disarms even a timer that was never switched on, which has no QTimer.
        if (timer.qtimer)
            timer.qtimer->stop();
    }
};

TFormClock& SystemClock()
{
    static TSystemClock clock;
    return clock;
}

TFormTimer::TFormTimer(TFormClock& clock, std::string name, int interval,
                       std::function<void()> onTimer)
    : clock(clock), name(std::move(name)), interval(interval), onTimer(std::move(onTimer))
{
}

TFormTimer::~TFormTimer()
{
    clock.Disarm(*this);
}

void TFormTimer::SetEnabled(bool on)
{
    // Switching on a timer that already runs does not restart its interval.
    if (on == enabled)
        return;
    enabled = on;
    if (on)
        clock.Arm(*this);
    else
        clock.Disarm(*this);
}

void TFormTimer::SetInterval(int ms)
{
    interval = ms;
    if (enabled) {
        clock.Disarm(*this);
        clock.Arm(*this);
    }
}

void TFormTimer::Fire()
{
    if (onTimer)
        onTimer();
}

void TManualClock::Arm(TFormTimer& timer)
{
    // At least 1 ms, since a zero interval would keep Advance at the same moment forever.
    timer.due = now + std::max(timer.interval, 1);
    if (std::find(armed.begin(), armed.end(), &timer) == armed.end())
        armed.push_back(&timer);
}

void TManualClock::Disarm(TFormTimer& timer)
{
    armed.erase(std::remove(armed.begin(), armed.end(), &timer), armed.end());
}

void TManualClock::Advance(int64_t ms)
{
    const int64_t end = now + ms;
    for (;;) {
        // The earliest due timer; among equals the one armed first.
        TFormTimer* next = nullptr;
        for (TFormTimer* t : armed)
            if (t->due <= end && (!next || t->due < next->due))
                next = t;
        if (!next)
            break;
        now = next->due;
        // Set before the handler runs, so that a handler which rearms the timer has the last word.
        // With an interval of 400, Advance(1000) from 0 fires at 400 and 800 and leaves 1200 due.
        next->due += std::max(next->interval, 1);
        next->Fire();  // may switch timers on or off, this one too
    }
    now = end;
}
