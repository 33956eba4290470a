#pragma once
#include "platform/host_slot.h"
#include "records/dirquot/dir_quot.h"
#include "records/instrument/instr_commands.h"

#include <QObject>
#include <QTimer>

#include <cstdint>

class TItem;
class TItemGroup;

// The summary reports behind the never-shown report items.
enum class TSummaryReport { MoneyTrade, MoneyDirect, DealsTrade, DealsDirect, CertTrade, CertDirect };

// What the main window's trading commands ask of the main window and of the
// records and dialogs of other units.  The main window installs it; the base
// is a program without them: no current instrument or sector, no user
// record, no obligation to correct, and no dialog opens.
class TTradingHost {
public:
    virtual ~TTradingHost() = default;
    virtual TItem* CurInstr() { return nullptr; }
    virtual TItem* CurSector() { return nullptr; }
    // The "WaitFirstUpd" setting.
    virtual bool WaitFirstUpd() { return true; }

    // The logged-on user's record: its rights, its firm (false when the
    // record is not found) and, for a trading user, the firm record.
    virtual TItemGroup* CurUserRightGroup() { return nullptr; }
    virtual bool CurUserFirmID(uint32_t& /*firmId*/) { return false; }
    virtual TItem* CurTradUserFirm() { return nullptr; }

    // Dialogs and windows of the units above.
    virtual void ShowNewMessage() {}
    virtual TItem* ChildFirm() { return nullptr; } // the firm of the active window's row
    // The firm and sector dialog; true on OK with both chosen.
    virtual bool ChooseFirmSector(TItem*& /*firm*/, TItem*& /*sector*/) { return false; }
    // The direct quotes editor for the firm's lines of the sector, when the
    // program has one.
    virtual void ShowDirQuotes(TItem& firm, TItem& sector);
    virtual void ShowReport(TSummaryReport /*report*/, TItem* /*sector*/, TItem* /*firm*/) {}

    // Repo obligations: the firms of both sides and whether the instrument's
    // market is one of automatic repo (false: not an obligation); clearing
    // one side's account, and its firm too.
    virtual bool RepoSides(TItem& /*obligation*/, uint32_t& /*buyFirm*/, uint32_t& /*sellFirm*/,
                           bool& /*autoRepo*/)
    {
        return false;
    }
    virtual void ClearRepoSide(TItem& /*obligation*/, bool /*buySide*/, bool /*firmToo*/) {}
    // Every repo liabilities window is destroyed and the window built again.
    virtual void RebuildRepoWindows() {}
};

// The main window's trading commands: the instrument commands with their
// first-load gate, direct quotes, the calendar refresh, clearing accounts,
// the server shut-down, the pause of all sessions and the one-time
// correction of the repo obligations after the first load.  The direct
// quote rows reach them as their commands' host (installed by the main
// window's hosts, ui/main/main_hosts.h).
class TTradingCommands : public QObject, public TDirQuotCommands {
public:
    explicit TTradingCommands(TTradingHost& host);

    void MIBuyClick();
    void MISellClick();
    void MIDirOrderClick();
    void MIRepoOrderClick();
    void SellBuyBtnClick();
    void MIRemoveAllClick();
    void MIOpenAuctionClick();
    void MIOpenTradeClick();
    void MIPauseSessionClick();
    void MIContinueSessionClick();
    void MICloseSessionClick();
    void FixButtonClick();
    void Fixingstep1Click() { FixButtonClick(); }
    void MISendClick();
    void MIShutDownClick();
    // fromDirQuotDlg: called by the direct quotes dialog's own commands.
    void MIDirQuotClick(bool fromDirQuotDlg);
    // A direct quote row's new and edit commands: the editor for the row's
    // firm.
    void EditDirQuotes() override { MIDirQuotClick(true); }
    void N12Click();
    void N20Click();
    void MIPauseAllClick();
    void RepoTimerTimer();
    void MIRepSvodMTClick();
    void MIRepSvodMDClick();
    void MIRepSvodDTClick();
    void MIRepSvodDDClick();
    void MIRepSvidTClick();
    void MIRepSvidDClick();

    // At logout: the next logon's first load corrects the obligations again
    // (the firm may be another one).
    void Logout() { FRepoDone = false; }
    bool RepoDone() const { return FRepoDone; }

    QTimer RepoTimer;

private:
    // While the first load runs and WaitFirstUpd is on: text 742, true.
    bool FirstLoadGate();
    void Instrument(TInstrCommand command, bool gated);

    TTradingHost& FHost;
    bool FRepoDone = false;
};
