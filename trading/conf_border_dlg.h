#pragma once
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The confirmation box of a two-sided order: the buy side on a green panel
// over the sell side on a red one, each with its instrument, price,
// quantity and volume as the two-sided dialog wrote them.  Cancel takes the
// focus, so Enter refuses as Esc does.
class TConfBOrderDlg : public QDialog {
public:
    explicit TConfBOrderDlg(QWidget* owner = nullptr);

    // 1 OK, 2 Cancel.
    int Run();

    QFrame *plBuy, *plSell;
    QLabel *l_buy_caption, *l_buy_instr, *l_buy_price, *l_buy_quantity, *l_buy_volume;
    QLabel *l_sell_caption, *l_sell_instr, *l_sell_price, *l_sell_quantity, *l_sell_volume;
    QPushButton *btnOK, *btnCancel;
};
