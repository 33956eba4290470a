/*
 * Holds at most one planned reconnection, timed by the caller's clock.
 */
#include "session/reconnect_schedule.h"

#include <algorithm>

void TReconnectSchedule::Failed(int64_t nowMs)
{
    if (Planned())
        return;
    dueAt = nowMs + pause;
    // Successive pauses: 5, 10, 20, 40, 80, 160, then 300 s, as 320 is capped.
    pause = std::min(pause * 2, LongestPauseMs);
}

bool TReconnectSchedule::Take(int64_t nowMs)
{
    if (!Planned() || nowMs < dueAt)
        return false;
    dueAt = -1;
    return true;
}

void TReconnectSchedule::Reset()
{
    pause = FirstPauseMs;
    dueAt = -1;
}
