#pragma once
#include "core/values/fix.h"

#include <cstdint>
#include <string>
#include <vector>

class TItem;
class TItemGroup;
class TInstrument;
class TInstrChart;

// What the market's records tell the user of by a sound, when the user
// switched it on.
enum class TMarketEvent : uint8_t {
    BuyDealArrived,
    SellDealArrived,
    AuctionStarted,
    DealRejected,
    TransitArrived,
};

// What an instrument reports to the main window and reads of it.  The base
// is a program without one: nothing is selected or a favourite, and nothing
// is saved.
class TInstrMainHost {
public:
    virtual ~TInstrMainHost() = default;
    // The user's saved selection and favourites.
    virtual bool InstrSelected(uint32_t /*id*/) { return false; }
    virtual bool IsFavouriteInstr(uint32_t /*id*/) { return false; }
    virtual void SaveFavouriteInstr(uint32_t /*id*/, bool /*on*/) {}
    // The instrument leaves the tab of the favourites window that shows it.
    virtual void RemoveIDInstrInTab(uint32_t /*id*/) {}
    // The instrument is being destroyed: the main window forgets it as its
    // current instrument.
    virtual void InstrumentGone(TInstrument* /*instrument*/) {}

    // ---- what the instruments report ------------------------------------------
    virtual bool IsCurInstr(TInstrument* /*instrument*/) { return false; }
    // An instrument's trading state changed, or the current instrument was
    // updated.
    virtual void InstrumentStateChanged() {}
    // The user selected or dropped an instrument: a bulk load starts.
    virtual void SelectionChanged() {}
    // The auction of the quote group is over: its quote book's auction texts
    // no longer hold.
    virtual void QuoteAuctionOver(uint32_t /*quoteGid*/) {}
    virtual void MarketEvent(TMarketEvent /*event*/) {}

    // The user opened an instrument or a level of the market tree: the
    // group it leads to (a quote book, the level below), shown as the window
    // type shows it.
    virtual void GroupOpened(uint8_t /*wndType*/, TItemGroup* /*group*/) {}
    // The direct quote the user has chosen to answer with a buy or a sell
    // (the current row of the direct quotes' window while that window is the
    // active one); none otherwise.
    virtual TItem* SelectedDirectQuote() { return nullptr; }
};
TInstrMainHost* SetInstrMainHost(TInstrMainHost* host);
TInstrMainHost& InstrMainHost();

// What an instrument reads of the sector and the group of instruments above
// it.  The base knows no sector or group fields: no clearing date, no
// "T +" days, no automatic repo, no valuation group, indexation below 1
// allowed.
class TMarketFacts {
public:
    virtual ~TMarketFacts() = default;
    virtual bool SectorClearing(TItem* /*sector*/) { return false; }
    virtual int SectorTPlus(TItem* /*sector*/) { return 0; }
    virtual bool SectorIsKred(TItem* /*sector*/) { return false; }
    virtual uint32_t GroupMarketGroup(TItem* /*group*/) { return 0; }
    virtual bool GroupIndexLess1(TItem* /*group*/) { return false; }
    // Two-sided orders allowed; the opening date published.
    virtual bool SectorBLimOrders(TItem* /*sector*/) { return false; }
    virtual bool SectorOpening(TItem* /*sector*/) { return false; }
};
TMarketFacts* SetMarketFacts(TMarketFacts* facts);
TMarketFacts& MarketFacts();

// A valuation-parameter row: for instruments of a valuation group and a
// range of remaining days, how their valuation price is found.
struct TMpriceRow {
    uint32_t NGroup = 0;  // valuation group
    int32_t Ndays = 0;    // day bound
    TFix4 Nyield;         // yield in percent (method 0)
    TFix4 KoefA, KoefB;   // yield curve a * ln(days) + b (method 1)
    TFix4 Ndiskont1;      // discount percent for terms up to 30 days
    TFix4 Ndiskont2;      // 31 to 60 days
    TFix4 Ndiskont3;      // above 60 days
    uint8_t Nway = 0;     // 0 yield, 1 curve, 2 average price, 3 market price
};

// The valuation-parameter rows, in arrival order.  The base has none.
class TMpriceRows {
public:
    virtual ~TMpriceRows() = default;
    virtual std::vector<const TMpriceRow*> Rows() { return {}; }
};
TMpriceRows* SetMpriceRows(TMpriceRows* rows);
TMpriceRows& MpriceRows();

// A line of an instrument's quote book, as the instrument reads it (TQuot).
class TQuotLine {
public:
    virtual double QuotPrice() = 0;
    virtual uint32_t QuotBuyQty() = 0;
    virtual uint32_t QuotSellQty() = 0;
    virtual uint32_t QuotRest() = 0;
    // The quote book's caption from the state and an auction's closing time.
    virtual void SetCaption(int32_t packedTime) = 0;

protected:
    ~TQuotLine() = default;
};

