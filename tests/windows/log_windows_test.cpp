/*
 * Drives the running log's window, the viewer of stored logs and the log printing against real
 * files in a temporary folder. Lines enter through TLogFiles, which numbers and stores them;
 * TLogHosts passes them on to the log window, while the viewer reads the stored files back for a
 * date and a code word. A fixed clock makes file names and line stamps predictable. Message boxes
 * are modal, so a test that expects one sets up a BoxAnswerer before the call that raises it.
 */
#include "windows/log2_wnd.h"
#include "windows/log_hosts.h"
#include "windows/log_print.h"
#include "windows/log_wnd.h"

#include "core/logs/event_line.h"
#include "core/values/date_time.h"
#include "settings/config.h"
#include "support/wait_for.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace log_windows_test {
namespace {

namespace fs = std::filesystem;

namespace {

// Stands still at 14:03:27 on 5 November 2012, for the local and the server time alike. The
// expected "14:03:27" stamps, the file name 20121105.tsl and the date "05/11/12" typed into the
// viewer all depend on it.
struct FakeClock : TLogClock {
    TLocalTime LocalNow() const override { return {2012, 11, 5, 14, 3, 27, 45}; }
    int32_t ServerDate() const override { return TDate1(5, 11, 2012); }
    int32_t ServerTime() const override { return TPackedTime(14, 3, 27); }
};

// Answers every message box that comes up while it lives with one button,
// and keeps the boxes' texts.
class BoxAnswerer {
public:
    // A modal box blocks its caller but runs an event loop of its own, in which this timer still
    // ticks. The object must therefore exist before the box opens, or the test would wait for
    // ever.
    explicit BoxAnswerer(QMessageBox::StandardButton answer)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            // The cast gives null when no modal widget is up or when it is something other than a
            // message box; such ticks do nothing.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // The text is kept before the click, because the click ends the box. The box must
                // have the chosen button, as button() gives null for one it lacks.
                texts.push_back(box->text());
                box->button(answer)->click();
            }
        });
        timer.start();
    }
    QStringList texts;

private:
    // Declared after texts and so destroyed before it: no tick can write to a list that is gone.
    QTimer timer;
};

std::string readFile(const fs::path& p)
{
    // Binary mode keeps the line breaks as they were written, since callers count them. A file
    // that cannot be opened gives an empty string.
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

QStringList memo(const QPlainTextEdit* log)
{
    // Splitting an empty text would give a list with one empty string, and an empty memo would
    // then count as one line.
    return log->toPlainText().isEmpty() ? QStringList() : log->toPlainText().split('\n');
}

class LogWindowsTest : public ::testing::Test {
protected:
    fs::path folder() const { return fs::path(dir.path().toStdString()); }

    // The order of the members matters: the folder comes first, then the clock and the settings,
    // and the log files last, as they are built from all three. Destruction runs the other way.
    QTemporaryDir dir;
    FakeClock clock;
    TConfig config{folder()};
    TLogFiles files{folder(), config, clock};
};

} // namespace

TEST_F(LogWindowsTest, LinesAndLostLinesShowInTheWindow)
{
    TLogWnd wnd;
    // Joins the files to the window and writes the "System started" line, which is why "second"
    // gets number 0002. In the viewer tests, which have no hosts, the first line added gets 0001.
    TLogHosts hosts(files, wnd);
    std::vector<int> shown;
    QObject::connect(&wnd, &TLogWnd::WriteFailuresShown, [&](int n) { shown.push_back(n); });
    files.AddLine("second");
    EXPECT_EQ(memo(wnd.Log), (QStringList{
                                 "14:03:27 0001 ================ System started ================",
                                 "14:03:27 0002 second"}));
    EXPECT_TRUE(wnd.Failures->isHidden());

    // The day's file cannot take the line (a folder stands in its place); the
    // settings beside it still can.
    fs::remove(folder() / "20121105.tsl");
    // A folder of that name makes opening the file fail whatever rights the test runs with. The
    // file has to be removed first, as a folder cannot be made over it.
    fs::create_directory(folder() / "20121105.tsl");
    files.AddLine("lost");
    EXPECT_EQ(shown, std::vector<int>{1});
    EXPECT_FALSE(wnd.Failures->isHidden());
    EXPECT_TRUE(wnd.Failures->text().contains("1"));
    // The line lost to the file still reaches the window: the start line, "second" and "lost".
    EXPECT_EQ(memo(wnd.Log).size(), 3);
}

