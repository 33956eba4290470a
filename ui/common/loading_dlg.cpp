/*
 * Shows a busy bar with a text and a Cancel button, and holds the bar's animation to a few frames
 * a second. Cancelling only emits a signal; the dialog does not close itself.
 */
#include "ui/common/loading_dlg.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TLoadingDlg::TLoadingDlg(QWidget* owner, const QString& text) : QDialog(owner)
{
    setWindowTitle("Loading...");
    // Customized hints with the title alone leave out the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::WindowModal);
    Animation = new QProgressBar(this);
    Animation->setRange(0, 0);  // a busy bar that moves by itself
    Animation->setTextVisible(false);
    Animation->setMinimumSize(360, 30);
    Text = new QLabel(text, this);
    Text->setAlignment(Qt::AlignCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    CancelBtn = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::rejected, this, &TLoadingDlg::Cancelled);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Animation);
    layout->addWidget(Text);
    layout->addWidget(buttons);
    Animation->installEventFilter(this);
}

bool TLoadingDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Animation || event->type() != QEvent::StyleAnimationUpdate)
        return QDialog::eventFilter(watched, event);
    // The timer is invalid until the first frame, which therefore passes. With frames at 0, 100
    // and 250 ms, the one at 100 is dropped and the one at 250 passes, as 250 is not below
    // kFrameMs.
    if (FLastFrame.isValid() && FLastFrame.elapsed() < kFrameMs) {
        // Accepted, or the animation would take the skipped frame for the
        // end of the bar and stop.
        event->accept();
        return true;
    }
    FLastFrame.start();
    // False hands the event on to the bar, which then repaints.
    return false;
}
