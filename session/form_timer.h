#pragma once
#include "core/values/tdatetime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;
class TFormTimer;

// The clock the connection's and the windows' timers run on: the time that
// passes, the local time of day, and the ticking of the timers.  The system
// clock runs them on Qt timers; a manual clock lets tests move time
// themselves.
class TFormClock {
public:
    virtual ~TFormClock() = default;
    // Milliseconds of a monotonic counter.
    virtual int64_t Ms() const = 0;
    // The local date and time.
    virtual TDateTime LocalNow() const = 0;

protected:
    friend class TFormTimer;
    virtual void Arm(TFormTimer& timer) = 0;     // the timer was switched on
    virtual void Disarm(TFormTimer& timer) = 0;  // switched off or destroyed
};

// The system clock.
TFormClock& SystemClock();

// A form timer (the platform's TTimer): an interval in milliseconds, an
// enabled flag and a handler.  Switching it on (again) starts a full interval.
class TFormTimer {
public:
    TFormTimer(TFormClock& clock, std::string name, int interval, std::function<void()> onTimer);
    ~TFormTimer();
    TFormTimer(const TFormTimer&) = delete;
    TFormTimer& operator=(const TFormTimer&) = delete;

    void SetEnabled(bool on);
    bool Enabled() const { return enabled; }
    void SetInterval(int ms);
    int Interval() const { return interval; }
    const std::string& Name() const { return name; }

    // Runs the handler (what the clock does when the interval has passed).
    void Fire();

private:
    friend class TSystemClock;
    friend class TManualClock;
    TFormClock& clock;
    std::string name;
    int interval;
    bool enabled = false;
    std::function<void()> onTimer;
    std::unique_ptr<QTimer> qtimer;  // system clock only
    int64_t due = 0;                 // manual clock only
};

// A clock that moves only when told: Advance runs every due timer in time
// order, each at its own moment, as often as its interval fits.
class TManualClock : public TFormClock {
public:
    explicit TManualClock(TDateTime start = 0) : start(start) {}
    int64_t Ms() const override { return now; }
    TDateTime LocalNow() const override { return start + double(now) / 86400000.0; }
    void Advance(int64_t ms);

protected:
    void Arm(TFormTimer& timer) override;
    void Disarm(TFormTimer& timer) override;

private:
    TDateTime start;
    int64_t now = 0;
    std::vector<TFormTimer*> armed;
};
