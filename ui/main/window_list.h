#pragma once
// The Window menu's list of the open windows, as the window menu of a
// multiple-document frame has: after the menu's own items a separator and
// one item per window ("&1 caption"), the active one checked, choosing one
// activates it.  Ctrl+Tab and Ctrl+Shift+Tab cycle through the windows.
#include <QList>
#include <QObject>

class QAction;
class QMdiArea;
class QMenu;
class QWidget;

class TWindowList : public QObject {
public:
    // The shortcuts belong to frame, the main window holding the area.
    TWindowList(QMenu* menu, QMdiArea* area, QWidget* frame);

private:
    void fill();

    QMenu* FMenu;
    QMdiArea* FArea;
    QList<QAction*> FEntries;  // the separator and the windows' items
};
