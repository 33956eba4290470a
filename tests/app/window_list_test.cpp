// The Window menu lists the open windows and Ctrl+Tab cycles through them,
// on real widgets: a main window, its area and three windows with a table
// each, the focus inside the active one.
#include "ui/main/window_list.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace window_list_test {
namespace {

namespace {

struct TFrame {
    TFrame()
    {
        area = new QMdiArea(&frame);
        frame.setCentralWidget(area);
        menu = frame.menuBar()->addMenu("Window");
        menu->addAction("Tile");
        new TWindowList(menu, area, &frame);
        for (const char* caption : {"Instruments", "Orders", "Deals & trades"}) {
            QMdiSubWindow* sub = area->addSubWindow(new QTableWidget(3, 3));
            sub->setWindowTitle(caption);
            sub->show();
            windows.push_back(sub);
        }
        frame.resize(800, 600);
        frame.show();
        QApplication::setActiveWindow(&frame);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
    }
    // The list's items as the menu shows them, "*" before the checked one.
    std::vector<std::string> Items()
    {
        emit menu->aboutToShow();
        std::vector<std::string> items;
        for (QAction* a : menu->actions())
            items.push_back(a->isSeparator() ? "-" : (a->isChecked() ? "*" : "") + a->text().toStdString());
        return items;
    }
    QMainWindow frame;
    QMdiArea* area;
    QMenu* menu;
    std::vector<QMdiSubWindow*> windows;
};

TEST(WindowList, TheWindowMenuListsTheWindowsAndActivatesTheChosenOne)
{
    TFrame f;
    f.area->setActiveSubWindow(f.windows[1]);
    using Items = std::vector<std::string>;
    EXPECT_EQ(f.Items(), (Items{"Tile", "-", "&1 Instruments", "*&2 Orders", "&3 Deals && trades"}));
    // Shown again, the list is made afresh, not added to.
    f.menu->actions().at(2)->trigger();
    EXPECT_EQ(f.area->activeSubWindow(), f.windows[0]);
    EXPECT_EQ(f.Items(), (Items{"Tile", "-", "*&1 Instruments", "&2 Orders", "&3 Deals && trades"}));
    // A closed window leaves the list; with none open only the menu's own items stay.
    delete f.windows[2];
    EXPECT_EQ(f.Items(), (Items{"Tile", "-", "*&1 Instruments", "&2 Orders"}));
    delete f.windows[0];
    delete f.windows[1];
    EXPECT_EQ(f.Items(), Items{"Tile"});
}

TEST(WindowList, CtrlTabCyclesThroughTheWindows)
{
    TFrame f;
    f.area->setActiveSubWindow(f.windows[0]);
    for (size_t step = 1; step <= 3; ++step) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(f.area->activeSubWindow(), f.windows[step % 3]) << step;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.area->activeSubWindow(), f.windows[2]);
}

} // namespace

}  // namespace
}  // namespace window_list_test
