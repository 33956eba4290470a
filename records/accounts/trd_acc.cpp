/*
 * Binds the fields of a trading account to options and columns, works out the firm behind it and
 * keeps published records in step with its name. An update enters through ReadFrom, which fills
 * the fields and then, if CurUserDll() allows it, runs Republish over repo obligations, deals,
 * transit orders and orders. Requests to open, add or edit go to the account hosts, so no window
 * is made here. Position accounts are looked up by the group number PosGID, while opening the
 * child hands over the PosGroup pointer.
 */
#include "records/accounts/trd_acc.h"

#include "core/columns/column_link.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/model/wnd_info.h"
#include "core/options/option_kinds.h"
#include "core/texts/texts.h"
#include "records/accounts/acc_hosts.h"
#include "records/accounts/cash_acc.h"
#include "records/accounts/pos_acc.h"
#include "records/orders/order.h"
#include "records/orders/transit.h"
#include "records/repo/repo_info.h"

namespace {
constexpr uint32_t kTrdAccAll = 0xFFFFFFFFu;
constexpr uint8_t kTrdAccFirmWndType = 10;
constexpr uint8_t kOrganWndType = 11;
constexpr const char* kCheck = " X";
} // namespace

TTrdAcc::TTrdAcc(TOpList* opList) : TItem(opList) { SetSortCol(2); }
TTrdAcc::TTrdAcc(uint32_t id, TItemGroup* group) : TItem(id, group) { SetSortCol(2); }

void TTrdAcc::SetupOptions()
{
    // The base class adds its options first. The account's own follow in the order in which the
    // header declares the fields, so a new field has to take the same place in both.
    TItem::SetupOptions();
    AddOption(new TGIDOption(&TTrdAcc::PosGID, 2, kPosWndType, &TTrdAcc::PosGroup));
    AddOption(new TIDOption(&TTrdAcc::OrganID, 3, kSent, TIDOption::KeepFlags));
    AddOption(new TStrOption(&TTrdAcc::AccName, 15, kSent, 15));
    AddOption(new TBoolOption(&TTrdAcc::ReqConfirm, 15, kSent));
    AddOption(new TBoolOption(&TTrdAcc::ChkObj, 15, kSent));
    AddOption(new TBoolOption(&TTrdAcc::Avtomat, 15, kSent));
    AddOption(new TBoolOption(&TTrdAcc::Blocked, 15, kSent));
    AddOption(new TBoolOption(&TTrdAcc::ChkLim, 15, kSent));
    AddOption(new TIDOption(&TTrdAcc::AccKind, 3, kSent, TIDOption::KeepFlags));
    AddOption(new TIDOption(&TTrdAcc::HoldType, 3, kSent, TIDOption::KeepFlags));
    AddOption(new TIDOption(&TTrdAcc::AccType, 3, kSent, TIDOption::KeepFlags));
    AddOption(new TIDOption(&TTrdAcc::Seco, 3, kSent, TIDOption::KeepFlags));
    AddOption(new TIDOption(&TTrdAcc::Resident, 3, kSent, TIDOption::KeepFlags));
    AddOption(new TIDOption(&TTrdAcc::MarketType, 3, kSent, TIDOption::KeepFlags));
    AddOption(new TBoolOption(&TTrdAcc::ShowPos, 15, kSent));
    AddOption(new TBoolOption(&TTrdAcc::Own, 15, kSent));
    AddOption(new TBoolOption(&TTrdAcc::ChkPos, 15, kSent));
    AddOption(new TBoolOption(&TTrdAcc::MngPos, 15, kSent));
}

void TTrdAcc::SetupColumns()
{
    // Fewer values are shown than are held: ChkObj, ChkLim and the kind and type fields have an
    // option above but no column here.
    AddColumn(new TStrColumn(2, kTrdAccAll, &AccName, 15));
    AddColumn(new TLinkColumn(15, 20, kOrganWndType, &OrganID, 2, kTrdAccAll));
    AddColumn(new TBoolColumn(190, kTrdAccAll, &ReqConfirm, kCheck));
    AddColumn(new TBoolColumn(191, kTrdAccAll, &Avtomat, kCheck));
    AddColumn(new TBoolColumn(58, kTrdAccAll, &Blocked, kCheck));
    AddColumn(new TBoolColumn(59, kTrdAccAll, &Own, kCheck));
    AddColumn(new TBoolColumn(60, kTrdAccAll, &ShowPos, kCheck));
    AddColumn(new TBoolColumn(61, kTrdAccAll, &ChkPos, kCheck));
    AddColumn(new TBoolColumn(62, kTrdAccAll, &MngPos, kCheck));
}

