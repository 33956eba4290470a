#include "records/accounts/pos_acc.h"

#include "core/columns/column_fix4.h"
#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/model/group_host.h"
#include "core/model/item_group.h"
#include "core/model/wnd_info.h"
#include "core/options/option_kinds.h"
#include "records/accounts/acc_dlg_controls.h"
#include "records/accounts/acc_hosts.h"
#include "records/accounts/trd_acc.h"
#include "records/instrument/instrument.h"

namespace {
constexpr uint32_t kAll = 0xFFFFFFFFu;
// Every window but the one of a single trade account's positions.
constexpr uint32_t kAllPositionsMask = 111;
constexpr uint8_t kInstrumentWndType = 4;
} // namespace

TPosAcc::TPosAcc(TOpList* opList) : TItem(opList) { SetSortCol(11); }
TPosAcc::TPosAcc(uint32_t id, TItemGroup* group) : TItem(id, group) { SetSortCol(11); }

void TPosAcc::SetupOptions()
{
    TItem::SetupOptions();
    const TPosAccDlgControls& c = PosAccDlgControls();
    AddOption(new TStrOption(this, &Instr, 11, c.Instr, 12));
    AddOption(new TFix2Option(this, &InPos, 31, c.InPos));
    for (TFix2* value : {&CurPos, &PlanInc, &PlanDec, &PlanRest, &BoughtQty, &BuyVolume, &BuyExtra,
                         &BuyCloseVolume, &SoldQty, &SellVolume, &SellExtra, &SellCloseVolume})
        AddOption(new TFix2Option(this, value, 10, nullptr));
    AddOption(new TBoolOption(this, &MoneyFlag, 10, nullptr));
    AddOption(new TBoolOption(this, &ClientMoneyFlag, 10, nullptr));
    AddOption(new TStrOption(this, &IBAN, 10, c.IBAN, 20));
    AddOption(new TFix2Option(this, &FreeRest, 10, c.FreeRestPos));
}

void TPosAcc::SetupColumns()
{
    FTrdAcc = Group() ? dynamic_cast<TTrdAcc*>(Group()->Owner()) : nullptr;
    FTrdAccID = FTrdAcc ? FTrdAcc->ID() : 0;
    FInstrumentID = 0;
    AddColumn(new TLinkColumn(11, 12, TTrdAcc::kWndType, &FTrdAccID, 2, this, kAllPositionsMask));
    AddColumn(new TStrColumn(9, kAll, &Instr, 12));
    AddColumn(new TFix2Column(63, kAll, &InPos));
    AddColumn(new TFix2Column(64, kAll, &CurPos));
    AddColumn(new TFix2Column(65, kAll, &PlanInc));
    AddColumn(new TFix2Column(66, kAll, &PlanDec));
    AddColumn(new TFix2Column(67, kAll, &PlanRest));
    AddColumn(new TFix2Column(126, kAll, &BoughtQty));
    AddColumn(new TFix2Column(128, kAll, &BuyVolume));
    AddColumn(new TRateColumn(124, true, kAll, this, &BuyVolume, &BuyCloseVolume, &BoughtQty));
    AddColumn(new TFix2Column(127, kAll, &SoldQty));
    AddColumn(new TFix2Column(129, kAll, &SellVolume));
    AddColumn(new TRateColumn(125, true, kAll, this, &SellVolume, &SellCloseVolume, &SoldQty));
    AddColumn(new TFix2Column(109, kAll, &NetQty));
    AddColumn(new TFix2Column(110, kAll, &NetVolume));
}

TItem* TPosAcc::Firm() { return FTrdAcc ? FTrdAcc->Firm() : nullptr; }

void TPosAcc::ReadFrom(TLetter& letter, uint32_t flag)
{
    TItem::ReadFrom(letter, flag);
    AccountHost().PosAccChanged(*this);
    NetQty = double(BoughtQty) - double(SoldQty);
    NetVolume = double(SellVolume) - double(BuyVolume);
    GroupHost().DoChildAction(1, Group(), this);
}

void TPosAcc::Assign(TItem* other)
{
    TItem::Assign(other);
    FInstrumentID = 0;
}

TItem* TPosAcc::Instrument()
{
    if (FInstrumentID != 0)
        if (TItem* cached = FindItem(kInstrumentWndType, FInstrumentID))
            return cached;
    // The rate cells ask for the instrument whenever they are drawn, also
    // before any instrument has arrived: no list means no instrument.
    TWndInfo* instruments = TWndInfo::Get(kInstrumentWndType, false);
    TItem* found = nullptr;
    for (int i = 0; instruments && i < instruments->Count(); ++i) {
        auto* instrument = dynamic_cast<TInstrument*>(instruments->Item(i));
        if (instrument && instrument->ExtCode == Instr)
            found = instrument;
    }
    FInstrumentID = found ? found->ID() : 0;
    return found;
}

void TPosAcc::AddItem()
{
    const int64_t gid = GroupHost().ActiveChildGID();
    TItemGroup* group = gid > 0 ? TItemGroup::Find(uint32_t(gid)) : nullptr;
    if (auto* owner = group ? dynamic_cast<TTrdAcc*>(group->Owner()) : nullptr)
        AccountHost().PosAccDlg(nullptr, owner);
}

void TPosAcc::EditDlg() { AccountHost().PosAccDlg(this, FTrdAcc); }