TEST_F(LogWindowsTest, ClearAsksAndSaveWritesWhatIsLeft)
{
    TLogWnd wnd;
    TLogHosts hosts(files, wnd);
    {
        // Each answerer lives in its own block, so the one saying No is gone before the box that
        // needs Yes appears.
        BoxAnswerer no(QMessageBox::No);
        wnd.BtnClearClick();
        EXPECT_EQ(no.texts, QStringList{"Delete all messages?"});
    }
    // "No" keeps every line; the box's own log lines come after them.
    ASSERT_FALSE(memo(wnd.Log).isEmpty());
    EXPECT_TRUE(memo(wnd.Log).first().contains("System started"));
    {
        BoxAnswerer yes(QMessageBox::Yes);
        wnd.BtnClearClick();
    }
    // Counted rather than written as a number, so the check below holds however many lines the box
    // itself logs.
    const int cleared = memo(wnd.Log).size(); // the box's own log lines follow the clearing
    files.AddLine("after clearing");
    const fs::path saved = folder() / "saved.txt";
    ASSERT_TRUE(SaveLogMemo(wnd.Log, saved.string()));
    const std::string text = readFile(saved);
    EXPECT_EQ(text.find("System started"), std::string::npos);
    EXPECT_NE(text.find("14:03:27 00"), std::string::npos);
    // The lines left after clearing plus the one added, each ended by a line break.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), cleared + 1);
    EXPECT_NE(text.find(" after clearing\n"), std::string::npos);
    // In the day's file a line ends with " :" and a stamp, as the viewer test below shows; the
    // saved text keeps only the time, the number and the message.
    EXPECT_EQ(text.find(" :"), std::string::npos) << "no stamps in a saved log";
}

TEST_F(LogWindowsTest, TopMostAndChildWindow)
{
    QMdiArea area;
    area.show();
    TLogWnd wnd;
    TLogHosts hosts(files, wnd);
    wnd.SetMdiArea(&area);
    EXPECT_TRUE(wnd.AlwaysOnTop->isChecked());
    wnd.ShowLog();
    EXPECT_TRUE(wnd.isWindow());

    // Clearing the box moves the window from the desktop into the client area as a subwindow;
    // checking it again takes it back out.
    wnd.AlwaysOnTop->click();
    ASSERT_TRUE(wnd.IsChild());
    ASSERT_EQ(area.subWindowList().size(), 1);
    QMdiSubWindow* sub = area.subWindowList()[0];
    EXPECT_EQ(sub->widget(), &wnd);
    // The same close has two outcomes: a subwindow shrinks to an icon, while the free window
    // further down is hidden.
    sub->close();
    EXPECT_TRUE(sub->isMinimized()) << "a child window closes to an icon";
    wnd.ShowLog();
    EXPECT_FALSE(sub->isMinimized());

    wnd.AlwaysOnTop->click();
    EXPECT_FALSE(wnd.IsChild());
    EXPECT_TRUE(wnd.isWindow());
    EXPECT_TRUE(wnd.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(wnd.isVisible());
    // The subwindow has left the area along with its content, so sub must not be used from here
    // on.
    EXPECT_TRUE(area.subWindowList().isEmpty());
    wnd.close();
    EXPECT_FALSE(wnd.isVisible());
    // Escape in the memo acts as Close, the cancel button.
    wnd.ShowLog();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the memo and not to the window, because the memo normally has the focus and must not
    // keep the key to itself.
    QApplication::sendEvent(wnd.Log, &escape);
    EXPECT_FALSE(wnd.isVisible());

    wnd.AlwaysOnTop->click();
    ASSERT_TRUE(wnd.IsChild());
    // A Qt parent deletes its child widgets, and wnd lives on the stack, so it has to leave the
    // area before the area goes. It becomes a free window again and the check box follows.
    wnd.SetMdiArea(nullptr); // the client area goes first
    EXPECT_TRUE(wnd.isWindow());
    EXPECT_TRUE(wnd.AlwaysOnTop->isChecked());
}

// Every printed page begins with its header, the first as well as the rest.
TEST(LogPrint, EveryPageHasItsHeader)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("log.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QStringList lines;
    // Enough lines for at least three pages at 10 points, so that a middle page is covered besides
    // the first and the last.
    for (int i = 1; i <= 200; ++i)
        lines << QString("10:00:00 %1 line number %2").arg(i, 4, 10, QChar('0')).arg(i);
    QFont font("DejaVu Sans Mono");
    font.setPointSize(10);
    ASSERT_TRUE(PrintLogLines(printer, lines, font, 96));

    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    // Needs the pdftotext program on the path; if it cannot be started, the wait returns false and
    // the test stops here.
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    // pdftotext ends each page with a form feed, so the empty part after the last one is skipped.
    const QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput())
                                  .split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    // Runs on across the pages instead of starting again on each, so a line lost, repeated or
    // swapped at a page break fails. Ending at 201 proves that all 200 were printed.
    int expectedLine = 1;
    for (int i = 0; i < pages.size(); ++i) {
        const QStringList text = pages[i].split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(text[0].trimmed(), QString("Page %1").arg(i + 1));
        for (int k = 1; k < text.size(); ++k, ++expectedLine)
            EXPECT_TRUE(text[k].endsWith(QString("line number %1").arg(expectedLine))) << text[k].toStdString();
    }
    EXPECT_EQ(expectedLine, 201);

    // The header's right edge stands at the middle of the page.
    QProcess boxes;
    // Asks for the word positions of page 2 alone.
    boxes.start("pdftotext", {"-bbox", "-f", "2", "-l", "2", pdf, "-"});
    ASSERT_TRUE(boxes.waitForFinished(20000));
    const QString html = QString::fromUtf8(boxes.readAllStandardOutput());
    const QRegularExpression page(R"re(<page width="([0-9.]+)")re");
    const QRegularExpression number(R"re(<word xMin="[0-9.]+" yMin="[0-9.]+" xMax="([0-9.]+)"[^>]*>2</word>)re");
    const QRegularExpressionMatch pageMatch = page.match(html), numberMatch = number.match(html);
    ASSERT_TRUE(pageMatch.hasMatch() && numberMatch.hasMatch()) << html.left(600).toStdString();
    EXPECT_NEAR(numberMatch.captured(1).toDouble(), pageMatch.captured(1).toDouble() / 2, 2.0);
}

