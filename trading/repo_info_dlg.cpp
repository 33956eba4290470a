/*
 * Lets the user change the close date and close price of a repo obligation. The constructor builds
 * the edits and binds them to two fields of TRepoInfo. ShowModal, which needs pItem set first,
 * loads the edits once and reopens the form until the terms pass or the user leaves. The edits are
 * read into a copy, and a change request goes out when that copy differs from the original.
 */
#include "trading/repo_info_dlg.h"
#include "ui/common/qt_controls.h"

#include "core/log/msgbox.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "records/repo/repo_info.h"
#include "session/request.h"
#include "trading/logic/repo_checks.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

std::string repoInfoDlgText(const QLineEdit* e) { return codepage::ToCp1251(e->text()); }

} // namespace

TRepoInfoDlg::TRepoInfoDlg(QWidget* owner)
    : QDialog(owner),
      Day(new QLineEdit(this)),
      Month(new QLineEdit(this)),
      Year(new QLineEdit(this)),
      ClosePrice(new QLineEdit(this)),
      Button1(new QPushButton(QStringLiteral("OK"), this)),
      Button2(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("RepoInfoDlg"));
    setWindowTitle(QString::fromUtf8("Изменение репо-обязательства"));
    for (auto [e, name] : std::initializer_list<std::pair<QLineEdit*, const char*>>{
             {Day, "Day"}, {Month, "Month"}, {Year, "Year"}, {ClosePrice, "ClosePrice"}})
        e->setObjectName(QLatin1String(name));
    Day->setMaxLength(2);
    Month->setMaxLength(2);
    Year->setMaxLength(4);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QString::fromUtf8("Дата закрытия"), this), 0, 0);
    auto* date = new QHBoxLayout;
    for (QLineEdit* e : {Day, Month, Year}) {
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
        date->addWidget(e);
    }
    date->addStretch();
    grid->addLayout(date, 0, 1);
    grid->addWidget(new QLabel(QString::fromUtf8("Цена закрытия"), this), 1, 0);
    grid->addWidget(ClosePrice, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    Button1->setDefault(true);
    // These codes are what exec() returns: 1 makes ShowModal check the input, while 2, or the 0 Qt
    // gives when the form is closed by Esc, goes straight back to the caller.
    connect(Button1, &QPushButton::clicked, this, [this] { done(1); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(2); });

    FBinding.Bind(&TRepoInfo::ClosePrice, {ClosePrice});
    FBinding.Bind(&TRepoInfo::CloseDate, {Day, Month, Year});
}

int TRepoInfoDlg::ShowModal()
{
    if (!pItem)
        throw Exception("NULL pItem in TRepoInfoDlg::ShowModal()");
    FBinding.ToControls(*pItem);
    // The edits were filled before the loop, so a refused form reopens with the user's own text
    // still in it.
    for (;;) {
        const int result = exec();
        if (result != 1)
            return result;
        if (IsBadDateInput(repoInfoDlgText(Year), repoInfoDlgText(Month), repoInfoDlgText(Day)))
            continue;
        // The price is read whole: "12,5" or "12abc" is refused, never sent
        // as another number.
        const std::optional<double> price = PriceValue(repoInfoDlgText(ClosePrice));
        if (!price) {
            MsgBox(Str(722), "", MB_OK);
            ClosePrice->setFocus();
            ClosePrice->selectAll();
            continue;
        }
        if (*price == 0) {
            MsgBox(Str(716), "", MB_OK);
            ClosePrice->setFocus();
            continue;
        }
        // Writes the parsed number back in plain form before the binding reads the edits, so
        // FromControls sees the value that was just checked.
        ClosePrice->setText(codepage::FromCp1251(FloatToShortStr(&*price, false)));
        std::unique_ptr<TItem> changed = pItem->Copy();
        TOptionBinding::TFault unread;
        if (!FBinding.FromControls(*changed, unread)) {
            unread.Tell();
            continue;
        }
        // Unchanged terms send nothing, yet the result below is still 1.
        if (pItem->DiffersFrom(*changed))
            TRequest().ProcChgAction(pItem, changed.get(), false, 0, false, false);
        return 1;
    }
}
