// How an instrument takes in an update and brings up to date what depends on
// it; its quote list, own-order sums and order requests for the trading API
// library; its selection, valuation row and chart.
#include "records/instrument/instrument.h"

#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/model/prefetch.h"
#include "core/model/session_values.h"
#include "records/chart/graf.h"
#include "records/instrument/coupon_dates.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/record_cast.h"
#include "records/library_text.h"
#include "records/market/currency.h"
#include "session/request.h"
#include "session/trade_api_publisher.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <cstdio>
#include <utility>

namespace {

constexpr uint32_t kInstrUpdatesGreen = 0x008000;
constexpr uint32_t kInstrUpdatesRed = 0x0000FF;
constexpr uint32_t kInstrUpdatesBlue = 0xFF0000;
constexpr uint32_t kInstrUpdatesMagenta = 0xFF00FF;
constexpr uint32_t kMtableGID = 21;
constexpr int kMtableObjType = 86;
constexpr int16_t kLimOrderObjType = 53;
constexpr int16_t kRepoOrderObjType = 77;

// A packed date whose day 0 stands for the first of its month.
int32_t DayZeroAsFirst(int32_t date) { return (date & 0xFF) == 0 ? (date | 1) : date; }

void Notify(TItem* item) { TItemGroup::RecordChanged(item); }

} // namespace

void TInstrument::ReadFrom(TLetter& letter, uint32_t flag)
{
    const uint32_t oldMarketGroup = Params.MarketGroupI;
    const uint8_t oldState = Status;
    const int32_t oldTotalQty = TotalQty;
    const double oldLast = LastDeal.Price;
    const int32_t oldClose = CloseDate;
    const int32_t oldAuctionEnd = Params.AuctionEnd;
    const double oldExtraPrice3 = Extra().ExtraPrice3;

    TInstrOwner::ReadFrom(letter, flag);
    DropUnsetBlocks();

    auto* firstLine = dynamic_cast<TQuotLine*>(FindQuot(0, true));
    if (Params.AuctionEnd != oldAuctionEnd && firstLine)
        firstLine->SetCaption(Params.AuctionEnd);
    if (!Blocked())
        PublishInstrument();
    if (Params.MarketGroupI != oldMarketGroup || !SameFix4(&oldExtraPrice3, Extra().ExtraPrice3))
        Board().RebuildMtable();

    const uint8_t s = Status;
    if (s == 18 || s == 25 || s == 26)
        InstrMainHost().MarketEvent(TMarketEvent::AuctionStarted);
    if (s == 12 || IsFrankAuction(s)) {
        if (firstLine)
            firstLine->SetCaption(Params.AuctionEnd);
    } else {
        InstrMainHost().QuoteAuctionOver(QuoteGID);
    }

    if (s != 1)
        NetChange = NetChangeText();
    if (oldState == 1)
        NetChange.clear();

    if (flag == 8) {
        const bool trading = s == 3 || s == 27 || s == 12;
        if (trading && (TotalQty != oldTotalQty || s == 12)) {
            const double last = LastDeal.Price;
            RowColor = last > oldLast ? kInstrUpdatesGreen : last < oldLast ? kInstrUpdatesRed : kInstrUpdatesBlue;
            HighlightEnd.Set(3);
            Notify(this);
        } else if (!trading && !HighlightEnd.Expired()) {
            HighlightEnd.Clear();
            UpdateColor();
        }
    }

    TItem* sector = Sector();
    if (sector && !MarketFacts().SectorClearing(sector))
        DaysToClose = DaysLeft = 0;
    if (CloseDate != oldClose) {
        try {
            DaysToClose = DaysLeft = DaysToCloseNow();
            if (Params.CuponYear == 1)
                DaysLeft = Days30E(SettlementDate(), DayZeroAsFirst(CloseDate));
        } catch (...) {
            DaysToClose = DaysLeft = 0;
        }
    }

    if (s != oldState && s != 5 && !IsPausedAuction(s)) {
        InstrMainHost().InstrumentStateChanged();
        for (TItemGroup* group : {QuoteGroup, DirQuotGroup, SessionGroup})
            if (group)
                group->Refresh();
        if (s == 1)
            for (TItemGroup* group : {DealGroup, OrderGroup, InactiveOrderGroup})
                if (group)
                    group->Refresh();
    }
    if (InstrMainHost().IsCurInstr(this))
        InstrMainHost().InstrumentStateChanged();
}

