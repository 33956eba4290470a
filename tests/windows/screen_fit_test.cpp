// Dialogs keep inside the screen's available area and fit their content, on
// real widgets: a dialog near the bottom of the screen grows when controls
// appear (moving up rather than falling off) and shrinks when they go; one
// shown beyond the screen's edges comes onto it.  The test program's hosts
// install the fit for every dialog, as the workstation's start does.
#include "support/wait_for.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace screen_fit_test {
namespace {

namespace {

struct TGrowingDialog {
    explicit TGrowingDialog(int extraHeight)
    {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel("Price"));
        for (int i = 0; i < 3; ++i) {
            auto* extra = new QLabel("Market flags");
            extra->setFixedHeight(extraHeight);
            extra->hide();
            layout->addWidget(extra);
            extras.push_back(extra);
        }
    }
    void ShowExtras(bool on)
    {
        for (QLabel* e : extras)
            e->setVisible(on);
    }
    bool Inside() const
    {
        const QRect area = dialog.screen()->availableGeometry();
        return area.contains(dialog.frameGeometry());
    }
    QDialog dialog;
    std::vector<QLabel*> extras;
};

TEST(ScreenFit, ADialogGrowsUpwardsAndShrinksBack)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TGrowingDialog d(area.height() / 6);
    d.dialog.show();
    const int small = d.dialog.height();
    d.dialog.move(area.left() + 20, area.bottom() - d.dialog.frameGeometry().height() - 2);
    ASSERT_TRUE(WaitFor([&] { return d.Inside(); }));

    d.ShowExtras(true);
    ASSERT_TRUE(WaitFor([&] { return d.dialog.height() >= small + area.height() / 2; })) << d.dialog.height();
    EXPECT_TRUE(WaitFor([&] { return d.Inside(); })) << d.dialog.frameGeometry().y();
    EXPECT_EQ(d.dialog.x(), area.left() + 20);  // it moved up only

    d.ShowExtras(false);
    EXPECT_TRUE(WaitFor([&] { return d.dialog.height() == small; })) << d.dialog.height();
    EXPECT_TRUE(d.Inside());
}

// A place kept from a larger screen, beyond the right and bottom edges.
TEST(ScreenFit, ADialogShownOffTheScreenComesOnToIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TGrowingDialog d(20);
    d.dialog.move(area.right() + 300, area.bottom() + 200);
    d.dialog.show();
    EXPECT_TRUE(WaitFor([&] { return d.Inside(); })) << d.dialog.frameGeometry().x() << " "
                                                      << d.dialog.frameGeometry().y();
}

} // namespace

}  // namespace
}  // namespace screen_fit_test
