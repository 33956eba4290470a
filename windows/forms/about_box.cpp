/*
 * Lays out the dialog once in the constructor and keeps its texts apart in FormCreate, which runs
 * at construction and again at each show event. That way a change of language needs no new dialog.
 */
#include "windows/forms/about_box.h"

#include "core/texts/texts.h"
#include "platform/codepage.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent), ProgramIcon(new QLabel), ProductName(new QLabel), Version(new QLabel),
      Copyright(new QLabel), Author(new QLabel), Contact(new QLabel),
      OKButton(new QPushButton("OK"))
{
    // The labels and the button are made without a parent; adding them to a layout gives them one,
    // so Qt deletes them with the dialog.
    setObjectName("AboutBox");
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(panel);
    ProgramIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    // The icon spans the rows of name and version; the rows below span both columns.
    grid->addWidget(ProgramIcon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(ProductName, 0, 1);
    grid->addWidget(Version, 1, 1);
    grid->addWidget(Copyright, 2, 0, 1, 2);
    grid->addWidget(Author, 3, 0, 1, 2);
    grid->addWidget(Contact, 4, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because it uses the labels and the dialog's layout.
    FormCreate();
}

void TAboutBox::FormCreate()
{
    setWindowTitle(codepage::FromCp1251(Str(565)));
    ProductName->setText(codepage::FromCp1251(Str(566)));
    // The numbers read "1.10" between the two texts and "1" after them.
    Version->setText(codepage::FromCp1251(Str(576) + std::to_string(ClientMajorVersion) + "."
                                          + std::to_string(ClientMinorVersion) + Str(577)
                                          + std::to_string(ClientBuild)));
    Copyright->setText(codepage::FromCp1251(Str(578)));
    Author->setText(codepage::FromCp1251(Str(579)));
    Contact->setText(codepage::FromCp1251(Str(580)));
    layout()->invalidate(); // the texts of the other language may be longer
    adjustSize();
}

void TAboutBox::showEvent(QShowEvent* e)
{
    // Done before the base handler, so that it already meets the new texts and size.
    FormCreate();
    QDialog::showEvent(e);
}
