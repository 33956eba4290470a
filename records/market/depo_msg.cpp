/*
 * Lays out a depository message as options and columns and picks its row colour from the answer
 * code. The options are all kKept, in keeping with a record that is only read, and SetupColumns
 * shows them except Value.
 */
#include "records/market/depo_msg.h"

#include "core/columns/column.h"
#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/columns/column_state.h"
#include "core/options/option_kinds.h"

void TDepoMsg::SetupOptions()
{
    TItem::SetupOptions();
    AddOption(new TIDOption(&TDepoMsg::InstrID, 2, kKept));
    AddOption(new TUINTOption(&TDepoMsg::Number, 2, kKept));
    AddOption(new TIntOption(&TDepoMsg::SentDate, 10, kKept));
    AddOption(new TIntOption(&TDepoMsg::SentTime, 10, kKept));
    AddOption(new TIntOption(&TDepoMsg::RecvDate, 10, kKept));
    AddOption(new TIntOption(&TDepoMsg::RecvTime, 10, kKept));
    AddOption(new TIntOption(&TDepoMsg::Value, 10, kKept));
    AddOption(new TShortOption(&TDepoMsg::Code, 10, kKept));
    AddOption(new TStrOption(&TDepoMsg::Reference, 10, kKept, 30));
}

void TDepoMsg::SetupColumns()
{
    TItem::SetupColumns();
    AddColumn(new TLinkColumn(9, 30, 4, &InstrID, 2, 0xFFFFFFFF));
    AddColumn(new TUINTColumn(5, 0xFFFFFFFF, &Number, 8, false));
    AddColumn(new TDateTimeColumn(77, 0xFFFFFFFF, &SentDate, &SentTime));
    AddColumn(new TDateTimeColumn(78, 0xFFFFFFFF, &RecvDate, &RecvTime));
    AddColumn(new TDepoErrorColumn(&Code, 0xFFFFFFFF));
    AddColumn(new TStrColumn(222, 0xFFFFFFFF, &Reference, 15));
}

uint32_t TDepoMsg::Color()
{
    // The red part is the lowest byte, as in a Windows COLORREF, so 0x0000FF is red and not blue.
    constexpr uint32_t kBlack = 0, kRed = 0x0000FF, kGreen = 0x008000;
    if (Code == -1 || Code == 0)
        return kBlack;
    if ((Code >= 1 && Code <= 3) || (Code >= 6 && Code <= 15) || Code == 999)
        return kRed;
    // What is left is green, including codes between and beyond the refusal ranges: 4, 5 and 16
    // end here, and so would -2.
    return kGreen;
}
