/*
 * Watches the show, resize and layout events of dialogs and corrects their size and place on a
 * later pass of the event loop. eventFilter picks the events, later() marks the dialog and queues
 * one zero-delay timer, and Fit does the work. The marks are properties of the dialog itself, so
 * one filter object can serve many dialogs.
 */
#include "ui/common/screen_fit.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {
// Set on a dialog while a fit waits for the event loop: many changes of one
// pass make one fit.
const char* const kQueued = "veltFitQueued";
// Set when a change during the wait asked for the content size.
const char* const kToContent = "veltFitToContent";
} // namespace

void TScreenFit::Fit(QDialog& dialog, bool toContent)
{
    if (toContent && dialog.layout())
        dialog.adjustSize();
    QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = dialog.frameGeometry();
    // The frame's share (caption, borders) stays; the client area gives way.
    const int extraWidth = frame.width() - dialog.width(), extraHeight = frame.height() - dialog.height();
    if (frame.width() > area.width() || frame.height() > area.height()) {
        dialog.resize(std::min(dialog.width(), area.width() - extraWidth),
                      std::min(dialog.height(), area.height() - extraHeight));
        frame = dialog.frameGeometry();
    }
    // right() is the last column inside, hence the + 1: in an area from 0 to 1919, a frame 800
    // wide at 1500 moves to 1920 - 800 = 1120. The inner max keeps the upper bound from falling
    // below the lower, which std::clamp requires, when the frame is larger than the area.
    const int left = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int top = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    if (left != frame.left() || top != frame.top())
        dialog.move(dialog.pos() + QPoint(left - frame.left(), top - frame.top()));
}

void TScreenFit::later(QDialog* dialog, bool toContent)
{
    // Not cleared here, so a resize in the same pass cannot cancel an earlier request for the
    // content size.
    if (toContent)
        dialog->setProperty(kToContent, true);
    if (dialog->property(kQueued).toBool())
        return;
    dialog->setProperty(kQueued, true);
    QTimer::singleShot(0, dialog, [guarded = QPointer<QDialog>(dialog)] {
        if (!guarded)
            return;
        const bool content = guarded->property(kToContent).toBool();
        // Cleared before Fit, whose own resize sends events that must be able to queue another
        // pass.
        guarded->setProperty(kQueued, false);
        guarded->setProperty(kToContent, false);
        if (guarded->isVisible())
            Fit(*guarded, content);
    });
}

bool TScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::LayoutRequest && type != QEvent::Resize)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow())
        return false;
    // Shown or changed in content, it fits what it holds; resized, it
    // stays on the screen.
    if (type == QEvent::LayoutRequest ? dialog->isVisible() : type == QEvent::Show || dialog->isVisible())
        later(dialog, type == QEvent::LayoutRequest);
    return false;
}
