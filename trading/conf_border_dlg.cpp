/*
 * Builds the two-coloured box and turns the way it closes into one of two answers. The constructor
 * only lays out the widgets and leaves the value labels empty. The caller fills those public
 * labels and then calls Run, which looks up the translated texts and blocks until the box is
 * closed.
 */
#include "trading/conf_border_dlg.h"

#include "core/texts/texts.h"
#include "platform/codepage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Hands the labels it creates back through caption and lines, so the dialog's label members point
// nowhere until this has run. The order of lines is the order from top to bottom.
QFrame* panel(QWidget* parent, const char* colour, QLabel*& caption, const char* text,
              std::initializer_list<QLabel**> lines)
{
    auto* p = new QFrame(parent);
    p->setAutoFillBackground(true);
    p->setStyleSheet(QStringLiteral("QFrame { background: %1; } QLabel { color: white; }").arg(colour));
    auto* box = new QVBoxLayout(p);
    caption = new QLabel(QString::fromUtf8(text), p);
    caption->setAlignment(Qt::AlignCenter);
    QFont bold = caption->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    caption->setFont(bold);
    box->addWidget(caption);
    for (QLabel** line : lines) {
        *line = new QLabel(p);
        box->addWidget(*line);
    }
    return p;
}

} // namespace

TConfBOrderDlg::TConfBOrderDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ConfBOrderDlg"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QString::fromUtf8("Подтверждение"));
    plBuy = panel(this, "#008000", l_buy_caption, "Покупка",
                  {&l_buy_instr, &l_buy_price, &l_buy_quantity, &l_buy_volume});
    plSell = panel(this, "#C00000", l_sell_caption, "Продажа",
                   {&l_sell_instr, &l_sell_price, &l_sell_quantity, &l_sell_volume});
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* all = new QVBoxLayout(this);
    all->addWidget(plBuy);
    all->addWidget(plSell);
    all->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
}

int TConfBOrderDlg::Run()
{
    setWindowTitle(codepage::FromCp1251(Str(656)));
    btnCancel->setText(codepage::FromCp1251(Str(677)));
    btnCancel->setDefault(true);
    // The zero timer fires once exec's event loop is running, so the focus is set after the box is
    // shown.
    QTimer::singleShot(0, btnCancel, [this] { btnCancel->setFocus(); });
    // Esc ends exec with 0, neither of the button codes; everything but 1 becomes 2.
    return exec() == 1 ? 1 : 2;
}
