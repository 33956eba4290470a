/*
 * Runs the summary report commands: settles which sector and firm to report on, initialises the
 * matching form with them, then previews or just prepares it. The Ask methods change their
 * arguments in place, and a false answer ends the command before the form is touched.
 */
#include "security/ui/summary_commands.h"

#include "core/model/cur_user.h"
#include "core/model/main_board.h"
#include "records/firm/firm.h"

TSummaryReports::TSummaryReports(QWidget* owner) : FirmSecDlg(owner), SectorDlg(owner), Owner(owner) {}

bool TSummaryReports::AskReportSector(TItem*& sector)
{
    if (SectorDlg.ShowModal(sector) == 1 && SectorDlg.ChosenSector) {
        sector = SectorDlg.ChosenSector;
        return true;
    }
    // Any other answer keeps the sector the command came with; without one
    // there is no report.
    return sector != nullptr;
}

// Skips the dialog when both are given. Otherwise both must be chosen, and neither argument is
// written unless that holds.
bool TSummaryReports::AskReportFirmSector(TItem*& firm, TItem*& sector)
{
    if (firm && sector)
        return true;
    if (FirmSecDlg.ShowModal(firm, sector) != 1 || !FirmSecDlg.ChosenFirm || !FirmSecDlg.ChosenSector)
        return false;
    firm = FirmSecDlg.ChosenFirm;
    sector = FirmSecDlg.ChosenSector;
    return true;
}

void TSummaryReports::Show(TSummaryForm& form)
{
    if (PreviewShown)
        form.Preview(Owner);
    else
        form.Prepare();
}

void TSummaryReports::ShowRepSvodM(TItem* sector, uint8_t kind)
{
    if (!AskReportSector(sector))
        return;
    SvodMForm.Init(sector, kind);
    Show(SvodMForm);
}

void TSummaryReports::ShowRepSvodD(TItem* sector, uint8_t kind)
{
    if (!AskReportSector(sector))
        return;
    SvodDForm.Init(sector, kind);
    Show(SvodDForm);
}

void TSummaryReports::ShowRepSvidT(TItem* sector, TItem* firm)
{
    if (IsRootOrOperUser()) {
        if (!AskReportFirmSector(firm, sector))
            return;
    } else {
        // Other users get their own firm whatever the caller passed; without one there is no
        // report.
        firm = FindFirm(TMainBoard::CurUserFirmID());
        if (!firm || !AskReportSector(sector))
            return;
    }
    SvidTForm.Init(dynamic_cast<TFirm*>(firm), sector);
    Show(SvidTForm);
}

void TSummaryReports::ShowRepSvidD(TItem* sector, TItem* firm)
{
    if (!AskReportFirmSector(firm, sector))
        return;
    SvidDForm.Init(dynamic_cast<TFirm*>(firm), sector);
    Show(SvidDForm);
}
