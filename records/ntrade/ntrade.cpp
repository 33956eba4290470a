/*
 * Presents market makers' obligations as rows of a list, with their fields, columns, colour,
 * ordering and the commands a user gives on a row. The record opens no trading dialog itself; it
 * passes requests to the handler in a replaceable slot, whose default does nothing. Its instrument
 * and firm are held as IDs and looked up when asked for. The two-sided order command is offered
 * and run through the same check, so the caption and the action agree.
 */
#include "records/ntrade/ntrade.h"

#include "platform/codepage.h"
#include "platform/host_slot.h"

#include "core/columns/column.h"
#include "core/columns/column_fix4.h"
#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/log/msgbox.h"
#include "core/model/wnd_info.h"
#include "core/options/option_kinds.h"
#include "core/texts/texts.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"

namespace {

constexpr uint32_t kNtradeAll = 0xFFFFFFFFu;
// The red part is the lowest byte, as in a Windows COLORREF, so 0x0000FF is red and 0x000080 a
// dark red.
constexpr uint32_t kNtradeRed = 0x0000FF, kMaroon = 0x000080;
constexpr int kNameColumn = 9;
constexpr int kBlockedText = 817, kOrdersDisabledText = 788;
constexpr int kFirmWndType = 10;

TObligationEvents noObligationEntries;
// The default handler is defined before the slot built on it, so it is constructed first and
// destroyed last.
THostSlot<TObligationEvents> obligationEvents{noObligationEntries};

std::string columnText(TItem& item, int columnId)
{
    const TColumnRef column = item.FindCol(columnId);
    return column ? column->Contents() : std::string();
}

} // namespace

TObligationEvents* SetObligationEvents(TObligationEvents* d) { return obligationEvents.Install(d); }
TObligationEvents& ObligationEvents() { return obligationEvents(); }

TNtrade::TNtrade(TOpList* opList) : TItem(opList) { SetSortCol(kNameColumn); }
TNtrade::TNtrade(uint32_t id, TItemGroup* group) : TItem(id, group) { SetSortCol(kNameColumn); }

uint32_t TNtrade::Color()
{
    if (Status == 1)
        return kNtradeRed;
    if (Status >= 2 && Status <= 5)
        return kMaroon;
    // Reached by status 0 and by values above 5.
    return 0;
}

void TNtrade::SetupOptions()
{
    TItem::SetupOptions();
    AddOption(new TIDOption(&TNtrade::InstrID, 3, kSent));
    AddOption(new TIDOption(&TNtrade::FFirmID, 3, kSent));
    AddOption(new TUINTOption(&TNtrade::SellQty, 10, kKept));
    AddOption(new TFix2Option(&TNtrade::SellVol, 10, kKept));
    AddOption(new TFix4Option(&TNtrade::SellPrice, 10, kKept));
    AddOption(new TUINTOption(&TNtrade::BuyQty, 10, kKept));
    AddOption(new TFix2Option(&TNtrade::BuyVol, 10, kKept));
    AddOption(new TFix4Option(&TNtrade::BuyPrice, 10, kKept));
    AddOption(new TFix4Option(&TNtrade::SpredPCNow, 10, kKept));
    AddOption(new TFix4Option(&TNtrade::SpredYTMNow, 10, kKept));
    AddOption(new TFix4Option(&TNtrade::SpredNow, 10, kKept));
    AddOption(new TUINTOption(&TNtrade::MinQty, 15, kSent));
    AddOption(new TFix2Option(&TNtrade::MinVol, 15, kSent));
    AddOption(new TFix4Option(&TNtrade::SpredPC, 15, kSent));
    AddOption(new TFix4Option(&TNtrade::SpredYTM, 15, kSent));
    AddOption(new TFix4Option(&TNtrade::Spred, 15, kSent));
    AddOption(new TFix4Option(&TNtrade::ValueA, 10, kKept));
    AddOption(new TFix4Option(&TNtrade::ValueB, 10, kKept));
    AddOption(new TUINTOption(&TNtrade::SellNetto, 10, kKept));
    AddOption(new TUINTOption(&TNtrade::BuyNetto, 10, kKept));
    AddOption(new TFix4Option(&TNtrade::SellNettoVol, 10, kKept));
    AddOption(new TFix4Option(&TNtrade::BuyNettoVol, 10, kKept));
    AddOption(new TCharOption(&TNtrade::Status, 10, kKept));
}

