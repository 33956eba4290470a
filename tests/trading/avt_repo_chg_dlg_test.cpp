/*
 * Opens the automatic repo change notice as a real modal dialog and checks what its edits show and
 * which answer each button or key gives. AutoRepoChangeAgreed does not return until the notice
 * closes, so a test first starts a short repeating timer whose handler acts from inside the
 * dialog's event loop. The timer must run before the call, or nothing would press a button and the
 * test would hang.
 */
#include "trading/avt_repo_chg_dlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace avt_repo_chg_dlg_test {
namespace {

namespace {

// Presses the button once the notice is the modal window; keeps what the
// edits showed then.
struct TAnswer {
    // The handler captures this and ui, so the object has to live until the modal call it serves
    // has returned.
    TAnswer(TRepoDialogsUi& ui, QPushButton* button)
    {
        QObject::connect(&timer, &QTimer::timeout, [&ui, button, this] {
            // Ticks that come before the notice is up do nothing, and the timer simply tries
            // again.
            if (QApplication::activeModalWidget() != &ui.Notice)
                return;
            for (QLineEdit* e : {ui.Notice.ZCPrice, ui.Notice.ZCPrice1, ui.Notice.ZCVolume,
                                 ui.Notice.ZCVolume1, ui.Notice.Day, ui.Notice.Month, ui.Notice.Year,
                                 ui.Notice.Day1, ui.Notice.Month1, ui.Notice.Year1})
                shown.push_back(e->text().toStdString());
            // Stopped before the click, so no later tick can fill shown twice or press the button
            // again.
            timer.stop();
            button->click();
        });
        timer.start(2);
    }
    QTimer timer;
    std::vector<std::string> shown;
};

} // namespace

TEST(TAvtRepoChgDlg, ShowsBothTermsAndAnswersTheButton)
{
    TRepoDialogsUi ui;
    TAvtRepoChange change;
    change.ZCPrice = "100.8219";
    change.ZCPrice1 = "100.5479";
    change.ZCVolume = "100 821.90";
    change.ZCVolume1 = "100 547.90";
    // Year in the high word, month in the second byte, day in the lowest: 31 March 2024, shown as
    // "31", "3" and "2024" without leading zeros.
    change.PlannedDate = 2024 << 16 | 3 << 8 | 31;
    change.TradeDate = 2024 << 16 | 3 << 8 | 21;
    {
        TAnswer answer(ui, ui.Notice.OK);
        EXPECT_TRUE(ui.AutoRepoChangeAgreed(change));
        EXPECT_EQ(answer.shown, (std::vector<std::string>{"100.8219", "100.5479", "100 821.90", "100 547.90",
                                                          "31", "3", "2024", "21", "3", "2024"}));
    }
    TAnswer cancel(ui, ui.Notice.Cancel);
    EXPECT_FALSE(ui.AutoRepoChangeAgreed(change));
}

TEST(TAvtRepoChgDlg, EnterConfirmsTheChangeAndEscCancelsIt)
{
    TRepoDialogsUi ui;
    const TAvtRepoChange change;
    const auto pressing = [&](Qt::Key key) {
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() != &ui.Notice)
                return;
            timer.stop();
            // The key goes to the dialog itself, not to a button, so its own handling of Enter and
            // Esc is what answers.
            QTest::keyClick(&ui.Notice, key);
        });
        timer.start(2);
        return ui.AutoRepoChangeAgreed(change);
    };
    EXPECT_TRUE(pressing(Qt::Key_Return));
    EXPECT_FALSE(pressing(Qt::Key_Escape));
    // A plain QDialog reject would leave 0, so 2 tells Cancel's answer from Qt's default.
    EXPECT_EQ(ui.Notice.result(), 2) << "Esc answers as Cancel";
}

// Kept where a screenshot is asked for (VELT_SCREENSHOTS names the folder):
// the notice of an obligation settled ten days before its planned close.
TEST(TAvtRepoChgDlg, Screenshot)
{
    const QByteArray folder = qgetenv("VELT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "no screenshot folder";
    TRepoDialogsUi ui;
    TAvtRepoChange change;
    change.ZCPrice = "100.8219";
    change.ZCPrice1 = "100.5479";
    change.ZCVolume = "100 821.90";
    change.ZCVolume1 = "100 547.90";
    change.PlannedDate = 2026 << 16 | 3 << 8 | 12;
    change.TradeDate = 2026 << 16 | 3 << 8 | 2;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != &ui.Notice)
            return;
        timer.stop();
        ui.Notice.grab().save(QString::fromLocal8Bit(folder) + "/avt_repo_chg_dlg.png");
        ui.Notice.Cancel->click();
    });
    timer.start(2);
    EXPECT_FALSE(ui.AutoRepoChangeAgreed(change));
}

}  // namespace
}  // namespace avt_repo_chg_dlg_test
