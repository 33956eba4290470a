#pragma once
#include "ui/common/option_binding.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class TRepoInfo;

// The prolongation of a repo obligation: each side proposes a new close
// date and close price in its own box; a proposal goes out only when it
// equals the other side's, once the other side has made one.
class TProlongDlg : public QDialog {
public:
    // Binds the obligation's two proposals to the boxes' edits.
    explicit TProlongDlg(QWidget* owner = nullptr);

    // side 0 seller, 1 buyer: 1 after the checks passed (sent or not), 2
    // cancelled.  Raises "NULL pItem in TProlongDlg::ShowModal()" without an
    // obligation.
    int ShowModal(int side);

    TRepoInfo* pItem = nullptr;
    QGroupBox *GroupBox1, *GroupBox2;
    QLineEdit *DayS, *MonthS, *YearS, *ClosePriceS;
    QLineEdit *DayB, *MonthB, *YearB, *ClosePriceB;
    QPushButton *OKBtn, *CancelBtn;

private:
    // The decimals limit while typing.
    void ClosePriceChange(QLineEdit* edit);
    // The number check on leaving.
    void ClosePriceExit(QLineEdit* edit);
    int Precision() const;
    // The first failed check of the acting side's proposal, shown; false
    // when all passed.
    bool Refused(int side);

    // The two proposals' dates and close prices.
    TOptionBinding FBinding;
};
