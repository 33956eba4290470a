#pragma once
#include "ui/common/option_binding.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class TRepoInfo;

// The change of a repo obligation's close date and close price.  The
// dialog binds the obligation's close terms to its edits; OK checks them,
// fills a copy of the obligation and sends a change request when something
// differs.
class TRepoInfoDlg : public QDialog {
public:
    // Binds the obligation's close terms to its edits.
    explicit TRepoInfoDlg(QWidget* owner = nullptr);

    // 1 after OK with valid terms (sent or not), otherwise the result the
    // user closed the form with.  Raises "NULL pItem in
    // TRepoInfoDlg::ShowModal()" without an obligation.
    int ShowModal();

    TRepoInfo* pItem = nullptr;
    QLineEdit *Day, *Month, *Year, *ClosePrice;
    QPushButton *Button1, *Button2;

private:
    TOptionBinding FBinding;
};
