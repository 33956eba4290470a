#include "core/values/deadline.h"

#include "platform/tick_count.h"

namespace {
TTickSource tickSource = nullptr;
} // namespace

TTickSource SetTickSource(TTickSource source)
{
    TTickSource old = tickSource;
    tickSource = source;
    return old;
}

uint32_t CurrentTick() { return tickSource ? tickSource() : GetTickCount(); }

void TDeadline::Set(uint32_t seconds)
{
    FTick = CurrentTick() + seconds * 1000u;
    // A deadline that lands on 0 after the wrap would read as none.
    if (FTick == 0)
        FTick = 1;
}

bool TDeadline::Expired() const
{
    return FTick == 0 || static_cast<int32_t>(CurrentTick() - FTick) >= 0;
}
