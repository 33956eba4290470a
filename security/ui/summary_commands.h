#pragma once
// The report menu's summary reports: the sector (and firm) chosen with the
// pickers, the report prepared, then shown in its preview.
#include "security/ui/summary_reports.h"
#include "ui/common/firm_sector_dlg.h"

class TSummaryReports {
public:
    explicit TSummaryReports(QWidget* owner = nullptr);

    // kind 0 trade deals, 1 direct deals; the sector of the current
    // instrument or none, the firm of the active window's row or none.
    void ShowRepSvodM(TItem* sector, uint8_t kind);
    void ShowRepSvodD(TItem* sector, uint8_t kind);
    void ShowRepSvidT(TItem* sector, TItem* firm);
    void ShowRepSvidD(TItem* sector, TItem* firm);

    // False when the user cancelled; the chosen ones are written back.
    bool AskReportSector(TItem*& sector);
    bool AskReportFirmSector(TItem*& firm, TItem*& sector);

    // Whether a prepared report is previewed (the program) or only prepared
    // (tests look at the prepared pages).
    bool PreviewShown = true;

    TFirmSecDlg FirmSecDlg;
    TSectorDlg SectorDlg;
    TSvodMForm SvodMForm;
    TSvodDForm SvodDForm;
    TSvidTForm SvidTForm;
    TSvidDForm SvidDForm;

private:
    void Show(TSummaryForm& form);
    QWidget* Owner;
};
