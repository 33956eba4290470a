#include "trading/logic/extern_order_host.h"

#include "core/model/item_group.h"
#include "core/options/op_list.h"
#include "records/accounts/trd_acc.h"
#include "records/instrument/instrument.h"
#include "records/market/market.h"
#include "records/orders/order.h"
#include "session/request.h"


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

void TRecordExternOrderHost::SendCreate(const TExternOrder& o)
{
    TItemReg* reg = TItemReg::Find(o.ObjType);
    if (!reg || !o.Instrument)
        return;
    std::unique_ptr<TOrder> order;
    if (o.ObjType == TLimOrder::kObjType) {
        auto limit = std::make_unique<TLimOrder>(reg->OpList());
        // No expiry time is sent as the order entry sends empty time edits.
        limit->ExpTime = o.ExpTime != 0 ? o.ExpTime : -1;
        limit->ExpDate = o.ExpDate;
        limit->MM = o.MarketMaker;
        limit->Period = int8_t(o.Period);
        order = std::move(limit);
    } else if (o.ObjType == TDirOrder::kObjType) {
        auto direct = std::make_unique<TDirOrder>(reg->OpList());
        direct->CounterpartyFirmID = o.CounterpartyFirmID;
        direct->PayDate = o.PayDate;
        direct->Settlement = int8_t(o.Settlement);
        order = std::move(direct);
    } else {
        order = std::make_unique<TTrdOrder>(reg->OpList());
    }
    order->TrdAccID = o.TrdAccID;
    order->Direction = int8_t(o.Direction);
    order->FPrice = TFix4(o.Price);
    order->Quantity = o.Quantity;
    order->Fiz = o.Fiz;
    order->Ord = o.Ord;
    order->MO = int8_t(o.MO);
    order->VolContr = TFix4(o.VolContr);
    order->Razdel = int8_t(o.Razdel);
    order->InstrID = o.Instrument->ID();
    order->SetGID(o.Instrument->OrderGID);
    dropCurrent();
    FCurrent = std::move(order);
    // Written from the order's own fields through its class's options, as
    // the order entry sends it with every field bound.
    TRequest().ProcCrtAction(FCurrent.get(), true, false, o.Ord, TBinding::Every);
}

bool TRecordExternOrderHost::SendRepoCreate(std::unique_ptr<TRepoOrder> order, int32_t key)
{
    dropCurrent();
    TRepoOrder* sent = order.get();
    FCurrent = std::move(order);
    // Written from the order's own fields through its class's options, as
    // the repo order dialog sends it with every field bound.
    return TRequest().ProcCrtAction(sent, false, true, key, TBinding::Every);
}

bool TRecordExternOrderHost::SendSatisfyCreate(std::unique_ptr<TDirOrder> answer)
{
    dropCurrent();
    TDirOrder* sent = answer.get();
    FCurrent = std::move(answer);
    // Written from the answer's own fields through its class's options, as
    // the answer dialog sends it with every field bound.
    return TRequest().ProcCrtAction(sent, false, false, 0, TBinding::Every);
}
