/*
 * Puts event filters on a dialog's QLineEdits to control what is typed and what stays behind. A
 * key press goes to the helper's Key(), which passes or swallows it; a focus change is handled by
 * the edit first and then reaches Entered() or Left(), which may rewrite or refuse the text. The
 * validators stand behind the key filter and also catch input that comes without a key press, such
 * as a paste. The number rules work on CP1251 strings, so text is converted on the way in and out.
 */
#include "trading/price_edit.h"

#include "core/log/msgbox.h"
#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "platform/codepage.h"
#include "trading/logic/field_rules.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The character a key press types, backspace included; 0 for keys that
// type nothing (navigation, shortcuts), which the filters leave alone.
char TypedChar(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace)
        return kBackspace;
    // Ctrl, Alt and Meta combinations count as typing nothing, so copy and paste reach the edit.
    // Backspace is tested earlier and counts even with a modifier.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    const QString text = event->text();
    if (text.size() != 1 || text[0] < QChar(' ') || text[0] == QChar(0x7F))   // 0x7F: Delete
        return 0;
    // Anything outside ASCII is refused like any other letter.
    return text[0].unicode() < 0x80 ? char(text[0].unicode()) : '?';
}

std::string PriceEditTextOf(const QLineEdit* edit) { return codepage::ToCp1251(edit->text()); }

void PriceEditSetTextOf(QLineEdit* edit, const std::string& text)
{
    edit->setText(codepage::FromCp1251(text));
}

// Set while a refusal shows its box and moves the focus back: the fields
// the focus passes meanwhile are neither entered nor left, so two wrong
// fields never hand the focus to and fro.
bool gRefusing = false;

bool NoDirection(const std::function<int()>& direction)
{
    if (!direction || direction() >= 0)
        return false;
    MsgBox(Str(719), "", MB_OK);
    return true;
}

} // namespace

// The answer is Acceptable or Invalid, never Intermediate, so an empty text and a lone "-" pass
// while typing. "-12.5" passes; "1-2" fails at the minus in position 1, "1.2.3" at the second
// point.
QValidator::State TPriceValidator::validate(QString& input, int& /*pos*/) const
{
    bool point = false;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        if (c == '-') {
            if (i != 0)
                return Invalid;
        } else if (c == '.') {
            if (point)
                return Invalid;
            point = true;
        } else if (!(c.isDigit() && c.unicode() < 0x80) && c != ' ') {
            // isDigit() is also true for the digits of other scripts; the 0x80 bound leaves only 0
            // to 9.
            return Invalid;
        }
    }
    return Acceptable;
}

QValidator::State TQuantityValidator::validate(QString& input, int& /*pos*/) const
{
    for (const QChar c : input)
        if (c != ' ' && !(c.isDigit() && c.unicode() < 0x80))
            return Invalid;
    return Acceptable;
}

TFieldEdit::TFieldEdit(QLineEdit* edit) : QObject(edit), FEdit(edit)
{
    edit->installEventFilter(this);
}

void TFieldEdit::Refuse(int text)
{
    // The flag must stay up until setFocus() returns: Qt can deliver the focus events inside that
    // call, and eventFilter() would run Entered() or Left() for them.
    gRefusing = true;
    MsgBox(Str(text), "", MB_OK);
    if (!FRefocus || FRefocus())
        FEdit->setFocus();
    FEdit->selectAll();
    gRefusing = false;
}

bool TFieldEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != FEdit)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return Key(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // Switching windows and opening a context menu do not enter or
        // leave the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || gRefusing)
            return false;
        // The edit handles the event first (its own selection on entering).
        static_cast<QObject*>(FEdit)->event(event);
        if (event->type() == QEvent::FocusIn)
            Entered();
        else
            Left();
        // The edit has had the event through the direct call above, so it must not be delivered a
        // second time.
        return true;
    }
    default:
        return false;
    }
}

TPriceEdit::TPriceEdit(QLineEdit* edit, int precision)
    : TFieldEdit(edit), FPrecision(precision), FValidator(new TPriceValidator(this))
{
    edit->setValidator(FValidator);
    // textEdited fires for the user's changes and not for setText(), so the rewriting on entering
    // and leaving does not run the check. FCheck is read at each change and may be set later.
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (FCheck)
            FCheck(TextToFloat(codepage::ToCp1251(text)));
    });
}

