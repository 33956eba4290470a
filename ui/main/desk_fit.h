#pragma once
// Keeps every window of the main window's desk (the MDI area) whole inside
// it: a window shown at its own default place or size, or at a place kept
// from a larger desk, is cut down to the desk and pulled inside its edges;
// so is every window when the desk is made smaller.  A window shown for the
// first time without a place of its own (none kept in the settings) is
// placed where it covers no other window, or failing that no other window's
// title (Place).
#include <QObject>

class QMdiArea;
class QMdiSubWindow;

class TDeskFit : public QObject {
public:
    // Watches the area's windows; owned by the area.
    explicit TDeskFit(QMdiArea& area);
    // Fits the window into the area's desk now.
    static void Fit(QMdiArea& area, QMdiSubWindow& window);
    // The window was given the place kept for it: its first showing leaves
    // it there (only fitted into the desk).
    static void KeepPlace(QMdiSubWindow& window);
    // Places a window that has no place of its own, at its size (cut down
    // to the desk):
    // 1. where it stands, if it covers no other shown window there, else
    //    the first place (top to bottom, left to right, beside or below the
    //    other windows) where it covers none;
    // 2. else in the largest part of the desk that no other shown window
    //    covers, made smaller to fit, when that keeps at least two thirds of
    //    its width and of its height;
    // 3. else, on a desk whose windows leave no such part, between their
    //    title bars (over their contents), made smaller to fit, when that
    //    keeps two thirds of its width and half its height;
    // 4. else cascaded: where it hides the fewest of the other windows'
    //    title bars (none where its size allows), then covers the least of
    //    them, the first such place when several tie.
    // The window then counts as placed, like one of KeepPlace.
    static void Place(QMdiArea& area, QMdiSubWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMdiArea& FArea;
    const QObject* FViewport;
};
