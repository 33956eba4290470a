#include "security/ui/report_forms.h"

#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "security/ui/requested_repo_deal.h"

namespace {
TReportForms* reportFormsInstance = nullptr;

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
    TDealSignForm* form = nullptr;
    try {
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
    } catch (const std::exception& e) {
        SysLog(std::string("Signed deal report not shown: ") + e.what());
        MsgBox(std::string("The deal report cannot be shown: ") + e.what(), "", MB_OK | MB_ICONERROR);
        return;
    }
    Last = form;
    if (PreviewOpen)
        return;
    PreviewOpen = true;
    try {
        form->Preview(Owner);
    } catch (const std::exception& e) {
        MsgBox(std::string("The deal report cannot be shown: ") + e.what(), "", MB_OK | MB_ICONERROR);
    }
    PreviewOpen = false;
}

void TReportForms::TransitReportArrived(incomingfile& image)
{
    FormTransitReport.FillReport(image);
    if (!FormTransitReport.isVisible())
        FormTransitReport.exec();
}
