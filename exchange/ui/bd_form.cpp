/*
 * Builds a small dialog with three text fields that start with default values. Its buttons only
 * close it as accepted or rejected; the export command reads the public edits itself after an
 * accepted close, so nothing is checked or stored here.
 */
#include "exchange/ui/bd_form.h"

#include "core/texts/texts.h"
#include "platform/codepage.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TBDForm::TBDForm(QWidget* parent)
    : QDialog(parent), Ts(new QLineEdit("TS")), Arcts(new QLineEdit("ARCTS")),
      Alias(new QLineEdit("TRADEDB")), Button1(new QPushButton("Ok")),
      Button2(new QPushButton("Cancel"))
{
    setObjectName("BDForm");
    setWindowTitle(QString::fromUtf8("Экспорт в БД"));
    auto* form = new QFormLayout(this);
    form->addRow(QString::fromUtf8("Основная схема:"), Ts);
    form->addRow(QString::fromUtf8("Архивная схема:"), Arcts);
    form->addRow(QString::fromUtf8("Альяс сервера:"), Alias);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    form->addRow(buttons);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

int TBDForm::exec()
{
    // Looked up at each opening and not in the constructor, because the dialog is reused and would
    // otherwise keep the text of its first language.
    Button2->setText(codepage::FromCp1251(Str(677)));
    return QDialog::exec();
}
