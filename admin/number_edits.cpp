/*
 * Gives the account dialogs their shared handling of number text: echo labels, a key filter, a
 * check of several edits at once, and the filling of classifier lists. Edit text is turned into
 * Windows-1251 before the core's number routines read it, and their results are turned back for
 * the labels.
 */
#include "admin/number_edits.h"

#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "platform/codepage.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace admin {

// Stops at the first edit that fails, so the order of the list decides which fault the user sees.
TBadNumber BadNumber(std::initializer_list<TNumberEdit> edits)
{
    for (const TNumberEdit& e : edits) {
        const std::string text = codepage::ToCp1251(e.Edit->text());
        if (!ReadNumberText(text, e.Decimals, e.Negative))
            return {e.Edit, NumberTextFault(text, e.Decimals)};
    }
    return {};
}

void EchoAmount(QLineEdit* edit, QLabel* echo, int decimals)
{
    // The label is the connection's context object, so Qt drops the connection when the label is
    // destroyed.
    QObject::connect(edit, &QLineEdit::textChanged, echo, [edit, echo, decimals] {
        const std::string text = codepage::ToCp1251(edit->text());
        echo->setText(codepage::FromCp1251(decimals == 0 ? IntToSpacedStr(TextToInt(text))
                                                          : FloatToSpacedStr(TextToFloat(text), decimals)));
    });
}

void EchoPercent(QLineEdit* edit, QLabel* echo)
{
    QObject::connect(edit, &QLineEdit::textChanged, echo, [echo](const QString& text) { echo->setText(text + "%"); });
}

bool FilterPercentKey(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || event->type() != QEvent::KeyPress)
        return false;
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    // Keys without a printable character (moves, deletes, pastes) pass.
    if (typed.size() != 1 || typed[0].unicode() < 0x20)
        return false;
    // PercentKey takes a single char, so a character outside ASCII is handed to it as "?".
    const char c = typed[0].unicode() < 0x80 ? char(typed[0].unicode()) : '?';
    const char kept = PercentKey(codepage::ToCp1251(edit->text()), c);
    if (kept == c)
        return false;
    // Zero drops the key; another character goes in at the cursor instead of the typed one.
    if (kept != 0)
        edit->insert(QString(QChar(kept)));
    return true;
}

void FillList(QComboBox* list, TAccList kind, int chosen)
{
    const QSignalBlocker blocker(list);
    list->clear();
    for (int i = 0; i < AccListCount(kind); ++i)
        list->addItem(codepage::FromCp1251(Str(AccListText(kind, i))));
    // Qt selects the first entry added to an empty list, so -1 has to be set explicitly.
    list->setCurrentIndex(chosen);
}

} // namespace admin
