/*
 * Turns requests about orders into the set-up and modal run of the matching entry dialog. The
 * order dialog is used directly, while the two-sided, direct, repo, transit and answer dialogs are
 * pointers tested before use; if one is absent the request ends quietly, with 2 where a dialog
 * result is due. The dialogs are reused and remember their members, so instrument, record and
 * presets must be written before ShowModal, or values of an earlier run would show. A refused
 * order takes a longer path: it is copied, queued for a later step, and then entered again with
 * its old values.
 */
#include "trading/order_dlg_host.h"

#include "core/log/decisions.h"
#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "platform/codepage.h"
#include "records/dirquot/dir_quot.h"
#include "records/instrument/instrument.h"
#include "records/market/market_facts.h"
#include "records/orders/order.h"
#include "trading/border_dlg.h"
#include "trading/dir_sat_dlg.h"
#include "trading/direct_dlg.h"
#include "trading/order_dlg.h"
#include "trading/repo_dlg.h"
#include "trading/repo_sat_dlg.h"
#include "trading/transit_dlg.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>

// Mode 1 shows an existing order's properties. The modify flag reaches the order dialog only. When
// the order has no instrument, the order and direct dialogs still open, but the two-sided and repo
// ones do not.
void TTradingOrderDlgHost::PropertiesWanted(TOrderForm form, TItem& order, bool modify)
{
    auto* instrument = dynamic_cast<TInstrument*>(order.Instrument());
    switch (form) {
    case TOrderForm::Order:
        FOrderDlg.Bind(instrument, &order);
        FOrderDlg.ShowModal(1, true, modify, true);
        break;
    case TOrderForm::BOrder:
        if (!FBOrder)
            break;
        FBOrder->pInstrument = instrument;
        FBOrder->EditedOrder = &order;
        if (instrument)
            FBOrder->ShowModal(nullptr, 1);
        break;
    case TOrderForm::Direct:
        if (!FDirect)
            break;
        FDirect->pInstrument = instrument;
        // The cast yields null for a record of another class, and that null is what Bind receives.
        FDirect->Bind(dynamic_cast<TDirOrder*>(&order));
        FDirect->ShowModal(1);
        break;
    case TOrderForm::Repo:
        if (!FRepo)
            break;
        FRepo->pInstrument = instrument;
        FRepo->Bind(dynamic_cast<TRepoOrder*>(&order));
        // The sector is looked up only when there is an instrument; otherwise the flag is false.
        FRepo->bKred = instrument && MarketFacts().SectorIsKred(instrument->Sector());
        // EnterAgain leaves this flag true, so it has to be reset before another order's values
        // are shown.
        FRepo->KeepValues = false;
        if (instrument)
            FRepo->ShowModal(1);
        break;
    default:
        break;
    }
}

// True means the user declined the offer in the dialog. A missing dialog, an offer of the wrong
// class, another form or any other modal result gives false.
bool TTradingOrderDlgHost::OfferAnswerWanted(TOrderForm form, TItem& offer)
{
    constexpr int mrIgnore = 5; // the answer dialogs' Decline
    if (form == TOrderForm::RepoSat && FRepoSat) {
        FRepoSat->pOrder = dynamic_cast<TRepoOrder*>(&offer);
        // The cast result is tested first, so the dialog never opens without an order.
        return FRepoSat->pOrder && FRepoSat->ShowModal() == mrIgnore;
    }
    if (form == TOrderForm::DirSat && FDirSat) {
        FDirSat->pOrder = dynamic_cast<TDirOrder*>(&offer);
        return FDirSat->pOrder && FDirSat->ShowModal() == mrIgnore;
    }
    return false;
}

// The plain box, not the logged one; Cancel is the default answer.
bool TTradingOrderDlgHost::RejectionAgreed(TItem&)
{
    // Any answer other than IDCANCEL counts as agreement.
    return UserDialogs().ShowMessageBox(W1251("Вы уверены, что хотите отклонить заявку?"), W1251("Внимание!"),
                                        MB_OKCANCEL | MB_DEFBUTTON2) != IDCANCEL;
}

