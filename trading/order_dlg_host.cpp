#include "trading/order_dlg_host.h"

#include "records/instrument/instrument.h"
#include "trading/direct_dlg.h"

TTradingOrderDlgHost::TTradingOrderDlgHost(TDirectDlg& direct) : FDirect(direct) {}

void TTradingOrderDlgHost::Bind(TOrderForm form, TItem* instrument, TItem* record)
{
    switch (form) {
    case TOrderForm::Direct: FDirect.pInstrument = dynamic_cast<TInstrument*>(instrument); break;
    default: TOrderDlgHost::Bind(form, instrument, record); break;
    }
}

int TTradingOrderDlgHost::ShowModal(TOrderForm form, int a, int b, int c, int d)
{
    switch (form) {
    case TOrderForm::Direct: return FDirect.ShowModal(a);
    default: return TOrderDlgHost::ShowModal(form, a, b, c, d);
    }
}

TTradingInstrDialogs::TTradingInstrDialogs(TDirectDlg& direct) : FDirect(direct) {}

void TTradingInstrDialogs::DirectDlg(TInstrument* instrument)
{
    FDirect.pInstrument = instrument;
    FDirect.ShowModal(TDirectDlg::kNew);
}
