#pragma once
#include "session/scheduled_work.h"

// The instruments' price highlights: each turn, the highlights of every
// instrument listed whose time is up go.
class TInstrumentHighlights : public TScheduledWork {
public:
    bool Tick() override;
};
