/*
 * Describes a position account to the item framework and works out what its options do not carry:
 * the trade account, the instrument and the net figures. SetupColumns takes the trade account from
 * the owner of the group; until it has run, Firm gives none and EditDlg passes a null owner.
 * ReadFrom renews the net figures after the options are read. Instrument searches by code and
 * remembers the ID it found.
 */
#include "records/accounts/pos_acc.h"

#include "core/columns/column_fix4.h"
#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/model/item_group.h"
#include "core/model/wnd_info.h"
#include "core/options/option_kinds.h"
#include "records/accounts/acc_hosts.h"
#include "records/accounts/trd_acc.h"
#include "records/instrument/instrument.h"


namespace {
constexpr uint32_t kPosAccAll = 0xFFFFFFFFu;
// Every window but the one of a single trade account's positions.
constexpr uint32_t kAllPositionsMask = 111;
constexpr uint8_t kInstrumentWndType = 4;

} // namespace

// 11 is the number of the trade account column that SetupColumns adds.
TPosAcc::TPosAcc(TOpList* opList) : TItem(opList) { SetSortCol(11); }
TPosAcc::TPosAcc(uint32_t id, TItemGroup* group) : TItem(id, group) { SetSortCol(11); }

void TPosAcc::SetupOptions()
{
    TItem::SetupOptions();
    AddOption(new TStrOption(&TPosAcc::Instr, 11, kSent, 12));
    AddOption(new TFix2Option(&TPosAcc::InPos, 31, kSent));
    // The order of this list is the option order and follows the fields in the header; a new value
    // belongs at the same place in both.
    for (TFix2 TPosAcc::*value :
         {&TPosAcc::CurPos, &TPosAcc::PlanInc, &TPosAcc::PlanDec, &TPosAcc::PlanRest, &TPosAcc::BoughtQty,
          &TPosAcc::BuyVolume, &TPosAcc::BuyExtra, &TPosAcc::BuyCloseVolume, &TPosAcc::SoldQty,
          &TPosAcc::SellVolume, &TPosAcc::SellExtra, &TPosAcc::SellCloseVolume})
        AddOption(new TFix2Option(value, 10, kKept));
    AddOption(new TBoolOption(&TPosAcc::MoneyFlag, 10, kKept));
    AddOption(new TBoolOption(&TPosAcc::ClientMoneyFlag, 10, kKept));
    AddOption(new TStrOption(&TPosAcc::IBAN, 10, kSent, 20));
    AddOption(new TFix2Option(&TPosAcc::FreeRest, 10, kSent));
}

void TPosAcc::SetupColumns()
{
    // Without a group, or with an owner that is no trade account, the pointer stays null and the
    // linked ID 0.
    FTrdAcc = Group() ? dynamic_cast<TTrdAcc*>(Group()->Owner()) : nullptr;
    FTrdAccID = FTrdAcc ? FTrdAcc->ID() : 0;
    FInstrumentID = 0;
    AddColumn(new TLinkColumn(11, 12, TTrdAcc::kWndType, &FTrdAccID, 2, kAllPositionsMask));
    AddColumn(new TStrColumn(9, kPosAccAll, &Instr, 12));
    AddColumn(new TFix2Column(63, kPosAccAll, &InPos));
    AddColumn(new TFix2Column(64, kPosAccAll, &CurPos));
    AddColumn(new TFix2Column(65, kPosAccAll, &PlanInc));
    AddColumn(new TFix2Column(66, kPosAccAll, &PlanDec));
    AddColumn(new TFix2Column(67, kPosAccAll, &PlanRest));
    AddColumn(new TFix2Column(126, kPosAccAll, &BoughtQty));
    AddColumn(new TFix2Column(128, kPosAccAll, &BuyVolume));
    // Besides the sums the column gets the record itself, because its cells ask for the
    // instrument.
    AddColumn(new TRateColumn(124, true, kPosAccAll, this, &BuyVolume, &BuyCloseVolume, &BoughtQty));
    AddColumn(new TFix2Column(127, kPosAccAll, &SoldQty));
    AddColumn(new TFix2Column(129, kPosAccAll, &SellVolume));
    AddColumn(new TRateColumn(125, true, kPosAccAll, this, &SellVolume, &SellCloseVolume, &SoldQty));
    AddColumn(new TFix2Column(109, kPosAccAll, &NetQty));
    AddColumn(new TFix2Column(110, kPosAccAll, &NetVolume));
}

TItem* TPosAcc::Firm() { return FTrdAcc ? FTrdAcc->Firm() : nullptr; }

void TPosAcc::ReadFrom(TLetter& letter, uint32_t flag)
{
    TItem::ReadFrom(letter, flag);
    // At this call the options are already the new ones, while NetQty and NetVolume still hold the
    // figures of the previous read.
    AccountHost().PosAccChanged(*this);
    // The two differences run in opposite directions: 10 bought for 1000 and 4 sold for 420 give a
    // NetQty of 6 and a NetVolume of -580.
    NetQty = double(BoughtQty) - double(SoldQty);
    NetVolume = double(SellVolume) - double(BuyVolume);
    // Comes last, so that whoever the group tells finds the net figures renewed.
    TItemGroup::RecordChanged(this);
}

void TPosAcc::Assign(TItem* other)
{
    TItem::Assign(other);
    // The assigned record may carry another instrument code, so the remembered ID no longer
    // counts.
    FInstrumentID = 0;
}

TItem* TPosAcc::Instrument()
{
    // An ID that finds nothing any more falls through to the search by code.
    if (FInstrumentID != 0)
        if (TItem* cached = FindItem(kInstrumentWndType, FInstrumentID))
            return cached;
    // The rate cells ask for the instrument whenever they are drawn, also
    // before any instrument has arrived: no list means no instrument.
    TWndInfo* instruments = TWndInfo::Get(kInstrumentWndType, false);
    TItem* found = nullptr;
    for (int i = 0; instruments && i < instruments->Count(); ++i) {
        auto* instrument = dynamic_cast<TInstrument*>(instruments->Item(i));
        // The loop goes on after a match, so with the same code at entries 3 and 7 the instrument
        // at 7 is returned.
        if (instrument && instrument->ExtCode == Instr)
            found = instrument;
    }
    // A failed search stores 0, so the next call searches again and finds an instrument that has
    // arrived since.
    FInstrumentID = found ? found->ID() : 0;
    return found;
}

void TPosAcc::AddItem(int64_t windowGID)
{
    // Only a window of one trading account's positions names the account.
    TItemGroup* group = windowGID > 0 ? TItemGroup::Find(uint32_t(windowGID)) : nullptr;
    // A window ID of 0 or below, or a group whose owner is no trade account, ends here without a
    // dialog.
    if (auto* owner = group ? dynamic_cast<TTrdAcc*>(group->Owner()) : nullptr)
        AccountEvents().PositionAccountWanted(nullptr, owner, nullptr);
}

void TPosAcc::EditDlg() { AccountEvents().PositionAccountWanted(this, FTrdAcc, nullptr); }
