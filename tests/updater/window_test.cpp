#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <future>
#include <thread>

#include "platform/codepage.h"
#include "updater/u_window.h"

namespace window_test {
namespace {

namespace {

QStringList logLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Points the window's test hook at a fresh file for one test.
struct TestLog {
    QTemporaryDir dir;
    QString path = dir.filePath("log");
    TestLog() { qputenv("VELT_UPDATE_TEST_LOG", path.toUtf8()); }
    ~TestLog() { qunsetenv("VELT_UPDATE_TEST_LOG"); }
    QStringList lines() const { return logLines(path); }
};

} // namespace

TEST(UpdateWindow, ControlsAsBuilt)
{
    TUWindow w([](TUWindow&) {});
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Авто Обновление"));
    EXPECT_EQ(w.size(), QSize(353, 298));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);

    EXPECT_EQ(w.AdvOfficeImage1->geometry(), QRect(80, 32, 169, 145));
    EXPECT_EQ(w.AdvOfficeImage1->pixmap().size(), QSize(158, 140));
    EXPECT_EQ(w.viewing_text->geometry(), QRect(16, 200, 321, 13));
    EXPECT_TRUE(w.viewing_text->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(w.viewing_text->text(), "");
    EXPECT_EQ(w.p_bar->geometry(), QRect(16, 224, 321, 17));
    EXPECT_EQ(w.p_bar->minimum(), 0);
    EXPECT_EQ(w.p_bar->maximum(), 10);
    EXPECT_EQ(w.p_bar->value(), 0);
    EXPECT_EQ(w.b_exit->geometry(), QRect(216, 256, 91, 25));
    EXPECT_EQ(w.b_exit->text(), QString::fromUtf8("Выход"));
    EXPECT_EQ(w.b_settings->geometry(), QRect(112, 256, 91, 25));
    EXPECT_EQ(w.b_settings->text(), QString::fromUtf8("Настройки"));
    EXPECT_FALSE(w.b_settings->isEnabled());
    EXPECT_EQ(w.b_exit->nextInFocusChain(), w.b_settings);
}

TEST(UpdateWindow, OnlyTheFirstActivationStartsTheUpdate)
{
    int started = 0;
    TUWindow w([&](TUWindow&) { ++started; });
    TUWindow other([](TUWindow&) {});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 5000));
    EXPECT_EQ(started, 1);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 5000));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 5000));
    EXPECT_EQ(started, 1);
}

TEST(UpdateWindow, WorkerReportsArriveInOrderAndBoxesWait)
{
    TestLog log;
    TUWindow w([](TUWindow&) {});
    const auto reports = w.Reports();
    bool boxAnswered = false;
    std::thread worker([&] {
        reports->ShowStatus(W1251("Поиск обновления"));
        reports->ShowBar(15);
        reports->ShowMessage("text", "ERROR", MB_ICONERROR);
        boxAnswered = true;
        reports->ShowBar(3);
    });
    // The box is answered on this thread, so the worker waits for us.
    QTRY_VERIFY_WITH_TIMEOUT(log.lines().size() == 4, 5000);
    worker.join();
    EXPECT_TRUE(boxAnswered);
    EXPECT_EQ(log.lines(), QStringList({QString::fromUtf8("status\tПоиск обновления"), "bar\t15",
                                        "box\tERROR\t16\ttext", "bar\t3"}));
    EXPECT_EQ(w.viewing_text->text(), QString::fromUtf8("Поиск обновления"));
    EXPECT_EQ(w.p_bar->value(), 3);
    reports->ShowBar(11);
    QTRY_COMPARE_WITH_TIMEOUT(w.p_bar->value(), 10, 5000); // past the end shows full
}

TEST(UpdateWindow, ClosedWindowStartsNothing)
{
    TestLog log;
    TUWindow w([](TUWindow&) {});
    w.show();
    QTest::mouseClick(w.b_exit, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    w.Reports()->StartProcess("/bin/true");
    w.Reports()->ShowStatus("x");
    QTRY_VERIFY_WITH_TIMEOUT(!log.lines().isEmpty(), 5000);
    EXPECT_EQ(log.lines(), QStringList{"status\tx"});
}

TEST(UpdateWindow, ReportsOutliveTheWindowAndABoxWaitingOnItLetsGo)
{
    std::shared_ptr<UpdateReports> reports;
    std::promise<void> boxReturned;
    std::thread worker;
    {
        TUWindow w([](TUWindow&) {});
        reports = w.Reports();
        // The box is posted to the window, which goes before showing it.
        worker = std::thread([&] {
            reports->ShowMessage("text", "ERROR", MB_ICONERROR);
            boxReturned.set_value();
        });
    }
    EXPECT_EQ(boxReturned.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    worker.join();
    // Whatever comes after the window has gone is dropped.
    reports->ShowStatus("x");
    reports->ShowBar(3);
    reports->ShowMessage("text", "ERROR", MB_ICONERROR);
    reports->StartProcess("/bin/true");
    reports->RequestClose();
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace window_test
