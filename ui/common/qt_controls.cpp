/*
 * Moves a TControlValue into a widget and back, choosing the member to use by the widget's
 * run-time class: Text, On or Index. Texts are Windows-1251 in the value and QString in the
 * widget, and both functions convert. A widget of another class is left alone, and reading it
 * gives the value as constructed.
 */
#include "ui/common/qt_controls.h"

#include "platform/codepage.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

void ShowInWidget(QWidget* widget, const TControlValue& value)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(codepage::FromCp1251(value.Text));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        // A memo breaks its lines with bare line feeds; HeldByWidget turns them back into pairs.
        memo->setPlainText(codepage::FromCp1251(value.Text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        memo->document()->setModified(false);
    } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        box->setChecked(value.On);
    } else if (auto* group = dynamic_cast<TRadioGroup*>(widget)) {
        // TRadioGroup declares no Q_OBJECT, so dynamic_cast finds it.
        group->SetItemIndex(value.Index);
    }
}

TControlValue HeldByWidget(const QWidget* widget)
{
    TControlValue value;
    if (!widget) {
        value.Held = false;
    } else if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        value.Text = codepage::ToCp1251(edit->text());
    } else if (auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) {
        // A memo's lines joined by carriage return and line feed.
        value.Text = codepage::ToCp1251(memo->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    } else if (auto* box = qobject_cast<const QCheckBox*>(widget)) {
        value.On = box->isChecked();
    } else if (auto* group = dynamic_cast<const TRadioGroup*>(widget)) {
        value.Index = group->ItemIndex();
    }
    return value;
}
