#include "trading/deal_dlg_host.h"

#include "records/deals/deal.h"
#include "records/instrument/instrument.h"
#include "trading/confirm_dlg.h"
#include "trading/direct_dlg.h"
#include "trading/order_dlg.h"
#include "trading/repo_dlg.h"
#include "ui/common/radio_group.h"

bool TTradingDealDlgHost::ConfirmationAgreed(TDeal& deal)
{
    FConfirmDlg.pDeal = &deal;
    return FConfirmDlg.ShowModal() == 1;
}

bool TTradingDealDlgHost::PresetRepo(TRepoDeal& deal)
{
    TInstrument* instrument = deal.Instr();
    if (!FRepo || !instrument)
        return false;
    TRepoDlg& r = *FRepo;
    r.pInstrument = instrument;
    r.pQuot = nullptr;
    r.KeepValues = false;
    r.bDirect = false;
    r.TransitID = 0;
    // The dialog's firm is the one its firm list shows as the counterparty
    // ("Контрагент"): the deal's field 38, not the own firm of field 37,
    // which would name the user's own firm as the other side.
    r.FirmID = deal.PartFirmID;
    r.ZalogInstrID = deal.KredInstrID;
    r.DealID = deal.Serial;
    return true;
}

void TTradingDealDlgHost::PropertiesWanted(TDeal& deal)
{
    if (auto* direct = dynamic_cast<TDirDeal*>(&deal); direct && FDirect) {
        FDirect->ShowDeal(*direct);
        return;
    }
    if (FOrder && deal.ObjType() == TDeal::kObjType && deal.Instr())
        FOrder->ShowDeal(*deal.Instr(), deal);
}

bool TTradingDealDlgHost::RepoDealChangeWanted(TRepoDeal& deal, TRepoDeal& changed)
{
    return PresetRepo(deal) && FRepo->ChangeDeal(deal, changed);
}

void TTradingDealDlgHost::RepoReportTexts(TRepoDeal& deal, std::string (&texts)[6])
{
    // The computation fills the dialog's controls: an order or deal the user
    // has open in it would be replaced by the report's deal.  Its figures
    // stay empty then.
    if (FRepo && FRepo->isVisible())
        return;
    if (PresetRepo(deal))
        FRepo->GetCalcValues(deal, texts);
}
