/*
 * Answers the trading commands, the messages and the firm rows from the main window's state, and
 * opens the windows and reports they ask for. Records come as general TItem pointers and are cast
 * to the type needed; a wrong type or a null pointer ends in null, false or no action. The
 * logged-on user's firm is found in two steps, its id through CurUserFirmID and then its record.
 * The report forms and the message host may be absent, so they are tested before use.
 */
#include "ui/main/main_trading_host.h"

#include "session/program_end.h"
#include "ui/main/main_form.h"
#include "core/model/cur_user.h"
#include "core/model/wnd_info.h"
#include "records/instrument/instrument.h"
#include "security/ui/report_forms.h"
#include "records/market/market.h"
#include "records/repo/repo_info.h"
#include "records/users/user.h"
#include "windows/mdi_child.h"

namespace {

constexpr int kRepoWndType = 22;

} // namespace

TItem* TMainTradingHost::CurInstr() { return FForm.CurInstr(); }

TItem* TMainTradingHost::CurSector()
{
    // The cast gives null both for no current instrument and for an item of another type, so
    // either case yields no sector.
    auto* instrument = dynamic_cast<TInstrument*>(FForm.CurInstr());
    return instrument ? instrument->Sector() : nullptr;
}

TItem* TMainTradingHost::ChildFirm() { return FForm.GetChildFirm(); }

void TMainTradingHost::ShowNewMessage()
{
    if (TMsgHost* messages = MsgHost())
        messages->ComposeWanted(0, "");
}

void TMainTradingHost::MessageToFirm(const std::string& nick)
{
    // ShowNewMessage passes 0 and an empty name in the same places, leaving the recipient open.
    constexpr int8_t kToFirm = 1;
    if (TMsgHost* messages = MsgHost())
        messages->ComposeWanted(kToFirm, nick);
}

void TMainTradingHost::OwnerOpened(uint8_t wndType, TItem* owner)
{
    if (owner)
        FForm.ShowChild(wndType, nullptr, owner->ID(), 0);
}

bool TMainTradingHost::ChooseFirmSector(TItem*& firm, TItem*& sector)
{
    TReportForms* forms = ReportForms();
    // Only a result of 1 counts as a choice; the picked firm and sector are then copied from the
    // dialog to the caller's pointers.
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
    // The money and deals reports each share one form, with 0 for trade and 1 for direct. The firm
    // matters to the two certificate reports alone.
    switch (report) {
    case TSummaryReport::MoneyTrade: s.ShowRepSvodM(sector, 0); break;
    case TSummaryReport::MoneyDirect: s.ShowRepSvodM(sector, 1); break;
    case TSummaryReport::DealsTrade: s.ShowRepSvodD(sector, 0); break;
    case TSummaryReport::DealsDirect: s.ShowRepSvodD(sector, 1); break;
    case TSummaryReport::CertTrade: s.ShowRepSvidT(sector, firm); break;
    case TSummaryReport::CertDirect: s.ShowRepSvidD(sector, firm); break;
    }
}

TItem* TMainTradingHost::CurTradUserFirm()
{
    uint32_t firmId = 0;
    // Without a logged-on user there is no id, so no lookup is made.
    return CurUserFirmID(firmId) ? FindItem(10, firmId) : nullptr;
}

TItemGroup* TMainTradingHost::CurUserRightGroup()
{
    TUser* user = CurUser();
    return user ? user->RightGroup() : nullptr;
}

bool TMainTradingHost::CurUserFirmID(uint32_t& firmId)
{
    TUser* user = CurUser();
    // firmId keeps the caller's value when no user is logged on.
    if (!user)
        return false;
    firmId = user->FirmID();
    return true;
}

bool TMainTradingHost::RepoSides(TItem& obligation, uint32_t& buyFirm, uint32_t& sellFirm, bool& autoRepo)
{
    auto* info = dynamic_cast<TRepoInfo*>(&obligation);
    if (!info)
        return false;
    buyFirm = info->BuyFirm();
    sellFirm = info->SellFirm();
    auto* instrument = dynamic_cast<TInstrument*>(info->Instrument());
    auto* market = instrument ? dynamic_cast<TMarket*>(instrument->Market()) : nullptr;
    // A missing instrument or market makes autoRepo false, yet the call still succeeds because
    // both firms are known by then.
    autoRepo = market && market->Kred();
    return true;
}

void TMainTradingHost::ClearRepoSide(TItem& obligation, bool buySide, bool firmToo)
{
    auto* info = dynamic_cast<TRepoInfo*>(&obligation);
    if (!info)
        return;
    if (buySide) {
        // The account is cleared in either case, the firm only with firmToo; the other side stays
        // as it is.
        info->SetBuyAcc(0);
        if (firmToo)
            info->SetBuyFirm(0);
    } else {
        info->SetSellAcc(0);
        if (firmToo)
            info->SetSellFirm(0);
    }
}

void TMainTradingHost::RebuildRepoWindows()
{
    bool open = false;
    for (TMDIChild* child : FForm.GridChildren())
        if (child->Type() == kRepoWndType) {
            open = true;
            delete child->Frame();
        }
    // One window is opened however many were closed: three closed give one, and none closed leaves
    // none open.
    if (open)
        FForm.ShowChild(kRepoWndType, nullptr, 0, 0);
}

bool TMainTradingHost::WaitFirstUpd() { return FForm.Settings.WaitFirstUpd; }

void TMainTradingHost::MessageArrived(int8_t category)
{
    if (FForm.Settings.Snd5 && category != 2)
        FForm.PlayDealSound(FForm.Settings.SndFile5, false);
}

void TMainTradingHost::SaveAndEnd(int exitCode)
{
    // The order matters: settings are saved while the windows still exist, and EndProgram comes
    // last because it ends the program.
    if (FForm.Settings.SaveOptions)
        FForm.Config->SaveUserVars();
    FForm.CloseAllWindows();
    EndProgram(exitCode);
}
