/*
 * Rebuilds the list of open windows each time the menu is about to show, so no tracking of opened,
 * closed or renamed windows is needed between showings. FEntries remembers what was added, so the
 * next fill removes just that and leaves the menu's own items alone.
 */
#include "ui/main/window_list.h"

#include <QAction>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QShortcut>

TWindowList::TWindowList(QMenu* menu, QMdiArea* area, QWidget* frame)
    : QObject(menu), FMenu(menu), FArea(area)
{
    connect(menu, &QMenu::aboutToShow, this, [this] { fill(); });
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), frame);
    connect(next, &QShortcut::activated, area, &QMdiArea::activateNextSubWindow);
    // Qt reports Tab pressed with Shift as Key_Backtab.
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), frame);
    connect(previous, &QShortcut::activated, area, &QMdiArea::activatePreviousSubWindow);
}

void TWindowList::fill()
{
    for (QAction* entry : FEntries) {
        FMenu->removeAction(entry);
        entry->deleteLater();
    }
    FEntries.clear();
    const QList<QMdiSubWindow*> windows = FArea->subWindowList();
    if (windows.isEmpty())
        return;
    // The separator is kept with the entries so that the next fill removes it too.
    FEntries.append(FMenu->addSeparator());
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        ++number;
        // The first nine get their digit as the mnemonic, as such lists do.
        const QString prefix = number < 10 ? QStringLiteral("&%1 ").arg(number) : QStringLiteral("%1 ").arg(number);
        QString caption = window->windowTitle();
        // A single ampersand would mark a mnemonic: "A&B" becomes "A&&B", which the menu shows as
        // "A&B".
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* entry = FMenu->addAction(prefix + caption);
        entry->setCheckable(true);
        entry->setChecked(window == FArea->activeSubWindow());
        // The window may be closed before its entry is chosen; the pointer is then null and the
        // choice does nothing.
        QPointer<QMdiSubWindow> target(window);
        connect(entry, &QAction::triggered, FArea, [area = FArea, target] {
            if (target) {
                target->showNormal();
                area->setActiveSubWindow(target);
            }
        });
        FEntries.append(entry);
    }
}
