/*
 * Checks how trades and daily records become chart bars. A TGraf or TGrafHist record joins its
 * instrument's store when added to its group and is passed on to that instrument's chart if one is
 * open. TGrafBars gathers trades or days into bars, or rebuilds them from the store on Redraw, and
 * hands the finished ones to a TGrafSeries. The GrafBars tests feed that class directly, while the
 * GrafRecords tests go through the registry, the groups and, in one case, incoming frames. The
 * session and the chart window host are shared, so whoever sets them has to put them back.
 */
#include "core/model/item_group.h"
#include "session/incoming_letter.h"
#include "core/model/session_values.h"
#include "records/chart/graf.h"
#include "records/chart/graf_bars.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"
#include "support/letter_bytes.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace graf_test {
namespace {

namespace {

// Times and dates are packed a field per byte, with the year in the upper bits, so they compare in
// order but cannot be subtracted as seconds. T(10, 0, 30) is 655390, not 36030.
int32_t T(int h, int m, int s) { return (h << 16) | (m << 8) | s; }
int32_t P(int y, int m, int d) { return (y << 16) | (m << 8) | d; }

// L, W, C and D build one tagged field of a frame: a type byte, then the value with its low byte
// first. L(501) gives 00 F5 01 00 00.
Bytes L(uint32_t v) { return {0x00, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Bytes W(uint16_t v) { return {0x02, uint8_t(v), uint8_t(v >> 8)}; }
Bytes C(uint8_t v) { return {0x01, v}; }
Bytes D(double v)
{
    // All nine bytes start as the tag 0x03; the copy then overwrites the last eight with the
    // double and leaves the tag in front.
    Bytes b(9, 0x03);
    std::memcpy(b.data() + 1, &v, 8);
    return b;
}
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The bars as drawn: one line per bar "x close volume open/high/low label".
struct TDrawn : TGrafSeries {
    // Emptying the list as well as counting means that after a second Redraw the bars seen are
    // those of that redraw alone.
    void ClearSeries() override { Bars.clear(); ++Clears; }
    void AddBar(const TGrafBar& b) override { Bars.push_back(b); }
    std::vector<int> Xs() const
    {
        std::vector<int> xs;
        for (const TGrafBar& b : Bars)
            xs.push_back(b.X);
        return xs;
    }
    std::vector<TGrafBar> Bars;
    int Clears = 0;
};

// A chart window as the instrument sees it: keeps what it is handed.
struct TFakeChart final : TInstrChart {
    void AddTrade(double price, int32_t quantity, int32_t time) override
    {
        Trades.push_back({price, double(quantity), double(time)});
    }
    void AddHistBar(double maximum, double, double, double, double market, int32_t quantity,
                    int32_t date) override
    {
        // Minimum, open and close are dropped, so an expected row has four numbers: maximum,
        // market price, quantity and date.
        Hist.push_back({maximum, market, double(quantity), double(date)});
    }
    void InstrumentGone() override { Gone = true; }
    std::vector<std::vector<double>> Trades, Hist;
    int Shown = 0;
    bool Gone = false;
};

// Owns the charts it makes. They are held by pointer, so the address given to an instrument stays
// good when the vector grows, and a chart can still be examined after its instrument has gone.
struct TFakeWindows : TChartWindows {
    TInstrChart* NewChart(TInstrument&) override
    {
        Made.push_back(std::make_unique<TFakeChart>());
        return Made.back().get();
    }
    void ChartWanted(TInstrChart& chart) override { ++static_cast<TFakeChart&>(chart).Shown; }
    std::vector<std::unique_ptr<TFakeChart>> Made;
};

class GrafRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TItemReg::Find(TGraf::kObjType))
            RegisterGrafClasses();
        if (!TItemReg::Find(48))
            RegisterItemClass<TCurInstr>();
        // Prototypes outlive a test, so their options are set up only while the list is still
        // empty. The types are the instrument (48), the trade point (99) and the history bar
        // (101).
        for (int type : {48, 99, 101})
            if (TItem* proto = TItemReg::FindProto(type); proto->OpList()->Count() == 0)
                proto->SetupOptions();
        points = new TItemGroup(TGraf::kGID, TGraf::kWndType, nullptr);
        hist = new TItemGroup(TGrafHist::kGID, TGrafHist::kWndType, nullptr);
        instruments = new TItemGroup(700, 4, nullptr);
        SetChartWindows(&windows);
    }
    void TearDown() override
    {
        // The window host is taken out before the groups are deleted. The charts belong to the
        // fixture's windows member, so they still exist when the instruments are destroyed.
        SetChartWindows(nullptr);
        delete points;
        delete hist;
        delete instruments;
    }

