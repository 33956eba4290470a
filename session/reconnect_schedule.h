#pragma once
// When the workstation connects again by itself after a failure: 5 s after
// the first, the pause doubling with each failure in a row up to 5 min, so
// a server that keeps refusing is not asked many times a second.
#include <cstdint>

class TReconnectSchedule {
public:
    static constexpr int64_t FirstPauseMs = 5000;
    static constexpr int64_t LongestPauseMs = 300000;

    // A connection or an attempt failed at nowMs and a reconnection is
    // wanted.  The failure of an attempt is often told twice (the refusal,
    // then the closed socket): while one is planned, nothing changes.
    void Failed(int64_t nowMs);
    bool Planned() const { return dueAt >= 0; }
    // True once the planned time has come; the plan is then taken.
    bool Take(int64_t nowMs);
    // A logon: the next failure waits the first pause again.
    void Reset();
    // The pause the next failure plans.
    int64_t NextPauseMs() const { return pause; }

private:
    int64_t pause = FirstPauseMs;
    int64_t dueAt = -1;  // -1 = nothing planned
};
