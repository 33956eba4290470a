#include "trading/logic/extern_order_host.h"

#include "core/model/item_group.h"
#include "core/options/op_list.h"
#include "core/options/option_kinds.h"
#include "core/wire/mask.h"
#include "records/accounts/trd_acc.h"
#include "records/instrument/instrument.h"
#include "records/market/market.h"
#include "records/orders/order.h"
#include "core/wire/letter.h"
#include "trading/logic/create_mask.h"

#include <span>

namespace {

// The positions a create request carries, as the order entry sends them with
// its controls bound; the class's own list leaves them out while no order
// dialog has bound its controls.
constexpr int kCommonCreate[] = {5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 19, 20, 22};
constexpr int kLimitCreate[] = {25, 28, 29, 30, 32, 33, 34, 35, 36};
constexpr int kMarketCreate[] = {24, 25, 26};
constexpr int kDirectCreate[] = {24, 25, 26, 27, 28, 29, 30, 31, 32, 33};

void createMask(TMask& mask, int count, std::span<const int> own)
{
    MarkCreatePositions(mask, count, {kCommonCreate, own});
}

// The class's option lists write the order dialog's controls; an order from
// outside is written from its own fields instead, one value per option
// position in option order (the mask of the request picks what goes out).
void writeCommon(TLetter& l, TOrder& o)
{
    l.WriteChar(TNoOption::Placeholder);
    l.WriteChar(TNoOption::Placeholder);
    l.WriteLong(int32_t(o.Number));
    l.WriteStr(o.FNumberText);
    l.WriteLong(int32_t(o.UserID));
    l.WriteStr(o.ExtraText);
    l.WriteLong(int32_t(o.TrdAccID));
    l.WriteChar(uint8_t(o.Direction));
    l.WriteFix4(o.FPrice);
    l.WriteLong(int32_t(o.Quantity));
    l.WriteLong(int32_t(o.RestQuantity));
    l.WriteLong(o.FStatus);
    l.WriteLong(o.RegTime);
    l.WriteLong(o.RegDate);
    l.WriteLong(o.Fiz);
    l.WriteLong(o.Ord);
    l.WriteFix4(o.AverPrice);
    l.WriteFix4(o.VolContr);
    l.WriteFix4(o.RestVolContr);
    l.WriteLong(o.Tran);
    l.WriteChar(uint8_t(o.Razdel));
    l.WriteFix4(o.OpeningYield);
    l.WriteChar(uint8_t(o.MO));
}

class TExternLimOrder : public TLimOrder {
public:
    using TLimOrder::TLimOrder;
    void Mask(TMask& mask, uint32_t flag) override
    {
        if (flag == ofCreate)
            createMask(mask, OpList()->Count(), kLimitCreate);
        else
            TLimOrder::Mask(mask, flag);
    }
    void WriteTo(TLetter& l) override
    {
        writeCommon(l, *this);
        l.WriteChar(CDState);
        l.WriteChar(TNoOption::Placeholder);
        l.WriteLong(int32_t(Hidden));
        l.WriteLong(int32_t(LineQuantity));
        l.WriteLong(int32_t(QuoteLineID));
        l.WriteLong(ExpTime);
        l.WriteLong(ExpDate);
        l.WriteChar(MM);
        l.WriteChar(ExtraFlag);
        l.WriteFix4(TODPrice);
        l.WriteFix4(TODVolume);
        l.WriteFix4(TomSptPrice);
        l.WriteFix4(TomSptVolume);
        l.WriteChar(uint8_t(Period));
    }
};

class TExternTrdOrder : public TTrdOrder {
public:
    using TTrdOrder::TTrdOrder;
    void Mask(TMask& mask, uint32_t flag) override
    {
        if (flag == ofCreate)
            createMask(mask, OpList()->Count(), kMarketCreate);
        else
            TTrdOrder::Mask(mask, flag);
    }
    void WriteTo(TLetter& l) override
    {
        writeCommon(l, *this);
        l.WriteChar(CDState);
        l.WriteChar(TotalVolumeOnly);
        l.WriteChar(OnePriceOnly);
        l.WriteChar(ClearRest);
    }
};

// A direct order of the request's own: no bill terms, answering no offer.
class TExternDirOrder : public TDirOrder {
public:
    using TDirOrder::TDirOrder;
    void Mask(TMask& mask, uint32_t flag) override
    {
        if (flag == ofCreate)
            createMask(mask, OpList()->Count(), kDirectCreate);
        else
            TDirOrder::Mask(mask, flag);
    }
    void WriteTo(TLetter& l) override
    {
        writeCommon(l, *this);
        l.WriteLong(int32_t(SenderFirmID));
        l.WriteLong(int32_t(CounterpartyFirmID));
        l.WriteLong(int32_t(AnsweredOrderID));
        l.WriteLong(PayDate);
        l.WriteChar(uint8_t(Settlement));
        l.WriteStr(BillTerm);
        l.WriteStr(BillPlace);
        l.WriteFix4(BillRate);
        l.WriteStr(BillExtra);
        l.WriteStr(BillAvalist);
        l.WriteStr(BillNominal);
    }
};

} // namespace

