#include "trading/avt_repo_chg_dlg.h"

#include "platform/codepage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* ReadOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

void ShowDate(int32_t packed, QLineEdit* day, QLineEdit* month, QLineEdit* year)
{
    day->setText(QString::number(packed & 0xFF));
    month->setText(QString::number((packed >> 8) & 0xFF));
    year->setText(QString::number(packed >> 16));
}

} // namespace

TAvtRepoChgDlg::TAvtRepoChgDlg(QWidget* owner)
    : QDialog(owner),
      ZCPrice(ReadOnlyEdit(this)),
      ZCPrice1(ReadOnlyEdit(this)),
      ZCVolume(ReadOnlyEdit(this)),
      ZCVolume1(ReadOnlyEdit(this)),
      Day(ReadOnlyEdit(this)),
      Month(ReadOnlyEdit(this)),
      Year(ReadOnlyEdit(this)),
      Day1(ReadOnlyEdit(this)),
      Month1(ReadOnlyEdit(this)),
      Year1(ReadOnlyEdit(this)),
      OK(new QPushButton(QStringLiteral("OK"), this)),
      Cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QString::fromUtf8("Изменение даты расчетов"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QString::fromUtf8("Было"), this), 0, 1);
    grid->addWidget(new QLabel(QString::fromUtf8("Стало"), this), 0, 2);
    auto row = [&](int r, const char* caption, QWidget* before, QWidget* after) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        grid->addWidget(before, r, 1);
        grid->addWidget(after, r, 2);
    };
    auto date = [this](QLineEdit* d, QLineEdit* m, QLineEdit* y) {
        auto* box = new QWidget(this);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        for (QLineEdit* e : {d, m, y}) {
            e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
            line->addWidget(e);
        }
        line->addStretch();
        return box;
    };
    row(1, "Дата расчетов", date(Day, Month, Year), date(Day1, Month1, Year1));
    row(2, "Цена закрытия", ZCPrice, ZCPrice1);
    row(3, "Объем закрытия", ZCVolume, ZCVolume1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    OK->setDefault(true);
    connect(OK, &QPushButton::clicked, this, [this] { done(1); });
    connect(Cancel, &QPushButton::clicked, this, [this] { done(2); });
}

TRepoDialogsUi::TRepoDialogsUi(QWidget* owner) : Notice(owner), InfoDlg(owner), ProlongDlg(owner) {}

bool TRepoDialogsUi::ConfirmAutoRepoChange(const TAvtRepoChange& change)
{
    Notice.ZCPrice->setText(codepage::FromCp1251(change.ZCPrice));
    Notice.ZCPrice1->setText(codepage::FromCp1251(change.ZCPrice1));
    Notice.ZCVolume->setText(codepage::FromCp1251(change.ZCVolume));
    Notice.ZCVolume1->setText(codepage::FromCp1251(change.ZCVolume1));
    ShowDate(change.PlannedDate, Notice.Day, Notice.Month, Notice.Year);
    ShowDate(change.TradeDate, Notice.Day1, Notice.Month1, Notice.Year1);
    return Notice.exec() == 1;
}

void TRepoDialogsUi::EditRepoInfo(TRepoInfo& info)
{
    InfoDlg.pItem = &info;
    InfoDlg.ShowModal();
}

void TRepoDialogsUi::Prolong(TRepoInfo& info, int side)
{
    ProlongDlg.pItem = &info;
    ProlongDlg.ShowModal(side);
}