void TTradingOrderDlgHost::OrderRefused(const TRefusedOrder& refused)
{
    // The refusal is captured by value because the caller's reference may be gone when the step
    // runs. The weak pointer is checked before the host is touched, so a step that outlives the
    // host does nothing.
    Later([this, alive = std::weak_ptr<char>(FAlive), refused] {
        if (alive.lock())
            EnterAgain(refused);
    });
}

void TTradingOrderDlgHost::EnterAgain(const TRefusedOrder& refused)
{
    switch (refused.Form) {
    case TOrderForm::Order: {
        // Another order the user has opened meanwhile is left alone.
        TInstrument* instrument = ListedInstrument(refused.InstrumentID);
        // The instrument is found again by its number, since it may have left the list between the
        // refusal and this step.
        if (!instrument || !refused.Values || !FOrderDlg.Closed)
            return;
        FOrderDlg.Bind(instrument, refused.Values.get());
        // Mode 0 makes this a new order that merely starts from the refused values, not a change
        // of the old one.
        FOrderDlg.ShowModal(0, true, false, true);
        FOrderDlg.Bind(instrument, nullptr); // the copy goes with this step
        return;
    }
    case TOrderForm::BOrder: {
        TInstrument* instrument = ListedInstrument(refused.InstrumentID);
        if (!FBOrder || !instrument || !refused.Values)
            return;
        FBOrder->pInstrument = instrument;
        FBOrder->EditedOrder = refused.Values.get();
        FBOrder->ShowModal(nullptr, 0);
        // The values belong to the refusal, so the dialog must not keep a pointer to them after
        // this step.
        FBOrder->EditedOrder = nullptr;
        return;
    }
    // The forms show again with the values they sent.
    case TOrderForm::Repo:
        // The dialog's own instrument is reused here, not the refusal's number; a dialog that
        // never had one stays closed.
        if (FRepo && FRepo->pInstrument) {
            FRepo->KeepValues = true;
            FRepo->ShowModal(0);
        }
        return;
    case TOrderForm::Transit:
        if (FTransit)
            FTransit->ShowModal();
        return;
    default:
        return;
    }
}

void TTradingOrderDlgHost::NewOrder(TItem& instrument)
{
    // The instrument starts the order itself; an item of another class is ignored.
    if (auto* in = dynamic_cast<TInstrument*>(&instrument))
        in->NewOrder(nullptr);
}

int TTradingOrderDlgHost::OrderWanted(TInstrument* instrument, TItem* line, int direction, double price,
                                      int32_t quantity)
{
    // 2 is also the result of a cancelled dialog, so callers need no separate case for a missing
    // instrument.
    if (!instrument)
        return 2;
    TOrderDlg& d = FOrderDlg;
    d.Bind(instrument, nullptr);
    d.pQuot = line;
    d.OrdObjType = TLimOrder::kObjType;
    // A direction proposed by the command is chosen at once; none leaves
    // the last choice standing.
    if (direction == 0 || direction == 1)
        d.Direction->SetItemIndex(direction);
    d.PresetDir = direction;
    d.PresetPrice = price;
    // Negative quantities must be caught before the unsigned conversion: -5 would become
    // 4294967291, whereas here it becomes 0.
    d.PresetQty = quantity > 0 ? uint32_t(quantity) : 0;
    // OrderFromTransitWanted leaves its transit values in the dialog; without these resets an
    // ordinary order would carry them.
    d.TransitID = 0;
    d.TransitTrdAccID = 0;
    d.TransitDate = 0;
    return d.ShowModal(0, true, false, true);
}

int TTradingOrderDlgHost::RepoOrderWanted(TInstrument* instrument, TItem* line, int direction, bool direct,
                                          double price, int32_t quantity)
{
    if (!FRepo || !instrument)
        return 2;
    TRepoDlg& r = *FRepo;
    r.pInstrument = instrument;
    r.pQuot = line;
    // The plain repo command keeps the direction the dialog showed last.
    if (direction >= -1 && direction <= 1)
        r.DefDirection = direction;
    r.KeepValues = false;
    r.bDirect = direct;
    r.TransitID = 0;
    r.DefPrice = price;
    r.DefQuantity = quantity > 0 ? uint32_t(quantity) : 0;
    return r.ShowModal(0);
}