std::string TInstrument::NetChangeText() const
{
    const double last = LastDeal.Price;
    const double previous = PrevDayLast;
    if (last == 0 || previous == 0)
        return "";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %%", (last - previous) * 100 / previous);
    return text;
}

void TInstrument::UpdateColor()
{
    const uint32_t old = RowColor;
    if (HighlightEnd.Expired())
        RowColor = 0;
    if (Params.CuponBox && Bond().NoAccrualDate != 0) {
        const int32_t noAccrual = DayZeroAsFirst(Bond().NoAccrualDate);
        if (noAccrual <= Session().PackedTradeDate ||
            (Bond().NextPayDate != 0 && noAccrual < DayZeroAsFirst(Bond().NextPayDate)))
            RowColor = kInstrUpdatesMagenta;
    }
    if (RowColor != old || (IsFrankAuction(Status) && Extra().ExtraInt4 != 0))
        Notify(this);
}

int32_t TInstrument::DaysToCloseNow() const
{
    TItem* sector = Sector();
    if (CloseDate == 0 || !sector || !MarketFacts().SectorClearing(sector))
        return 0;
    return ActualDays(Session().PackedTradeDate, DayZeroAsFirst(CloseDate));
}

// ---- the trading API library ------------------------------------------------------------

namespace {

std::string_view NameOf(const TInstrOwner* level) { return level ? level->NameText().View() : std::string_view(); }

// The set rate of the currency named like the instrument, the last one when
// several are; 0 when none is.
double CurrencyRate(std::string_view name)
{
    TItemGroup* currencies = TItemGroup::Find(8);
    double rate = 0;
    for (int i = 0; currencies && i < currencies->GetCount(); ++i) {
        auto* currency = RecordCast<TCurr>(currencies->Item(i));
        if (currency && currency->Code == name)
            rate = currency->UstKurs;
    }
    return rate;
}

} // namespace

TDllInstrument TInstrument::LibraryRecord()
{
    TDllInstrument r{};
    const TInstrOwner* group = Owner();
    const TInstrOwner* sector = group ? group->Owner() : nullptr;
    const TInstrOwner* market = sector ? sector->Owner() : nullptr;
    r.instrId = int32_t(ID());
    PutLibraryText(r.market, NameOf(market));
    PutLibraryText(r.sector, NameOf(sector));
    PutLibraryText(r.group, NameOf(group));
    PutLibraryText(r.code, FName);
    PutLibraryText(r.fullNameRus, FFullNameRus);
    r.tradeState = Status;
    r.session = NumSes;
    r.openPrice = OpeningPrice;
    r.offerPrice = BestSell;
    r.bidPrice = BestBuy;
    r.lastPrice = LastDeal.Price;
    r.lastQty = LastDeal.Qty;
    r.avgPrice = AvgPrice;
    r.maxPrice = MaxDeal.Price;
    r.minPrice = MinDeal.Price;
    r.totalQty = TotalQty;
    r.totalVolume = TotalVol;
    r.orderCount = int32_t(OrderCount);
    r.dealCount = int32_t(DealCount);
    r.currRate = CurrencyRate(FName);
    r.prevAvgPrice = AverPrice;
    r.tradeCurr = int32_t(Params.ContrCurr);
    PutLibraryText(r.extCode, ExtCode);
    r.coupon = Params.CuponBox;
    r.nominal = int32_t(std::trunc(double(Bond().Nominal)));
    r.dayCount = uint8_t(Params.CuponYear);
    DecodeSchedule();
    PutLibraryText(r.couponDates, Bond().DatesText);
    r.couponRate = Bond().CuponTax;
    r.payCount = int32_t(std::trunc(double(Bond().PayCnt)));
    // The three coupon dates in the library's order: the last payment, the
    // date from which no interest accrues, the next payment.
    r.lastPayDate = Bond().LastPayDate;
    r.nextPayDate = Bond().NoAccrualDate;
    r.stopDate = Bond().NextPayDate;
    r.accInt = Bond().AccInt;
    r.baseRate = Bond().koeff0;
    r.indexCoef = double(Bond().koeff0) != 0 ? std::trunc(IndexCoeff()) : 0;
    try {
        r.daysLeft = DaysToCloseNow();
    } catch (...) {
        r.daysLeft = 0;
    }
    r.closeDate = CloseDate;
    r.openDate = MarketFacts().SectorOpening(Sector()) ? OpenDate : 0;
    r.lot = int32_t(Params.Lot);
    r.qtyFactor = KorrSwiftCntFactor();
    r.priceFactor = Settle().KorrSwiftPrc;
    r.pricePrecision = Params.VisualPrecision;
    r.blocked = Flags[ifBlocked];
    r.crossWay = uint8_t(Params.CrossGroup);
    r.minQty = int32_t(Params.Min);
    r.lastDealDevPerc = Params.LastDealPriceDispPerc;
    r.yieldFlag = Params.Dohod;
    PutLibraryText(r.fullNameEng, FFullNameEng);
    return r;
}

