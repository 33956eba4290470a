#pragma once
#include "records/repo/repo_info.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// The notice that an auto-repo obligation is settled on another day than
// planned: the close price and volume planned and those of today.  The
// caller fills the edits and reads only the modal result.
class TAvtRepoChgDlg : public QDialog {
public:
    explicit TAvtRepoChgDlg(QWidget* owner = nullptr);

    QLineEdit* ZCPrice;
    QLineEdit* ZCPrice1;
    QLineEdit* ZCVolume;
    QLineEdit* ZCVolume1;
    QLineEdit* Day;
    QLineEdit* Month;
    QLineEdit* Year;
    QLineEdit* Day1;
    QLineEdit* Month1;
    QLineEdit* Year1;
    QPushButton* OK;
    QPushButton* Cancel;
};

// The repo obligations' dialogs of the trading window: the notice so far.
class TRepoDialogsUi : public TRepoDialogs {
public:
    explicit TRepoDialogsUi(QWidget* owner = nullptr);
    bool ConfirmAutoRepoChange(const TAvtRepoChange& change) override;

    TAvtRepoChgDlg Notice;
};
