#pragma once
#include "records/instrument/instr_hosts.h"
#include "records/orders/order_hosts.h"

class TDirectDlg;

// The order dialogs the order records hand themselves to, one case per form.
class TTradingOrderDlgHost : public TOrderDlgHost {
public:
    explicit TTradingOrderDlgHost(TDirectDlg& direct);
    void Bind(TOrderForm form, TItem* instrument, TItem* record) override;
    int ShowModal(TOrderForm form, int a, int b, int c, int d) override;

private:
    TDirectDlg& FDirect;
};

// The order dialogs an instrument's actions open.
class TTradingInstrDialogs : public TInstrDialogs {
public:
    explicit TTradingInstrDialogs(TDirectDlg& direct);
    void DirectDlg(TInstrument* instrument) override;

private:
    TDirectDlg& FDirect;
};
