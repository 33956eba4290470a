/*
 * Turns trades or daily bars into the bars of a chart series. In intraday mode AddTrade gathers
 * prices into one open bar, and CloseBar adds it to the series once a trade or timer tick falls
 * into a later interval; in daily mode AddHistBar adds finished bars directly. Redraw clears the
 * state and replays the stored records through the same two methods. A price of 0 means "no price"
 * throughout.
 */
#include "records/chart/graf_bars.h"

#include "core/values/date_time.h"
#include "core/values/fix.h"
#include "records/chart/graf.h"

#include <QDate>
#include <cstdio>

namespace {

int SecondsOfDay(int32_t packedTime)
{
    const TPackedTime t(packedTime);
    return t.Hour() * 3600 + t.Minute() * 60 + t.Second();
}

std::string TimeLabel(int seconds)
{
    char buf[32];
    // 36060 seconds become "10:01:00": the hour is not padded, minutes and seconds are.
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

std::string DateLabel(int32_t packedDate)
{
    char buf[32];
    // Day, month and year are taken from the low byte, the next byte and the upper half, so 2024
    // << 16 | 3 << 8 | 5 reads "5-03-2024".
    std::snprintf(buf, sizeof buf, "%d-%02d-%d", int8_t(packedDate & 0xFF),
                  int8_t((packedDate >> 8) & 0xFF), int16_t(uint32_t(packedDate) >> 16));
    return buf;
}

} // namespace

// Interval must be above 0. With a start of 36000 and an interval of 60, second 36060 gives 59 /
// 60 = 0 and second 36061 gives 60 / 60 = 1.
int TGrafBars::BarOf(int seconds) const
{
    // Truncating division: a trade exactly at an interval's end still
    // belongs to it, and one in the first second of the first minute to bar 0.
    return (seconds - FSessionStart - 1) / Interval;
}

void TGrafBars::CloseBar()
{
    TGrafBar bar;
    bar.X = FCurBar;
    bar.Price = FClose;
    bar.Volume = FVolume;
    bar.Open = FOpen;
    bar.High = FHigh;
    bar.Low = FLow;
    bar.Close = FClose;
    // The label is the end of the interval, not its start: bar 0 of a session from 10:00 with
    // 60-second bars reads "10:01:00".
    bar.Label = TimeLabel(FSessionStart + (FCurBar + 1) * Interval);
    bar.VolumeLabel = FloatToSpacedStr(FVolume, 0);
    FSeries.AddBar(bar);
    // With GrowingVolume the sum runs on from bar to bar; otherwise each bar starts again from
    // zero.
    if (!GrowingVolume)
        FVolume = 0;
    // Zero marks the open bar as having no price yet, and the largest int in FLow lets the first
    // price replace it.
    FOpen = FClose = FHigh = 0;
    FLow = 2147483647;
}

bool TGrafBars::AddTrade(double price, int32_t quantity, int32_t packedTime)
{
    if (!Intraday || Interval <= 0)
        return false;
    const TPackedTime time(packedTime);
    const int t = SecondsOfDay(packedTime);
    if (FSessionStart == 0) {
        // Seconds are dropped so that the intervals start on a full minute: a first time of
        // 10:00:25 gives 36000.
        FSessionStart = time.Hour() * 3600 + time.Minute() * 60;
        FClose = price;
        FVolume = 0;
    }
    const int bar = BarOf(t);
    if (bar < FCurBar)
        return false; // a late trade: it stays in the store only
    if (bar > FCurBar) {
        // A bar without a price is not drawn, and its volume carries over into the next one. Going
        // from bar 2 to bar 5 closes bar 2 only, so 3 and 4 remain a gap.
        if (FClose != 0)
            CloseBar();
        FCurBar = bar;
    }
    // The quantity is added before the price test, so a trade without a price still counts in the
    // volume while the prices stay untouched.
    FVolume += quantity;
    if (price == 0)
        return false;
    if (FOpen == 0)
        FOpen = price;
    FClose = price;
    if (price > FHigh)
        FHigh = price;
    if (price < FLow)
        FLow = price;
    return true;
}

bool TGrafBars::TimerTick(int32_t packedServerTime)
{
    // The interval is tested before BarOf is called, which divides by it.
    if (!Intraday || Interval <= 0 || BarOf(SecondsOfDay(packedServerTime)) <= FCurBar)
        return false;
    // A trade with no price and no quantity moves on to the new bar and closes the old one,
    // without adding anything to either.
    AddTrade(0, 0, packedServerTime);
    return true;
}

void TGrafBars::AddHistBar(double maximum, double minimum, double opening, double closing,
                           double market, int32_t quantity, int32_t packedDate)
{
    if (Intraday)
        return;
    FVolume += quantity;
    if (market != 0) {
        TGrafBar bar;
        bar.X = FDayCount;
        bar.Price = market;
        bar.Volume = FVolume;
        bar.Open = opening;
        bar.High = maximum;
        bar.Low = minimum;
        bar.Close = closing;
        bar.Label = DateLabel(packedDate);
        bar.VolumeLabel = FloatToSpacedStr(FVolume, 0);
        FSeries.AddBar(bar);
        if (!GrowingVolume)
            FVolume = 0;
    }
    // A day without a market price keeps its index: the gap shows, and its
    // quantity counts into the next drawn day.
    ++FDayCount;
}

void TGrafBars::Reset()
{
    // Only the gathered data is cleared. Intraday, Interval, GrowingVolume and InstrumentID are
    // settings and stay, as Redraw relies on them right afterwards.
    FSeries.ClearSeries();
    FSessionStart = FCurBar = FDayCount = 0;
    FOpen = FClose = FHigh = 0;
    FLow = 2147483647;
    FVolume = 0;
}

bool TGrafBars::Redraw()
{
    Reset();
    if (InstrumentID == 0)
        return false;
    if (Intraday) {
        for (TGraf* point : GrafPoints(InstrumentID))
            AddTrade(point->FPrice, int32_t(point->Quantity), point->Time);
    } else {
        for (TGrafHist* b : GrafHistBars(InstrumentID))
            AddHistBar(b->MaxPrice, b->MinPrice, b->OpenPrice, b->ClosePrice, b->MarketPrice,
                       int32_t(b->Quantity), b->Date);
    }
    // True means that a priced bar is still open and so not yet in the series. Daily bars are
    // added complete and leave nothing open.
    return Intraday && FClose != 0;
}

TPeriodDates PeriodDates(int32_t packedServerDate, int kind)
{
    const TDate1 packed(packedServerDate);
    const QDate to(packed.Year(), packed.Month(), packed.Day());
    // QDate moves a day that the target month lacks to its last day.
    const QDate from = kind == 0 ? to.addDays(-7) : kind == 1 ? to.addMonths(-1) : to.addYears(-1);
    TPeriodDates p;
    // A server date that is no real date gives the default-built result instead of fields from an
    // invalid QDate.
    if (!to.isValid())
        return p;
    p.Day1 = from.day();
    p.Month1 = from.month();
    p.Year1 = from.year();
    p.Day2 = to.day();
    p.Month2 = to.month();
    p.Year2 = to.year();
    return p;
}
