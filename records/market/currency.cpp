/*
 * Lists a currency's fields once as options and once as columns, and passes requests to add or
 * edit one to the market administration events.
 */
#include "records/market/currency.h"

#include "core/columns/column.h"
#include "core/columns/column_fix4.h"
#include "core/options/option_kinds.h"
#include "records/instrument/instr_hosts.h"

void TCurr::SetupOptions()
{
    TItem::SetupOptions();
    AddOption(new TStrOption(&TCurr::Code, 3, kSent, 10));
    AddOption(new TStrOption(&TCurr::FullNameRus, 15, kSent, 60));
    AddOption(new TStrOption(&TCurr::FullNameEng, 15, kSent, 60));
    AddOption(new TFix4Option(&TCurr::UstKurs, 15, kSent));
}

void TCurr::SetupColumns()
{
    TItem::SetupColumns();
    AddColumn(new TStrColumn(2, 0xFFFFFFFF, &Code, 10));
    AddColumn(new TRusEngColumn(13, 0xFFFFFFFF, &FullNameRus, &FullNameEng, 30));
    AddColumn(new TFix4Column(163, 0xFFFFFFFF, this, &UstKurs));
}

// Null asks for a new currency, while EditDlg passes the existing record through the same event;
// the window's id plays no part.
void TCurr::AddItem(int64_t) { MarketAdminEvents().CurrencyWanted(nullptr); }

void TCurr::EditDlg() { MarketAdminEvents().CurrencyWanted(this); }