void TInstrument::PublishInstrument()
{
    if (!CurUserDll())
        return;
    // What the library takes now supersedes a held offer.
    FOfferHeld = false;
    const TDllInstrument record = LibraryRecord();
    TTradeApiPublisher& library = TradeApiPublisher();
    if (!library.holdsInstrument(record))
        library.putInstrument(record);
}

void TInstrument::PutShortQuots()
{
    if (!CurUserDll())
        return;
    TTradeApiPublisher& library = TradeApiPublisher();
    library.putShortQuot(0, 0, 0, 0, -5);
    for (int i = 0; QuoteGroup && i < QuoteGroup->GetCount(); ++i)
        if (auto* line = dynamic_cast<TQuotLine*>(QuoteGroup->Item(i)))
            library.putShortQuot(line->QuotPrice(), int32_t(line->QuotBuyQty()),
                                 int32_t(line->QuotSellQty()), int32_t(line->QuotRest()), i);
    library.putShortQuotListStatus();
}

void TInstrument::OwnQuantityAt(uint32_t& quantity, uint32_t& rest, double price)
{
    quantity = 0;
    rest = 0;
    if (!IsFirmUser() || !OrderGroup)
        return;
    // Only repo orders count in a credit sector and only limit orders
    // elsewhere.  Most orders of a book stand at other prices than the line,
    // so the price, read through the cast that needs no call, is checked
    // before the type and the confirmation; the sector is asked only when an
    // order at the price may count.
    // The orders of a first load lie apart and out of the cache: each is
    // asked for a few orders ahead, so that their fetches overlap.
    constexpr int kAhead = 4;
    const int count = OrderGroup->GetCount();
    for (int i = 0; i < count && i < kAhead; ++i)
        PrefetchLine(OrderGroup->Item(i));
    bool kred = false;
    int16_t counted = 0;
    for (int i = 0; i < count; ++i) {
        if (i + kAhead < count)
            PrefetchLine(OrderGroup->Item(i + kAhead));
        TItem* item = OrderGroup->Item(i);
        auto* order = RecordCast<TInstrOrder>(item);
        if (!order)
            continue;
        const double orderPrice = order->OrderPrice();
        if (!SameFix4(&orderPrice, price))
            continue;
        const int16_t type = item->ObjType();
        if (type != kLimOrderObjType && type != kRepoOrderObjType)
            continue;
        if (counted == 0) {
            kred = MarketFacts().SectorIsKred(Sector());
            counted = kred ? kRepoOrderObjType : kLimOrderObjType;
        }
        if (type != counted || !order->ConfOk())
            continue;
        quantity += kred ? order->Volume() : order->QuoteQty();
        rest += order->VolRest();
    }
    OfferAgain();
}