    TInstrument* Instrument(uint32_t id)
    {
        auto* in = static_cast<TInstrument*>(TItemReg::NewItem(48, id, instruments));
        instruments->Add(in);
        return in;
    }
    // The fields are set before Add, because adding is what files the point under its InstrumentID
    // and hands its price, quantity and time to an open chart.
    TGraf* Point(uint32_t id, uint32_t instr, double price, uint32_t qty, int32_t time)
    {
        auto* g = static_cast<TGraf*>(TItemReg::NewItem(TGraf::kObjType, id, points));
        g->InstrumentID = instr;
        g->FPrice = price;
        g->Quantity = qty;
        g->Time = time;
        points->Add(g);
        return g;
    }
    // Derives a plausible day from one price: a market price of 50 gives a maximum of 51, a
    // minimum of 49, and 50 for open and close.
    TGrafHist* Day(uint32_t id, uint32_t instr, double market, uint32_t qty, int32_t date)
    {
        auto* h = static_cast<TGrafHist*>(TItemReg::NewItem(TGrafHist::kObjType, id, hist));
        h->InstrumentID = instr;
        h->MaxPrice = market + 1;
        h->MinPrice = market - 1;
        h->OpenPrice = h->ClosePrice = h->MarketPrice = market;
        h->Quantity = qty;
        h->Date = date;
        hist->Add(h);
        return h;
    }

    TItemGroup* points = nullptr;
    TItemGroup* hist = nullptr;
    TItemGroup* instruments = nullptr;
    TFakeWindows windows;
};

} // namespace

// A bar takes in its closing second: 10:01:00 is 60 seconds after the session start and belongs to
// bar 0, 10:01:01 is 61 seconds after it and belongs to bar 1. The label is the closing edge. A
// true result means the trade was taken, not that a bar was drawn.
TEST(GrafBars, BarEdgesLabelsAndLateTrades)
{
    TDrawn drawn;
    TGrafBars bars(drawn);
    EXPECT_TRUE(bars.AddTrade(100, 5, T(10, 0, 30)));
    EXPECT_EQ(bars.SessionStart(), 36000);
    EXPECT_TRUE(bars.AddTrade(102, 1, T(10, 1, 0))); // the interval's last second: still bar 0
    EXPECT_EQ(bars.CurrentBar(), 0);
    EXPECT_TRUE(drawn.Bars.empty());
    EXPECT_TRUE(bars.AddTrade(99, 2, T(10, 1, 1)));  // closes bar 0, opens bar 1
    ASSERT_EQ(drawn.Bars.size(), 1u);
    const TGrafBar& b = drawn.Bars[0];
    EXPECT_EQ(b.X, 0);
    EXPECT_EQ(b.Label, "10:01:00");
    EXPECT_EQ(b.Price, 102);
    EXPECT_EQ(b.Open, 100);
    EXPECT_EQ(b.High, 102);
    EXPECT_EQ(b.Low, 100);
    EXPECT_EQ(b.Volume, 6);
    EXPECT_EQ(b.VolumeLabel, "6");
    EXPECT_EQ(bars.CurrentBar(), 1);

    // A trade before the bar being filled is not drawn and changes nothing.
    EXPECT_FALSE(bars.AddTrade(500, 50, T(10, 0, 45)));
    // 125 seconds after the start, so this falls in bar 2 and closes bar 1. That bar holds just
    // the trade at 99 for 2; had the late one been counted, its high would be 500 and its volume
    // 52.
    EXPECT_TRUE(bars.AddTrade(98, 1, T(10, 2, 5)));
    ASSERT_EQ(drawn.Bars.size(), 2u);
    EXPECT_EQ(drawn.Bars[1].High, 99);
    EXPECT_EQ(drawn.Bars[1].Volume, 2);
    EXPECT_EQ(drawn.Bars[1].Label, "10:02:00");
}

TEST(GrafBars, TheTimerClosesAQuietBarAndGapsKeepTheirIndex)
{
    TDrawn drawn;
    TGrafBars bars(drawn);
    bars.AddTrade(100, 1, T(10, 0, 30));
    // The server's clock on the interval's last second leaves the bar open.
    EXPECT_FALSE(bars.TimerTick(T(10, 1, 0)));
    EXPECT_TRUE(drawn.Bars.empty());
    EXPECT_TRUE(bars.TimerTick(T(10, 1, 1)));
    EXPECT_EQ(drawn.Xs(), std::vector<int>{0});
    // Three quiet intervals, then a trade: its bar is four above the closed one.
    bars.AddTrade(101, 1, T(10, 4, 30));
    EXPECT_EQ(bars.CurrentBar(), 4);
    EXPECT_TRUE(bars.TimerTick(T(10, 5, 1)));
    EXPECT_EQ(drawn.Xs(), (std::vector<int>{0, 4}));
}

