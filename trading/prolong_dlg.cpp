/*
 * Lets the two sides of a repo obligation propose a new close date and price. ShowModal() opens
 * the boxes the user may edit, fills them from pItem through FBinding and runs the dialog until it
 * is cancelled or the input passes. After OK, Refused() checks the acting side, the prices are
 * rewritten as plain numbers, and the controls are read into a copy of the item. A request is sent
 * only if that copy differs from pItem, which must be set before ShowModal() is called.
 */
#include "trading/prolong_dlg.h"
#include "ui/common/qt_controls.h"

#include "core/log/msgbox.h"
#include "core/model/cur_user.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "records/instrument/instrument.h"
#include "records/repo/repo_info.h"
#include "session/request.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A field of one side's part of the obligation (its proposal).
template <class F>
TOptionBinding::TFieldOf SideField(TRepoInfo::Side side, F TRepoInfo::TSide::*member)
{
    // Yields the address of the member inside the given item, so one binding serves both pItem and
    // its copy. An item of another type gives null.
    return TOptionBinding::TFieldOf([side, member](const TItem& item) -> const void* {
        const auto* info = dynamic_cast<const TRepoInfo*>(&item);
        return info ? &(info->Sides[side].*member) : nullptr;
    });
}

// An edit left for another field of the dialog: its exit check runs.  Not
// when the dialog closes or a button takes the focus: OK checks everything
// itself, Cancel needs nothing.
bool leftForAField(QWidget* dialog)
{
    // When a focus change ends the editing, Qt has already set the new focus widget, so this is
    // the widget the user went to.
    QWidget* next = QApplication::focusWidget();
    return dialog->isVisible() && next && dialog->isAncestorOf(next) && !qobject_cast<QPushButton*>(next);
}

std::string text(const QLineEdit* e) { return codepage::ToCp1251(e->text()); }

QGroupBox* sideBox(QWidget* owner, const char* caption, QLineEdit* day, QLineEdit* month, QLineEdit* year,
                   QLineEdit* price)
{
    auto* box = new QGroupBox(QString::fromUtf8(caption), owner);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QString::fromUtf8("Дата закрытия"), box), 0, 0);
    auto* date = new QHBoxLayout;
    for (QLineEdit* e : {day, month, year}) {
        // The constructor creates the edits without a parent; from here the box owns them.
        e->setParent(box);
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
        date->addWidget(e);
    }
    day->setMaxLength(2);
    month->setMaxLength(2);
    year->setMaxLength(4);
    date->addStretch();
    grid->addLayout(date, 0, 1);
    grid->addWidget(new QLabel(QString::fromUtf8("Цена закрытия"), box), 1, 0);
    price->setParent(box);
    grid->addWidget(price, 1, 1);
    return box;
}

// The close price's plain value: 0 for an empty or unreadable text.
double plainValue(const QLineEdit* e) { return TextToFloat(text(e)); }

// The other side proposed already: a price or a year.
bool proposed(const QLineEdit* price, const QLineEdit* year)
{
    // Either one is enough: "0" with an empty year is no proposal, "0" with a year is one. A lone
    // day or month does not count.
    return plainValue(price) != 0 || !year->text().isEmpty();
}

} // namespace

