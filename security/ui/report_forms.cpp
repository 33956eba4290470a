/*
 * Routes each arriving report to the form that can show it, loading it before any window opens.
 * The constructor publishes the object through ReportForms() and the destructor withdraws it.
 */
#include "security/ui/report_forms.h"

#include "security/ui/requested_repo_deal.h"

namespace {
TReportForms* reportFormsInstance = nullptr;

// The size test comes first because the unsigned subtraction would wrap for a text shorter than
// the tail.
bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
} // namespace

TReportForms* ReportForms() { return reportFormsInstance; }

TReportForms::TReportForms(QWidget* owner)
    : Owner(owner), FormTransitReport(owner), Summaries(owner)
{
    reportFormsInstance = this;
}

TReportForms::~TReportForms()
{
    if (reportFormsInstance == this)
        reportFormsInstance = nullptr;
}

void TReportForms::DealReportArrived(int32_t marketId, int32_t rowCount, const incomingfile& image)
{
    // A report that cannot be loaded or printed raises to the letter layer,
    // which shows the fault as it shows a letter's; no preview opens.
    TDealSignForm* form = nullptr;
    if (uint32_t(marketId) == kAutoRepoMarket) {
        FormAvtRepoDealSign.LoadReport(rowCount, image);
        form = &FormAvtRepoDealSign;
    } else if (EndsWith(image.getFileName(), "_repo")) {
        FormRepoDealSign.LoadReport(marketId, rowCount, image);
        form = &FormRepoDealSign;
    } else {
        FormDealSign.LoadReport(marketId, rowCount, image);
        form = &FormDealSign;
    }
    // Reached only when loading did not raise, so a failed report leaves the earlier form in
    // place.
    Last = form;
    if (PreviewOpen)
        return;
    // Clears the flag even when Preview raises; otherwise no later report would open a preview.
    struct TOpen {
        bool& Flag;
        explicit TOpen(bool& flag) : Flag(flag) { Flag = true; }
        ~TOpen() { Flag = false; }
    } open(PreviewOpen);
    form->Preview(Owner);
}

void TReportForms::TransitReportArrived(incomingfile& image)
{
    FormTransitReport.FillReport(image);
    // A report arriving while the form is visible only refills it.
    if (!FormTransitReport.isVisible())
        FormTransitReport.exec();
}
