/*
 * Gives direct quote lines their options, columns, sort order and commands. The firm, best and
 * average lines share the bid and ask fields of TDirQuot and differ in their first column and sort
 * key. New and edit requests go to the installed TDirQuotCommands, while taking a firm's quote
 * goes to the instrument entries. RegisterDirQuotClasses makes the three concrete classes known to
 * the item system.
 */
#include "records/dirquot/dir_quot.h"

#include "platform/host_slot.h"

#include "core/columns/column.h"
#include "core/columns/column_fix4.h"
#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/model/wnd_info.h"
#include "core/options/option_kinds.h"
#include "core/texts/texts.h"
#include "records/instrument/instr_hosts.h"

namespace {

constexpr uint32_t kDirQuotAll = 0xFFFFFFFFu;
constexpr int kFirmsWndType = 10;
constexpr int kBuyOrderText = 112, kSellOrderText = 113;

TDirQuotCommands noCommands;
THostSlot<TDirQuotCommands> commands{noCommands};

// The fixed texts of the best and the average line's firm column.
const std::string kBestText = "The Best";
const std::string kAvgText = "Avg/Total";

// Shared so that each kind of line can put its own first column ahead of the same four.
void addPriceColumns(TDirQuot& r)
{
    r.AddColumn(new TFix4Column(31, kDirQuotAll, &r, &r.BuyPrice));
    r.AddColumn(new TFix4Column(32, kDirQuotAll, &r, &r.SellPrice));
    r.AddColumn(new TUINTColumn(47, kDirQuotAll, &r.BuyQty, 12, true));
    r.AddColumn(new TUINTColumn(48, kDirQuotAll, &r.SellQty, 12, true));
}

} // namespace

TDirQuotCommands* SetDirQuotCommands(TDirQuotCommands* c) { return commands.Install(c); }
TDirQuotCommands& DirQuotCommands() { return commands(); }

void TDirQuot::SetupOptions()
{
    TItem::SetupOptions();
    AddOption(new TFix4Option(&TDirQuot::BuyPrice, 15, kSent));
    AddOption(new TFix4Option(&TDirQuot::SellPrice, 15, kSent));
    AddOption(new TUINTOption(&TDirQuot::BuyQty, 15, kSent));
    AddOption(new TUINTOption(&TDirQuot::SellQty, 15, kSent));
}

void TDirQuot::SetupColumns() { addPriceColumns(*this); }

// Adding and editing open the same editor, which is told neither the window nor the line.
void TDirQuot::AddItem(int64_t) { DirQuotCommands().EditDirQuotes(); }
void TDirQuot::EditDlg() { DirQuotCommands().EditDirQuotes(); }

// Between two quote lines the column is ignored, so sorting by another column does not move them.
// The average line's key is a space (code 32) and the best line's is an exclamation mark (33),
// which puts them first and second, ahead of firm names that begin with a letter or digit.
int TDirQuot::Compare(TItem* other, int columnId)
{
    auto* line = dynamic_cast<TDirQuot*>(other);
    if (!line)
        return TItem::Compare(other, columnId);
    if (line == this)
        return 0;
    const std::string mine = SortKey(), theirs = line->SortKey();
    if (mine != theirs)
        return mine < theirs ? -1 : 1;
    // The ID settles equal keys, so two different lines of one firm keep a fixed order: ID 7 comes
    // before ID 12.
    return ID() < other->ID() ? -1 : ID() > other->ID() ? 1 : 0;
}

void TFirmDirQuot::SetupOptions()
{
    TDirQuot::SetupOptions();
    AddOption(new TIDOption(&TFirmDirQuot::FirmID, 3, kSent));
    AddOption(new TStrOption(&TFirmDirQuot::Note, 15, kSent, 50));
    AddOption(new TBoolOption(&TFirmDirQuot::DirSav, 15, kSent));
    AddOption(new TBoolOption(&TFirmDirQuot::LineActive, 15, kSent));
    AddOption(new TDateOption(&TFirmDirQuot::RegDate, 10, kKept));
    AddOption(new TTimeOption(&TFirmDirQuot::RegTime, 10, kKept));
}

void TFirmDirQuot::SetupColumns()
{
    AddColumn(new TLinkColumn(14, 10, kFirmsWndType, &FirmID, 2, kDirQuotAll));
    addPriceColumns(*this);
    AddColumn(new TStrColumn(82, kDirQuotAll, &Note, 50));
    AddColumn(new TDateTimeColumn(114, kDirQuotAll, &RegDate, &RegTime));
    AddColumn(new TBoolColumn(218, kDirQuotAll, &LineActive, "-+"));
}

TItem* TFirmDirQuot::Firm() { return FindItem(kFirmsWndType, FirmID); }

// When the firm is not found, the key is built from the line's own ID, not from FirmID. Such keys
// compare as text, so ID10 sorts before ID9.
std::string TFirmDirQuot::SortKey()
{
    TItem* firm = Firm();
    return firm ? firm->Name() : "ID" + std::to_string(ID());
}

std::string TFirmDirQuot::CmdText(int command)
{
    if (command == 1)
        return Str(kBuyOrderText);
    if (command == 2)
        return Str(kSellOrderText);
    return {};
}

// The command numbers must agree with CmdText, which names 1 as the buy order and 2 as the sell
// order; other numbers do nothing.
void TFirmDirQuot::DoCommand(int command)
{
    if (command == 1 || command == 2)
        InstrEntries().DirectQuoteTaken(this, command);
}

void TBestDirQuot::SetupColumns()
{
    // Takes the column number 14 that the firm link has in a firm's line, so the fixed text stands
    // in the firm column.
    AddColumn(new TStrColumn(14, kDirQuotAll, &kBestText, 10));
    TDirQuot::SetupColumns();
}

void TAvgDirQuot::SetupColumns()
{
    AddColumn(new TStrColumn(14, kDirQuotAll, &kAvgText, 10));
    TDirQuot::SetupColumns();
}

void RegisterDirQuotClasses()
{
    RegisterItemClass<TFirmDirQuot>();
    RegisterItemClass<TBestDirQuot>();
    RegisterItemClass<TAvgDirQuot>();
}
