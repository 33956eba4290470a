#include "trading/deal_dlg_host.h"

#include "core/values/fix.h"
#include "records/deals/deal.h"
#include "records/instrument/instrument.h"
#include "trading/confirm_dlg.h"
#include "trading/direct_dlg.h"
#include "trading/order_dlg.h"
#include "trading/repo_dlg.h"
#include "trading/transit_dlg_text.h"
#include "ui/common/radio_group.h"

#include <QLineEdit>

bool TTradingDealDlgHost::ConfirmDeal(TDeal& deal)
{
    FConfirmDlg.pDeal = &deal;
    return FConfirmDlg.ShowModal() == 1;
}

void TTradingDealDlgHost::BindDeal(TDeal& deal)
{
    if (auto* repo = dynamic_cast<TRepoDeal*>(&deal))
        PresetRepo(*repo);
    else if (FOrder && deal.ObjType() == TDeal::kObjType && deal.Instr())
        FOrder->Bind(deal.Instr(), &deal);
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
    r.FirmID = deal.PartFirmID;
    r.ZalogInstrID = deal.KredInstrID;
    r.DealID = deal.Serial;
    return true;
}

bool TTradingDealDlgHost::ShowDeal(TDeal& deal)
{
    if (auto* direct = dynamic_cast<TDirDeal*>(&deal); direct && FDirect) {
        FDirect->ShowDeal(*direct);
        return false;
    }
    if (auto* repo = dynamic_cast<TRepoDeal*>(&deal)) {
        if (!PresetRepo(*repo))
            return false;
        TRepoDlg& r = *FRepo;
        r.Yield->setText(transit_text::Q(FloatToSpacedStr(double(repo->Dohod), 4) + " %"));
        if (r.ShowModal(2) != 1)
            return false;
        // A collateral that no longer values cannot replace the deal's.
        if (r.ZalogInstrID == 0)
            return false;
        r.NewZalogInstrID = r.ZalogInstrID;
        r.KCnt->setText(QString::number(TextToInt(transit_text::NoBlanks(transit_text::Text(r.ZalogCnt)))));
        return true;
    }
    if (FOrder && deal.ObjType() == TDeal::kObjType && deal.Instr()) {
        FOrder->Bind(deal.Instr(), &deal);
        // A deal has a price: its fields are those of a limit order.
        FOrder->Type->SetItemIndex(0);
        FOrder->ShowModal(2, true, false, true);
        return false;
    }
    return TDealDlgHost::ShowDeal(deal);
}

void TTradingDealDlgHost::RepoCalcValues(TRepoDeal& deal, std::string (&texts)[6])
{
    if (!PresetRepo(deal))
        return;
    deal.ToControls();
    FRepo->GetCalcValues(texts);
}
