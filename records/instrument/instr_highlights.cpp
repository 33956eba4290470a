#include "records/instrument/instr_highlights.h"

#include "core/model/wnd_info.h"
#include "records/instrument/instrument.h"

bool TInstrumentHighlights::Tick()
{
    // The list is not made for this: without instruments there is nothing to do.
    TWndInfo* instruments = TWndInfo::Get(4, false);
    if (!instruments)
        return true;
    for (int i = 0; i < instruments->Count(); ++i)
        if (auto* instrument = dynamic_cast<TInstrument*>(instruments->Item(i)))
            instrument->UpdateColor();
    return true;
}
