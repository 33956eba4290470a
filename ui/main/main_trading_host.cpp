#include "ui/main/main_trading_host.h"

#include "session/program_end.h"
#include "ui/main/main_form.h"
#include "records/instrument/instrument.h"
#include "security/ui/report_forms.h"

TItem* TMainTradingHost::CurInstr() { return FForm.CurInstr(); }

TItem* TMainTradingHost::CurSector()
{
    auto* instrument = dynamic_cast<TInstrument*>(FForm.CurInstr());
    return instrument ? instrument->Sector() : nullptr;
}

TItem* TMainTradingHost::ChildFirm() { return FForm.GetChildFirm(); }

bool TMainTradingHost::ChooseFirmSector(TItem*& firm, TItem*& sector)
{
    TReportForms* forms = ReportForms();
    if (!forms || forms->Summaries.FirmSecDlg.ShowModal(firm, sector) != 1)
        return false;
    firm = forms->Summaries.FirmSecDlg.ChosenFirm;
    sector = forms->Summaries.FirmSecDlg.ChosenSector;
    return true;
}

void TMainTradingHost::ShowReport(TSummaryReport report, TItem* sector, TItem* firm)
{
    TReportForms* forms = ReportForms();
    if (!forms)
        return;
    TSummaryReports& s = forms->Summaries;
    switch (report) {
    case TSummaryReport::MoneyTrade: s.ShowRepSvodM(sector, 0); break;
    case TSummaryReport::MoneyDirect: s.ShowRepSvodM(sector, 1); break;
    case TSummaryReport::DealsTrade: s.ShowRepSvodD(sector, 0); break;
    case TSummaryReport::DealsDirect: s.ShowRepSvodD(sector, 1); break;
    case TSummaryReport::CertTrade: s.ShowRepSvidT(sector, firm); break;
    case TSummaryReport::CertDirect: s.ShowRepSvidD(sector, firm); break;
    }
}

bool TMainTradingHost::WaitFirstUpd() { return FForm.Settings.WaitFirstUpd; }

bool TMainTradingHost::MessageSoundOn() { return FForm.Settings.Snd5; }

void TMainTradingHost::PlayMessageSound() { FForm.PlayDealSound(FForm.Settings.SndFile5, false); }

void TMainTradingHost::SaveAndEnd(int exitCode)
{
    if (FForm.Settings.SaveOptions)
        FForm.Config->SaveUserVars();
    FForm.CloseAllWindows();
    EndProgram(exitCode);
}