TProlongDlg::TProlongDlg(QWidget* owner)
    : QDialog(owner),
      DayS(new QLineEdit), MonthS(new QLineEdit), YearS(new QLineEdit), ClosePriceS(new QLineEdit),
      DayB(new QLineEdit), MonthB(new QLineEdit), YearB(new QLineEdit), ClosePriceB(new QLineEdit),
      OKBtn(new QPushButton(QStringLiteral("OK"), this)),
      CancelBtn(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("ProlongDlg"));
    setWindowTitle(QString::fromUtf8("Пролонгация"));
    GroupBox1 = sideBox(this, "Продавец:", DayS, MonthS, YearS, ClosePriceS);
    GroupBox2 = sideBox(this, "Покупатель:", DayB, MonthB, YearB, ClosePriceB);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(GroupBox1);
    boxes->addWidget(GroupBox2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    OKBtn->setDefault(true);
    // ShowModal() takes 1 as OK and anything else as cancelled, so Escape, which ends the dialog
    // with 0, works like Cancel.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
    for (QLineEdit* e : {ClosePriceS, ClosePriceB}) {
        // textChanged also fires when the program sets the text, so prices written by ShowModal()
        // pass through the decimals limit too.
        connect(e, &QLineEdit::textChanged, this, [this, e] { ClosePriceChange(e); });
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (leftForAField(this))
                ClosePriceExit(e);
        });
    }

    for (auto [e, name] : std::initializer_list<std::pair<QLineEdit*, const char*>>{
             {DayS, "DayS"}, {MonthS, "MonthS"}, {YearS, "YearS"}, {ClosePriceS, "ClosePriceS"},
             {DayB, "DayB"}, {MonthB, "MonthB"}, {YearB, "YearB"}, {ClosePriceB, "ClosePriceB"}})
        e->setObjectName(QLatin1String(name));

    FBinding.Bind(SideField(TRepoInfo::Seller, &TRepoInfo::TSide::ProposedDate), {DayS, MonthS, YearS});
    FBinding.Bind(SideField(TRepoInfo::Seller, &TRepoInfo::TSide::ProposedPrice), {ClosePriceS});
    FBinding.Bind(SideField(TRepoInfo::Buyer, &TRepoInfo::TSide::ProposedDate), {DayB, MonthB, YearB});
    FBinding.Bind(SideField(TRepoInfo::Buyer, &TRepoInfo::TSide::ProposedPrice), {ClosePriceB});
}

// Falls back to 4 decimals without an item or an instrument, which lets ClosePriceChange() run
// before pItem is set.
int TProlongDlg::Precision() const
{
    auto* instrument = pItem ? dynamic_cast<TInstrument*>(pItem->Instrument()) : nullptr;
    return instrument ? instrument->VisualPrecision() : 4;
}

// With a precision of 2, "12.345" has its point at 2 and a size of 6, more than 2 + 1 + 2 = 5, so
// it becomes "12.34". The last character goes, not the one just typed: a 9 typed after the point
// of "12.34" gives "12.93".
void TProlongDlg::ClosePriceChange(QLineEdit* edit)
{
    const QString t = edit->text();
    const int point = t.indexOf(QLatin1Char('.'));
    if (point < 0 || t.size() <= point + 1 + Precision())
        return;
    const int caret = edit->cursorPosition();
    // The surplus decimal goes; the change runs this again until the
    // limit holds.
    edit->setText(t.left(t.size() - 1));
    // setText() moves the caret to the end, so the old place is restored. The size is read anew
    // because the nested calls may have shortened the text further.
    edit->setCursorPosition(std::min(caret, int(edit->text().size())));
}

void TProlongDlg::ClosePriceExit(QLineEdit* edit)
{
    if (!IsBadNumberText(text(edit).c_str(), true, true))
        return;
    MsgBox(Str(722), "", MB_OK);
    edit->setFocus();
    edit->selectAll();
}

