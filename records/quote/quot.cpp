/*
 * Holds one price line of a quote book and keeps it in step with its instrument. ReadFrom takes
 * the server's fields and then refreshes the own-order sums and the auction text; Change
 * recomputes the same sums when one of the user's orders moves. Both get the sums from the
 * instrument through SumOwnOrders. ShowAuctionText builds the window's text from the instrument's
 * state and passes it on by group number. The withdraw command and deletion both end in
 * RemoveOwnOrders, while new orders are handed to the instrument.
 */
#include "records/quote/quot.h"

#include "core/columns/column_fix4.h"
#include "core/columns/column_number.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/options/op_list.h"
#include "core/options/option_kinds.h"
#include "core/texts/texts.h"
#include "core/values/date_time.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "records/instrument/instrument.h"
#include "records/instrument/record_cast.h"
#include "records/market/sector.h"
#include "records/quote/quot_hosts.h"

#include <typeinfo>

namespace {

constexpr uint32_t kQuotAll = 0xFFFFFFFFu;
constexpr uint32_t kFirmUsersMask = 124; // traders, brokers, i-traders, confirming user
constexpr uint32_t kStaffMask = 27;      // root, operators, confirming user
constexpr int kPriceColumn = 44;
// In this instrument state own orders are not summed, and the window text gives the quantity
// difference and the price step.
constexpr uint8_t kFixing = 12;

bool PriceCaptionState(uint8_t state) { return state == 25 || state == 26 || state == 18; }

[[noreturn]] void RaiseNoInstrument(const char* where)
{
    throw Exception(std::string("NULL pInstr in ") + where);
}

} // namespace

TQuot::TQuot(TOpList* opList) : TItem(opList) {}
TQuot::TQuot(uint32_t id, TItemGroup* group) : TItem(id, group) {}

TQuot::~TQuot()
{
    // The auction text belongs to the book; its window shows none once a
    // line goes.
    if (ID() != 0 && QuoteWindows().IsOpen(GID()))
        QuoteWindows().AuctionTextChanged(GID(), "", false, true);
}

uint32_t TQuot::Color()
{
    switch (LineKind) {
    case 0: return 0;
    case 1: return 0x0000FFu;
    case 2: return 0x008000u;
    default: return 0x808000u;
    }
}

void TQuot::SetupOptions()
{
    // The base options go first and the rest follow the order of the server's fields, so a new
    // option must not be put in between.
    TItem::SetupOptions();
    AddOption(new TFix4Option(&TQuot::QPrice, 10, kKept));
    AddOption(new TUINTOption(&TQuot::SellQty, 15, kKept));
    AddOption(new TUINTOption(&TQuot::BuyQty, 15, kKept));
    AddOption(new TCharOption(&TQuot::LineKind, 15, kKept));
    AddOption(new TCharOption(&TQuot::MarketMark, 15, kKept));
}

void TQuot::SetupColumns()
{
    AddColumn(new TUINTColumn(48, kQuotAll, &SellQty, 8, true));
    AddColumn(new TFix4DohColumn1(kPriceColumn, kQuotAll, this, &QPrice));
    AddColumn(new TUINTColumn(47, kQuotAll, &BuyQty, 8, true));
    AddColumn(new TUINTColumn(45, kFirmUsersMask, &OwnQty, 8, true));
    // OwnRest backs two columns, 53 under the firm mask and 55 under the staff mask; the masks 124
    // and 27 share the bits 8 and 16.
    AddColumn(new TUINTColumn(53, kFirmUsersMask, &OwnRest, 8, true));
    AddColumn(new TUINTColumn(55, kStaffMask, &OwnRest, 8, true));
}

TInstrument* TQuot::LineInstrument() { return RecordCast<TInstrument>(Instrument()); }

TInstrument& TQuot::InstrumentOrRaise(const char* where)
{
    TInstrument* instrument = LineInstrument();
    if (!instrument)
        RaiseNoInstrument(where);
    return *instrument;
}

