#pragma once
#include <cstdint>
#include <string>

class TDeal;
class TTrdAcc;
class TRepoInfo;


// What the report lookups read of deals, trade accounts and the program-wide
// list of repo obligations.  The records unit installs it with those classes;
// while none is installed no deal, account name or obligation is found.
class TReportRecordSource {
public:
    virtual ~TReportRecordSource() = default;
    virtual uint32_t DealNumber(const TDeal& deal) const = 0;
    virtual TTrdAcc* DealTrdAcc(const TDeal& deal) const = 0; // or none
    virtual std::string TrdAccText(const TTrdAcc& acc) const = 0;
    virtual int RepoInfoCount() const = 0;
    virtual TRepoInfo* RepoInfoAt(int index) const = 0;
    virtual uint32_t RepoOpenDealNumber(const TRepoInfo& info) const = 0;
    virtual uint32_t RepoCloseDealNumber(const TRepoInfo& info) const = 0;
};

// Installs the source (none to remove it); the caller keeps it alive.
const TReportRecordSource* SetReportRecordSource(const TReportRecordSource* source);

// The first of report entries 1 to n whose deal number and trade account
// name match; a deal whose account is not found does not match.  When none
// matches, the box "NULL in getReportTRepoDeal" is shown and none returned.
TDeal* getReportTRepoDeal(uint32_t dealNumber, const std::string& accName, int n);

// The trade account's name text.
std::string TrdAccName(const TTrdAcc* acc);

// The first repo obligation whose opening or closing deal has the number, or none.
TRepoInfo* FindRepoInfo(uint32_t dealNumber);
