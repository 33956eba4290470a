/*
 * Turns what the instruments report into actions of the main window: menu updates, clock passes,
 * opened windows and sounds. It keeps no state of its own here; the current instrument, the child
 * windows and the sound settings are read from the form at each call, so a changed setting holds
 * from the next event.
 */
#include "ui/main/main_instr_host.h"

#include "core/model/item_group.h"
#include "records/dirquot/dir_quot.h"
#include "records/instrument/instrument.h"
#include "records/quote/quot.h"
#include "ui/main/main_form.h"
#include "windows/mdi_child.h"

void TMainInstrHost::InstrumentGone(TInstrument* instrument)
{
    TItem* item = instrument;
    if (FForm.CurInstr() == item)
        FForm.SetCurInstr(nullptr);
}

bool TMainInstrHost::IsCurInstr(TInstrument* instrument)
{
    TItem* item = instrument;
    // Without the null test a null instrument would match an empty selection and count as current.
    return item && FForm.CurInstr() == item;
}

void TMainInstrHost::InstrumentStateChanged()
{
    FForm.UpdateMenuItemsSoon();
}

void TMainInstrHost::SelectionChanged()
{
    // Asked for before the clock pass below, the step that opens the dialog.
    FForm.AskLoadDialog();
    // While the first load makes the selected instruments, the clock's own
    // tick shows their state: not once for each of them.
    if (!TItemGroup::InFirstUpdate())
        FForm.ClockTimerEvent(false);
    FForm.UpdateMenuItemsSoon();
}

void TMainInstrHost::MarketEvent(TMarketEvent event)
{
    switch (event) {
    case TMarketEvent::BuyDealArrived: PlayEventSound(1); break;
    case TMarketEvent::SellDealArrived: PlayEventSound(2); break;
    case TMarketEvent::AuctionStarted: PlayEventSound(3); break;
    case TMarketEvent::DealRejected: PlayEventSound(4); break;
    case TMarketEvent::TransitArrived: PlayEventSound(7); break;
    }
}

void TMainInstrHost::GroupOpened(uint8_t wndType, TItemGroup* group)
{
    FForm.ShowChild(wndType, group, 0, 0);
}

void TMainInstrHost::PlayEventSound(int n)
{
    if (n < 1 || n > 8)
        return;
    const TMainSettings& s = FForm.Settings;
    // Both arrays must keep the same order, as n counts from 1: event 7 reads index 6, Snd7 and
    // SndFile7.
    const bool on[] = {s.Snd1, s.Snd2, s.Snd3, s.Snd4, s.Snd5, s.Snd6, s.Snd7, s.Snd8};
    const std::string* files[] = {&s.SndFile1, &s.SndFile2, &s.SndFile3, &s.SndFile4,
                                  &s.SndFile5, &s.SndFile6, &s.SndFile7, &s.SndFile8};
    if (on[n - 1])
        FForm.PlayDealSound(*files[n - 1], false);
}

void TMainInstrHost::QuoteAuctionOver(uint32_t quoteGid)
{
    TMDIChild* child = FForm.Child(TQuot::kWndType, quoteGid);
    if (!child)
        return;
    child->SetAuctionText("", false, true);
    child->FormPaint();
}

TItem* TMainInstrHost::SelectedDirectQuote()
{
    TMDIChild* child = FForm.ActiveChild();
    if (!child || child->Type() != TDirQuot::kWndType)
        return nullptr;
    // An item of another kind, or none at all, comes out as null.
    return dynamic_cast<TFirmDirQuot*>(child->CurItem());
}
