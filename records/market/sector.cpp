/*
 * Sector records bind their many trading settings to options, run the session commands and walk
 * the accounts of a firm. A command number is looked up in one table that serves both the menu
 * text and the action, so the two stay in step; numbers not in it go to the base class. A command
 * is sent as a code in a copy of the record. The owner market supplies the repo flag and the kind
 * of accounts to walk.
 */
#include "records/market/sector.h"

#include "core/columns/column.h"
#include "core/columns/column_link.h"
#include "core/log/msgbox.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/options/option_kinds.h"
#include "core/texts/texts.h"
#include "records/accounts/trd_acc.h"
#include "records/instrument/record_cast.h"
#include "records/market/market.h"

namespace {

// The sector commands: the text, whether the user confirms, the code sent.
struct TSectorCmd {
    int Text;
    bool Confirm;
    uint8_t Code;
};
// Rows are found by position, command minus 3, so the unused row for 5 must stay or the later
// commands would send the wrong codes. Command 8 reads row 5 and gives text 588 and code 18. Null
// means the command is not in the table and the base class handles it, as with 1, 2 and 5.
const TSectorCmd* SectorCmd(int command)
{
    static const TSectorCmd table[] = {
        {581, true, 8},   // 3 pause all trades
        {582, true, 9},   // 4 resume paused
        {0, false, 0},    // 5 is the rights command
        {594, false, 6},  // 6 clear sector
        {599, false, 7},  // 7 remove orders
        {588, false, 18}, // 8 auction
        {589, false, 3},  // 9 open trade (secondary placing)
        {687, false, 1},  // 10 close trades
        {590, false, 27}, // 11 open trade (primary placing)
    };
    if (command < 3 || command > 11 || command == 5)
        return nullptr;
    return &table[command - 3];
}

} // namespace

TSector::TSector(TOpList* opList) : TInstrOwner(opList) {}

TSector::TSector(uint32_t id, TItemGroup* group) : TInstrOwner(id, group) {}

void TSector::SetupOptions()
{
    TInstrOwner::SetupOptions();
    AddOption(new TGIDOption(&TSector::RepoGID, 2, 22, &TSector::RepoGroup));
    AddOption(new TShortStrOption(&TSector::FFullNameRus, 15, kSent, 30));
    AddOption(new TShortStrOption(&TSector::FFullNameEng, 15, kSent, 30));
    AddOption(new TShortStrOption(&TSector::FName, 3, kSent, 15));
    AddOption(new TCharOption(&TSector::Command, 14, kSent));
    AddOption(new TBoolOption(&TSector::Blocked, 15, kSent));
    AddOption(new TRadioOption(&TSector::ClearingWay, 15, kSent));
    AddOption(new TRadioOption(&TSector::SecurityChar, 15, kSent));
    AddOption(new TBoolOption(&TSector::Clearing, 15, kSent));
    AddOption(new TBoolOption(&TSector::Opening, 15, kSent));
    AddOption(new TStrOption(&TSector::AccCode, 15, kSent, 1));
    AddOption(new TBoolOption(&TSector::BLimOrderEnabled, 31, kSent));
    AddOption(new TBoolOption(&TSector::Depoex, 31, kSent));
    AddOption(new TUINTOption(&TSector::OrdWait, 31, kSent));
    AddOption(new TUINTOption(&TSector::Nmax, 31, kSent));
    AddOption(new TBoolOption(&TSector::Frank, 31, kSent));
    AddOption(new TBoolOption(&TSector::NewFrank, 31, kSent));
    AddOption(new TUCHAROption(&TSector::tplus_sec, 31, kSent));
    AddOption(new TBoolOption(&TSector::newrules, 31, kSent));
    AddOption(new TUINTOption(&TSector::RepoRestrict, 31, kSent));
    AddOption(new TUINTOption(&TSector::RandomFrank, 31, kSent));
    AddOption(new TBoolOption(&TSector::SpecTChk, 31, kSent));
    AddOption(new TBoolOption(&TSector::SwopChk, 31, kSent));
    AddOption(new TBoolOption(&TSector::StopStock, 31, kSent));
    AddOption(new TUINTOption(&TSector::StopStockPers, 31, kSent));
    AddOption(new TUINTOption(&TSector::FrankPers, 31, kSent));
    AddOption(new TUINTOption(&TSector::AuctPers, 31, kSent));
    AddOption(new TUINTOption(&TSector::TimeOut, 31, kSent));
    AddOption(new TBoolOption(&TSector::DelaySettl, 31, kSent));
    // The trading parameters add their options to this same list, bound to the Params member.
    TTradeParams::SetupOptions(OpList(), &TSector::Params);
}

void TSector::SetupColumns()
{
    TInstrOwner::SetupColumns();
    // Links to the owner market, whose window type is 1; the base call above has already put the
    // owner's ID in FOwnerID.
    AddColumn(new TLinkColumn(6, 30, 1, &FOwnerID, 2, 0xFFFFFFFF));
    AddColumn(new TBoolColumn(58, 0xFFFFFFFF, &Blocked, " X"));
}

void TSector::RefreshChildren()
{
    if (Active())
        TItem::RefreshChildren();
    else if (ChildGroup())
        ChildGroup()->Refresh();
}

std::string TSector::CmdText(int command)
{
    // A blocked sector loses the texts of the table's commands but keeps those of the base class.
    if (const TSectorCmd* cmd = SectorCmd(command))
        return !Blocked && IsRootOrOperUser() ? Str(cmd->Text) : std::string();
    return TInstrOwner::CmdText(command);
}

void TSector::DoCommand(int command)
{
    const TSectorCmd* cmd = SectorCmd(command);
    if (!cmd) {
        TInstrOwner::DoCommand(command);
        return;
    }
    // The same condition as in CmdText, checked again so that a command without a text does
    // nothing.
    if (Blocked || !IsRootOrOperUser())
        return;
    // Only commands 3 and 4 ask first, with No as the default button.
    if (cmd->Confirm &&
        MsgBox(Str(cmd->Text), "", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
        return;
    SendCommand(&TSector::Command, cmd->Code);
}

bool TSector::IsKred() const
{
    auto* market = RecordCast<TMarket>(Owner());
    return market && market->Kred();
}

// The index moves on before each look, so a walk starts from -1 and is continued with the index it
// left. If the firm's accounts are at 2 and 5, three calls give 2, 5 and then false. After false,
// current may still hold the last item looked at, so it counts only when the answer is true.
bool TSector::NextFirmAcc(int& index, TItem*& current, const TItem& firm) const
{
    // No record names a sector's own account group: the sector then walks
    // the trade accounts of its market's kind, the accounts its deals are on.
    TItemGroup* accounts = AccGroup ? AccGroup : TMainBoard::TrdAccGroup();
    const int count = TItemGroup::GetCount(accounts);
    auto* market = dynamic_cast<const TMarket*>(Owner());
    while (++index < count) {
        current = accounts->Item(index);
        // An empty place ends the walk; it is not skipped.
        if (!current)
            return false;
        // Accounts from the sector's own group are taken whatever their kind. In the shared list
        // the kind must equal the market's, for instance 2 for futures, and without an owner
        // market none fits.
        if (!AccGroup) {
            auto* account = dynamic_cast<TTrdAcc*>(current);
            if (!account || !market || int(account->MarketType) != market->MarketType())
                continue;
        }
        TItem* accountFirm = current->Firm();
        if (accountFirm && accountFirm->ID() == firm.ID())
            return true;
    }
    return false;
}
