#pragma once
// The report forms, made once at start-up: the three signed deal reports,
// the transit report and the summary reports with their pickers.  They
// show the reports the file letters bring, as their host (installed by
// TSecurityWindows).
#include "security/reports_host.h"
#include "security/ui/form_avt_repo_deal_sign.h"
#include "security/ui/form_deal_sign.h"
#include "security/ui/form_repo_deal_sign.h"
#include "security/ui/summary_commands.h"
#include "security/ui/transit_report.h"

class TReportForms : public TReportsHost {
public:
    explicit TReportForms(QWidget* owner);
    ~TReportForms() override;
    TReportForms(const TReportForms&) = delete;
    TReportForms& operator=(const TReportForms&) = delete;

    // Picks the form by the market and the file name, loads the report and
    // shows its preview; a report that cannot be loaded raises to the letter
    // layer and is not shown.  A report arriving while a preview is open
    // replaces that form's rows and opens no second preview.
    void DealReportArrived(int32_t marketId, int32_t rowCount, const incomingfile& image) override;
    void TransitReportArrived(incomingfile& image) override;

    // The form that took the latest deal report, none before the first.
    TDealSignForm* LastDealReport() const { return Last; }

    QWidget* Owner;
    TFormDealSign FormDealSign;
    TFormAvtRepoDealSign FormAvtRepoDealSign;
    TFormRepoDealSign FormRepoDealSign;
    TFormTransitReport FormTransitReport;
    TSummaryReports Summaries;

private:
    TDealSignForm* Last = nullptr;
    bool PreviewOpen = false;
};

// The forms made at start-up, none before or after.
TReportForms* ReportForms();
