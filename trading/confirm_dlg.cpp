/*
 * Displays one deal for a yes or no answer without changing it. The caller sets pDeal and calls
 * ShowModal, which refuses a null pointer, has Setup copy the deal's values and the translated
 * texts into the widgets, and then runs the box. The same dialog object serves one deal after
 * another, so everything that depends on the deal is written again on each showing. The deal is
 * not owned and has to stay alive until Setup has read it.
 */
#include "trading/confirm_dlg.h"

#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "records/deals/deal.h"
#include "records/instrument/instrument.h"
#include "ui/common/radio_group.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString ConfirmDlgQS(int n) { return codepage::FromCp1251(Str(n)); }
} // namespace

TConfirmDlg::TConfirmDlg(QWidget* owner)
    : QDialog(owner),
      Instrument(new QLabel(this)),
      Direction(new TRadioGroup(this)),
      L_Price(new QLabel(this)),
      L_Quantity(new QLabel(this)),
      Question(new QLabel(this)),
      Price(new QLineEdit(this)),
      Quantity(new QLineEdit(this)),
      Button1(new QPushButton(QStringLiteral("OK"), this)),
      Button2(new QPushButton(QStringLiteral("Cancel"), this)),
      Button3(new QPushButton(QStringLiteral("Help"), this))
{
    setObjectName(QStringLiteral("ConfirmDlg"));
    setWindowTitle(QStringLiteral("Deal Confirm Dialog"));
    QFont bold = Instrument->font();
    bold.setBold(true);
    Instrument->setFont(bold);
    Direction->setTitle(QStringLiteral("Direction"));
    // The order matters: Setup renames items 0 and 1 by position and uses the deal's Direction
    // directly as the index.
    Direction->AddItem(QStringLiteral("Buy"));
    Direction->AddItem(QStringLiteral("Sell"));
    // Disabled because they only display the deal; nothing typed here would be read back.
    for (QWidget* w : std::initializer_list<QWidget*>{Direction, Price, Quantity})
        w->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Instrument);
    layout->addWidget(Direction);
    auto* values = new QGridLayout;
    values->addWidget(L_Price, 0, 0);
    values->addWidget(Price, 0, 1);
    values->addWidget(L_Quantity, 1, 0);
    values->addWidget(Quantity, 1, 1);
    layout->addLayout(values);
    layout->addWidget(Question);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {Button1, Button2, Button3})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // Enter therefore confirms, unlike in the order confirmation boxes, where Cancel is the
    // default.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { done(1); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(2); });
}

int TConfirmDlg::ShowModal()
{
    // Must come before Setup, which dereferences pDeal without a check of its own.
    if (!pDeal)
        throw Exception("NULL pDeal in TConfirmDlg::ShowModal()");
    Setup();
    return exec();
}

void TConfirmDlg::Setup()
{
    // A deal may have no instrument: the name is then left empty and the price is formatted with 2
    // decimals.
    TInstrument* instrument = pDeal->Instr();
    Instrument->setText(instrument ? codepage::FromCp1251(instrument->Name()) : QString());
    Direction->setTitle(ConfirmDlgQS(457));
    Direction->SetItemText(0, ConfirmDlgQS(458));
    Direction->SetItemText(1, ConfirmDlgQS(459));
    Direction->SetItemIndex(pDeal->Direction);
    const int decimals = instrument ? instrument->VisualPrecision() : 2;
    Price->setText(codepage::FromCp1251(FloatToSpacedStr(double(pDeal->FPrice), decimals)));
    L_Price->setText(ConfirmDlgQS(464));
    Quantity->setText(codepage::FromCp1251(IntToSpacedStr(int(pDeal->Quantity))));
    L_Quantity->setText(ConfirmDlgQS(465));
    Question->setText(ConfirmDlgQS(607));
    Button2->setText(ConfirmDlgQS(677));
    Button3->setText(ConfirmDlgQS(76));
}
