#include "trading/order_dlg_host.h"

#include "trading/transit_dlg.h"

int TTradingOrderDlgHost::ShowModal(TOrderForm form, int a, int b, int c, int d)
{
    switch (form) {
    // A refused transit: the dialog again with the values it sent.
    case TOrderForm::Transit: return Transit ? Transit->ShowModal() : 2;
    default: return TOrderDlgHost::ShowModal(form, a, b, c, d);
    }
}

void TTradingInstrDialogs::TransitDlg(TInstrument* instrument, TItem* line, int direction)
{
    if (!Transit)
        return;
    Transit->Open(instrument, line, direction);
    Transit->ShowModal();
}
