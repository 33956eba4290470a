#include "ui/main/desk_fit.h"

#include <QChildEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <vector>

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

bool TDeskFit::PlaceInFreeRoom(QMdiArea& area, QMdiSubWindow& window)
{
    constexpr int gap = 5;
    const QSize desk = area.viewport()->size();
    std::vector<QRect> taken;
    std::vector<int> lefts{0}, rights{desk.width()}, tops{0}, bottoms{desk.height()};
    for (QMdiSubWindow* other : area.subWindowList())
        if (other != &window && other->isVisible() && !other->isMinimized()) {
            const QRect r = other->geometry();
            taken.push_back(r);
            lefts.push_back(r.x() + r.width() + gap);
            rights.push_back(r.x() - gap);
            tops.push_back(r.y() + r.height() + gap);
            bottoms.push_back(r.y() - gap);
        }
    // The largest free rectangle has each of its edges on the desk's edge
    // or a gap away from a window: every such rectangle is tried.
    QRect best;
    for (int left : lefts)
        for (int right : rights)
            for (int top : tops)
                for (int bottom : bottoms) {
                    const QRect room(left, top, right - left, bottom - top);
                    if (room.width() < 200 || room.height() < 100 || left < 0 || top < 0
                        || right > desk.width() || bottom > desk.height()
                        || int64_t(room.width()) * room.height() <= int64_t(best.width()) * best.height())
                        continue;
                    if (std::none_of(taken.begin(), taken.end(), [&](const QRect& r) { return r.intersects(room); }))
                        best = room;
                }
    if (best.isEmpty())
        return false;
    window.setGeometry(best);
    return true;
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
        // A desk made smaller (the main window shrunk) would cut windows
        // off at its edges: each is fitted again.  A larger desk cuts none.
        if (event->type() == QEvent::Resize) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (resize->size().width() < resize->oldSize().width()
                || resize->size().height() < resize->oldSize().height())
                for (QObject* child : FViewport->children())
                    if (auto* window = qobject_cast<QMdiSubWindow*>(child); window && window->isVisible())
                        Fit(FArea, *window);
        }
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
