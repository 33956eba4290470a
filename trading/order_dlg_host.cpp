#include "trading/order_dlg_host.h"

#include "records/instrument/instrument.h"
#include "records/market/market_facts.h"
#include "records/orders/order.h"
#include "records/orders/order_dlg_controls.h"
#include "trading/order_dlg.h"
#include "ui/common/radio_group.h"

void TTradingOrderDlgHost::Bind(TOrderForm form, TItem* instrument, TItem* record)
{
    switch (form) {
    case TOrderForm::Order:
        FOrderDlg.pInstrument = dynamic_cast<TInstrument*>(instrument);
        FOrderDlg.Item = record;
        break;
    default:
        break;
    }
}

int TTradingOrderDlgHost::ShowModal(TOrderForm form, int a, int b, int c, int d)
{
    switch (form) {
    case TOrderForm::Order:
        return FOrderDlg.ShowModal(a, b != 0, c != 0, d != 0);
    default:
        return TOrderDlgHost::ShowModal(form, a, b, c, d);
    }
}

bool TTradingOrderDlgHost::RetryFlag(TOrderForm form)
{
    switch (form) {
    case TOrderForm::Order:
        return FOrderDlg.Closed;
    default:
        return TOrderDlgHost::RetryFlag(form);
    }
}

void TTradingOrderDlgHost::NewOrder(TItem& instrument)
{
    if (auto* in = dynamic_cast<TInstrument*>(&instrument))
        in->NewOrder(nullptr);
}

void TTradingOrderDlgHost::NewOrderFrom(TItem& instrument, int direction, double price, uint32_t quantity,
                                        uint32_t trdAccId, uint32_t autoRepoId, uint32_t transitId,
                                        int32_t expDate, int show)
{
    auto* in = dynamic_cast<TInstrument*>(&instrument);
    // A transit of an automatic repo instrument is the repo order dialog's.
    if (!in || autoRepoId != 0 || MarketFacts().SectorIsKred(in->Sector()))
        return;
    TOrderDlg& d = FOrderDlg;
    d.pInstrument = in;
    d.pQuot = nullptr;
    d.Item = nullptr;
    d.OrdObjType = TLimOrder::kObjType;
    d.PresetDir = direction;
    d.PresetQty = quantity;
    d.PresetPrice = price;
    OrderDlgControls().TrdAccID = trdAccId;
    d.TransitID = transitId;
    d.TransitDate = expDate;
    d.ShowModal(0, show != 0, false, true);
}

int TTradingOrderDlgHost::OrderDlg(TInstrument* instrument, TItem* line, int direction, double price,
                                   int32_t quantity)
{
    if (!instrument)
        return 2;
    TOrderDlg& d = FOrderDlg;
    d.pInstrument = instrument;
    d.pQuot = line;
    d.Item = nullptr;
    d.OrdObjType = TLimOrder::kObjType;
    // A direction proposed by the command is chosen at once; none leaves
    // the last choice standing.
    if (direction == 0 || direction == 1)
        d.Direction->SetItemIndex(direction);
    d.PresetDir = direction;
    d.PresetPrice = price;
    d.PresetQty = quantity > 0 ? uint32_t(quantity) : 0;
    d.TransitID = 0;
    d.TransitDate = 0;
    return d.ShowModal(0, true, false, true);
}