TEST(LogPrint, LineHeight)
{
    // The results fit size × second argument / 72 × 1.25 with the fraction dropped: 8 × 96 / 72 ×
    // 1.25 is 13.3 and gives 13, and at 600 it is 83.3 and gives 83. Scaling the finished 13 up by
    // 600 / 96 would give 81 instead, so the fraction must go last.
    EXPECT_EQ(LogLineHeight(8, 96, 96), 13);
    EXPECT_EQ(LogLineHeight(8, 600, 96), 83);
    EXPECT_EQ(LogLineHeight(10, 1200, 96), 208);
}

TEST_F(LogWindowsTest, ViewerShowsWhatItsCodeWordOpens)
{
    files.AddLine(TDailyLog::StartLine);
    files.AddLine("(!) User u receives system msg (x)");
    // The event takes the number of the line before it, so the event view shows it as 0002.
    files.AddEvent(":21:u:x");
    // Replaces the word that opens the event view: "events" now works and "protocol", which the
    // later tests use without this setting, opens nothing.
    config.IniFile()->WriteString("System", "ProtocolViewWord", "events");
    TLog2Wnd viewer(files, config);
    viewer.Date->setText("05/11/12");

    const struct {
        const char* word;
        QStringList shown;
    } cases[] = {
        {"tsl", {"14:03:27 0001 ================ System started ================ :33E93C10",
                 "14:03:27 0002 (!) User u receives system msg (x) :"}},
        {"events", {"14:03:27 0002 User u receives system msg (x)"}},
        {"protocol", {}},
        {"", {}},
        {"TSL", {}},
    };
    // One viewer serves all the words in turn, so "protocol", coming after a view with a line in
    // it, also shows that a word that opens nothing empties the memo.
    for (const auto& c : cases) {
        viewer.Text->setText(c.word);
        viewer.BtnLoad->click();
        const QStringList shown = memo(viewer.Log);
        ASSERT_EQ(shown.size(), c.shown.size()) << c.word;
        // Only the beginnings are compared, as a shown line may go on after the expected part.
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].startsWith(c.shown[i])) << shown[i].toStdString();
    }
    EXPECT_EQ(viewer.Text->echoMode(), QLineEdit::Password);

    viewer.Text->setText("tsl");
    // No line was stored for this day, so the load must name the absent file in a box.
    viewer.Date->setText("06/11/12");
    {
        BoxAnswerer ok(QMessageBox::Ok);
        viewer.BtnLoad->click();
        ASSERT_EQ(ok.texts.size(), 1);
        EXPECT_TRUE(ok.texts[0].contains("20121106.tsl"));
    }
    EXPECT_TRUE(memo(viewer.Log).isEmpty());
}

