#pragma once
// The security windows the letters reach, made once at start-up once the
// libraries are bound: the documents windows and the report forms,
// installed as the documents' and the reports' hosts while this lives.
#include "platform/host_slot.h"
#include "security/ui/documents_windows.h"
#include "security/ui/report_forms.h"

class TSecurityWindows {
public:
    TSecurityWindows(QWidget* owner, TFCheckSignPDF& checkSign) : Documents(owner, checkSign), Reports(owner) {}
    TSecurityWindows(const TSecurityWindows&) = delete;
    TSecurityWindows& operator=(const TSecurityWindows&) = delete;

    TDocumentsWindows Documents;
    TReportForms Reports;

private:
    THostInstall<TDocumentsHost> DocumentsInstall{SetDocumentsHost, &Documents};
    THostInstall<TReportsHost> ReportsInstall{SetReportsHost, &Reports};
};
