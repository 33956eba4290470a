#pragma once
#include <cstdint>

// The millisecond tick counter deadlines read.  Tests install a clock of
// their own; none restores the system's.  Returns the source installed before.
using TTickSource = uint32_t (*)();
TTickSource SetTickSource(TTickSource source);
uint32_t CurrentTick();

// A millisecond deadline on the 32-bit tick counter; 0 means none.  The
// counter wraps about every 49.7 days, so a deadline is compared with the
// current tick by their signed difference: it works the same on both sides
// of the wrap as long as it lies less than 24.8 days away.
class TDeadline {
public:
    TDeadline() = default;

    void Clear() { FTick = 0; }
    // The current tick plus the seconds.
    void Set(uint32_t seconds);
    // True when there is no deadline or the current tick is at or past it.
    bool Expired() const;
    uint32_t Value() const { return FTick; }

private:
    uint32_t FTick = 0;
};
static_assert(sizeof(TDeadline) == 4);
