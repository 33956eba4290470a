#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TDeal;
class TRadioGroup;

// The question before a deal that waits for the firm's confirmation is
// confirmed: the deal's instrument, direction, price and quantity.  It sends
// nothing itself.  Made once, shown for the deal it was last given.
class TConfirmDlg : public QDialog {
public:
    explicit TConfirmDlg(QWidget* owner = nullptr);

    // 1 OK, anything else: the deal stays as it is.  Raises "NULL pDeal in
    // TConfirmDlg::ShowModal()" without a deal.
    int ShowModal();
    void Setup();

    TDeal* pDeal = nullptr;

    QLabel* Instrument;
    TRadioGroup* Direction;
    QLabel *L_Price, *L_Quantity, *Question;
    QLineEdit *Price, *Quantity;
    QPushButton *Button1, *Button2, *Button3;
};
