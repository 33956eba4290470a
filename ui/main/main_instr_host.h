#pragma once
#include "records/instrument/instr_config_host.h"

class TMainForm;

// The instruments' host of the workstation: the settings store's selection
// and favourites, and the main window forgetting a destroyed instrument as
// its current one and opening the windows of an instrument's or a market
// level's group.  What the instruments report the main window shows: a
// state change in its menus, a selection change as the loading dialog, the
// clock's tick and the menus, an auction's end in the quote book's texts,
// and the market's events as the sounds the user switched on.
class TMainInstrHost : public TConfigInstrHost {
public:
    TMainInstrHost(TConfig& config, TMainForm& form) : TConfigInstrHost(config), FForm(form) {}
    void InstrumentGone(TInstrument* instrument) override;
    bool IsCurInstr(TInstrument* instrument) override;
    void InstrumentStateChanged() override;
    void SelectionChanged() override;
    void QuoteAuctionOver(uint32_t quoteGid) override;
    void MarketEvent(TMarketEvent event) override;
    void GroupOpened(uint8_t wndType, TItemGroup* group) override;
    TItem* SelectedDirectQuote() override;

protected:
    // Sound n (1 to 8): played, not forced, when the user switched it on.
    virtual void PlayEventSound(int n);

private:
    TMainForm& FForm;
};
