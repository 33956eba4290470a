#include "ui/main/main_instr_host.h"

#include "records/instrument/instrument.h"
#include "ui/main/main_form.h"

void TMainInstrHost::InstrumentGone(TInstrument* instrument)
{
    TItem* item = instrument;
    if (MainForm && MainForm->CurInstr() == item)
        MainForm->SetCurInstr(nullptr);
}

bool TMainInstrHost::IsCurInstr(TInstrument* instrument)
{
    TItem* item = instrument;
    return MainForm && item && MainForm->CurInstr() == item;
}

void TMainInstrHost::UpdateMenuItems()
{
    if (MainForm)
        MainForm->UpdateMenuItems();
}

void TMainInstrHost::ClockTimerEvent()
{
    if (MainForm)
        MainForm->ClockTimerEvent();
}

void TMainInstrHost::ShowChild(uint8_t wndType, TItemGroup* group)
{
    if (MainForm)
        MainForm->ShowChild(wndType, group, 0, 0);
}