TEST_F(LogWindowsTest, ProtocolViewReadsTheFileMovedAsideFirst)
{
    files.AddLine("(!) User u receives system msg (a)");
    files.AddEvent(":21:u:a");
    // With the events file moved to the ".1" name, the next event starts a new one. The older
    // event must still be shown first, so the viewer has to read the moved file before the current
    // one.
    std::filesystem::rename(files.EventsFile(), files.EventsFile().string() + ".1");
    files.AddLine("(!) User u receives system msg (b)");
    files.AddEvent(":21:u:b");
    TLog2Wnd viewer(files, config);
    viewer.Date->setText("05/11/12");
    viewer.Text->setText("protocol");
    viewer.BtnLoad->click();
    EXPECT_EQ(memo(viewer.Log), (QStringList{"14:03:27 0001 User u receives system msg (a)",
                                             "14:03:27 0002 User u receives system msg (b)"}));
}

TEST_F(LogWindowsTest, ProtocolViewShowsTheWholeDayAndSaveTakesEveryLine)
{
    // More lines than a screen or a reading block, written as the
    // workstation writes them, with another day's lines among them.
    auto storedLine = [](int number, int day) {
        TEventStamp s;
        s.ServerDate = TDate1(day, 11, 2012);
        s.ServerTime = TPackedTime(14, 3, 27);
        s.Number = number;
        std::string line = EventPlainLine(s, ":21:u:" + std::string(60, 'x'));
        // Puts the line into the stored form that the viewer undoes when reading; the line break
        // is added afterwards and stays plain.
        Scramble(line, 0);
        return line + "\n";
    };
    const int lines = 3000;
    {
        // The inner block closes the stream, so every line is on disk before the viewer reads.
        // Opening it this way also drops whatever the file held.
        std::ofstream out(files.EventsFile(), std::ios::binary);
        for (int number = 1; number <= lines; ++number)
            out << storedLine(number, number % 10 == 0 ? 6 : 5);
    }
    TLog2Wnd viewer(files, config);
    viewer.Date->setText("05/11/12");
    viewer.Text->setText("protocol");
    viewer.BtnLoad->click();

    const QStringList shown = memo(viewer.Log);
    ASSERT_EQ(shown.size(), lines - lines / 10);
    // The second field between blanks is the line number; toInt() reads "0001" as 1.
    EXPECT_EQ(shown.first().section(QChar(' '), 1, 1).toInt(), 1);
    EXPECT_EQ(shown.last().section(QChar(' '), 1, 1).toInt(), lines - 1);

    const fs::path saved = folder() / "saved.txt";
    ASSERT_TRUE(SaveLogMemo(viewer.Log, saved.string()));
    const std::string text = readFile(saved);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), shown.size());
}

TEST_F(LogWindowsTest, AMissingProtocolFileIsAnErrorAndLeavesTheMemoEmpty)
{
    std::filesystem::remove(files.EventsFile());
    TLog2Wnd viewer(files, config);
    // Old text that must not remain after the failed load, where it could be taken for the chosen
    // day's log.
    viewer.Log->setPlainText("left from before");
    viewer.Date->setText("05/11/12");
    viewer.Text->setText("protocol");
    BoxAnswerer ok(QMessageBox::Ok);
    viewer.BtnLoad->click();
    ASSERT_EQ(ok.texts.size(), 1);
    EXPECT_TRUE(ok.texts[0].contains("events.sys"));
    EXPECT_TRUE(memo(viewer.Log).isEmpty());
}

}  // namespace
}  // namespace log_windows_test
