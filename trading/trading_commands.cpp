/*
 * Turns menu and button clicks into instrument commands, server requests and report windows,
 * asking the host for the current instrument, sector, firm and dialogs. Instrument clicks pass
 * through one helper, which can first hold them back while the initial load runs. Commands that
 * reach beyond one instrument check the user's type or ask for confirmation before anything is
 * sent. Separately, a repeating timer waits for the initial load to end, then corrects the repo
 * obligations once and sets a flag that stays set until logout.
 */
#include "trading/trading_commands.h"

#include "trading/dir_quot_dlg.h"

#include "core/log/msgbox.h"
#include "core/model/cur_user.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "records/instrument/instrument.h"
#include "records/messages/mesg.h"
#include "records/rights/right.h"
#include "session/request.h"

namespace {

constexpr int kInstrumentsWndType = 4;
constexpr int kRepoWndType = 22;

// The state a pause of all sessions asks for, 0 for none.
uint8_t PausedState(uint8_t state)
{
    // None of the returned states is itself a case: 3 gives 5, but 5 falls to the default and
    // gives 0. Pausing twice therefore asks nothing more of an instrument that has already reached
    // its pause state.
    switch (state) {
    case 3: return 5;
    case 27: return 28;
    case 18: case 25: case 26: return 21;
    case 19: return 22;
    case 20: return 23;
    default: return 0;
    }
}

} // namespace

// The timer is never stopped here. After the correction each ten-second tick returns at once on
// FRepoDone, so clearing that flag in Logout is enough to have the work done again.
TTradingCommands::TTradingCommands(TTradingHost& host) : FHost(host)
{
    RepoTimer.setInterval(10000);
    connect(&RepoTimer, &QTimer::timeout, this, [this] { RepoTimerTimer(); });
    RepoTimer.start();
}

// True means the click has been answered with the message and the caller must stop. With the
// WaitFirstUpd setting off, commands go through even during the load.
bool TTradingCommands::FirstLoadGate()
{
    if (!FHost.WaitFirstUpd() || !TItemGroup::InFirstUpdate())
        return false;
    MsgBox(Str(742), "", MB_OK);
    return true;
}

// The gate comes before the instrument lookup, so during the load the user gets the message even
// with no instrument selected. Without a current instrument the command silently does nothing.
void TTradingCommands::Instrument(TInstrCommand command, bool gated)
{
    if (gated && FirstLoadGate())
        return;
    if (TItem* instrument = FHost.CurInstr())
        InstrCommands().Run(*instrument, command);
}

void TTradingCommands::MIBuyClick() { Instrument(TInstrCommand::Buy, true); }
void TTradingCommands::MISellClick() { Instrument(TInstrCommand::Sell, true); }
void TTradingCommands::MIDirOrderClick() { Instrument(TInstrCommand::DirOrder, true); }
void TTradingCommands::MIRepoOrderClick() { Instrument(TInstrCommand::RepoOrder, true); }
void TTradingCommands::SellBuyBtnClick() { Instrument(TInstrCommand::BOrder, true); }
// From here on the commands are ungated: removing own orders and changing a session's state work
// during the first load too.
void TTradingCommands::MIRemoveAllClick() { Instrument(TInstrCommand::DelOwnOrders, false); }
void TTradingCommands::MIOpenAuctionClick() { Instrument(TInstrCommand::SetState18, false); }
void TTradingCommands::MIOpenTradeClick() { Instrument(TInstrCommand::SetState3, false); }
void TTradingCommands::MIPauseSessionClick() { Instrument(TInstrCommand::Pause, false); }
void TTradingCommands::MIContinueSessionClick() { Instrument(TInstrCommand::Resume, false); }
void TTradingCommands::MICloseSessionClick() { Instrument(TInstrCommand::SetState1, false); }
void TTradingCommands::FixButtonClick() { Instrument(TInstrCommand::FixingStep, false); }

void TTradingCommands::MISendClick()
{
    if (!FirstLoadGate())
        FHost.ShowNewMessage();
}

