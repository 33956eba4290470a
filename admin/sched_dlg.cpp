#include "admin/sched_dlg.h"

#include "ui/common/radio_group.h"
#include "platform/codepage.h"
#include "core/wire/letter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TSchedDlg::TSchedDlg(QWidget* owner)
    : QDialog(owner), OKBtn(new QPushButton(QStringLiteral("OK"), this)),
      CancelBtn(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("SchedDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    Day = new QLineEdit(this);
    Month = new QLineEdit(this);
    Year = new QLineEdit(this);
    Holiday = new TRadioGroup(this);
    Holiday->AddItem(QStringLiteral("Рабочий"));
    Holiday->AddItem(QStringLiteral("Выходной"));

    auto* date = new QHBoxLayout;
    for (QLineEdit* e : {Day, Month, Year})
        date->addWidget(e);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QGridLayout(this);
    layout->addLayout(date, 0, 0);
    layout->addWidget(Holiday, 1, 0);
    layout->addLayout(buttons, 2, 0);

    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
    SetSchedEditor(this);
}

TSchedDlg::~TSchedDlg()
{
    if (SchedEditor() == this)
        SetSchedEditor(nullptr);
}

void TSchedDlg::EnableDate(bool enabled)
{
    for (QLineEdit* e : {Day, Month, Year})
        e->setEnabled(enabled);
}

int TSchedDlg::Run(TSchedule* day)
{
    FDay = day;
    return ShowModal();
}

int TSchedDlg::ShowModal()
{
    EnableDate(false);
    const int result = exec();
    if (result == 1 && FDay) {
        std::unique_ptr<TItem> changed = FDay->Copy();
        changed->FromControls();
        if (FDay->DiffersFrom(*changed))
            TLetter().ProcChgAction(FDay, changed.get(), false, 0, false, false);
    }
    FDay = nullptr;
    return result;
}
