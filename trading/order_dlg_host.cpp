#include "trading/order_dlg_host.h"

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

void TTradingOrderDlgHost::Bind(TOrderForm form, TItem* instrument, TItem* record)
{
    switch (form) {
    case TOrderForm::Order:
        FOrderDlg.Bind(dynamic_cast<TInstrument*>(instrument), record);
        break;
    case TOrderForm::Direct:
        if (FDirect) {
            FDirect->pInstrument = dynamic_cast<TInstrument*>(instrument);
            FDirect->Bind(dynamic_cast<TDirOrder*>(record));
        }
        break;
    case TOrderForm::Repo:
        if (FRepo) {
            FRepo->pInstrument = dynamic_cast<TInstrument*>(instrument);
            FRepo->Bind(dynamic_cast<TRepoOrder*>(record));
        }
        break;
    case TOrderForm::RepoSat:
        if (FRepoSat)
            FRepoSat->pOrder = dynamic_cast<TRepoOrder*>(record);
        break;
    case TOrderForm::DirSat:
        if (FDirSat)
            FDirSat->pOrder = dynamic_cast<TDirOrder*>(record);
        break;
    case TOrderForm::BOrder:
        if (FBOrder) {
            FBOrder->pInstrument = dynamic_cast<TInstrument*>(instrument);
            FBOrder->EditedOrder = record;
        }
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
    case TOrderForm::Direct:
        return FDirect ? FDirect->ShowModal(a) : TOrderDlgHost::ShowModal(form, a, b, c, d);
    // A refused transit: the dialog again with the values it sent.
    case TOrderForm::Transit:
        return FTransit ? FTransit->ShowModal() : 2;
    // The properties of a repo order, or a refused one entered again.
    case TOrderForm::Repo:
        return FRepo && FRepo->pInstrument ? FRepo->ShowModal(a) : 2;
    case TOrderForm::RepoSat:
        return FRepoSat && FRepoSat->pOrder ? FRepoSat->ShowModal() : 2;
    case TOrderForm::DirSat:
        return FDirSat && FDirSat->pOrder ? FDirSat->ShowModal() : 2;
    // A periodic order's properties (b: modify), or a refused one entered again.
    case TOrderForm::BOrder:
        return FBOrder && FBOrder->pInstrument ? FBOrder->ShowModal(nullptr, b) : 2;
    default:
        return TOrderDlgHost::ShowModal(form, a, b, c, d);
    }
}

bool TTradingOrderDlgHost::RetryFlag(TOrderForm form)
{
    switch (form) {
    case TOrderForm::Order:
        return FOrderDlg.Closed;
    case TOrderForm::Repo:
        return FRepo && FRepo->KeepValues;
    default:
        return TOrderDlgHost::RetryFlag(form);
    }
}

void TTradingOrderDlgHost::SetRetryFlag(TOrderForm form, bool on)
{
    if (form == TOrderForm::Repo && FRepo)
        FRepo->KeepValues = on;
    else
        TOrderDlgHost::SetRetryFlag(form, on);
}

void TTradingOrderDlgHost::SetRepoKred(bool kred)
{
    if (FRepo)
        FRepo->bKred = kred;
}

// The plain box, not the logged one; Cancel is the default answer.
bool TTradingOrderDlgHost::AskRejectOrder()
{
    return UserDialogs().ShowMessageBox(W1251("Вы уверены, что хотите отклонить заявку?"), W1251("Внимание!"),
                                        MB_OKCANCEL | MB_DEFBUTTON2) != IDCANCEL;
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
    if (!in)
        return;
    // A transit of an automatic repo instrument is the repo order dialog's.
    if (autoRepoId != 0 || MarketFacts().SectorIsKred(in->Sector())) {
        if (!FRepo)
            return;
        TRepoDlg& r = *FRepo;
        r.pInstrument = in;
        r.pQuot = nullptr;
        r.KeepValues = false;
        r.bDirect = false;
        r.DefDirection = direction;
        r.DefPrice = price;
        r.DefQuantity = quantity;
        r.TransitID = int(transitId);
        r.TrdAccID = trdAccId;
        r.DefZalogInstrID = autoRepoId;
        r.ShowModal(0);
        r.TransitID = 0;
        return;
    }
    TOrderDlg& d = FOrderDlg;
    d.Bind(in, nullptr);
    d.pQuot = nullptr;
    d.OrdObjType = TLimOrder::kObjType;
    d.PresetDir = direction;
    d.PresetQty = quantity;
    d.PresetPrice = price;
    d.TransitID = transitId;
    d.TransitTrdAccID = trdAccId;
    d.TransitDate = expDate;
    d.ShowModal(0, show != 0, false, true);
}

int TTradingOrderDlgHost::OrderDlg(TInstrument* instrument, TItem* line, int direction, double price,
                                   int32_t quantity)
{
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
    d.PresetQty = quantity > 0 ? uint32_t(quantity) : 0;
    d.TransitID = 0;
    d.TransitTrdAccID = 0;
    d.TransitDate = 0;
    return d.ShowModal(0, true, false, true);
}

int TTradingOrderDlgHost::RepoDlg(TInstrument* instrument, TItem* line, int direction, bool direct, double price,
                                  int32_t quantity)
{
    if (!FRepo || !instrument)
        return 2;
    TRepoDlg& r = *FRepo;
    r.pInstrument = instrument;
    r.pQuot = line;
    // A direction proposed by the command is preset; none keeps the last
    // one for the plain repo command.
    if (direction >= -1 && direction <= 1 && (direction != -1 || line || direct))
        r.DefDirection = direction;
    r.KeepValues = false;
    r.bDirect = direct;
    r.TransitID = 0;
    r.DefPrice = price;
    r.DefQuantity = quantity > 0 ? uint32_t(quantity) : 0;
    return r.ShowModal(0);
}

void TTradingOrderDlgHost::DirectDlg(TInstrument* instrument)
{
    if (!FDirect || !instrument)
        return;
    FDirect->pInstrument = instrument;
    FDirect->ShowModal(TDirectDlg::kNew);
}

void TTradingOrderDlgHost::TransitDlg(TInstrument* instrument, TItem* line, int direction)
{
    if (!FTransit)
        return;
    FTransit->Open(instrument, line, direction);
    FTransit->ShowModal();
}

void TTradingOrderDlgHost::BOrderDlg(TInstrument* instrument)
{
    if (!FBOrder || !instrument)
        return;
    FBOrder->pInstrument = instrument;
    FBOrder->EditedOrder = nullptr;
    FBOrder->ChosenTrdAccID = FBOrder->ChosenBTrdAccID = 0;
    FBOrder->MM->setChecked(false);
    FBOrder->ShowModal(nullptr, 0);
}

void TTradingOrderDlgHost::DirectQuoteCommand(TItem* quote, int command)
{
    auto* line = dynamic_cast<TDirQuot*>(quote);
    auto* instrument = line ? dynamic_cast<TInstrument*>(line->Instrument()) : nullptr;
    if (!FDirect || !instrument || (command != 1 && command != 2))
        return;
    // A buy takes the line's ask and its seller, a sell its bid and buyer.
    const bool buy = command == 1;
    const int64_t firm = buy ? line->SellerFirmID() : line->BuyerFirmID();
    FDirect->Preset = TDirectDlg::TPreset{buy ? 0 : 1, buy ? double(line->SellPrice) : double(line->BuyPrice),
                                          buy ? line->SellQty : line->BuyQty, firm > 0 ? uint32_t(firm) : 0};
    FDirect->pInstrument = instrument;
    FDirect->ShowModal(TDirectDlg::kNew);
}