void TTradingCommands::MIShutDownClick()
{
    // The command stops the exchange's trading server for every participant
    // and sits next to Exit: one click must not do it.
    const bool rus = TextSettings().LanguageRus == 1;
    const std::string text = rus ? W1251("Остановить торговый сервер биржи? Торги прекратятся для всех участников.")
                                 : std::string("Shut down the exchange's trading server? Trading stops for every participant.");
    const std::string title = rus ? W1251("Остановка сервера") : std::string("Shut down");
    // The second button, No, is the default, so a bare Enter does not stop the server. Any answer
    // other than Yes leaves before the request.
    if (MsgBox(text, title, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    TRequest().ProcShutDown();
}
void TTradingCommands::N12Click() { TRequest().ProcUpdCalendar(); }

void TTradingCommands::N20Click()
{
    if (MsgBox(W1251("Вы уверены, что хотите очистить ВСЕ счета?"), W1251("Внимание!"),
               MB_OKCANCEL | MB_DEFBUTTON2) != IDCANCEL)
        TRequest().ProcClearAccounts();
}

void TTradingHost::ShowDirQuotes(TItem& firm, TItem& sector)
{
    if (TDirQuotDlg* editor = DirQuotEditor())
        editor->ShowFirm(&firm, &sector);
}

void TTradingCommands::MIDirQuotClick(bool fromDirQuotDlg)
{
    TItem* sector = FHost.CurSector();
    TItem* firm = nullptr;
    if (IsRootOrOperUser()) {
        // Null here is not a failure: it leads to the firm and sector dialog below.
        firm = fromDirQuotDlg ? FHost.ChildFirm() : nullptr;
    } else if (Session().CurUserType == 3) {
        firm = FHost.CurTradUserFirm();
        if (!firm)
            return;
    } else {
        return;
    }
    // The dialog opens only when the firm or the sector is still unknown, and fills both through
    // the references. Both are tested again after OK because they are dereferenced next.
    if ((!firm || !sector) && (!FHost.ChooseFirmSector(firm, sector) || !firm || !sector))
        return;
    FHost.ShowDirQuotes(*firm, *sector);
}

void TTradingCommands::MIPauseAllClick()
{
    // A check on this side only: it spares the user a question the server
    // would refuse.
    if (!Session().IsLoggedOn || !IsRootOrOperUser())
        return;
    // A user of type 2 also needs a right record with Rights equal to 1. A missing group or items
    // of another class count as not holding it.
    if (Session().CurUserType == 2) {
        TItemGroup* rights = FHost.CurUserRightGroup();
        bool held = false;
        for (int i = 0; rights && i < rights->GetCount() && !held; ++i)
            if (auto* right = dynamic_cast<TRight*>(rights->Item(i)))
                held = right->Rights == 1;
        if (!held)
            return;
    }
    if (MsgBox(Str(705), "", MB_YESNO | MB_ICONSTOP) != IDYES)
        return;
    TWndInfo* list = TWndInfo::Get(kInstrumentsWndType, false);
    if (!list)
        throw Exception("NULL pInfo in TMainForm::MIPauseAllClick()");
    for (int i = 0; i < list->Count(); ++i) {
        auto* instrument = dynamic_cast<TInstrument*>(list->Item(i));
        if (!instrument)
            throw Exception("NULL pInstr in TMainForm::MIPauseAllClick()");
        if (instrument->Blocked())
            continue;
        // Zero means there is no pause for this state, so no request goes out for the instrument.
        if (const uint8_t state = PausedState(instrument->Status))
            InstrCommands().RequestState(*instrument, state);
    }
    // One notice follows the whole loop, not one per instrument, and it goes out even if no
    // instrument needed a request.
    TSentMsg::Send(2, true, false, "",
                   W1251("Извините, по техническим причинам все торговые ") +
                       W1251("сессии временно приостановлены.\nSorry, because of ") +
                       "technical troubles all trade sessions are paused.");
}

void TTradingCommands::RepoTimerTimer()
{
    // Returning during the load leaves the flag unset, so the next tick tries again.
    if (TItemGroup::InFirstUpdate() || FRepoDone)
        return;
    const uint8_t type = Session().CurUserType;
    uint32_t firm = 0;
    // For user types 1, 2 and 4, or when the user's firm is not found, nothing is cleared, but the
    // windows are still rebuilt and the flag set.
    if (type != 1 && type != 2 && type != 4 && FHost.CurUserFirmID(firm)) {
        // Of the obligations between the user's firm and another firm, the
        // other side's account (and in automatic repo its firm) is not shown.
        TWndInfo* list = TWndInfo::Get(kRepoWndType, false);
        for (int i = 0; list && i < list->Count(); ++i) {
            TItem* obligation = list->Item(i);
            uint32_t buyFirm = 0;
            uint32_t sellFirm = 0;
            bool autoRepo = false;
            if (!FHost.RepoSides(*obligation, buyFirm, sellFirm, autoRepo))
                continue;
            // Skips obligations where the firm is on both sides or on neither. With firm 7, buyer
            // 7 and seller 9 the two tests differ, so the row is kept and only the sell side is
            // cleared below.
            if ((firm != buyFirm) == (firm != sellFirm))
                continue;
            if (firm != buyFirm)
                FHost.ClearRepoSide(*obligation, true, autoRepo);
            if (firm != sellFirm)
                FHost.ClearRepoSide(*obligation, false, autoRepo);
        }
    }
    // The rebuild follows the clearing so that the new windows are built from the corrected
    // records.
    FHost.RebuildRepoWindows();
    FRepoDone = true;
}

void TTradingCommands::MIRepSvodMTClick() { FHost.ShowReport(TSummaryReport::MoneyTrade, FHost.CurSector(), nullptr); }
void TTradingCommands::MIRepSvodMDClick() { FHost.ShowReport(TSummaryReport::MoneyDirect, FHost.CurSector(), nullptr); }
void TTradingCommands::MIRepSvodDTClick() { FHost.ShowReport(TSummaryReport::DealsTrade, FHost.CurSector(), nullptr); }
void TTradingCommands::MIRepSvodDDClick() { FHost.ShowReport(TSummaryReport::DealsDirect, FHost.CurSector(), nullptr); }
// Unlike the four reports above, the two certificate reports also take the firm of the active
// window's row, which may be null.
void TTradingCommands::MIRepSvidTClick()
{
    FHost.ShowReport(TSummaryReport::CertTrade, FHost.CurSector(), FHost.ChildFirm());
}
void TTradingCommands::MIRepSvidDClick()
{
    FHost.ShowReport(TSummaryReport::CertDirect, FHost.CurSector(), FHost.ChildFirm());
}
