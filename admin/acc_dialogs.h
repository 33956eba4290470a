#pragma once
// The hosts through which the account, firm and organisation records open
// their dialogs.
#include "admin/cash_acc_dlg.h"
#include "admin/firm_dlg.h"
#include "admin/organ_dlg.h"
#include "admin/pos_acc_dlg.h"
#include "admin/trd_acc_dlg.h"
#include "records/accounts/acc_hosts.h"
#include "records/firm/firm.h"

class TAccDialogsHost : public TAccountEvents {
public:
    TAccDialogsHost(TCashAccDlg& cash, TTrdAccDlg& trd, TPosAccDlg& pos) : FCash(cash), FTrd(trd), FPos(pos) {}
    int CashAccountWanted(TCashAcc* account) override { return FCash.ShowModal(account); }
    int TradeAccountWanted(TTrdAcc* account) override { return FTrd.ShowModal(account); }
    int PositionAccountWanted(TPosAcc* account, TTrdAcc* owner, TPosAccPreset* preset) override
    {
        return FPos.ShowModal(account, owner, preset);
    }

private:
    TCashAccDlg& FCash;
    TTrdAccDlg& FTrd;
    TPosAccDlg& FPos;
};

class TFirmDialogsHost : public TFirmEvents {
public:
    TFirmDialogsHost(TFirmDlg& firm, TOrganDlg& organ) : FFirm(firm), FOrgan(organ) {}
    int FirmWanted(TFirm* firm) override { return FFirm.ShowModal(firm); }
    int OrganWanted(TOrgan* organ) override { return FOrgan.ShowModal(organ); }

private:
    TFirmDlg& FFirm;
    TOrganDlg& FOrgan;
};
