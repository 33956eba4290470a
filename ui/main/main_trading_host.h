#pragma once
#include "records/firm/firm.h"
#include "records/messages/mesg.h"
#include "trading/trading_commands.h"

class TMainForm;

// What the trading commands, arriving messages and the firm and
// organisation rows ask of the main window.
class TMainTradingHost : public TTradingHost, public TMsgMainHost, public TFirmHost {
public:
    explicit TMainTradingHost(TMainForm& form) : FForm(form) {}
    bool WaitFirstUpd() override;
    // The main window's current instrument and its sector.
    TItem* CurInstr() override;
    TItem* CurSector() override;
    TItem* ChildFirm() override;
    // A new message, to a recipient the user types.
    void ShowNewMessage() override;
    // A new message to the firm of the short name.
    void MessageToFirm(const std::string& nick) override;
    // The window of the type over the records of the firm or organisation.
    void OwnerOpened(uint8_t wndType, TItem* owner) override;
    // The firm-and-sector picker of the report forms.
    bool ChooseFirmSector(TItem*& firm, TItem*& sector) override;
    // The report forms' summary reports.
    void ShowReport(TSummaryReport report, TItem* sector, TItem* firm) override;
    // The logged-on user's record: its rights and its firm.
    TItemGroup* CurUserRightGroup() override;
    bool CurUserFirmID(uint32_t& firmId) override;
    // The firm record of the logged-on user's firm.
    TItem* CurTradUserFirm() override;
    // The repo obligations' correction after the first load.
    bool RepoSides(TItem& obligation, uint32_t& buyFirm, uint32_t& sellFirm, bool& autoRepo) override;
    void ClearRepoSide(TItem& obligation, bool buySide, bool firmToo) override;
    void RebuildRepoWindows() override;
    // The message sound ("Snd5", "SndFile5"), except for the auction
    // notices of category "Frank".
    void MessageArrived(int8_t category) override;
    // Settings and grid layouts are saved as on a normal exit, then the
    // program ends.
    void SaveAndEnd(int exitCode) override;

private:
    TMainForm& FForm;
};
