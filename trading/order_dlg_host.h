#pragma once
#include "records/instrument/instr_hosts.h"
#include "records/orders/order_hosts.h"

class TBOrderDlg;
class TDirSatDlg;
class TDirectDlg;
class TOrderDlg;
class TRepoDlg;
class TRepoSatDlg;
class TTransitDlg;

// The order dialogs as the order records and the instruments reach them:
// one case per form.  A form not set answers as the bases do (no form
// opens, Cancel).
class TTradingOrderDlgHost : public TOrderDlgHost, public TInstrDialogs {
public:
    explicit TTradingOrderDlgHost(TOrderDlg& orderDlg) : FOrderDlg(orderDlg) {}
    // The direct order dialog; none answers as the base.
    void SetDirectDlg(TDirectDlg* direct) { FDirect = direct; }
    // The transit dialog; none answers as the base.
    void SetTransitDlg(TTransitDlg* transit) { FTransit = transit; }
    // The repo order dialog; none answers as the base.
    void SetRepoDlg(TRepoDlg* repo) { FRepo = repo; }
    // The repo offer answer dialog; none answers as the base.
    void SetRepoSatDlg(TRepoSatDlg* answer) { FRepoSat = answer; }
    // The direct offer answer dialog; none answers as the base.
    void SetDirSatDlg(TDirSatDlg* answer) { FDirSat = answer; }
    // The two-sided order dialog; none answers as the base.
    void SetBOrderDlg(TBOrderDlg* twoSided) { FBOrder = twoSided; }

    // ---- TOrderDlgHost ---------------------------------------------------------------
    void Bind(TOrderForm form, TItem* instrument, TItem* record) override;
    // a mode, b shown, c modify, d interactive; the two-sided form: b modify.
    int ShowModal(TOrderForm form, int a, int b, int c, int d) override;
    // A new order may start from an order while the order dialog is closed.
    bool RetryFlag(TOrderForm form) override;
    void SetRetryFlag(TOrderForm form, bool on) override;
    void SetRepoKred(bool kred) override;
    bool AskRejectOrder() override;
    void NewOrder(TItem& instrument) override;
    void NewOrderFrom(TItem& instrument, int direction, double price, uint32_t quantity, uint32_t trdAccId,
                      uint32_t autoRepoId, uint32_t transitId, int32_t expDate, int show) override;

    // ---- TInstrDialogs ----------------------------------------------------------------
    int OrderDlg(TInstrument* instrument, TItem* line, int direction, double price, int32_t quantity) override;
    int RepoDlg(TInstrument* instrument, TItem* line, int direction, bool direct, double price,
                int32_t quantity) override;
    void DirectDlg(TInstrument* instrument) override;
    // A new two-sided order: no edited order, no accounts, no duty.
    void BOrderDlg(TInstrument* instrument) override;
    // The direct order against the quote line: 1 buy its ask, 2 sell to its bid.
    void DirectQuoteCommand(TItem* quote, int command) override;
    void TransitDlg(TInstrument* instrument, TItem* line, int direction) override;

private:
    TOrderDlg& FOrderDlg;
    TDirectDlg* FDirect = nullptr;
    TTransitDlg* FTransit = nullptr;
    TRepoDlg* FRepo = nullptr;
    TRepoSatDlg* FRepoSat = nullptr;
    TDirSatDlg* FDirSat = nullptr;
    TBOrderDlg* FBOrder = nullptr;
};
