#pragma once
#include <cstdint>
#include <string>

class TDeal;
class TRepoDeal;

// What deals ask of the dialogs.  The base is a program without them: no
// deal is confirmed or shown, and the repo report texts stay empty.
class TDealDlgHost {
public:
    virtual ~TDealDlgHost() = default;
    // The deal confirmation dialog; true when it closed with OK.
    virtual bool ConfirmDeal(TDeal& /*deal*/) { return false; }
    // Shows the deal read-only in its kind's order dialog.
    virtual void ShowDeal(TDeal& /*deal*/) {}
    // Shows the repo deal in the repo order dialog's deal mode; true when
    // the dialog closed with OK on a collateral that values: the changed
    // copy of the deal then holds it and its count, as the dialog reads them.
    virtual bool ChangeRepoDeal(TRepoDeal& /*deal*/, TRepoDeal& /*changed*/) { return false; }
    // Fills the repo dialog from the deal, unseen, and lets it compute the
    // six texts of the signed repo reports.
    virtual void RepoCalcValues(TRepoDeal& /*deal*/, std::string (&/*texts*/)[6]) {}
};
TDealDlgHost* SetDealDlgHost(TDealDlgHost* host); // none restores the base
TDealDlgHost& DealDlgHost();
