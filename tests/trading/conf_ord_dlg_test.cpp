#include "trading/conf_ord_dlg.h"
#include "support/when_shown.h"

#include "core/texts/texts.h"
#include "platform/codepage.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// Enter and Esc both refuse: Cancel is the default button and holds the
// focus; only OK confirms, clicked or with Enter once it has the focus.
TEST(TConfOrdDlg, OnlyOkConfirms)
{
    TConfOrdDlg& box = TConfOrdDlg::Instance();
    EXPECT_EQ(&box, &TConfOrdDlg::Instance()) << "one box for every order dialog";
    const struct {
        const char* what;
        std::function<void()> press;
        int want;
    } cases[] = {
        {"Enter", [&] { QTest::keyClick(&box, Qt::Key_Return); }, 2},
        // A button the user moved to takes Enter, as focused buttons do.
        {"Enter on OK moved to",
         [&] {
             box.OKBtn->setFocus(Qt::BacktabFocusReason);
             QTest::keyClick(box.OKBtn, Qt::Key_Return);
         },
         1},
        {"Esc", [&] { QTest::keyClick(&box, Qt::Key_Escape); }, 2},
        {"Cancel", [&] { box.CancelBtn->click(); }, 2},
        {"OK", [&] { box.OKBtn->click(); }, 1},
    };
    for (const auto& c : cases) {
        QString caption;
        QWidget* focus = nullptr;
        bool cancelDefault = false;
        WhenShown(box, [&] {
            caption = box.windowTitle();
            focus = box.focusWidget();
            cancelDefault = box.CancelBtn->isDefault();
            c.press();
        });
        EXPECT_EQ(box.Run(0x008000), c.want) << c.what;
        EXPECT_EQ(focus, box.CancelBtn) << c.what;
        EXPECT_TRUE(cancelDefault) << c.what << ": Cancel is the default as the box shows";
        EXPECT_EQ(caption, codepage::FromCp1251(Str(656))) << c.what;
    }
    EXPECT_FALSE(box.windowFlags() & Qt::WindowCloseButtonHint) << "no close button";
}
