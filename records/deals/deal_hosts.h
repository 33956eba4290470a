#pragma once
#include <cstdint>
#include <string>

class TDeal;
class TRepoDeal;

// What the user asks of the deal records; the trading dialogs answer.  The
// base is a program without them: no deal is confirmed or shown, and the
// repo report texts stay empty.
class TDealEvents {
public:
    virtual ~TDealEvents() = default;
    // The user asked to confirm the deal; true when the user agrees.
    virtual bool ConfirmationAgreed(TDeal& /*deal*/) { return false; }
    // The user asked for the deal's properties, shown read-only.
    virtual void PropertiesWanted(TDeal& /*deal*/) {}
    // The user asked to change the repo deal's collateral; true when the user
    // agreed to a collateral that values: the changed copy of the deal then
    // holds it and its count.
    virtual bool RepoDealChangeWanted(TRepoDeal& /*deal*/, TRepoDeal& /*changed*/) { return false; }
    // The six texts of the signed repo reports of the deal, as its repo
    // order computes them.
    virtual void RepoReportTexts(TRepoDeal& /*deal*/, std::string (&/*texts*/)[6]) {}
};
TDealEvents* SetDealEvents(TDealEvents* host); // none restores the base
TDealEvents& DealEvents();
