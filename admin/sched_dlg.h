#pragma once
#include "records/calendar/schedule.h"
#include "ui/common/record_dlg.h"

class QLineEdit;
class QPushButton;
class TRadioGroup;

// The calendar day dialog: only the kind of day can be changed.
class TSchedDlg : public TRecordDlg, public TScheduleEvents {
public:
    explicit TSchedDlg(QWidget* owner = nullptr);

    void EnableDate(bool enabled);
    // Shows the day with its date locked; on OK a changed kind is sent as a
    // change request.
    int Run(TSchedule* day);
    int DayWanted(TSchedule* day) override { return Run(day); }

    QLineEdit* Day;
    QLineEdit* Month;
    QLineEdit* Year;
    TRadioGroup* Holiday;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};
