#include "ui/common/window_placement.h"

#include <QWidget>
#include <gtest/gtest.h>

// A window's placement as the settings keep it, and back: the rectangle, and
// a maximised window keeps its restored rectangle under the maximised state.
TEST(WindowPlacement, AWindowsFrameGoesToThePlacementAndBack)
{
    QWidget a;
    a.setGeometry(10, 20, 300, 200);
    const TWindowPlacement wp = GetWindowPlacement(&a);
    EXPECT_EQ(wp.length, 44u);
    EXPECT_EQ(wp.showCmd, SW_SHOWNORMAL);
    EXPECT_EQ(wp.minX, -1);
    EXPECT_EQ(wp.maxY, -1);
    EXPECT_EQ((QRect(QPoint(wp.left, wp.top), QPoint(wp.right - 1, wp.bottom - 1))), QRect(10, 20, 300, 200));

    QWidget b;
    ASSERT_TRUE(SetWindowPlacement(&b, wp));
    EXPECT_EQ(b.geometry(), QRect(10, 20, 300, 200));

    // Hand-written placement of a maximised window.
    TWindowPlacement maximised{};
    ASSERT_TRUE(PlacementFromHex("2C000000000000000300000000000000000000000000000000000000"
                                 "6400000032000000F4010000C2010000",
                                 maximised));
    QWidget c;
    ASSERT_TRUE(SetWindowPlacement(&c, maximised));
    EXPECT_TRUE(c.windowState() & Qt::WindowMaximized);
    c.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(c.geometry(), QRect(100, 50, 400, 400));

    // An unsound placement leaves the window as it is.
    TWindowPlacement empty = wp;
    empty.right = empty.left;
    c.setGeometry(7, 9, 50, 50);
    EXPECT_FALSE(SetWindowPlacement(&c, empty));
    EXPECT_EQ(c.geometry(), QRect(7, 9, 50, 50));
}
