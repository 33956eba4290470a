#pragma once
#include "records/instrument/instr_hosts.h"
#include "records/orders/order_hosts.h"

#include <memory>

class TBOrderDlg;
class TDirSatDlg;
class TDirectDlg;
class TOrderDlg;
class TRepoDlg;
class TRepoSatDlg;
class TTransitDlg;

// The order dialogs as the order records and the instruments reach them:
// one case per form.  A form not set answers as the bases do (nothing
// shows, Cancel).
class TTradingOrderDlgHost : public TOrderEvents, public TInstrEntries {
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

    // ---- TOrderEvents ---------------------------------------------------------------
    void PropertiesWanted(TOrderForm form, TItem& order, bool modify) override;
    bool OfferAnswerWanted(TOrderForm form, TItem& offer) override;
    bool RejectionAgreed(TItem& order) override;
    void NewOrder(TItem& instrument) override;
    // The refused order's form opens again once the answer is handled, after
    // the refusal's notice: the order dialog only while it is closed.
    void OrderRefused(const TRefusedOrder& refused) override;

    // ---- TInstrEntries ----------------------------------------------------------------
    int OrderWanted(TInstrument* instrument, TItem* line, int direction, double price, int32_t quantity) override;
    int RepoOrderWanted(TInstrument* instrument, TItem* line, int direction, bool direct, double price,
                        int32_t quantity) override;
    int OrderFromTransitWanted(TInstrument* instrument, const TTransitEntry& entry) override;
    int RepoOrderFromTransitWanted(TInstrument* instrument, const TTransitEntry& entry) override;
    void DirectOrderWanted(TInstrument* instrument) override;
    // A new two-sided order: no edited order, no accounts, no duty.
    void TwoSidedOrderWanted(TInstrument* instrument) override;
    // The direct order against the quote line: 1 buy its ask, 2 sell to its bid.
    void DirectQuoteTaken(TItem* quote, int command) override;
    void TransitWanted(TInstrument* instrument, TItem* line, int direction) override;

private:
    TOrderDlg& FOrderDlg;
    TDirectDlg* FDirect = nullptr;
    TTransitDlg* FTransit = nullptr;
    TRepoDlg* FRepo = nullptr;
    TRepoSatDlg* FRepoSat = nullptr;
    TDirSatDlg* FDirSat = nullptr;
    TBOrderDlg* FBOrder = nullptr;
    // Steps handed over hold it weakly: they do nothing once this is gone.
    std::shared_ptr<char> FAlive = std::make_shared<char>();

    void EnterAgain(const TRefusedOrder& refused);
};
