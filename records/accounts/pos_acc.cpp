#include "records/accounts/pos_acc.h"

#include "core/columns/column_fix4.h"
#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/model/group_host.h"
#include "core/model/item_group.h"
#include "core/model/wnd_info.h"
#include "core/options/option_kinds.h"
#include "records/accounts/acc_hosts.h"
#include "records/accounts/trd_acc.h"
#include "records/instrument/instrument.h"

#include <cmath>

namespace {
constexpr uint32_t kPosAccAll = 0xFFFFFFFFu;
// Every window but the one of a single trade account's positions.
constexpr uint32_t kAllPositionsMask = 111;
constexpr uint8_t kInstrumentWndType = 4;

// A quantity of a position: whole shares show without decimals, money and
// fractional quantities with two.
class TPosQtyColumn : public TFix2Column {
public:
    TPosQtyColumn(uint8_t columnId, const TFix2* field, const uint8_t* moneyFlag)
        : TFix2Column(columnId, kPosAccAll, field), FMoney(moneyFlag) {}
    std::string Contents(TItem* record) const override
    {
        const double v = *At(FField, record);
        if (!*At(FMoney, record) && std::isfinite(v) && v == std::trunc(v))
            return FloatToSpacedStr(v, 0);
        return TFix2Column::Contents(record);
    }

private:
    const uint8_t* FMoney;
};
} // namespace

TPosAcc::TPosAcc(TOpList* opList) : TItem(opList) { SetSortCol(11); }
TPosAcc::TPosAcc(uint32_t id, TItemGroup* group) : TItem(id, group) { SetSortCol(11); }

void TPosAcc::SetupOptions()
{
    TItem::SetupOptions();
    AddOption(new TStrOption(this, &Instr, 11, kSent, 12));
    AddOption(new TFix2Option(this, &InPos, 31, kSent));
    for (TFix2* value : {&CurPos, &PlanInc, &PlanDec, &PlanRest, &BoughtQty, &BuyVolume, &BuyExtra,
                         &BuyCloseVolume, &SoldQty, &SellVolume, &SellExtra, &SellCloseVolume})
        AddOption(new TFix2Option(this, value, 10, kKept));
    AddOption(new TBoolOption(this, &MoneyFlag, 10, kKept));
    AddOption(new TBoolOption(this, &ClientMoneyFlag, 10, kKept));
    AddOption(new TStrOption(this, &IBAN, 10, kSent, 20));
    AddOption(new TFix2Option(this, &FreeRest, 10, kSent));
}

void TPosAcc::SetupColumns()
{
    FTrdAcc = Group() ? dynamic_cast<TTrdAcc*>(Group()->Owner()) : nullptr;
    FTrdAccID = FTrdAcc ? FTrdAcc->ID() : 0;
    FInstrumentID = 0;
    AddColumn(new TLinkColumn(11, 12, TTrdAcc::kWndType, &FTrdAccID, 2, kAllPositionsMask));
    AddColumn(new TStrColumn(9, kPosAccAll, &Instr, 12));
    AddColumn(new TPosQtyColumn(63, &InPos, &MoneyFlag));
    AddColumn(new TPosQtyColumn(64, &CurPos, &MoneyFlag));
    AddColumn(new TPosQtyColumn(65, &PlanInc, &MoneyFlag));
    AddColumn(new TPosQtyColumn(66, &PlanDec, &MoneyFlag));
    AddColumn(new TPosQtyColumn(67, &PlanRest, &MoneyFlag));
    AddColumn(new TPosQtyColumn(126, &BoughtQty, &MoneyFlag));
    AddColumn(new TFix2Column(128, kPosAccAll, &BuyVolume));
    AddColumn(new TRateColumn(124, true, kPosAccAll, this, &BuyVolume, &BuyCloseVolume, &BoughtQty));
    AddColumn(new TPosQtyColumn(127, &SoldQty, &MoneyFlag));
    AddColumn(new TFix2Column(129, kPosAccAll, &SellVolume));
    AddColumn(new TRateColumn(125, true, kPosAccAll, this, &SellVolume, &SellCloseVolume, &SoldQty));
    AddColumn(new TPosQtyColumn(109, &NetQty, &MoneyFlag));
    AddColumn(new TFix2Column(110, kPosAccAll, &NetVolume));
}

TItem* TPosAcc::Firm() { return FTrdAcc ? FTrdAcc->Firm() : nullptr; }

void TPosAcc::ReadFrom(TLetter& letter, uint32_t flag)
{
    TItem::ReadFrom(letter, flag);
    AccountHost().PosAccChanged(*this);
    NetQty = double(BoughtQty) - double(SoldQty);
    NetVolume = double(SellVolume) - double(BuyVolume);
    TItemGroup::RecordChanged(this);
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
        AccountDialogs().PosAccDlg(nullptr, owner, nullptr);
}

void TPosAcc::EditDlg() { AccountDialogs().PosAccDlg(this, FTrdAcc, nullptr); }
