#pragma once
#include "ui/common/record_dlg.h"

#include <memory>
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
// trade account; the answer is a direct order that mirrors the offer,
// made by the widget-free unit (trading/logic/dir_sat.h) and filled here
// with the account and the depot section.  Reject (modal result 5) leaves
// the decline to the caller.
class TDirSatDlg : public TRecordDlg {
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

protected:
    void ShowRecord(const TItem& record) override;
    void FillRecord(TItem& copy) override;
    TFault Validate(const TItem& copy) override;
    void SendCreate(TItem& answer) override;

private:
    TTrdAcc* ChosenTrdAcc() const;

    std::unique_ptr<TDirOrder> FAnswer; // lives while its request is answered
    bool FSent = false;

    TInstrument* FInstrument = nullptr;
    std::vector<TTrdAcc*> FTrdAccs;
    std::vector<QLabel*> FLabels;
};
