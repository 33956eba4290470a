/*
 * Lays out the frame that derived dialogs fill through Panel2 and ends it with result 1 or 2. Each
 * show also renews the Cancel and Help captions that no dialog has replaced.
 */
#include "ui/common/dlg.h"

#include "core/texts/texts.h"
#include "platform/codepage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

// Members are initialized in the order of their declaration, so Panel1 must stay declared before
// Panel2, which takes it as parent.
TDlg::TDlg(QWidget* owner)
    : QDialog(owner),
      Button1(new QPushButton(QStringLiteral("OK"), this)),
      Button2(new QPushButton(QStringLiteral("Cancel"), this)),
      Button3(new QPushButton(QStringLiteral("Help"), this)),
      Panel1(new QFrame(this)),
      Panel2(new QFrame(Panel1))
{
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->addWidget(Panel2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);

    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { done(1); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(2); });
}

void TDlg::reject() { done(2); }

void TDlg::showEvent(QShowEvent* event)
{
    // A button still showing the design caption, or the one set here the
    // last time, is standard.
    constexpr int kCancelText = 677, kHelpText = 76;
    for (auto [button, textNo, shown] :
         {std::tuple{Button2, kCancelText, &FCancelShown}, std::tuple{Button3, kHelpText, &FHelpShown}}) {
        // The first show finds Cancel equal to FCancelShown, puts in text 677 and remembers it;
        // the next show matches that text and fetches it again. A button renamed to Close no
        // longer matches and is skipped.
        if (button->text() != *shown)
            continue;
        *shown = codepage::FromCp1251(Str(textNo));
        button->setText(*shown);
    }
    QDialog::showEvent(event);
}
