#pragma once
#include "records/repo/repo_info.h"
#include "trading/prolong_dlg.h"
#include "trading/repo_info_dlg.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The notice that an auto-repo obligation is settled on another day than
// planned: the close price and volume planned and those of today.  The
// caller fills the edits and reads only the modal result.
class TAvtRepoChgDlg : public QDialog {
public:
    explicit TAvtRepoChgDlg(QWidget* owner = nullptr);
    // Esc answers as Cancel does.
    void reject() override { done(2); }

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;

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

// The repo obligations' dialogs: the auto-repo notice, the change of the
// close terms and the prolongation.
class TRepoDialogsUi : public TRepoEvents {
public:
    explicit TRepoDialogsUi(QWidget* owner = nullptr);
    bool AutoRepoChangeAgreed(const TAvtRepoChange& change) override;
    void RepoInfoWanted(TRepoInfo& info) override;
    void ProlongationWanted(TRepoInfo& info, int side) override;

    TAvtRepoChgDlg Notice;
    TRepoInfoDlg InfoDlg;
    TProlongDlg ProlongDlg;
};
