#pragma once
// The repo deals a deal report names, found among the deals the user asked
// the report for.
#include <cstdint>
#include <string>

class TRepoDeal;

// The requested repo deal with the number and trade account code among the
// first n deals of the latest report request, found again by its group and
// ID; none when it is not there (deleted since, or never asked for).
TRepoDeal* RequestedRepoDeal(uint32_t number, const std::string& accountCode, int n);

// The auto-repo market: its reports take their values from the repo records.
inline constexpr uint32_t kAutoRepoMarket = 1354624;
