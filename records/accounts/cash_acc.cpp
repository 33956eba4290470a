/*
 * Describes a money account to the item framework: SetupOptions binds its fields to options, and
 * SetupColumns shows some of them in windows. Adding and editing open no dialog here; both ask the
 * installed AccountEvents host, where a null account means a new one.
 */
#include "records/accounts/cash_acc.h"

#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/model/cur_user.h"
#include "core/model/wnd_info.h"
#include "core/options/option_kinds.h"
#include "records/accounts/acc_hosts.h"

namespace {
constexpr uint32_t kAll = 0xFFFFFFFFu;
constexpr uint8_t kFirmWndType = 10;
} // namespace

bool MayAddAccounts() { return IsRootOrOperUser() || IsBrokUser(); }

// 2 is the number of the AccName column that SetupColumns adds.
TCashAcc::TCashAcc(TOpList* opList) : TItem(opList) { SetSortCol(2); }
TCashAcc::TCashAcc(uint32_t id, TItemGroup* group) : TItem(id, group) { SetSortCol(2); }

void TCashAcc::SetupOptions()
{
    // The base's options come first; the account's own follow in the order of the fields in the
    // header, and the two lists are kept in step.
    TItem::SetupOptions();
    AddOption(new TIDOption(&TCashAcc::FirmID, 3, kSent, TIDOption::KeepFlags));
    AddOption(new TStrOption(&TCashAcc::AccName, 15, kSent, 15));
    AddOption(new TFix2Option(&TCashAcc::InPos, 15, kSent));
    AddOption(new TFix2Option(&TCashAcc::CurPos, 15, kKept));
    AddOption(new TFix2Option(&TCashAcc::PlanPos, 15, kKept));
    AddOption(new TFix2Option(&TCashAcc::BuyLimit, 15, kSent));
    AddOption(new TBoolOption(&TCashAcc::UseBuyLimit, 15, kSent));
    AddOption(new TIntOption(&TCashAcc::MaxPlanOP, 10, kKept));
    AddOption(new TIntOption(&TCashAcc::OPLimit, 15, kSent));
    AddOption(new TBoolOption(&TCashAcc::UseOPLimit, 15, kSent));
    AddOption(new TFix2Option(&TCashAcc::CurPosRepo, 15, kKept));
    AddOption(new TFix4Option(&TCashAcc::SurmLim, 31, kSent));
    AddOption(new TFix4Option(&TCashAcc::InsurmLim, 31, kSent));
    AddOption(new TBoolOption(&TCashAcc::UseSurmLim, 15, kSent));
    AddOption(new TBoolOption(&TCashAcc::UseInsurmLim, 15, kSent));
    AddOption(new TIDOption(&TCashAcc::MarketKind, 3, kSent, TIDOption::KeepFlags));
}

void TCashAcc::SetupColumns()
{
    // Columns take the addresses of this record's own fields, unlike the options, which name a
    // field of the class by member pointer.
    AddColumn(new TStrColumn(2, kAll, &AccName, 15));
    AddColumn(new TLinkColumn(14, 10, kFirmWndType, &FirmID, 2, kAll));
    AddColumn(new TFix2Column(63, kAll, &InPos));
    AddColumn(new TFix2Column(64, kAll, &CurPos));
    AddColumn(new TFix2Column(68, kAll, &PlanPos));
    // The limit and its flag go into one cell.
    AddColumn(new TCLimColumn(29, kAll, &BuyLimit, &UseBuyLimit, ""));
    AddColumn(new TIntColumn(35, kAll, &MaxPlanOP, 10));
    AddColumn(new TFix2Column(196, kAll, &CurPosRepo));
}

// Looked up by ID on each call, so no pointer is held that a deleted firm would leave stale.
TItem* TCashAcc::Firm() { return FindItem(kFirmWndType, FirmID); }

void TCashAcc::AddItem(int64_t)
{
    // The right is tested before the host is asked, so other users get no dialog. The modal result
    // is not used.
    if (MayAddAccounts())
        AccountEvents().CashAccountWanted(nullptr);
}

void TCashAcc::EditDlg() { AccountEvents().CashAccountWanted(this); }
