#pragma once
// The values of a repo deal that the signed repo reports print beside the
// exchange's texts: worked out here from the workstation's own deal record
// with the repo order's arithmetic, never read from a dialog, so a repo
// dialog the user has open is never touched.  The reports mark them as the
// workstation's own figures.
#include <string>

class TRepoDeal;

struct TRepoReportValues {
    std::string OpenVolume, CloseVolume, OpenPrice, ClosePrice, Quantity, Yield;
};

// The auto-repo market's deals lend money against collateral; the others
// are priced repos of the instrument.
TRepoReportValues RepoReportValues(TRepoDeal& deal, bool autoRepoMarket);

// The requested repo deal with the number and trade account code among the
// first n deals of the latest report request, found again by its group and
// ID; none when it is not there (deleted since, or never asked for).
TRepoDeal* RequestedRepoDeal(uint32_t number, const std::string& accountCode, int n);

// The auto-repo market: its reports take their values from the repo records.
inline constexpr uint32_t kAutoRepoMarket = 1354624;