void TQuot::ReadFrom(TLetter& letter, uint32_t flag)
{
    // A new line is filed by its price, which only its instrument can
    // order: without one it is refused before it reaches its group.  Reading
    // the fields leaves the line in its group, so the instrument stays.
    TInstrument* instrument = LineInstrument();
    if (flag == ofCrtUpd && !instrument)
        RaiseNoInstrument("TQuot::Change()");
    TItem::ReadFrom(letter, flag);
    // Without an instrument this point is reached only when the flag is not ofCrtUpd: the fields
    // are read, but sums and text stay as they were.
    if (!instrument)
        return;
    // In the fixing state the earlier OwnQty and OwnRest are kept here, whereas Change sets them
    // to zero first.
    if (instrument->Status != kFixing)
        SumOwnOrders(*instrument);
    // A price highlight would hide the auction colour of the instrument's row.
    if (TInstrument::IsFrankAuction(instrument->Status) && !instrument->HighlightEnd.Expired()) {
        instrument->HighlightEnd.Clear();
        instrument->RowColor = 0;
        TItemGroup::RecordChanged(instrument);
    }
    ShowAuctionText(*instrument, instrument->Params.AuctionEnd);
}

void TQuot::SumOwnOrders(TInstrument& instrument)
{
    if (IsFirmUser())
        instrument.OwnQuantityAt(OwnQty, OwnRest, QPrice);
}

void TQuot::Change(uint32_t quantity, uint32_t rest, bool counts)
{
    TInstrument& instrument = InstrumentOrRaise("TQuot::Change()");
    // The zeros remain when SumOwnOrders is skipped or the user is not a firm user, so the result
    // is then the given order alone: quantity 50 and rest 20 give 50 and 20 if the order counts,
    // else 0 and 0.
    OwnQty = 0;
    OwnRest = 0;
    if (instrument.Status != kFixing)
        SumOwnOrders(instrument);
    if (counts) {
        OwnQty += quantity;
        OwnRest += rest;
    }
    TItemGroup::RecordChanged(this);
}

void TQuot::setCaption(int32_t closeTime) { ShowAuctionText(InstrumentOrRaise("TQuot::setCaption()"), closeTime); }

void TQuot::ShowAuctionText(TInstrument& instrument, int32_t closeTime)
{
    // The state goes first: most lines of a load belong to books with no
    // auction text, and asking the windows costs more than the state.
    const uint8_t state = instrument.Status;
    const bool fixing = state == kFixing;
    // The fixing text needs no closing time. A Frank auction with closing time 0 returns here and
    // leaves the window's text as it is.
    if (!fixing && (!TInstrument::IsFrankAuction(state) || closeTime == 0))
        return;
    TQuoteWindows& windows = QuoteWindows();
    if (!windows.IsOpen(GID()))
        return;
    if (fixing) {
        // The quantities are unsigned, so they are widened before subtracting: 300 to sell against
        // 500 to buy must give -200, not a wrapped value.
        const int64_t difference = int64_t(SellQty) - int64_t(BuyQty);
        windows.AuctionTextChanged(GID(),
                                   W1251("разница: ") + IntToSpacedStr(int(difference)) + W1251(", шаг: ") +
                                       FloatToSpacedStr(instrument.Params.PriceStep, 4),
                                   true, false);
        return;
    }
    std::string text;
    if (closeTime > 0) {
        text = "(" + TimeStr(TPackedTime(closeTime)) + W1251(" - время закрытия");
    } else {
        // Only a random closing needs the sector, which holds the length of the window in minutes.
        auto* sector = dynamic_cast<TSector*>(instrument.Sector());
        if (!sector)
            return;
        const int32_t from = -closeTime;
        int32_t hours = from >> 16;
        // Hours sit from bit 16 and minutes in the byte below; the low byte is carried over
        // unchanged. A start at 18:40 with 30 random minutes gives 70 here, which the next steps
        // turn into 19:10.
        int32_t minutes = ((from >> 8) & 0xFF) + int32_t(sector->RandomFrank & 0xFF);
        // A window of an hour or more still gives a clock time.
        hours += minutes / 60;
        minutes %= 60;
        const int32_t to = (hours << 16) | (minutes << 8) | (from & 0xFF);
        text = W1251("(время закрытия случайное от ") + TimeStr(TPackedTime(from)) + W1251(" до ") +
               TimeStr(TPackedTime(to));
    }
    if (PriceCaptionState(state))
        text += W1251(", цена - ") + instrument.PriceText(instrument.Settle().frankprice) + ")";
    windows.AuctionTextChanged(GID(), text, false, false);
}

