/*
 * Builds a small name prompt once; ShowDlg then refreshes its texts, runs it modally and turns the
 * outcome into a string. Names come in and go out as Windows-1251 and are converted for the
 * widgets.
 */
#include "windows/forms/change_tab.h"

#include "core/texts/texts.h"
#include "platform/codepage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TChangeTab::TChangeTab(QWidget* parent)
    : QDialog(parent), Label1(new QLabel(this)), tab_name(new QLineEdit(this)),
      OK(new QPushButton("OK", this)), Cancel(new QPushButton("Cancel", this))
{
    setObjectName("ChangeTab");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
                   | Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(tab_name);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    layout->addLayout(buttons);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
    // before anything was typed.
    OK->setAutoDefault(false);
    Cancel->setAutoDefault(false);
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Once the user types, Enter confirms.
    connect(tab_name, &QLineEdit::textEdited, this, [this] { OK->setDefault(true); });
}

std::string TChangeTab::ShowDlg(const std::string& name)
{
    setWindowTitle(codepage::FromCp1251(Str(754)));
    Label1->setText(codepage::FromCp1251(Str(753)));
    // Clears the default that typing set in an earlier showing.
    OK->setDefault(false);
    // setText does not emit textEdited, so filling in the old name leaves Enter without effect on
    // OK.
    tab_name->setText(codepage::FromCp1251(name));
    // With the whole text selected, typing replaces the old name.
    tab_name->selectAll();
    tab_name->setFocus();
    if (exec() != QDialog::Accepted || tab_name->text().isEmpty())
        return "0";
    return codepage::ToCp1251(tab_name->text());
}