TRecordExternOrderHost::TRecordExternOrderHost() = default;
TRecordExternOrderHost::~TRecordExternOrderHost() { dropCurrent(); }

void TRecordExternOrderHost::dropCurrent()
{
    // A logout frees every group, the kept order's own too: its destructor
    // must not reach a group that is gone.
    if (FCurrent && FCurrent->Group() && TItemGroup::Find(FCurrent->GID()) != FCurrent->Group())
        FCurrent->SetGroup(nullptr);
    FCurrent.reset();
}

uint32_t TRecordExternOrderHost::FindTrdAcc(TInstrument& instrument, const std::string& code)
{
    auto* market = dynamic_cast<TMarket*>(instrument.Market());
    TItemGroup* accounts = TItemGroup::Find(TTrdAcc::kGID);
    if (!market || !accounts)
        return 0;
    for (int i = 0; i < accounts->GetCount(); ++i) {
        auto* account = dynamic_cast<TTrdAcc*>(accounts->Item(i));
        if (account && int(account->MarketType) == market->MarketType() && account->AccName == code)
            return account->ID();
    }
    return 0;
}

uint32_t TRecordExternOrderHost::FindFirm(const std::string& code)
{
    TItemGroup* firms = TItemGroup::Find(4);
    for (int i = 0; firms && i < firms->GetCount(); ++i) {
        TItem* firm = firms->Item(i);
        if (firm && firm->Name() == code)
            return firm->ID();
    }
    return 0;
}

bool TRecordExternOrderHost::RequiresConfirm(uint32_t trdAccId)
{
    TItemGroup* accounts = TItemGroup::Find(TTrdAcc::kGID);
    auto* account = accounts ? dynamic_cast<TTrdAcc*>(accounts->FindItem(trdAccId)) : nullptr;
    return account && account->ReqConfirm != 0;
}

void TRecordExternOrderHost::SendCreate(const TExternOrder& o)
{
    TItemReg* reg = TItemReg::Find(o.ObjType);
    if (!reg || !o.Instrument)
        return;
    std::unique_ptr<TOrder> order;
    if (o.ObjType == TLimOrder::kObjType) {
        auto limit = std::make_unique<TExternLimOrder>(reg->OpList());
        // No expiry time is sent as the order entry sends empty time edits.
        limit->ExpTime = o.ExpTime != 0 ? o.ExpTime : -1;
        limit->ExpDate = o.ExpDate;
        limit->MM = o.MarketMaker;
        limit->Period = int8_t(o.Period);
        limit->VolContr = TFix4(o.VolContr);
        order = std::move(limit);
    } else if (o.ObjType == TDirOrder::kObjType) {
        auto direct = std::make_unique<TExternDirOrder>(reg->OpList());
        direct->CounterpartyFirmID = o.CounterpartyFirmID;
        direct->PayDate = o.PayDate;
        direct->Settlement = int8_t(o.Settlement);
        direct->VolContr = TFix4(o.VolContr);
        order = std::move(direct);
    } else {
        order = std::make_unique<TExternTrdOrder>(reg->OpList());
    }
    order->TrdAccID = o.TrdAccID;
    order->Direction = int8_t(o.Direction);
    order->FPrice = TFix4(o.Price);
    order->Quantity = o.Quantity;
    order->Fiz = o.Fiz;
    order->Ord = o.Ord;
    order->MO = int8_t(o.MO);
    order->Razdel = int8_t(o.Razdel);
    order->InstrID = o.Instrument->ID();
    order->SetGID(o.Instrument->OrderGID);
    dropCurrent();
    FCurrent = std::move(order);
    TLetter().ProcCrtAction(FCurrent.get(), true, false, o.Ord);
}
