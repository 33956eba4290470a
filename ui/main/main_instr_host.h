#pragma once
#include "records/instrument/instr_config_host.h"

// The instruments' host of the workstation: the settings store's selection
// and favourites, and the main window forgetting a destroyed instrument as
// its current one, updating its menus, ticking its clock and opening the
// windows of an instrument's or a market level's group, and the event
// sounds the user switched on; the loading dialog of a selection change,
// the quote book's texts after an auction and the direct quote the buy and
// sell commands answer.
class TMainInstrHost : public TConfigInstrHost {
public:
    using TConfigInstrHost::TConfigInstrHost;
    void InstrumentGone(TInstrument* instrument) override;
    bool IsCurInstr(TInstrument* instrument) override;
    void UpdateMenuItems() override;
    void ClockTimerEvent() override;
    void ShowChild(uint8_t wndType, TItemGroup* group) override;
    void PlayEventSound(int n) override;
    void ShowLoadDialog() override;
    void ResetQuoteBookTexts(uint32_t quoteGid) override;
    TItem* ActiveDirectQuote() override;
};
