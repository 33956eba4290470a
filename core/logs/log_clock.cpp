/*
 * Takes local time from the system clock and server time from the values stored in the session.
 */
#include "core/logs/log_clock.h"

#include "core/model/session_values.h"

#include <chrono>
#include <ctime>

TLocalTime TLogClock::LocalNow() const
{
    // One reading serves both the seconds and the hundredths, so they agree; 567 ms past the
    // second gives 56.
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
            int(ms.count() % 1000 / 10)};
}

int32_t TLogClock::ServerDate() const { return Session().ServerDate; }

int32_t TLogClock::ServerTime() const { return Session().ServerTime; }