TItem* TTrdAcc::Firm() { return FindItem(kTrdAccFirmWndType, FirmID()); }

uint32_t TTrdAcc::FirmID()
{
    // The account's letters carry its organisation, whose firm is the one
    // that names it as its own.
    if (TWndInfo* firms = TWndInfo::Get(kTrdAccFirmWndType, false); firms && OrganID != 0)
        for (int i = 0; i < firms->Count(); ++i) {
            TItem* firm = firms->Item(i);
            TItem* organ = firm->Organ();
            // A firm without an organisation is passed over. The first match decides, and the
            // money accounts further down are then not looked at.
            if (organ && organ->ID() == OrganID)
                return firm->ID();
        }
    // A client's organisation names no firm; the money accounts of the
    // account's market kind then tell the firm, when they all belong to one.
    uint32_t found = 0;
    if (TItemGroup* cash = TMainBoard::CashAccGroup())
        for (int i = 0; i < cash->GetCount(); ++i) {
            auto* money = dynamic_cast<TCashAcc*>(cash->Item(i));
            // Entries that are not TCashAcc come out of the cast as null. Accounts of another
            // market kind or without a firm say nothing about the owner, so they are skipped
            // instead of counting as a disagreement.
            if (!money || money->MarketKind != MarketType || money->FirmID == 0)
                continue;
            // Two different firms make the answer ambiguous, and 0 is returned at once. Firms 5,
            // 0, 5 give 5, while 5, 5, 7 give 0 at the third account.
            if (found != 0 && found != money->FirmID)
                return 0;
            found = money->FirmID;
        }
    return found;
}

void TTrdAcc::ReadFrom(TLetter& letter, uint32_t flag)
{
    // The base call has to come first: Republish reads AccName, which must already hold the value
    // from the letter.
    TItem::ReadFrom(letter, flag);
    if (CurUserDll())
        Republish();
}

void TTrdAcc::Republish()
{
    // ID and name are copied once, so all the publications below carry the same pair whatever
    // happens to the fields meanwhile.
    const uint32_t id = ID();
    const std::string name = AccName;
    // An empty code lets the obligation take the other side's name itself.
    // One publication carries both sides: a second would only write the
    // same record again.
    for (TRepoInfo* info : TRepoInfo::List()) {
        const bool seller = info->Sides[TRepoInfo::Seller].AccID == id;
        const bool buyer = info->Sides[TRepoInfo::Buyer].AccID == id;
        if (seller || buyer)
            info->PublishDLL(seller ? name : "", buyer ? name : "");
    }
    TTrdAccDeals& deals = TrdAccDeals();
    // The count is taken once before the loop, so PublishDeal must leave the number and order of
    // the deals as they are.
    const int count = deals.DealCount();
    for (int i = 0; i < count; ++i)
        if (deals.DealAccount(i) == id)
            deals.PublishDeal(i, name);
    RepublishAccountTransits(id, name);
    RepublishAccountOrders(id, name);
}

void TTrdAcc::OpenChild() { AccountHost().GroupOpened(kPosWndType, PosGroup); }

std::string TTrdAcc::ChildCaption() { return Str(101); }

void TTrdAcc::AddItem(int64_t)
{
    // Without the right to add accounts the request is dropped silently. The null pointer asks for
    // a new account, where EditDlg passes the existing one.
    if (MayAddAccounts())
        AccountEvents().TradeAccountWanted(nullptr);
}

void TTrdAcc::EditDlg() { AccountEvents().TradeAccountWanted(this); }

TPosAcc* TTrdAcc::FirstPosAcc(bool clientMoney)
{
    TItemGroup* group = TItemGroup::Find(PosGID);
    // The group is tested in the loop condition, so a PosGID that finds no group skips the loop
    // and ends in the null result.
    for (int i = 0; group && i < group->GetCount(); ++i) {
        auto* account = dynamic_cast<TPosAcc*>(group->Item(i));
        // The flag picks which test an entry must pass, which lets both public lookups share this
        // loop. The group's order decides between several matches.
        if (account && (clientMoney ? account->IsClientMoney() : account->IsMoney()))
            return account;
    }
    return nullptr;
}

TPosAcc* TTrdAcc::MoneyPosAcc() { return FirstPosAcc(false); }
TPosAcc* TTrdAcc::ClientMoneyPosAcc() { return FirstPosAcc(true); }

bool TTrdAcc::HasDeal() { return TrdAccDeals().HasDoneDeal(ID()); }
