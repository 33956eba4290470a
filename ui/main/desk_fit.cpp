#include "ui/main/desk_fit.h"

#include <QChildEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <algorithm>

TDeskFit::TDeskFit(QMdiArea& area) : QObject(&area), FArea(area), FViewport(area.viewport())
{
    area.viewport()->installEventFilter(this);
}

void TDeskFit::Fit(QMdiArea& area, QMdiSubWindow& window)
{
    const QSize desk = area.viewport()->size();
    // A desk not laid out yet (a hidden main window) tells nothing.
    if (desk.width() < 100 || desk.height() < 100 || window.isMaximized() || window.isMinimized())
        return;
    if (window.width() > desk.width() || window.height() > desk.height())
        window.resize(std::min(window.width(), desk.width()), std::min(window.height(), desk.height()));
    const int x = std::clamp(window.x(), 0, desk.width() - window.width());
    const int y = std::clamp(window.y(), 0, desk.height() - window.height());
    if (x != window.x() || y != window.y())
        window.move(x, y);
}

bool TDeskFit::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is known by its address: while the area is being
    // destroyed its children still send events, and the area can no longer
    // be asked for anything.
    if (watched == FViewport) {
        // A window is added while still being built, before it is known
        // for a window: what it is shows when it is shown.
        if (event->type() == QEvent::ChildAdded)
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        return false;
    }
    // The area places a new window as it is shown: the fit follows.
    if (event->type() == QEvent::Show)
        if (auto* window = qobject_cast<QMdiSubWindow*>(watched))
            QTimer::singleShot(0, window, [this, guarded = QPointer<QMdiSubWindow>(window)] {
                if (guarded)
                    Fit(FArea, *guarded);
            });
    return false;
}
