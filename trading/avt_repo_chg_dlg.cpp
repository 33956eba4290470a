/*
 * Shows a notice comparing the previous and the new close date, price and volume, and routes the
 * repo events to their dialogs. TRepoDialogsUi owns the three dialogs and reuses them, so each
 * call has to set its data before the dialog runs. The notice hands back only a result code, 1 for
 * agreement and 2 for refusal.
 */
#include "trading/avt_repo_chg_dlg.h"

#include "platform/codepage.h"

#include <QFrame>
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

// The day is in the low 8 bits, the month in the next 8 and the year above them. 15 March 2024 is
// 2024 * 65536 + 3 * 256 + 15 = 132645647 and shows as 15, 3 and 2024.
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
    const auto text = [this](const char* utf8) { return new QLabel(QString::fromUtf8(utf8), this); };
    Label1 = text("Параметры сделки закрытия будут изменены:");
    Label2 = text("Предыдущая дата закрытия:");
    Label3 = text("Дата закрытия:");
    Label4 = text("Предыдущая цена закрытия:");
    Label5 = text("Цена закрытия:");
    Label6 = text("Предыдущий объем закрытия:");
    Label7 = text("Объем закрытия:");
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(bevel);
    grid->addWidget(Label1, 0, 0, 1, 4);
    // Wraps three edits in one widget, so that a whole date takes a single grid cell and lines up
    // with the price and volume below it.
    auto date = [this](QLineEdit* d, QLineEdit* m, QLineEdit* y) {
        auto* box = new QWidget(this);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        for (QLineEdit* e : {d, m, y}) {
            // Fixed: squeezed to its size hint a year edit showed "026".
            e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
            line->addWidget(e);
        }
        line->addStretch();
        return box;
    };
    const auto row = [&](int r, QLabel* beforeLabel, QWidget* before, QLabel* afterLabel, QWidget* after) {
        grid->addWidget(beforeLabel, r, 0);
        grid->addWidget(before, r, 1);
        grid->addWidget(afterLabel, r, 2);
        grid->addWidget(after, r, 3);
    };
    row(1, Label2, date(Day, Month, Year), Label3, date(Day1, Month1, Year1));
    row(2, Label4, ZCPrice, Label5, ZCPrice1);
    row(3, Label6, ZCVolume, Label7, ZCVolume1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bevel);
    layout->addLayout(buttons);
    OK->setDefault(true);
    // AutoRepoChangeAgreed compares the result with 1, so the two codes must stay different; 2 is
    // also what reject() gives.
    connect(OK, &QPushButton::clicked, this, [this] { done(1); });
    connect(Cancel, &QPushButton::clicked, this, [this] { done(2); });
}

TRepoDialogsUi::TRepoDialogsUi(QWidget* owner) : Notice(owner), InfoDlg(owner), ProlongDlg(owner) {}

bool TRepoDialogsUi::AutoRepoChangeAgreed(const TAvtRepoChange& change)
{
    Notice.ZCPrice->setText(codepage::FromCp1251(change.ZCPrice));
    Notice.ZCPrice1->setText(codepage::FromCp1251(change.ZCPrice1));
    Notice.ZCVolume->setText(codepage::FromCp1251(change.ZCVolume));
    Notice.ZCVolume1->setText(codepage::FromCp1251(change.ZCVolume1));
    ShowDate(change.PlannedDate, Notice.Day, Notice.Month, Notice.Year);
    ShowDate(change.TradeDate, Notice.Day1, Notice.Month1, Notice.Year1);
    // exec() returns only when the notice is closed, so the edits are filled before it. Esc and
    // the window's close button go through reject() and count as no agreement.
    return Notice.exec() == 1;
}

void TRepoDialogsUi::RepoInfoWanted(TRepoInfo& info)
{
    // The dialog gets the address of the caller's record, not a copy, so info has to live until
    // ShowModal returns.
    InfoDlg.pItem = &info;
    InfoDlg.ShowModal();
}

void TRepoDialogsUi::ProlongationWanted(TRepoInfo& info, int side)
{
    // Here too the dialog works on the caller's record; side is passed through unchanged.
    ProlongDlg.pItem = &info;
    ProlongDlg.ShowModal(side);
}