void TPriceEdit::SetPrecision(int precision)
{
    FPrecision = precision;
}

void TPriceEdit::SetCharRules(bool on)
{
    FCharRules = on;
    // The edit does not own its validator. FValidator is a child of this helper, so it can be
    // detached and put back.
    FEdit->setValidator(on ? FValidator : nullptr);
}

void TPriceEdit::Recheck()
{
    if (FCheck)
        FCheck(TextToFloat(PriceEditTextOf(FEdit)));
}

void TPriceEdit::PriceEnter()
{
    if (FOnEnter)
        FOnEnter();
    if (const auto text = PriceEnterText(PriceEditTextOf(FEdit)))
        PriceEditSetTextOf(FEdit, *text);
}

bool TPriceEdit::PriceExit()
{
    const auto text = PriceExitText(PriceEditTextOf(FEdit), FPrecision);
    // No value means a wrong price; the text stays as typed for the user to correct.
    if (!text) {
        Refuse(722);
        return false;
    }
    PriceEditSetTextOf(FEdit, *text);
    return true;
}

bool TPriceEdit::Key(QKeyEvent* event)
{
    const char key = TypedChar(event);
    if (key == 0)
        return false;
    if (!FCharRules)
        return NoDirection(FDirection);
    TEditState state;
    state.Text = PriceEditTextOf(FEdit);
    // Without a selection selectionStart() is -1, so the caret position is used and SelLength is
    // 0.
    state.SelStart = FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
    state.SelLength = int(FEdit->selectedText().size());
    const bool directed = !FDirection || FDirection() >= 0;
    const TPriceKeyResult result = PriceKey(state, key, FPrecision, directed);
    switch (result.Verdict) {
    case TPriceKeyVerdict::NoDirection:
        NoDirection(FDirection);
        return true;
    case TPriceKeyVerdict::Drop:
        return true;
    case TPriceKeyVerdict::PrefixMinus:
        // setText() does not emit textEdited, hence the Recheck() by hand. "12.5" becomes "-12.5"
        // with the caret at the end.
        PriceEditSetTextOf(FEdit, "-" + state.Text);
        FEdit->end(false);
        Recheck();
        return true;
    case TPriceKeyVerdict::Pass:
        if (result.Key != key) {   // a comma typed as a point
            // The event still carries the character as typed, so it is consumed and the
            // replacement goes in here. insert() replaces a selection and obeys the validator.
            FEdit->insert(QString(QChar(result.Key)));
            return true;
        }
        return false;
    }
    return false;
}

TQuantityEdit::TQuantityEdit(QLineEdit* edit, int refusalText)
    : TFieldEdit(edit), FRefusal(refusalText)
{
    edit->setValidator(new TQuantityValidator(this));
}

void TQuantityEdit::QuantityEnter()
{
    if (const auto text = QuantityEnterText(PriceEditTextOf(FEdit))) {
        PriceEditSetTextOf(FEdit, *text);
        if (!text->empty())
            FEdit->selectAll();
    }
}

bool TQuantityEdit::QuantityExit()
{
    const auto text = QuantityExitText(PriceEditTextOf(FEdit));
    if (!text) {
        Refuse(FRefusal);
        return false;
    }
    PriceEditSetTextOf(FEdit, *text);
    return true;
}

bool TQuantityEdit::Key(QKeyEvent* event)
{
    const char key = TypedChar(event);
    if (key == 0)
        return false;
    // Asked before the character rule, so without a direction even a letter brings up text 719.
    if (NoDirection(FDirection))
        return true;
    return !QuantityKeyPasses(key);
}

TYieldEdit::TYieldEdit(QLineEdit* edit) : TFieldEdit(edit) {}

bool TYieldEdit::YieldExit()
{
    // Only judges the text; unlike the price and quantity exits it never rewrites it.
    if (IsYieldText(PriceEditTextOf(FEdit)))
        return true;
    Refuse(727);
    return false;
}
