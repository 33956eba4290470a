/*
 * Converts between a widget's geometry and a placement record holding four edges and a show state.
 */
#include "ui/common/window_placement.h"

#include <QWidget>

TWindowPlacement GetWindowPlacement(const QWidget* w)
{
    TWindowPlacement wp{};
    wp.length = sizeof wp;
    Qt::WindowStates st = w->windowState();
    // Minimised is tested first, so a window with both flags set is recorded as minimised.
    wp.showCmd = st & Qt::WindowMinimized   ? SW_SHOWMINIMIZED
               : st & Qt::WindowMaximized ? SW_SHOWMAXIMIZED
                                          : SW_SHOWNORMAL;
    wp.minX = wp.minY = wp.maxX = wp.maxY = -1;
    // A top-level window remembers its restored rectangle; a sub-window's
    // geometry is the rectangle it has now.
    QRect r = w->geometry();
    if (w->isWindow() && (st & (Qt::WindowMinimized | Qt::WindowMaximized))
        && w->normalGeometry().isValid())
        r = w->normalGeometry();
    wp.left = r.x();
    wp.top = r.y();
    // The edge is exclusive, unlike QRect::right(): x 10 and width 300 give 310, from which
    // SetWindowPlacement gets 300 back.
    wp.right = r.x() + r.width();
    wp.bottom = r.y() + r.height();
    return wp;
}

bool SetWindowPlacement(QWidget* w, const TWindowPlacement& wp)
{
    if (!IsSoundPlacement(wp))
        return false;
    const int width = wp.right - wp.left, height = wp.bottom - wp.top;
    // Back to the normal state first, so the rectangle set next becomes the one the window
    // restores to after being maximised or minimised below.
    w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    w->setGeometry(wp.left, wp.top, width, height);
    if (wp.showCmd == SW_SHOWMAXIMIZED)
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
    else if (wp.showCmd == SW_SHOWMINIMIZED || wp.showCmd == SW_MINIMIZE
             || wp.showCmd == SW_SHOWMINNOACTIVE)
        w->setWindowState(w->windowState() | Qt::WindowMinimized);
    return true;
}
