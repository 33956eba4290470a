#include "trading/conf_ord_dlg.h"

#include "core/texts/texts.h"
#include "platform/codepage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TConfOrdDlg::TConfOrdDlg(QWidget* owner)
    : QDialog(owner),
      l_instr(new QLabel(this)),
      l_sell_buy(new QLabel(this)),
      l_price(new QLabel(this)),
      l_volume(new QLabel(this)),
      l_quantity(new QLabel(this)),
      t_error(new QPlainTextEdit(this)),
      OK(new QPushButton(this)),
      Cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("ConfOrdDlg"));
    t_error->setReadOnly(true);
    t_error->setMaximumHeight(80);
    QFont bold = l_instr->font();
    bold.setBold(true);
    for (QLabel* l : {l_instr, l_sell_buy})
        l->setFont(bold);
    auto* layout = new QVBoxLayout(this);
    for (QLabel* l : {l_instr, l_sell_buy, l_price, l_volume, l_quantity})
        layout->addWidget(l);
    layout->addWidget(t_error);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    layout->addLayout(buttons);
    connect(OK, &QPushButton::clicked, this, [this] { done(1); });
    connect(Cancel, &QPushButton::clicked, this, [this] { done(2); });
}

int TConfOrdDlg::Run(uint32_t color)
{
    setWindowTitle(codepage::FromCp1251(Str(656)));
    const QString name = QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)).name();
    setStyleSheet(QStringLiteral("QDialog, QPlainTextEdit { background-color: %1; } QLabel, QPlainTextEdit { color: white; }")
                      .arg(name));
    Cancel->setDefault(true);
    Cancel->setFocus();
    return exec() == 1 ? 1 : 2;
}