// The day without a market price draws nothing, yet keeps index 1 and passes its quantity on to
// the next bar. So the second bar drawn has 20 + 30 = 50, or with growing volume the running total
// 10 + 20 + 30 = 60.
TEST(GrafBars, HistoryDaysGapsAndGrowingVolume)
{
    struct Case {
        bool growing;
        std::vector<double> volumes;
    };
    for (const Case& c : {Case{false, {10, 50}}, Case{true, {10, 60}}}) {
        TDrawn drawn;
        TGrafBars bars(drawn);
        bars.Intraday = false;
        bars.GrowingVolume = c.growing;
        bars.AddHistBar(11, 9, 10, 10, 10, 10, P(2012, 11, 5));
        bars.AddHistBar(0, 0, 0, 0, 0, 20, P(2012, 11, 6)); // no market price: a gap
        bars.AddHistBar(13, 11, 12, 12, 12, 30, P(2012, 11, 7));
        ASSERT_EQ(drawn.Bars.size(), 2u) << c.growing;
        EXPECT_EQ(drawn.Xs(), (std::vector<int>{0, 2}));
        EXPECT_EQ(drawn.Bars[0].Label, "5-11-2012");
        EXPECT_EQ(drawn.Bars[1].Price, 12);
        EXPECT_EQ(drawn.Bars[0].Volume, c.volumes[0]);
        EXPECT_EQ(drawn.Bars[1].Volume, c.volumes[1]) << c.growing;
    }
    // Trades are ignored by a history chart, history bars by a session chart.
    TDrawn drawn;
    TGrafBars bars(drawn);
    // Intraday is on unless changed, so this day is refused; once it is switched off, the trade is
    // refused in turn.
    bars.AddHistBar(11, 9, 10, 10, 10, 10, P(2012, 11, 5));
    bars.Intraday = false;
    EXPECT_FALSE(bars.AddTrade(100, 1, T(10, 0, 0)));
    EXPECT_TRUE(drawn.Bars.empty());
}

// Kind 0 goes back a week, 1 a month and 2 a year. The week is counted in real days: 5 March 2024
// less 7 days is 27 February, as that February has 29. For a month or year the day number is kept
// if the target month has it, else lowered to that month's last day.
TEST(GrafBars, PeriodDatesClampToTheMonthsLastDay)
{
    struct Case {
        int32_t today;
        int kind;
        TPeriodDates want;
    };
    const Case cases[] = {
        {P(2024, 3, 5), 0, {27, 2, 2024, 5, 3, 2024}},  // a week back over February's end
        {P(2024, 1, 15), 1, {15, 12, 2023, 15, 1, 2024}}, // January: December of the year before
        {P(2024, 5, 31), 1, {30, 4, 2024, 31, 5, 2024}},  // no 31 April
        {P(2024, 3, 31), 1, {29, 2, 2024, 31, 3, 2024}},  // leap February
        {P(2024, 2, 29), 2, {28, 2, 2023, 29, 2, 2024}},  // no 29 February a year back
        {0, 1, {}},                                        // no server date yet
    };
    for (const Case& c : cases) {
        const TPeriodDates p = PeriodDates(c.today, c.kind);
        EXPECT_EQ(std::vector<int>({p.Day1, p.Month1, p.Year1, p.Day2, p.Month2, p.Year2}),
                  std::vector<int>({c.want.Day1, c.want.Month1, c.want.Year1, c.want.Day2,
                                    c.want.Month2, c.want.Year2}))
            << c.today << " kind " << c.kind;
    }
}

TEST_F(GrafRecords, AnUpdateJoinsTheStoreAndReachesTheOpenChart)
{
    TInstrument* in = Instrument(77);
    TFakeChart chart;
    in->ChartForm = &chart;
    // Create updates of a trade point and of a history bar, fields in option order.
    auto frame = FrameOf(C(4) + L(16) + L(501) + L(1) + C(1) + W(99) + L(77) + D(101.5) + L(40) +
                         L(T(11, 2, 3)));
    // Switched off again right after the second Dispatch, ahead of the ASSERT lines, which could
    // leave the test early with the shared session still logged on.
    Session().IsLoggedOn = true; // updates are read in a session only
    TIncomingLetter(frame.get()).Dispatch();
    auto histFrame = FrameOf(C(4) + L(17) + L(601) + L(1) + C(1) + W(101) + L(77) + D(12) +
                             D(9) + D(10) + D(11) + D(10.5) + L(300) + L(P(2012, 11, 5)));
    TIncomingLetter(histFrame.get()).Dispatch();
    Session().IsLoggedOn = false;

    ASSERT_EQ(GrafPoints(77).size(), 1u);
    EXPECT_EQ(GrafPoints(77)[0]->Quantity, 40u);
    EXPECT_EQ(chart.Trades, (std::vector<std::vector<double>>{{101.5, 40, double(T(11, 2, 3))}}));
    ASSERT_EQ(GrafHistBars(77).size(), 1u);
    EXPECT_EQ(chart.Hist, (std::vector<std::vector<double>>{{12, 10.5, 300, double(P(2012, 11, 5))}}));
    EXPECT_EQ(points->FindItem(501)->Price(), 101.5);

    // A record leaving its group leaves its store; a point of an
    // instrument without a chart only joins the store.
    points->Remove(501, true);
    EXPECT_TRUE(GrafPoints(77).empty());
    // Besides setting up the next case, this drops the pointer to the local chart, which is
    // destroyed before TearDown deletes the instrument.
    in->ChartForm = nullptr;
    Point(502, 77, 100, 1, T(11, 3, 0));
    EXPECT_EQ(GrafPoints(77).size(), 1u);
    EXPECT_EQ(chart.Trades.size(), 1u);
}

