#pragma once
#include "records/ntrade/ntrade.h"
#include "ui/common/record_dlg.h"

#include <vector>

class QComboBox;
class QLineEdit;
class TBOrderDlg;

// A market maker's obligation: the firm and the instrument, the minimum
// quantity and money volume and one kind of minimum spread.  Only root and
// operator users change it; others see it read only.
class TNtradeDlg : public TRecordDlg {
public:
    // Raises "Wrong Item Type in NtradeDlg constructor" without the
    // obligation class.  Binds the obligation's controls.
    explicit TNtradeDlg(QWidget* owner = nullptr);

    // The obligation, or a new one of the firm when there is none; on OK the
    // create request, or the change request when a field differs.
    int Run(TNtrade* obligation, uint32_t firmId);

    QComboBox *Instr, *Firm;
    QLineEdit *MinQty, *MinVol, *SpredPC, *SpredYTM, *Spred;

protected:
    void ShowRecord(const TItem& record) override;
    void FillRecord(TItem& copy) override;
    TFault Validate(const TItem& copy) override;

private:
    TNtrade* FProto;
    bool FNew = false;
    // The instrument and the firm the lists show, as last chosen.
    uint32_t FInstrID = 0;
    uint32_t FFirmID = 0;
    std::vector<TItem*> FInstrs, FFirms;
};

// The obligations' row commands: the obligation dialog and the two-sided
// order preset from an obligation.
class TTradingNtradeHost : public TObligationEvents {
public:
    TTradingNtradeHost(TNtradeDlg& obligation, TBOrderDlg& twoSided) : FDlg(obligation), FBOrder(twoSided) {}
    void ObligationWanted(TNtrade* obligation, uint32_t firmId) override { FDlg.Run(obligation, firmId); }
    void TwoSidedOrderWanted(TNtrade& obligation) override;

private:
    TNtradeDlg& FDlg;
    TBOrderDlg& FBOrder;
};
