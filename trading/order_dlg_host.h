#pragma once
#include "records/instrument/instr_hosts.h"
#include "records/orders/order_hosts.h"

class TTransitDlg;

// The order dialogs the order records hand themselves to, one case per form.
class TTradingOrderDlgHost : public TOrderDlgHost {
public:
    int ShowModal(TOrderForm form, int a, int b, int c, int d) override;

    TTransitDlg* Transit = nullptr;
};

// The order dialogs an instrument's actions open.
class TTradingInstrDialogs : public TInstrDialogs {
public:
    void TransitDlg(TInstrument* instrument, TItem* line, int direction) override;

    TTransitDlg* Transit = nullptr;
};
