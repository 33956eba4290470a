/*
 * Market records add their names, codes and flags to the options of the common tree level, and one
 * command of their own. Command 3 is offered to root and operator users and sends a code in a
 * changed copy of the record; other commands go to the base class.
 */
#include "records/market/market.h"

#include "core/columns/column.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/options/option_kinds.h"
#include "core/texts/texts.h"

void TMarket::SetupOptions()
{
    TInstrOwner::SetupOptions();
    AddOption(new TShortStrOption(&TMarket::FFullNameRus, 15, kSent, 30));
    AddOption(new TShortStrOption(&TMarket::FFullNameEng, 15, kSent, 30));
    AddOption(new TShortStrOption(&TMarket::FName, 3, kSent, 15));
    AddOption(new TBoolOption(&TMarket::Stock, 15, kSent));
    AddOption(new TStrOption(&TMarket::MarketCode, 15, kSent, 1));
    AddOption(new TStrOption(&TMarket::AcntCode, 15, kSent, 1));
    AddOption(new TBoolOption(&TMarket::FKred, 31, kSent));
    AddOption(new TCharOption(&TMarket::Command, 14, kSent));
    AddOption(new TBoolOption(&TMarket::Futures, 31, kSent));
    AddOption(new TBoolOption(&TMarket::ReadOnlyFlag, 10, kKept));
}

void TMarket::SetupColumns()
{
    TInstrOwner::SetupColumns();
    AddColumn(new TStrColumn(4, 0xFFFFFFFF, &MarketCode, 1));
}

void TMarket::RefreshChildren()
{
    // An inactive market bypasses the base refresh and has just its child group refreshed, if
    // there is one.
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
        // Command 3 ends here for other users too, with nothing sent.
        return;
    }
    TInstrOwner::DoCommand(command);
}
