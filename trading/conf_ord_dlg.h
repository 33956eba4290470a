#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The order confirmation box: what the order does, in the direction's
// colour, with the price-deviation text; its OK is disabled for an order
// that exceeds a hard price limit.  Cancel has the focus.
class TConfOrdDlg : public QDialog {
public:
    explicit TConfOrdDlg(QWidget* owner = nullptr);

    // Colours the box and its text area (0x00BBGGRR) and runs it modally:
    // 1 OK, 2 Cancel or closed.
    int Run(uint32_t color);

    QLabel *l_instr, *l_sell_buy, *l_price, *l_volume, *l_quantity;
    QPlainTextEdit* t_error;
    QPushButton *OK, *Cancel;
};