// The instrument's open chart window, which receives its points.
class TInstrChart {
public:
    virtual void AddTrade(double price, int32_t quantity, int32_t time) = 0;
    virtual void AddHistBar(double maximum, double minimum, double opening, double closing,
                            double market, int32_t quantity, int32_t date) = 0;
    // The instrument is being destroyed: the window forgets it.
    virtual void InstrumentGone() {}

protected:
    ~TInstrChart() = default;
};

// An order of an instrument's order group, as the instrument reads and
// handles it.
class TInstrOrder {
public:
    virtual uint32_t OrderNumber() const = 0;
    virtual uint32_t OwnOrderNumber() const = 0;
    virtual double OrderPrice() const = 0;
    // Neither waiting for nor rejected by confirmation.
    virtual bool ConfOk() const = 0;
    // The quantity the quote book shows, the quantity and the rest.
    virtual uint32_t QuoteQty() const = 0;
    virtual uint32_t Volume() const = 0;
    virtual uint32_t VolRest() const = 0;
    // The withdrawal request and the confirmation (order command 2).
    virtual void Remove() = 0;
    virtual void Confirm() = 0;

protected:
    ~TInstrOrder() = default;
};

// What the administrator asks of a level of the market tree or a currency;
// the administration dialogs answer.  The base is a program without them:
// nothing opens.
class TMarketAdminEvents {
public:
    virtual ~TMarketAdminEvents() = default;
    // The parameters of the record, or of a new record of the object type
    // when there is none; the new record goes in the group of the grid
    // window it is added from (windowGID as TItem::AddItem takes it).
    virtual void ParamsWanted(TItem* /*record*/, int16_t /*objType*/, int64_t /*windowGID*/) {}
    // The currency's properties, or a new currency when there is none.
    virtual void CurrencyWanted(TItem* /*record*/) {}
    // New rights on the record: their owner is chosen first.
    virtual void RightsWanted(TItem* /*record*/) {}
};
TMarketAdminEvents* SetMarketAdminEvents(TMarketAdminEvents* events);
TMarketAdminEvents& MarketAdminEvents();

// What an instrument's fixing step tells the instrument dialog: the average
// price it stepped to, as text, which the dialog shows.  The dialog
// installs it; without it nothing shows.
class TAverPriceEvents {
public:
    virtual void AverPriceStepped(const std::string& text) = 0; // Windows-1251

protected:
    ~TAverPriceEvents() = default;
};
TAverPriceEvents* SetAverPriceEvents(TAverPriceEvents* events);
TAverPriceEvents* AverPriceEvents();

// An order entered from a transit order: what the transit hands over to
// prefill the order or repo order.
struct TTransitEntry {
    int Direction = -1; // 0 buy, 1 sell
    double Price = 0;
    uint32_t Quantity = 0;
    uint32_t TrdAccID = 0;
    uint32_t AutoRepoInstrID = 0;
    uint32_t TransitID = 0;
    int32_t ExpDate = 0; // the order dialog only
    bool Show = true;    // the order dialog shows itself; an outside program's entry does not
};

// The direction a repo dialog opened with keeps: the one it showed last.
inline constexpr int kLastDirection = -2;

// What the user asks to enter on an instrument (an order of each kind, a
// transit order, an answer to a direct quote) and its chart; the trading
// dialogs answer.  The base is a program without them: nothing opens and
// every entry answers Cancel (2).
class TInstrEntries {
public:
    virtual ~TInstrEntries() = default;
    // Direction -1 none, 0 buy, 1 sell (a repo order also kLastDirection);
    // the line is the quote line proposed.  The result is the entry's modal
    // result.
    virtual int OrderWanted(TInstrument* /*instrument*/, TItem* /*line*/, int /*direction*/, double /*price*/,
                            int32_t /*quantity*/) { return 2; }
    virtual int RepoOrderWanted(TInstrument* /*instrument*/, TItem* /*line*/, int /*direction*/, bool /*direct*/,
                                double /*price*/, int32_t /*quantity*/) { return 2; }
    // An order or a repo order entered from a transit order, prefilled.
    virtual int OrderFromTransitWanted(TInstrument* /*instrument*/, const TTransitEntry& /*entry*/) { return 2; }
    virtual int RepoOrderFromTransitWanted(TInstrument* /*instrument*/, const TTransitEntry& /*entry*/) { return 2; }
    virtual void TransitWanted(TInstrument* /*instrument*/, TItem* /*line*/, int /*direction*/) {}
    virtual void TwoSidedOrderWanted(TInstrument* /*instrument*/) {}
    virtual void DirectOrderWanted(TInstrument* /*instrument*/) {}
    // The user takes a direct quote: 1 buys its ask, 2 sells to its bid.
    virtual void DirectQuoteTaken(TItem* /*quote*/, int /*command*/) {}
    // A new chart window for the instrument, captioned with its name; none
    // without a chart.  The base asks the chart windows (ChartWindows()).
    virtual TInstrChart* OpenChart(TInstrument* instrument);
    // The user asks again for the instrument's chart that is open already.
    virtual void ChartWanted(TInstrChart* chart);
};
TInstrEntries* SetInstrEntries(TInstrEntries* entries);
TInstrEntries& InstrEntries();