void TNtrade::SetupColumns()
{
    // The columns are given the addresses of this record's fields, so they must not be used after
    // the record is gone.
    AddColumn(new TLinkColumn(9, 10, 4, &InstrID, 2, kNtradeAll));
    AddColumn(new TLinkColumn(57, 3, 4, &InstrID, 57, kNtradeAll));
    AddColumn(new TLinkColumn(14, 10, 10, &FFirmID, 2, kNtradeAll));
    AddColumn(new TFix4DohColumn(47, kNtradeAll, this, &BuyPrice));
    AddColumn(new TUINTColumn(130, kNtradeAll, &BuyQty, 10, false));
    AddColumn(new TFix2Column(128, kNtradeAll, &BuyVol));
    AddColumn(new TFix4DohColumn(48, kNtradeAll, this, &SellPrice));
    AddColumn(new TUINTColumn(131, kNtradeAll, &SellQty, 10, false));
    AddColumn(new TFix2Column(129, kNtradeAll, &SellVol));
    AddColumn(new TFix4Column(198, kNtradeAll, this, &SpredPCNow));
    AddColumn(new TFix4Column(199, kNtradeAll, this, &SpredYTMNow));
    AddColumn(new TFix4Column(200, kNtradeAll, this, &SpredNow));
    AddColumn(new TUINTColumn(87, kNtradeAll, &MinQty, 10, false));
    AddColumn(new TFix2Column(88, kNtradeAll, &MinVol));
    AddColumn(new TFix4Column(201, kNtradeAll, this, &SpredPC));
    AddColumn(new TFix4Column(202, kNtradeAll, this, &SpredYTM));
    AddColumn(new TFix4Column(203, kNtradeAll, this, &Spred));
    AddColumn(new TUINTColumn(204, kNtradeAll, &SellNetto, 10, false));
    AddColumn(new TUINTColumn(205, kNtradeAll, &BuyNetto, 10, false));
    AddColumn(new TFix4Column(206, kNtradeAll, this, &SellNettoVol));
    AddColumn(new TFix4Column(207, kNtradeAll, this, &BuyNettoVol));
}

TInstrument* TNtrade::Instr()
{
    // Scans by ID on each call and skips empty entries; the answer is null when no instrument has
    // the ID, so callers must check.
    for (TInstrument* instrument : AllInstruments())
        if (instrument && instrument->ID() == InstrID)
            return instrument;
    return nullptr;
}

TItem* TNtrade::Instrument() { return Instr(); }

TItem* TNtrade::Firm() { return FindItem(kFirmWndType, FFirmID); }

std::string TNtrade::ChildCaption()
{
    TInstrument* instrument = Instr();
    // An empty caption means the command is not available; OpenChild relies on this answer.
    if (!instrument || !MarketFacts().SectorBLimOrders(instrument->Sector()))
        return {};
    return W1251("Подать двойную заявку");
}

void TNtrade::OpenChild()
{
    if (ChildCaption().empty())
        return;
    // Not null here: ChildCaption gives a text only after finding the instrument by the same
    // lookup.
    TInstrument* instrument = Instr();
    if (instrument->Blocked() || !instrument->Active()) {
        MsgBox(Str(kBlockedText), "", MB_OK);
        return;
    }
    // A two-sided order needs both directions, so losing either one is enough to refuse. A blocked
    // instrument has already been reported with text 817, even if its orders are disabled too.
    if (!instrument->CanBuy() || !instrument->CanSell()) {
        MsgBox(Str(kOrdersDisabledText), "", MB_OK);
        return;
    }
    ObligationEvents().TwoSidedOrderWanted(*this);
}

// A null obligation asks for a new one, for the firm of the row the command was given on; the
// window's group is not used.
void TNtrade::AddItem(int64_t) { ObligationEvents().ObligationWanted(nullptr, FFirmID); }

void TNtrade::EditDlg() { ObligationEvents().ObligationWanted(this, FFirmID); }

int TNtrade::Compare(TItem* other, int columnId)
{
    // Column 0 and numbers above 223 mean the row's own sort column, which the constructors set to
    // 9.
    if (columnId == 0 || columnId > 223)
        columnId = SortCol();
    // Compared as text, not as numbers: contents of 10 and 9 would put 10 first.
    const std::string mine = columnText(*this, columnId), theirs = columnText(*other, columnId);
    if (mine != theirs)
        return mine < theirs ? -1 : 1;
    if (ID() == other->ID())
        return 0;
    return ID() < other->ID() ? -1 : 1;
}

int TNtrade::CompareText(TItem* other, int columnId)
{
    // The column is taken as given, with no fallback to the sort column; two missing columns both
    // read as empty and count as equal.
    const std::string mine = columnText(*this, columnId), theirs = columnText(*other, columnId);
    return mine == theirs ? 0 : mine < theirs ? -1 : 1;
}

void RegisterNtradeClass() { RegisterItemClass<TNtrade>(); }
