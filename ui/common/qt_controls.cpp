#include "ui/common/qt_controls.h"

#include "platform/codepage.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

std::string TQtControls::Text(const QLineEdit* edit) { return codepage::ToCp1251(edit->text()); }

void TQtControls::SetText(QLineEdit* edit, const std::string& text) { edit->setText(codepage::FromCp1251(text)); }

bool TQtControls::Checked(const QCheckBox* box) { return box->isChecked(); }

void TQtControls::SetChecked(QCheckBox* box, bool checked) { box->setChecked(checked); }

std::string TQtControls::MemoText(const QPlainTextEdit* memo)
{
    return codepage::ToCp1251(memo->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")));
}

void TQtControls::SetMemoText(QPlainTextEdit* memo, const std::string& text)
{
    memo->setPlainText(codepage::FromCp1251(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    memo->document()->setModified(false);
}

bool TQtControls::MemoModified(const QPlainTextEdit* memo) { return memo->document()->isModified(); }

void TQtControls::ClearMemoModified(QPlainTextEdit* memo) { memo->document()->setModified(false); }

int TQtControls::ItemIndex(const TRadioGroup* group) { return group->ItemIndex(); }

void TQtControls::SetItemIndex(TRadioGroup* group, int index) { group->SetItemIndex(index); }
