#pragma once
#include "core/values/fix.h"

#include <cstdint>
#include <vector>

class TItem;
class TInstrument;

// What an instrument asks of the main window.  The base is a program without
// one: nothing is selected or a favourite, and nothing is saved.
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
};
void SetInstrMainHost(TInstrMainHost* host);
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
};
void SetMarketFacts(TMarketFacts* facts);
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
void SetMpriceRows(TMpriceRows* rows);
TMpriceRows& MpriceRows();

// A line of an instrument's quote book, as the instrument finds it by price.
class TQuotLine {
public:
    virtual double QuotPrice() = 0;

protected:
    ~TQuotLine() = default;
};

// The instrument's open chart window, which receives its points.
class TInstrChart {
public:
    virtual void AddTrade(double price, int32_t quantity, int32_t time) = 0;
    virtual void AddHistBar(double maximum, double minimum, double opening, double closing,
                            double market, int32_t quantity, int32_t date) = 0;

protected:
    ~TInstrChart() = default;
};
