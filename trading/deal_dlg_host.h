#pragma once
#include "records/deals/deal_hosts.h"

class TConfirmDlg;
class TDirectDlg;
class TOrderDlg;
class TRepoDlg;

// The deal dialogs as the deal records reach them: the confirmation question
// and one case per deal kind shown in its dialog, in its deal mode; the
// kinds without their dialog here answer as the base does (nothing shown,
// Cancel).
class TTradingDealDlgHost : public TDealEvents {
public:
    explicit TTradingDealDlgHost(TConfirmDlg& confirmDlg) : FConfirmDlg(confirmDlg) {}
    void SetDirectDlg(TDirectDlg* direct) { FDirect = direct; }
    void SetOrderDlg(TOrderDlg* order) { FOrder = order; }
    void SetRepoDlg(TRepoDlg* repo) { FRepo = repo; }
    bool ConfirmationAgreed(TDeal& deal) override;
    void PropertiesWanted(TDeal& deal) override;
    bool RepoDealChangeWanted(TRepoDeal& deal, TRepoDeal& changed) override;
    void RepoReportTexts(TRepoDeal& deal, std::string (&texts)[6]) override;

private:
    // The repo dialog's presets for the deal it shows.
    bool PresetRepo(TRepoDeal& deal);

    TConfirmDlg& FConfirmDlg;
    TDirectDlg* FDirect = nullptr;
    TOrderDlg* FOrder = nullptr;
    TRepoDlg* FRepo = nullptr;
};
