#pragma once
#include <array>
#include <cstdint>

// The deals named in the latest signed deal-report request, in request order,
// kept for when the report arrives.  A deal is held by its group and ID, so a
// deal deleted meanwhile is simply not found again.  Entries beyond the
// latest request keep older deals.
struct TReportDeals {
    static constexpr int MaxDeals = 100;
    struct TDealRef {
        uint32_t Gid = 0, Id = 0;
    };
    int32_t MarketID = 0;
    // The number of deals chosen; above MaxDeals only the first MaxDeals are
    // held and no request is sent.
    int32_t Count = 0;
    bool Repo = false;
    std::array<TDealRef, MaxDeals> Deals{};
};
TReportDeals& ReportDeals();
