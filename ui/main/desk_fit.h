#pragma once
// Keeps every window of the main window's desk (the MDI area) whole inside
// it: a window shown at its own default place or size, or at a place kept
// from a larger desk, is cut down to the desk and pulled inside its edges.
#include <QObject>

class QMdiArea;
class QMdiSubWindow;

class TDeskFit : public QObject {
public:
    // Watches the area's windows; owned by the area.
    explicit TDeskFit(QMdiArea& area);
    // Fits the window into the area's desk now.
    static void Fit(QMdiArea& area, QMdiSubWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMdiArea& FArea;
    const QObject* FViewport;
};
