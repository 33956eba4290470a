#include "records/market/instr_group.h"

#include "core/columns/column.h"
#include "core/columns/column_link.h"
#include "core/model/main_board.h"
#include "core/options/option_kinds.h"
#include "records/instrument/instr_dlg_controls.h"
#include "records/market/market_dlg_controls.h"

void TGroup::SetupOptions()
{
    TInstrOwner::SetupOptions();
    const TInstrDlgControls& i = InstrDlgControls();
    const TMarketDlgControls& c = MarketDlgControls();
    AddOption(new TStrOption(this, &FFullNameRus, 15, &i.FullNameRus, 80));
    AddOption(new TStrOption(this, &FFullNameEng, 15, &i.FullNameEng, 80));
    AddOption(new TStrOption(this, &FName, 3, &i.Name, 15));
    AddOption(new TCharIntOption(this, &SwiftCode, 15, &c.SwiftCode));
    AddOption(new TUINTOption(this, &FMarketGroup, 31, &c.MarketGroup));
    AddOption(new TBoolOption(this, &ChkObj, 15, &c.ChkObj));
    AddOption(new TBoolOption(this, &FIndexLess1, 15, &c.IndexLess1));
    AddOption(new TBoolOption(this, &Category1, 15, &c.Category1));
    AddOption(new TUINTOption(this, &StopCat1, 31, &c.StopCat1));
    AddOption(new TCharIntOption(this, &ReadOnlyByte, 10, nullptr));
}

void TGroup::SetupColumns()
{
    TInstrOwner::SetupColumns();
    AddColumn(new TLinkColumn(7, 30, 2, &FOwnerID, 2, 0xFFFFFFFF));
    AddColumn(new TCharIntColumn(4, 0xFFFFFFFF, &SwiftCode));
}

void TGroup::ReadFrom(TLetter& letter, uint32_t flag)
{
    TInstrOwner::ReadFrom(letter, flag);
    // The valuation group decides which instruments have valuation rows.
    Board().RebuildMtable();
}
