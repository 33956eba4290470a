#include "records/market/market.h"

#include "core/columns/column.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/options/option_kinds.h"
#include "core/texts/texts.h"
#include "records/instrument/instr_dlg_controls.h"
#include "records/market/market_dlg_controls.h"

void TMarket::SetupOptions()
{
    TInstrOwner::SetupOptions();
    const TInstrDlgControls& i = InstrDlgControls();
    const TMarketDlgControls& c = MarketDlgControls();
    AddOption(new TStrOption(this, &FFullNameRus, 15, &i.FullNameRus, 30));
    AddOption(new TStrOption(this, &FFullNameEng, 15, &i.FullNameEng, 30));
    AddOption(new TStrOption(this, &FName, 3, &i.Name, 15));
    AddOption(new TBoolOption(this, &Stock, 15, &c.Stock));
    AddOption(new TStrOption(this, &MarketCode, 15, &c.MarketCode, 1));
    AddOption(new TStrOption(this, &AcntCode, 15, &c.AcntCode, 1));
    AddOption(new TBoolOption(this, &FKred, 31, &c.Kred));
    AddOption(new TCharOption(this, &Command, 14, &CommandVar));
    AddOption(new TBoolOption(this, &Futures, 31, &c.FuturesChk));
    AddOption(new TBoolOption(this, &ReadOnlyFlag, 10, nullptr));
}

void TMarket::SetupColumns()
{
    TInstrOwner::SetupColumns();
    AddColumn(new TStrColumn(4, 0xFFFFFFFF, &MarketCode, 1));
}

void TMarket::RefreshChildren()
{
    if (Active())
        TItem::RefreshChildren();
    else if (ChildGroup())
        ChildGroup()->Refresh();
}

std::string TMarket::CmdText(int command)
{
    if (command == 3)
        return IsRootOrOperUser() ? Str(596) : std::string();
    return TInstrOwner::CmdText(command);
}

void TMarket::DoCommand(int command)
{
    if (command == 3) {
        if (IsRootOrOperUser())
            SendCommand(&TMarket::Command, 6);
        return;
    }
    TInstrOwner::DoCommand(command);
}