TEST_F(GrafRecords, TwoInstrumentsChartsKeepTheirOwnPoints)
{
    TInstrument* first = Instrument(1);
    TInstrument* second = Instrument(2);
    Point(11, 1, 100, 1, T(10, 0, 10)); // before the chart opened: emptied by the opening
    first->ShowChart();
    ASSERT_EQ(windows.Made.size(), 1u);
    EXPECT_EQ(first->ChartForm, windows.Made[0].get());
    EXPECT_TRUE(GrafPoints(1).empty());
    Point(12, 1, 100, 1, T(10, 0, 30));
    Point(13, 1, 101, 1, T(10, 1, 30));
    Day(14, 1, 50, 5, P(2024, 1, 9));

    // Opening the second chart and resetting its history may touch instrument 2 alone: points 12
    // and 13 and day 14 of instrument 1 must survive both.
    second->ShowChart();
    Point(21, 2, 7, 1, T(10, 0, 30));
    ResetGrafHistOf(2);
    EXPECT_EQ(GrafPoints(1).size(), 2u);
    EXPECT_EQ(GrafPoints(2).size(), 1u);
    EXPECT_EQ(GrafHistBars(1).size(), 1u);

    // Opening the open chart again shows it and makes no second window.
    first->ShowChart();
    EXPECT_EQ(windows.Made.size(), 2u);
    EXPECT_EQ(windows.Made[0]->Shown, 1);

    // A redraw of the first chart finds all its points.
    TDrawn drawn;
    TGrafBars bars(drawn);
    bars.InstrumentID = 1;
    EXPECT_TRUE(bars.Redraw());
    // Point 13, at 90 seconds, falls in bar 1, which nothing has closed yet, so bar 0 is the only
    // one drawn.
    EXPECT_EQ(drawn.Xs(), std::vector<int>{0});
    EXPECT_EQ(drawn.Bars[0].Price, 100);

    // The instrument's end reaches its window.
    TFakeChart* chart = windows.Made[1].get();
    instruments->Remove(2, true);
    EXPECT_TRUE(chart->Gone);
}

// With one-minute bars the six points fall in bars 0, 1, 2, 4, 5 and 5, since 10:06:00 is still
// the last second of bar 5. That bar stays open and is not drawn.
TEST_F(GrafRecords, ChangingTheIntervalRedrawsFromTheStore)
{
    const int times[][2] = {{0, 30}, {1, 30}, {2, 30}, {4, 10}, {5, 30}, {6, 0}};
    uint32_t id = 30;
    for (const auto& t : times)
        Point(id++, 5, 100 + t[0], 1, T(10, t[0], t[1]));
    Point(id++, 6, 1, 1, T(10, 0, 0)); // another instrument's point
    TDrawn drawn;
    TGrafBars bars(drawn);
    bars.InstrumentID = 5;
    bars.Redraw();
    EXPECT_EQ(drawn.Xs(), (std::vector<int>{0, 1, 2, 4}));
    // In seconds. The first four points, up to 10:04:10, now share bar 0, giving volume 4 and
    // close 104, the price of the last of them. The other two, at 330 and 360 seconds, open bar 1,
    // which remains unfinished.
    bars.Interval = 300;
    bars.Redraw();
    EXPECT_EQ(drawn.Clears, 2);
    ASSERT_EQ(drawn.Xs(), std::vector<int>{0});
    EXPECT_EQ(drawn.Bars[0].Label, "10:05:00");
    EXPECT_EQ(drawn.Bars[0].Volume, 4);
    EXPECT_EQ(drawn.Bars[0].Close, 104);
}

}  // namespace
}  // namespace graf_test
