#pragma once
#include <cstdint>

// The local moment as the log files use it.
struct TLocalTime {
    int Year = 0, Month = 0, Day = 0;
    int Hour = 0, Minute = 0, Second = 0, Hundredths = 0;
};

// The clocks the log files read: the local clock for the daily file and the
// hundredths of the events protocol, the server's clock (as the main window
// keeps it) for the events protocol.
class TLogClock {
public:
    virtual ~TLogClock() = default;
    virtual TLocalTime LocalNow() const;
    virtual int32_t ServerDate() const; // packed TDate1; 0 before the first time message
    virtual int32_t ServerTime() const; // packed TPackedTime
};
