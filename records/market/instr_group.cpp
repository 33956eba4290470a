/*
 * Sets up the options and columns of an instrument group and keeps the board's valuation table in
 * step with it. Each setup method calls its TInstrOwner counterpart first, so the inherited
 * entries precede the group's own.
 */
#include "records/market/instr_group.h"

#include "core/columns/column.h"
#include "core/columns/column_link.h"
#include "core/model/main_board.h"
#include "core/options/option_kinds.h"

void TGroup::SetupOptions()
{
    TInstrOwner::SetupOptions();
    AddOption(new TShortStrOption(&TGroup::FFullNameRus, 15, kSent, 80));
    AddOption(new TShortStrOption(&TGroup::FFullNameEng, 15, kSent, 80));
    AddOption(new TShortStrOption(&TGroup::FName, 3, kSent, 15));
    AddOption(new TCharIntOption(&TGroup::SwiftCode, 15, kSent));
    AddOption(new TUINTOption(&TGroup::FMarketGroup, 31, kSent));
    AddOption(new TBoolOption(&TGroup::ChkObj, 15, kSent));
    AddOption(new TBoolOption(&TGroup::FIndexLess1, 15, kSent));
    AddOption(new TBoolOption(&TGroup::Category1, 15, kSent));
    AddOption(new TUINTOption(&TGroup::StopCat1, 31, kSent));
    AddOption(new TCharIntOption(&TGroup::ReadOnlyByte, 10, kKept));
}

void TGroup::SetupColumns()
{
    TInstrOwner::SetupColumns();
    AddColumn(new TLinkColumn(7, 30, 2, &FOwnerID, 2, 0xFFFFFFFF));
    AddColumn(new TCharIntColumn(4, 0xFFFFFFFF, &SwiftCode));
}

void TGroup::ReadFrom(TLetter& letter, uint32_t flag)
{
    // The letter has to be read before the rebuild, or the table would be built from the old
    // FMarketGroup. The rebuild follows each letter, whether or not that field changed.
    TInstrOwner::ReadFrom(letter, flag);
    // The valuation group decides which instruments have valuation rows.
    Board().RebuildMtable();
}
