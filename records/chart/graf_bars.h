#pragma once
#include <cstdint>
#include <string>

// One bar as the chart draws it three ways: a point of the price line, a
// volume bar and a candle, all at x = the bar's index.
struct TGrafBar {
    int X = 0;
    double Price = 0;       // the price line's value: close, or a day's market price
    double Volume = 0;
    double Open = 0, High = 0, Low = 0, Close = 0;
    std::string Label;       // the horizontal axis text
    std::string VolumeLabel; // the volume written with no decimals
};

// Where the bars go: the chart's three series.
class TGrafSeries {
public:
    virtual void ClearSeries() = 0;
    virtual void AddBar(const TGrafBar& bar) = 0;

protected:
    ~TGrafSeries() = default;
};

// The bars of one instrument's chart: the trades of the current session in
// bars of a number of seconds, or one bar a day of earlier sessions.  Only
// a finished bar is drawn; intervals without a trade get no bar and keep
// their index, so the gap shows.
class TGrafBars {
public:
    explicit TGrafBars(TGrafSeries& series) : FSeries(series) {}

    uint32_t InstrumentID = 0;
    bool Intraday = true;
    bool GrowingVolume = false;
    int Interval = 60; // seconds

    // A trade of the current session; returns whether the bar-closing
    // timer is to be restarted (a priced trade was taken into a bar).
    bool AddTrade(double price, int32_t quantity, int32_t packedTime);
    // The bar-closing timer's tick at the server's time: returns whether
    // the bar was closed (and the timer is to stop).
    bool TimerTick(int32_t packedServerTime);
    void AddHistBar(double maximum, double minimum, double opening, double closing, double market,
                    int32_t quantity, int32_t packedDate);
    // Clears the series and starts over.
    void Reset();
    // Reset, then every stored record of the instrument drawn again;
    // returns whether a bar of the current session is left open (the
    // bar-closing timer is to run).
    bool Redraw();

    int CurrentBar() const { return FCurBar; }
    int SessionStart() const { return FSessionStart; }

private:
    int BarOf(int seconds) const;
    void CloseBar();

    TGrafSeries& FSeries;
    int FSessionStart = 0;
    int FCurBar = 0;
    double FOpen = 0, FClose = 0, FHigh = 0, FLow = 2147483647;
    double FVolume = 0;
    int FDayCount = 0;
};

// The period of the history request for the server's date: kind 0 a week,
// 1 a month, 2 a year back.  A day that the month or year before lacks
// (31 April, 29 February) becomes that month's last day.
struct TPeriodDates {
    int Day1 = 0, Month1 = 0, Year1 = 0;
    int Day2 = 0, Month2 = 0, Year2 = 0;
};
TPeriodDates PeriodDates(int32_t packedServerDate, int kind);
