#pragma once
#include "records/calendar/repdesc.h"
#include "ui/common/option_binding.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// The report description dialog: a new description starts from what the
// edits hold from the last use.  The dialog binds the description's options
// to its edits itself.
class TRepDlg : public QDialog, public TRepdescEvents {
public:
    // Raises "Wrong Item Type in RepDlg constructor" without the registry.
    explicit TRepDlg(QWidget* owner = nullptr);
    ~TRepDlg() override;

    // On OK: a create request for a new description, a change request for a
    // changed one.
    int ShowModal();
    int Run(TRepdesc* description);
    int DescriptionWanted(TRepdesc* description) override { return Run(description); }

    QLineEdit* Code;
    QLineEdit* Desc;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    TRepdesc* FProto;
    TRepdesc* FDesc = nullptr;
    TOptionBinding FBinding;
};
