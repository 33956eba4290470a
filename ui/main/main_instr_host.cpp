#include "ui/main/main_instr_host.h"

#include "records/instrument/instrument.h"
#include "ui/main/main_form.h"

void TMainInstrHost::InstrumentGone(TInstrument* instrument)
{
    TItem* item = instrument;
    if (MainForm && MainForm->CurInstr() == item)
        MainForm->SetCurInstr(nullptr);
}