uint32_t TQuot::OneSideQty() const
{
    // A line with both quantities at 0 also leaves here with 0, so a result of 0 means either an
    // empty line or a two-sided one.
    if (BuyQty == 0)
        return SellQty;
    if (SellQty == 0)
        return BuyQty;
    return 0;
}

void TQuot::RemoveOwnOrders()
{
    if (TInstrument* instrument = LineInstrument(); instrument && OwnRest != 0)
        instrument->RemoveOrdersAt(MarketMark != 0, QPrice);
}

void TQuot::OpenChild()
{
    // NewOrder gets the line itself here, but null from AddItem, where no line is involved.
    if (TInstrument* instrument = LineInstrument())
        instrument->NewOrder(this);
}

std::string TQuot::ChildCaption()
{
    TInstrument* instrument = LineInstrument();
    if (!instrument || !IsRootOrFirmUser() || instrument->Blocked())
        return "";
    const uint8_t state = instrument->Status;
    // The conditional operator binds more loosely than ||, so the whole chain of states chooses
    // between the caption and the empty string.
    return state == 3 || state == 27 || TInstrument::IsFrankAuction(state) ? Str(151) : "";
}

void TQuot::AddItem(int64_t)
{
    if (TInstrument* instrument = LineInstrument())
        instrument->NewOrder(nullptr);
}

std::string TQuot::CmdText(int command) { return command == 1 && OwnRest != 0 ? Str(175) : ""; }

void TQuot::DoCommand(int command)
{
    if (command == 1)
        RemoveOwnOrders();
}

// Deleting a line withdraws the user's own orders at its price; the base method is not called.
void TQuot::SendDel() { RemoveOwnOrders(); }

int TQuot::Compare(TItem* other, int /*columnId*/)
{
    // A marked line goes ahead of unmarked ones whatever its price, and this is settled before an
    // instrument is required.
    if (MarketMark != 0)
        return -1;
    if (other->Mark() != 0)
        return 1;
    TInstrument& instrument = InstrumentOrRaise("TQuot::Change()");
    const int byPrice = ComparePrice(other);
    // ComparePrice orders upwards. For 10.5 against 10.2 it gives 1, which is negated to -1, so
    // the higher price comes first unless IsObrat holds.
    return instrument.IsObrat() ? byPrice : -byPrice;
}

int TQuot::ComparePrice(TItem* other)
{
    // Two lines of one book, which a load files by the thousand: their price
    // columns compare their prices, then the ID decides, as TItem::Compare
    // does through the columns.
    if (typeid(*other) != typeid(TQuot) || other->Group() != Group() || !FindCol(kPriceColumn) ||
        !other->FindCol(kPriceColumn))
        return TItem::Compare(other, kPriceColumn);
    const double mine = QPrice;
    // The typeid test above has proved that the other record is exactly a TQuot, so no checked
    // cast is needed.
    const double theirs = static_cast<TQuot*>(other)->QPrice;
    if (mine < theirs)
        return -1;
    if (theirs < mine)
        return 1;
    // Equal prices never compare as 0; the ID keeps such lines in a definite order, which Compare
    // reverses along with the price.
    return ID() < other->ID() ? -1 : 1;
}

void RegisterQuotClass() { RegisterItemClass<TQuot>(); }
