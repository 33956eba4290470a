/*
 * Builds a calendar day form from three date edits and a two-way radio group; Run locks the edits
 * before it hands the day to EditRecord.
 */
#include "admin/sched_dlg.h"
#include "ui/common/qt_controls.h"

#include "ui/common/radio_group.h"

#include <QLineEdit>
#include <QPushButton>

TSchedDlg::TSchedDlg(QWidget* owner) : TRecordDlg(owner), OKBtn(Button1), CancelBtn(Button2)
{
    setObjectName(QStringLiteral("SchedDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    Day = new QLineEdit(Panel2);
    Month = new QLineEdit(Panel2);
    Year = new QLineEdit(Panel2);
    Holiday = new TRadioGroup(Panel2);
    // The order of these two entries sets their indexes: 0 for a working day, 1 for a day off.
    Holiday->AddItem(QStringLiteral("Рабочий"));
    Holiday->AddItem(QStringLiteral("Выходной"));
    AddRows({
        {{}, {Day, Month, Year}, &TSchedule::Date},
        {{}, {Holiday}, &TSchedule::Holiday},
    });
}

void TSchedDlg::EnableDate(bool enabled)
{
    for (QLineEdit* e : {Day, Month, Year})
        e->setEnabled(enabled);
}

int TSchedDlg::Run(TSchedule* day)
{
    EnableDate(false);
    return EditRecord(day);
}
