#pragma once
#include "core/model/item.h"
#include "core/values/fix.h"

#include <cstdint>
#include <vector>

class TInstrChart;
class TInstrument;

// One trade of an instrument as the server feeds it to an open chart:
// price, quantity and time.  Every one built from an update stands in the
// program-wide store of chart points, in arrival order, while it lives.
class TGraf : public TItem {
public:
    static constexpr int16_t kObjType = 99;
    static constexpr uint8_t kWndType = 31;
    static constexpr uint32_t kGID = 16;

    explicit TGraf(TOpList* opList) : TItem(opList) {}
    TGraf(uint32_t id, TItemGroup* group);
    ~TGraf() override;

    void SetupOptions() override;
    void SetupColumns() override;
    TFix4 Price() override { return FPrice; }
    int16_t ObjType() override { return kObjType; }
    void ReadFrom(TLetter& letter, uint32_t flag) override;
    bool InGroup(uint32_t gid) override { return gid == kGID; }
    uint8_t WndType() override { return kWndType; }

    uint32_t InstrumentID = 0;
    TFix4 FPrice;
    uint32_t Quantity = 0;
    int32_t Time = 0;  // hours << 16 | minutes << 8 | seconds
};

// One day's bar of an instrument from an earlier session.  Every one built
// from an update stands in the program-wide store of history bars.
class TGrafHist : public TItem {
public:
    static constexpr int16_t kObjType = 101;
    static constexpr uint8_t kWndType = 32;
    static constexpr uint32_t kGID = 17;

    explicit TGrafHist(TOpList* opList) : TItem(opList) {}
    TGrafHist(uint32_t id, TItemGroup* group);
    ~TGrafHist() override;

    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    void ReadFrom(TLetter& letter, uint32_t flag) override;
    bool InGroup(uint32_t gid) override { return gid == kGID; }
    uint8_t WndType() override { return kWndType; }

    uint32_t InstrumentID = 0;
    TFix4 MaxPrice, MinPrice, OpenPrice, ClosePrice, MarketPrice;
    uint32_t Quantity = 0;
    int32_t Date = 0;
};

// The stores' records of one instrument, in arrival order.
std::vector<TGraf*> GrafPoints(uint32_t instrumentId);
std::vector<TGrafHist*> GrafHistBars(uint32_t instrumentId);
// Each instrument's records are emptied on their own, so that charts of
// several instruments open together keep their own points.
void ResetGrafOf(uint32_t instrumentId);
void ResetGrafHistOf(uint32_t instrumentId);

// What opening a chart asks of the windows layer.  The base is a program
// without a screen: no chart window is made.
class TChartWindows {
public:
    virtual ~TChartWindows() = default;
    // A new chart window of the instrument, owned by the application.
    virtual TInstrChart* NewChart(TInstrument& /*instrument*/) { return nullptr; }
    // The instrument's chart was asked for while its window is open (the
    // window comes to the front).
    virtual void ChartWanted(TInstrChart& /*chart*/) {}
};
TChartWindows* SetChartWindows(TChartWindows* windows); // none restores the base
TChartWindows& ChartWindows();

void RegisterGrafClasses();