void TInstrument::OfferAgain()
{
    if (Blocked())
        return;
    // Every quote line and order of a first load sums its price level, tens
    // of thousands of them; the library's readers wait for the load's end,
    // so that each instrument is offered once then instead of being built
    // anew for every line.
    if (TItemGroup::InFirstUpdate()) {
        if (!FOfferHeld) {
            FOfferHeld = true;
            TItemGroup::AtFirstUpdateEnd(&TInstrument::OfferHeld);
        }
        return;
    }
    PublishInstrument();
}

void TInstrument::OfferHeld()
{
    for (TInstrument* instrument : AllInstruments())
        if (std::exchange(instrument->FOfferHeld, false) && !instrument->Blocked())
            instrument->PublishInstrument();
}

std::vector<uint32_t> TInstrument::ExternOrderIds(uint32_t number, uint32_t ownNumber) const
{
    // The exchange's number names its order, the own number every order the
    // outside program gave it.  Neither key is ever 0: an own number of 0
    // belongs to every order that has none and names no order.  An order
    // named both ways is acted on once: the same request again would only
    // come back refused, and that answer would reach the program too.
    std::vector<uint32_t> ids;
    for (int i = 0; OrderGroup && i < OrderGroup->GetCount(); ++i) {
        TItem* item = OrderGroup->Item(i);
        auto* order = dynamic_cast<TInstrOrder*>(item);
        if (order && ((number != 0 && order->OrderNumber() == number) ||
                      (ownNumber != 0 && order->OwnOrderNumber() == ownNumber)))
            ids.push_back(item->ID());
    }
    return ids;
}

void TInstrument::ActOnExternOrders(uint32_t number, uint32_t ownNumber, void (TInstrOrder::*act)())
{
    // By ID: a request that waits in the event loop may see orders go.
    for (uint32_t id : ExternOrderIds(number, ownNumber))
        if (auto* order = dynamic_cast<TInstrOrder*>(OrderGroup ? OrderGroup->FindItem(id) : nullptr))
            (order->*act)();
}

void TInstrument::ConfExternOrder(uint32_t number, uint32_t ownNumber)
{
    ActOnExternOrders(number, ownNumber, &TInstrOrder::Confirm);
}

void TInstrument::DelExternOrder(uint32_t number, uint32_t ownNumber)
{
    ActOnExternOrders(number, ownNumber, &TInstrOrder::Remove);
}

// ---- selection, valuation row, chart ---------------------------------------------------

void TInstrument::SetActive(uint8_t active)
{
    if (ActiveFlag() == active)
        return;
    TInstrOwner::SetActive(active);
    InstrMainHost().SelectionChanged();
}

void TInstrument::Received()
{
    const bool grouped = Params.MarketGroupI != 0 || MarketFacts().GroupMarketGroup(Owner()) != 0;
    TItemGroup* table = TItemGroup::Find(kMtableGID);
    if (!grouped || !table || CalcMprice(0, 0, false) == 0)
        return;
    TItem* row = TItemReg::NewItem(kMtableObjType, ID(), table);
    if (row && table->Add(row) != 0)
        delete row;
}

void TInstrument::ShowChart()
{
    if (ChartForm) {
        InstrEntries().ChartWanted(ChartForm);
        return;
    }
    ChartForm = InstrEntries().OpenChart(this);
    if (!ChartForm)
        return;
    TRequest().ProcGraf(true, ID());
    // Only this instrument's points go: other open charts keep theirs.
    ResetGrafOf(ID());
}

void TInstrument::AddGrafTrade(double price, int32_t quantity, int32_t time)
{
    if (ChartForm)
        ChartForm->AddTrade(price, quantity, time);
}

void TInstrument::AddGrafHistBar(double maximum, double minimum, double opening, double closing,
                                 double market, int32_t quantity, int32_t date)
{
    if (ChartForm)
        ChartForm->AddHistBar(maximum, minimum, opening, closing, market, quantity, date);
}
