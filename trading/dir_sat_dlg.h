#pragma once
#include "ui/common/dlg.h"

#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDirOrder;
class TInstrument;
class TRadioGroup;
class TTrdAcc;

// The answer to a direct order another firm addressed to the user's firm:
// the user enters the direction, price and quantity again, which must be
// the opposite direction and the offer's price and quantity, and picks a
// trade account; the answer is a direct order that mirrors the offer.
// Reject (modal result 5) leaves the decline to the caller.
class TDirSatDlg : public TDlg {
public:
    explicit TDirSatDlg(QWidget* owner = nullptr);
    ~TDirSatDlg() override;

    TDirOrder* pOrder = nullptr; // the offer, set by the caller

    // 1 after a satisfied offer was sent, 5 for Reject, otherwise how the
    // user closed the dialog.
    int ShowModal();
    void Setup();
    void FillTrdAcc();
    void ShowFirm();
    void CalcVolume();
    void MyDirectionClick();

    QLabel* Instrument;
    TRadioGroup *Direction, *Settlement, *MyDirection, *Razdel;
    QLineEdit *Price, *Quantity, *Firm, *PayDate;
    QGroupBox *GroupBox1, *AnswerBox;
    QLineEdit *v_date, *v_place, *v_proc, *v_aval, *v_nom;
    QPlainTextEdit* v_dop;
    QComboBox* TrdAcc;
    QLineEdit *MyPrice, *MyQuantity, *Volume;
    QLabel* L_MyVolume;
    QPushButton* Button4; // Reject: modal result 5

private:
    bool Refused();
    void Send();

    TInstrument* FInstrument = nullptr;
    std::vector<TTrdAcc*> FTrdAccs;
    std::vector<QLabel*> FLabels;
};