int TTradingOrderDlgHost::OrderFromTransitWanted(TInstrument* instrument, const TTransitEntry& entry)
{
    if (!instrument)
        return 2;
    TOrderDlg& d = FOrderDlg;
    d.Bind(instrument, nullptr);
    d.pQuot = nullptr;
    d.OrdObjType = TLimOrder::kObjType;
    d.PresetDir = entry.Direction;
    d.PresetQty = entry.Quantity;
    d.PresetPrice = entry.Price;
    d.TransitID = entry.TransitID;
    d.TransitTrdAccID = entry.TrdAccID;
    d.TransitDate = entry.ExpDate;
    // With entry.Show false the dialog validates and submits these presets without appearing, so
    // they must be complete by now.
    return d.ShowModal(0, entry.Show, false, true);
}

int TTradingOrderDlgHost::RepoOrderFromTransitWanted(TInstrument* instrument, const TTransitEntry& entry)
{
    if (!FRepo || !instrument)
        return 2;
    TRepoDlg& r = *FRepo;
    r.pInstrument = instrument;
    r.pQuot = nullptr;
    r.KeepValues = false;
    r.bDirect = false;
    r.DefDirection = entry.Direction;
    r.DefPrice = entry.Price;
    r.DefQuantity = entry.Quantity;
    r.TransitID = int(entry.TransitID);
    r.TrdAccID = entry.TrdAccID;
    r.DefZalogInstrID = entry.AutoRepoInstrID;
    const int result = r.ShowModal(0);
    // Cleared straight after the run, because the properties and re-entry paths open this dialog
    // without setting the number themselves.
    r.TransitID = 0;
    return result;
}

void TTradingOrderDlgHost::DirectOrderWanted(TInstrument* instrument)
{
    if (!FDirect || !instrument)
        return;
    FDirect->pInstrument = instrument;
    FDirect->ShowModal(TDirectDlg::kNew);
}

void TTradingOrderDlgHost::TransitWanted(TInstrument* instrument, TItem* line, int direction)
{
    if (!FTransit)
        return;
    FTransit->Open(instrument, line, direction);
    FTransit->ShowModal();
}

void TTradingOrderDlgHost::TwoSidedOrderWanted(TInstrument* instrument)
{
    if (!FBOrder || !instrument)
        return;
    FBOrder->pInstrument = instrument;
    // PropertiesWanted leaves its order here; the accounts and the check box are cleared likewise,
    // so that a new order starts without earlier choices.
    FBOrder->EditedOrder = nullptr;
    FBOrder->ChosenTrdAccID = FBOrder->ChosenBTrdAccID = 0;
    FBOrder->MM->setChecked(false);
    FBOrder->ShowModal(nullptr, 0);
}

// Command 1 buys and 2 sells; others are ignored. For a line with SellPrice 101.5, SellQty 10 and
// seller firm 7, command 1 presets direction 0, price 101.5, quantity 10 and firm 7.
void TTradingOrderDlgHost::DirectQuoteTaken(TItem* quote, int command)
{
    auto* line = dynamic_cast<TDirQuot*>(quote);
    auto* instrument = line ? dynamic_cast<TInstrument*>(line->Instrument()) : nullptr;
    if (!FDirect || !instrument || (command != 1 && command != 2))
        return;
    // A buy takes the line's ask and its seller, a sell its bid and buyer.
    const bool buy = command == 1;
    // Kept signed and wide so that a zero or negative number can be told apart and passed on as 0.
    const int64_t firm = buy ? line->SellerFirmID() : line->BuyerFirmID();
    FDirect->Preset = TDirectDlg::TPreset{buy ? 0 : 1, buy ? double(line->SellPrice) : double(line->BuyPrice),
                                          buy ? line->SellQty : line->BuyQty, firm > 0 ? uint32_t(firm) : 0};
    FDirect->pInstrument = instrument;
    FDirect->ShowModal(TDirectDlg::kNew);
}