// The checks run in a fixed order, and the first that fails ends them: own date, own price, then
// the comparison with the other side. Side 0 is the seller, any other value the buyer.
bool TProlongDlg::Refused(int side)
{
    const bool seller = side == 0;
    QLineEdit *day = seller ? DayS : DayB, *month = seller ? MonthS : MonthB, *year = seller ? YearS : YearB;
    QLineEdit* price = seller ? ClosePriceS : ClosePriceB;
    QLineEdit *otherDay = seller ? DayB : DayS, *otherMonth = seller ? MonthB : MonthS;
    QLineEdit *otherYear = seller ? YearB : YearS, *otherPrice = seller ? ClosePriceB : ClosePriceS;
    // The result is always true, so a failed check can show its message and leave in one
    // statement.
    auto refuse = [](const std::string& message, QLineEdit* focus, bool select) {
        MsgBox(message, "", MB_OK);
        if (focus) {
            focus->setFocus();
            if (select)
                focus->selectAll();
        }
        return true;
    };
    if (IsBadDateInput(text(year), text(month), text(day)))
        return true;
    // A price that reads as 0 stops here with text 716, so the number check below is left with
    // texts that begin as a number but go wrong later.
    if (plainValue(price) == 0)
        return refuse(Str(716), price, false);
    // The price is read whole before it is compared or sent: "12,5" or
    // "12abc" never goes out as another number.
    if (IsBadNumberText(text(price).c_str(), true, true))
        return refuse(Str(722), price, true);
    // The first side to propose has nothing to match, so its date and price pass without a
    // comparison.
    if (!proposed(otherPrice, otherYear))
        return false;
    // The buyer compares the numbers, the seller the texts.
    const bool sameDate = seller ? text(year) == text(otherYear) && text(month) == text(otherMonth) &&
                                       text(day) == text(otherDay)
                                 : TextToInt(text(year)) == TextToInt(text(otherYear)) &&
                                       TextToInt(text(month)) == TextToInt(text(otherMonth)) &&
                                       TextToInt(text(day)) == TextToInt(text(otherDay));
    // Day "05" against "5" is a mismatch for the seller, whose texts differ, and a match for the
    // buyer, since both read as 5.
    if (!sameDate)
        return refuse(W1251("Введенная Вами дата закрытия не совпадает с датой, которую ввел контрагент"), day,
                      false);
    if (plainValue(price) != plainValue(otherPrice))
        return refuse(W1251("Введенная Вами цена закрытия не совпадает с ценой, которую ввел контрагент"), price,
                      false);
    return false;
}

int TProlongDlg::ShowModal(int side)
{
    if (!pItem)
        throw Exception("NULL pItem in TProlongDlg::ShowModal()");
    // A root user acts for both and is checked as the buyer; a confirming
    // user only looks.
    side = IsRootUser() ? 0 : side;
    // For a root user side is 0 here and 1 two lines on, so both boxes open and side stays 1 for
    // Refused(). For others it keeps the caller's value.
    const bool sellerOpen = !IsConfUser() && side == 0;
    side = IsRootUser() ? 1 : side;
    const bool buyerOpen = !IsConfUser() && side == 1;
    GroupBox1->setEnabled(sellerOpen);
    GroupBox2->setEnabled(buyerOpen);
    FBinding.ToControls(*pItem);
    auto* instrument = dynamic_cast<TInstrument*>(pItem->Instrument());
    // Shows the bound prices in the instrument's own format, or in short form when the item has no
    // instrument.
    for (QLineEdit* e : {ClosePriceS, ClosePriceB}) {
        const double value = TextToFloat(text(e));
        e->setText(codepage::FromCp1251(instrument ? instrument->PriceText(value) : FloatToShortStr(&value, true)));
    }
    for (;;) {
        // exec() hides the dialog when it ends. A refusal goes round the loop and shows it again
        // with the user's texts still in place, because the controls are filled only once, before
        // the loop.
        if (exec() != 1)
            return 2;
        if (Refused(side))
            continue;
        // Takes the display format out of both prices before the binding reads them back.
        for (QLineEdit* e : {ClosePriceB, ClosePriceS}) {
            const double value = TextToFloat(text(e));
            e->setText(codepage::FromCp1251(FloatToShortStr(&value, false)));
        }
        // The input goes into a copy, so pItem stays as it was if reading fails and still holds
        // the old values for the comparison below.
        std::unique_ptr<TItem> changed = pItem->Copy();
        TOptionBinding::TFault unread;
        if (!FBinding.FromControls(*changed, unread)) {
            unread.Tell();
            continue;
        }
        // An unchanged proposal sends nothing, yet the caller still gets 1.
        if (pItem->DiffersFrom(*changed))
            TRequest().ProcChgAction(pItem, changed.get(), false, 0, false, false);
        return 1;
    }
}
