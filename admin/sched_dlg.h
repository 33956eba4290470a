#pragma once
#include "records/calendar/schedule.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// The calendar day dialog: only the kind of day can be changed.
class TSchedDlg : public QDialog, public TSchedEditor {
public:
    explicit TSchedDlg(QWidget* owner = nullptr);
    ~TSchedDlg() override;

    // Runs the form; on OK a changed day is sent as a change request.
    int ShowModal();

    void EnableDate(bool enabled) override;
    int Run(TSchedule* day) override;

    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    TSchedule* FDay = nullptr;
};
