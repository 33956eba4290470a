#include "ui/common/qt_controls.h"

#include "platform/codepage.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

// A missing control reads as the base host's does and takes nothing.

std::string TQtControls::Text(const QLineEdit* edit) { return edit ? codepage::ToCp1251(edit->text()) : std::string(); }

void TQtControls::SetText(QLineEdit* edit, const std::string& text)
{
    if (edit)
        edit->setText(codepage::FromCp1251(text));
}

bool TQtControls::Checked(const QCheckBox* box) { return box && box->isChecked(); }

void TQtControls::SetChecked(QCheckBox* box, bool checked)
{
    if (box)
        box->setChecked(checked);
}

std::string TQtControls::MemoText(const QPlainTextEdit* memo)
{
    if (!memo)
        return {};
    return codepage::ToCp1251(memo->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")));
}

void TQtControls::SetMemoText(QPlainTextEdit* memo, const std::string& text)
{
    if (!memo)
        return;
    memo->setPlainText(codepage::FromCp1251(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    memo->document()->setModified(false);
}

bool TQtControls::MemoModified(const QPlainTextEdit* memo) { return memo && memo->document()->isModified(); }

void TQtControls::ClearMemoModified(QPlainTextEdit* memo)
{
    if (memo)
        memo->document()->setModified(false);
}

int TQtControls::ItemIndex(const TRadioGroup* group) { return group ? group->ItemIndex() : -1; }

void TQtControls::SetItemIndex(TRadioGroup* group, int index)
{
    if (group)
        group->SetItemIndex(index);
}
