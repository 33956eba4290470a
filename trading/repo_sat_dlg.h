#pragma once
#include "ui/common/dlg.h"

#include <cstdint>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TInstrument;
class TMtable;
class TRadioGroup;
class TRepoDlg;
class TRepoOrder;
class TTrdAcc;

// The answer to a repo offer another firm addressed to the user's firm: the
// user enters the terms again, the dialog recomputes the prices from the
// market price and the entered rate, and the answer (a repo order that
// mirrors the offer) goes out only when the terms equal the offer's.  The
// offer shows through the repo order dialog's controls, whose computations
// value it; the answer is a copy of the mirror with the user's account and
// collateral.
class TRepoSatDlg : public TDlg {
public:
    // Raises "NULL pRepoOrder in TRepoSatDlg constructor" without the repo
    // order class.
    TRepoSatDlg(TRepoDlg& repoDlg, QWidget* owner = nullptr);
    ~TRepoSatDlg() override;

    // 1 after a satisfied offer, 5 for Reject, otherwise how the user closed
    // the dialog.
    int ShowModal();
    void Setup();
    void FillTrdAcc();
    void ShowFirm();
    double CalcMyOpenPrice();
    double CalcMyClosePrice();
    double CalcRealRepoTax();
    void CalcMyOpenVolume();
    void CalcMyCloseVolume();
    void CalcMyYield();
    bool CheckCollateral();

    TRepoOrder* pOrder = nullptr; // the offer, set by the caller

    QLabel* Instrument;
    QLineEdit* Firm;
    QGroupBox *OfferBox, *AnswerBox, *ZalogBox;
    TRadioGroup *Direction, *MyDirection, *MyCurrGrp;
    QLineEdit *OpenPrice, *ClosePrice, *Quantity, *CloseDate, *OpenVolume, *CloseVolume, *Yield;
    QLineEdit *RepoTax, *RiskLevel, *RealRepoTax, *MarktPrice, *SupportKoeff;
    QComboBox *TrdAcc, *Nins;
    QLineEdit *MyOpenPrice, *MyClosePrice, *MyQuantity, *Day, *Month, *Year;
    QLineEdit *RepoTaxSat, *RiskLevelSat, *SupportKoeffSat;
    QLineEdit *MyOpenVolume, *MyCloseVolume, *MyYield, *RealRepoTaxSat;
    QLineEdit *MarketPrice, *ZalogCnt;
    QPushButton* Button4; // Reject: modal result 5

private:
    // The first failed check, shown; false when all passed.
    bool Refused();
    void Send();
    int Days() const;                    // from the trading day to the answer's date, 0 as 1
    bool AnswerDate(int32_t& packed) const;
    void PriceEnter(QLineEdit* edit);
    void PriceExit(QLineEdit* edit, bool minus);
    void MyQuantityEnter();
    // The answer's prices and real rate from the rate, off an auto-repo market.
    void PricesFromRate();
    // The focus-in handlers of the answer's fields.
    bool eventFilter(QObject* watched, QEvent* event) override;

    TRepoDlg& FRepo;
    TRepoOrder* FAnswer;
    TInstrument* FInstrument = nullptr;
    std::vector<TTrdAcc*> FTrdAccs;
    std::vector<TMtable*> FRows;
    uint32_t FCollateralID = 0;
    bool FKred = false;
    int32_t FOfferClose = 0;
    std::vector<QLabel*> FLabels;
};
