#pragma once
// Keeps every window of the main window's desk (the MDI area) whole inside
// it: a window shown at its own default place or size, or at a place kept
// from a larger desk, is cut down to the desk and pulled inside its edges;
// so is every window when the desk is made smaller.
#include <QObject>

class QMdiArea;
class QMdiSubWindow;

class TDeskFit : public QObject {
public:
    // Watches the area's windows; owned by the area.
    explicit TDeskFit(QMdiArea& area);
    // Fits the window into the area's desk now.
    static void Fit(QMdiArea& area, QMdiSubWindow& window);
    // Moves the window into the largest part of the desk that no other
    // shown window covers, kept the width of the desk's usual gap (5) from
    // them; false, the window left as it was, when no such part is at least
    // 200 by 100.
    static bool PlaceInFreeRoom(QMdiArea& area, QMdiSubWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMdiArea& FArea;
    const QObject* FViewport;
};
