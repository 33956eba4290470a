#pragma once
// What the file letters ask of the report forms: a signed deal report or a
// transit order's report that arrived.  The report forms install their
// implementation; the base is a program without them: the report is not
// shown and the system log says so.
#include <cstdint>

class incomingfile;

class TReportsHost {
public:
    virtual ~TReportsHost() = default;
    // A signed deal report arrived; the market and the row count follow the
    // file in the letter.
    virtual void DealReportArrived(int32_t marketId, int32_t rowCount, const incomingfile& image);
    virtual void TransitReportArrived(incomingfile& image);
};
TReportsHost* SetReportsHost(TReportsHost* host); // none restores the base
TReportsHost& ReportsHost();
