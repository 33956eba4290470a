/*
 * Runs a whole main window through logon, refresh, broken connections, exit, options, sounds and
 * settings files, against a trading server in the same process and a clock moved by hand. The
 * fixture serves the form in SetUp and closes it in TearDown. In between, a test advances the
 * clock, which fires the form's timers at once, and uses WaitFor for whatever has to cross the
 * socket in real time. Modal dialogs are answered from a polling timer, so the answers must be set
 * before the step that opens a dialog. Outcomes are read from the server session's events, the
 * captured log lines, the recorded exit codes and the form itself. Options(), Session() and
 * TextSettings() outlive a single form, so several tests put back what they change.
 */
#include "support/served_main_form.h"
#include "support/wait_for.h"
#include "support/recorded_end.h"
#include "support/syslog_capture.h"
#include "ui/main/main_form.h"
#include "ui/main/main_hosts.h"
#include "ui/main/main_trading_host.h"
#include "security/token_password.h"

#include "core/logs/log_files.h"
#include "core/logs/log_view.h"
#include "core/model/common.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "records/users/user.h"
#include "core/model/item.h"
#include "core/options/op_list.h"
#include "records/repo/repo_info.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "platform/disk_room.h"
#include "ui/common/conn_dlg.h"
#include "ui/common/loading_dlg.h"
#include "ui/common/password_dlg.h"
#include "windows/deal_sound.h"
#include "core/values/exceptions.h"
#include "platform/host_slot.h"
#include "session/file_letter_host.h"
#include "session/program_end.h"
#include "core/model/session_values.h"
#include "session/sock.h"
#include "session/sock_message.h"
#include "ui/common/status_bar.h"
#include "support/fake_trading_session.h"
#include "core/model/folders.h"
#include "settings/vars.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace main_form_test {
namespace {

namespace {


// Matches whole lines only, so "connect" does not count a longer line that begins with it. The
// result is an int so that it compares with plain literals.
int count(const std::vector<std::string>& lines, const std::string& line)
{
    return int(std::count(lines.begin(), lines.end(), line));
}

// Matches by prefix: rfind with position 0 tries only the start of the line. "login " therefore
// finds "login demo 0", whoever the user is.
bool has(const std::vector<std::string>& lines, const std::string& start)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

// Answers the login dialog with the user's name and password and every
// message box with a chosen button; keeps the texts of the boxes.
class Operator {
public:
    // A modal dialog runs its own event loop inside the call that opened it, so the test body is
    // stuck there. The timer still fires in that inner loop and is what lets the call return.
    Operator()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // Only the topmost modal widget is handled on a tick; a dialog that opens from another
            // one is met on a later tick.
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dlg = qobject_cast<TPasswordDlg*>(modal)) {
                // Counted before the buttons are pressed, so a cancelled login counts as well.
                ++logins;
                dlg->UserName->setText(QString::fromStdString(user));
                dlg->Password->setText(QString::fromStdString(password));
                (cancelLogin ? dlg->CancelBtn : dlg->OKBtn)->click();
            } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                fileDialogs.push_back(files->objectName().toStdString());
                files->selectFile(QString::fromStdString(fileName));
                // QFileDialog makes accept() protected while QDialog has it public. The call
                // through the base is virtual, so the file dialog's own accept still runs.
                static_cast<QDialog*>(files)->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                // Kept in code page 1251, the form in which the tests compare it with Str() and
                // W1251(). The text is stored before the click, since the click lets the waiting
                // code run on.
                boxes.push_back(codepage::ToCp1251(box->text()));
                for (QAbstractButton* b : box->buttons())
                    if (box->standardButton(b) == answer || box->buttons().size() == 1) {
                        // A box with one button is closed by that button whatever the chosen
                        // answer is, so plain notices need no setting.
                        b->click();
                        // The box is answered now, so the loop must not go on asking a box that is
                        // closing.
                        return;
                    }
            }
        });
        // Real milliseconds, not the manual clock: dialogs are answered even while the test's
        // clock stands still.
        timer.start(2);
    }
    // Typed into every login dialog, the one of an automatic reconnection included.
    std::string user = "demo", password = "demo";
    bool cancelLogin = false;
    // For a box with several buttons this must be one of them, otherwise nothing is pressed and
    // the dialog stays open.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    int logins = 0;
    // Texts in the order shown. Tests clear the list before a step whose boxes they want to
    // compare as a whole.
    std::vector<std::string> boxes;
    std::string fileName;  // what every file dialog is answered with
    std::vector<std::string> fileDialogs;

private:
    // Declared last and so destroyed first: no tick can reach the strings and lists above once
    // they are gone.
    QTimer timer;
};

struct SysLogLines : SysLogCapture {};

// A main window over a data folder of its own, with the local trading server
// and a manual clock.
class MainFormTest : public ::testing::Test, protected ServedMainForm {
protected:
    // Serves with default settings. A fixture that needs other settings overrides this and calls
    // start() itself, so that the form is served once.
    void SetUp() override { start({}); }

    // The time is packed as hour, minute and second: 23 << 16 | 59 << 8 | 58 is 23:59:58. Two
    // seconds before midnight lets the status bar test cross it with two clock ticks.
    void start(FakeTradingSession::Settings settings) { Serve(3, 23 << 16 | 59 << 8 | 58, settings); }

    // Runs while op, log and ended are still alive, so boxes, log lines and exit codes that come
    // from closing the form still have somewhere to go.
    void TearDown() override { CloseForm(); }

    // Returns a copy, a snapshot of the moment. A WaitFor condition has to call it again on each
    // poll to see new events.
    std::vector<std::string> events() { return session->Events(); }

    Operator op;
    SysLogLines log;
    RecordedEnd ended;
    // Refers into ended, so it must stay declared after it.
    std::vector<int>& exitCodes = ended.codes;
};

// Looks at the form before the clock has moved, so this is the state the other tests start from.
TEST_F(MainFormTest, TimersAtCreation)
{
    // Holds references, so the checks read the form's own timers and not copies of them.
    const struct {
        const TFormTimer& timer;
        int interval;
        bool on;
    } timers[] = {
        {form->SessionCtl->Connection().RefreshTimer(), 300, true},  {form->SessionCtl->Connection().ClockTimer(), 1000, false},
        {form->SessionCtl->ResyncTimer(), 500, true},  {form->ConnTimer, 600, false},
        {form->Timer1, 60000, false},    {form->TranTimer, 700, false},
        {form->Timer2, 30000, false},    {form->SessionCtl->ReindexTimer(), 60000, true},
        {form->SessionCtl->HighlightTimer(), 1000, true},
    };
    for (const auto& t : timers) {
        EXPECT_EQ(t.timer.Interval(), t.interval) << t.timer.Name();
        EXPECT_EQ(t.timer.Enabled(), t.on) << t.timer.Name();
    }
    EXPECT_EQ(form->SessionCtl->State(), TConnection::csDisconnected);
    // Wanted from the start: the refresh timer's first tick, at 300 ms, opens the connection
    // without any action of the user. This is why other tests begin a logon with an advance of
    // 300.
    EXPECT_TRUE(form->SessionCtl->ReconnectWanted());
    EXPECT_EQ(form->Settings.UpdateTime, 3);  // a user setting: its start value until logon
    EXPECT_EQ(form->windowTitle(), codepage::FromCp1251(Str(1)));
}

TEST_F(MainFormTest, SetIntervalKeepsOneToSixHundredSeconds)
{
    // Asked and kept seconds. The limits 1 and 600 stay as they are, 0 and -7 are raised to 1, and
    // 601 and 100000 are lowered to 600.
    const int cases[][2] = {{0, 1}, {-7, 1}, {1, 1}, {5, 5}, {600, 600}, {601, 600}, {100000, 600}};
    for (const auto& c : cases) {
        form->SetInterval(c[0]);
        EXPECT_EQ(form->Settings.UpdateTime, c[1]) << c[0];
    }
}

TEST_F(MainFormTest, LoadRateNeverDividesByZeroSeconds)
{
    // The results fit bytes * 8 / 1024 / seconds, so 1024 bytes in 1 s give 8, and 4096 bytes in 4
    // s give 32768 / 1024 / 4 = 8. Zero seconds gives the rate of one second.
    EXPECT_DOUBLE_EQ(TSessionController::LoadRate(1024, 1), 8.0);
    EXPECT_DOUBLE_EQ(TSessionController::LoadRate(1024, 0), 8.0);
    EXPECT_DOUBLE_EQ(TSessionController::LoadRate(4096, 4), 8.0);
    // Nothing loaded in no time must still give a number that can be shown, not a NaN.
    EXPECT_TRUE(std::isfinite(TSessionController::LoadRate(0, 0)));
}

TEST_F(MainFormTest, LogsOnOverPlainTcp)
{
    // A record of a class this program does not hold: fetched and skipped.
    FakeRecord firm;
    // Group 4, record 77, time stamp 5: these numbers come back below in the refresh and update
    // events.
    firm.Gid = 4;
    firm.Id = 77;
    firm.Ts = 5;
    firm.ObjType = 250;
    // Added before the logon, because the groups are fetched in the course of it.
    session->AddRecord(firm);
    LogOn();
    // One snapshot for the counts below. It is taken after LogOn() has returned, when the groups
    // have been asked for.
    const std::vector<std::string> e = events();
    EXPECT_EQ(count(e, "connect"), 1);
    EXPECT_EQ(count(e, "kind 0"), 1);
    // An exact count of one also shows that the login request was not repeated.
    EXPECT_EQ(count(e, "login demo 0"), 1);
    EXPECT_EQ(count(e, "password ok"), 1);
    EXPECT_EQ(count(e, "session start"), 1);
    // The firms' group refreshes record by record.
    EXPECT_EQ(count(e, "refresh 4 0"), 1);
    EXPECT_EQ(count(e, "update 4 77"), 1);
    // The second request for group 4 carries 5, the stamp of the record just skipped. If skipping
    // did not move the stamp on, the same record would be asked for again.
    EXPECT_EQ(count(e, "refresh 4 5"), 1);
    // Group 5 holds no record here, so its request still starts at stamp 0.
    EXPECT_EQ(count(e, "refresh 5 0"), 1);
    EXPECT_EQ(op.logins, 1);

    EXPECT_TRUE(Session().IsLoggedOn);
    EXPECT_EQ(Session().CurUserType, 3);
    EXPECT_EQ(Session().CurUserID, 101u);
    EXPECT_EQ(Session().CurUserFirmID, 11u);
    EXPECT_EQ(Session().CurUserNick, "demo");
    EXPECT_EQ(Session().ServerName, "VELT-TEST");
    // Separate from Session().IsLoggedOn, which tells only of the present moment.
    EXPECT_TRUE(form->SessionCtl->WasLoggedOn());
    EXPECT_EQ(form->Password(), "demo");
    EXPECT_EQ(codepage::ToCp1251(form->windowTitle()),
              Str(1) + " - demo on VELT-TEST" + W1251(" (ТЕСТОВАЯ СИСТЕМА)"));
    EXPECT_EQ(count(log.lines, "Connection established"), 1);
    EXPECT_EQ(count(log.lines, "Login user demo"), 1);
    EXPECT_EQ(count(log.lines, "Registration Ok. Refresh interval 3 sec."), 1);
}

TEST_F(MainFormTest, RefreshTimerAsksForTheTimeEveryUpdateTimeSeconds)
{
    LogOn();  // connected on the tick at 300 ms
    // The start value 3 has become 5 by the end of the logon. The times below are worked out for 5
    // s, so the test stops if that changes.
    ASSERT_EQ(form->Settings.UpdateTime, 5);
    auto times = [&] { return count(events(), "time"); };
    // The logon may already have asked for the time, so the test counts from here and not from
    // zero.
    const int before = times();
    // The first tick while logged on refreshes at once; then every 300 ms
    // tick checks whether 5 s have passed since the last refresh.
    clock.Advance(300);
    // 300 ms at the connection plus this advance of 300. The field is set within the tick, so it
    // needs no wait; the server's count does, as the request has to reach it first.
    EXPECT_EQ(form->SessionCtl->Connection().LastRefresh, 600);
    EXPECT_TRUE(WaitFor([&] { return times() == before + 1; }));
    clock.Advance(4800);
    // The clock stands at 5400 and 4800 ms have passed, which is less than 5000, so none of these
    // 16 ticks refreshes.
    EXPECT_EQ(form->SessionCtl->Connection().LastRefresh, 600);
    clock.Advance(300);
    // At 5700 ms 5100 have passed. As 5000 is no multiple of 300, the real period is 17 ticks, or
    // 5100 ms.
    EXPECT_EQ(form->SessionCtl->Connection().LastRefresh, 5700);
    EXPECT_TRUE(WaitFor([&] { return times() == before + 2; }));
    clock.Advance(4800);
    EXPECT_EQ(form->SessionCtl->Connection().LastRefresh, 5700);
    clock.Advance(300);
    // 5700 + 5100 again: the period is counted from the last refresh, so the rounding adds up from
    // one refresh to the next.
    EXPECT_EQ(form->SessionCtl->Connection().LastRefresh, 10800);
    EXPECT_TRUE(WaitFor([&] { return times() == before + 3; }));
}

TEST_F(MainFormTest, ClockTickKeepsTheStatusBar)
{
    LogOn();
    clock.Advance(300);  // the first refresh asks for the time
    // The answer comes in real time. Without this wait the clock's first tick could run before
    // there is a server time to show.
    ASSERT_TRUE(WaitFor([&] { return int32_t(Session().ServerTime) != 0; }));
    TStatusBar* bar = form->StatusBar;
    // The clock timer starts with the connection at 300 ms. 300 + 300 + 700 = 1300 brings its
    // first tick exactly.
    clock.Advance(700);  // the clock's first tick, 1 s after the connection
    EXPECT_TRUE(form->SessionCtl->FirstLoadDone());
    // One second on from the 23:59:58 given in start().
    EXPECT_EQ(bar->Panels[0]->Text(), "Server time: 23:59:59");
    EXPECT_EQ(bar->Panels[1]->Text(), "Server date: 02.03.2026");
    EXPECT_EQ(bar->Panels[2]->Text(), "Connection time: 00:00:01");
    EXPECT_TRUE(bar->Panels[3]->Text().startsWith("Traffic: ("));
    // Panels 4 and 5 are painted by the form while it is connected, so their texts are checked in
    // LoadText and ConnText below.
    EXPECT_TRUE(bar->Panels[4]->OwnerDraw());
    EXPECT_TRUE(bar->Panels[5]->OwnerDraw());
    EXPECT_EQ(form->LoadText, Str(744));
    EXPECT_EQ(form->ConnText, " Connected: TCP session.");
    EXPECT_EQ(bar->Color(), clStatusSilver);
    EXPECT_TRUE(WaitFor([&] { return count(events(), "load speed") == 1; }));
    // Started by the end of the first load. Its interval is 60 s, and its own tick turns it off
    // again, as the last lines of this test show.
    EXPECT_TRUE(form->Timer1.Enabled());
    EXPECT_FALSE(form->SessionCtl->SpeedReportPending());

    // The clock's work run at once, as for every instrument connected,
    // is no second: the server time and the traffic stay.
    const QString traffic = bar->Panels[3]->Text();
    for (int i = 0; i < 5; ++i)
        form->RequestInstrumentLoad();
    EXPECT_EQ(bar->Panels[0]->Text(), "Server time: 23:59:59");
    EXPECT_EQ(bar->Panels[3]->Text(), traffic);

    clock.Advance(1000);  // midnight passes; the date stays
    EXPECT_EQ(bar->Panels[0]->Text(), "Server time: 00:00:00");
    EXPECT_EQ(bar->Panels[1]->Text(), "Server date: 02.03.2026");
    // Long enough for the 60 s of Timer1 to run out.
    clock.Advance(60000);
    EXPECT_FALSE(form->Timer1.Enabled());
    EXPECT_EQ(count(events(), "load speed"), 1);  // once per run
}

TEST_F(MainFormTest, DisconnectedTickBlinksTheStatusBar)
{
    // Called directly, because the clock timer is off while there is no connection and would not
    // bring this tick.
    form->ClockTimerEvent();
    TStatusBar* bar = form->StatusBar;
    EXPECT_EQ(bar->Panels[4]->Text(), " DISCONNECTED !!!");
    EXPECT_FALSE(bar->Panels[4]->OwnerDraw());
    // The blinking has a timer of its own of 600 ms, as the clock timer stays off here.
    EXPECT_TRUE(form->ConnTimer.Enabled());
    EXPECT_FALSE(form->SessionCtl->Connection().ClockTimer().Enabled());
    form->Settings.AutoReconnect = false;  // keep the refresh timer from connecting
    clock.Advance(600);
    // Each tick of ConnTimer changes over: red and bold at 600 ms, silver and plain again at 1200
    // ms.
    EXPECT_EQ(bar->Color(), QColor(Qt::red));
    EXPECT_TRUE(bar->Bold());
    clock.Advance(600);
    EXPECT_EQ(bar->Color(), clStatusSilver);
    EXPECT_FALSE(bar->Bold());

    form->ConnTimer.SetEnabled(false);  // as a tick while connected does
    form->NewTransitNotice();
    EXPECT_EQ(bar->Panels[4]->Text(), " NEW TRANSIT ORDER !!!");
    // TranTimer's interval, so exactly one change of colour.
    clock.Advance(700);
    EXPECT_EQ(bar->Color(), QColor(0, 128, 0));
    // 700 + 30000 ms since the notice is past Timer2's 30000. Its tick ends the blinking and turns
    // both timers off.
    clock.Advance(30000);
    EXPECT_FALSE(form->TranTimer.Enabled());
    EXPECT_FALSE(form->Timer2.Enabled());
}

TEST_F(MainFormTest, ReconnectsAfterABrokenConnection)
{
    LogOn();
    // The break has to come after the first load. During it the program asks for a restart instead
    // of reconnecting, which FirstUpdateBreakTest covers.
    clock.Advance(1000);  // the first load ends
    ASSERT_TRUE(form->SessionCtl->FirstLoadDone());
    server.DropClient();
    // Not at once: after the first pause.
    ASSERT_TRUE(WaitFor([&] { return form->SessionCtl->Reconnect().Planned(); }));
    // Stops one refresh tick short of the pause, so a second connection here would be too early.
    clock.Advance(TReconnectSchedule::FirstPauseMs - 300);
    QApplication::processEvents();
    EXPECT_EQ(count(events(), "connect"), 1);
    // Now 300 ms past the pause. The reconnection is made on a refresh tick, and this leaves room
    // for one.
    clock.Advance(600);
    ASSERT_TRUE(WaitFor([&] { return count(events(), "connect") == 2; }));
    ASSERT_TRUE(WaitFor([&] { return count(events(), "password ok") == 2; }));
    ASSERT_TRUE(WaitFor([&] { return form->SessionCtl->State() == TConnection::csLoggedOn; }));
    EXPECT_TRUE(form->SessionCtl->Relogin());
    // The automatic reconnection shows the login dialog once more.
    EXPECT_EQ(op.logins, 2);
    EXPECT_EQ(count(log.lines, "Connection is broken"), 1);
    EXPECT_TRUE(exitCodes.empty());
}

// A letter that fails ends the session with a box in the user's words (the
// technical line goes to the log); the session is then opened again with
// the pause, however often the server turns the workstation away, until the
// server answers, and the desk is as the user left it.
TEST_F(MainFormTest, AFailedSessionIsOpenedAgainWithThePauseUntilTheServerAnswers)
{
    LogOn();
    clock.Advance(1000);  // the first load ends
    ASSERT_TRUE(form->SessionCtl->FirstLoadDone());
    // Compares windows by address, so a window closed and opened again would not pass for the old
    // one.
    const auto desk = [&] {
        const QList<QMdiSubWindow*> windows = form->MdiArea->subWindowList();
        return std::vector<QMdiSubWindow*>(windows.begin(), windows.end());
    };
    const std::vector<QMdiSubWindow*> before = desk();
    // With no window open the later comparisons would pass without showing anything.
    ASSERT_FALSE(before.empty());
    const int language = TextSettings().LanguageRus;  // the user's, loaded at the logon
    // Switches the messages to English, so the box can be compared with plain text below.
    TextSettings().LanguageRus = 0;
    // A server that takes each connection and closes it at once.
    FakeTradingServer gate;
    // Takes effect with the next connection; the present session stays on the first server, which
    // sends the bad letter below.
    form->Settings.Port = std::to_string(gate.Port());

    // A document section nobody asked for, refused as the file transfer
    // refuses it.
    struct Refusing : TFileLetterHost {
        void InFileSection(TPacket&) override
        {
            // The text must reach the log but not the box, so it is made of words that no user
            // text contains.
            throw IOFileException("RemoteFile.recievedSection: inprocess == false");
        }
    } refusing;
    // Declared after refusing and so gone before it: the installed pointer does not outlive its
    // object.
    THostInstall<TFileLetterHost> files(SetFileLetterHost, &refusing);
    ASSERT_TRUE(server.Send(FakeFrame().Char(23).Char(15)));
    ASSERT_TRUE(WaitFor([&] { return op.boxes.size() == 1; }));
    EXPECT_EQ(op.boxes[0].rfind("A document from the server was not received", 0), 0u) << op.boxes[0];
    EXPECT_EQ(op.boxes[0].find("RemoteFile"), std::string::npos);
    // At least once, as the test leaves open how many places log the failure.
    EXPECT_GE(count(log.lines, "RemoteFile.recievedSection: inprocess == false"), 1);
    ASSERT_TRUE(WaitFor([&] { return !form->IsConnected(); }));

    // Each attempt is turned away; the next waits twice as long.
    std::vector<int64_t> attempts;
    // Three attempts are enough to compare two pauses. The 400 steps of 300 ms bound the search to
    // 120 s of the manual clock.
    for (int step = 0; step < 400 && attempts.size() < 3; ++step) {
        clock.Advance(300);
        QApplication::processEvents();
        // The state leaves csDisconnected on the very tick that starts an attempt, so clock.Ms()
        // below is the time of that attempt.
        if (form->SessionCtl->State() == TConnection::csDisconnected)
            continue;
        attempts.push_back(clock.Ms());
        ASSERT_TRUE(WaitFor([&] { return gate.HasClient(); }));
        gate.DropClient();
        // The closing arrives in real time while the manual clock stands. Waiting for the next
        // plan before moving on makes each pause count from its own attempt.
        ASSERT_TRUE(WaitFor([&] { return form->SessionCtl->State() == TConnection::csDisconnected
                                         && form->SessionCtl->Reconnect().Planned(); }));
    }
    ASSERT_EQ(attempts.size(), 3u) << "the workstation gave up";
    EXPECT_EQ(desk(), before) << "the windows wait for the next logon";
    // Attempts fall on 300 ms ticks, so each gap may be up to 300 longer than its pause. Doubling
    // the first gap makes that 600, which the tolerance of 700 covers.
    EXPECT_NEAR(double(attempts[2] - attempts[1]), 2.0 * double(attempts[1] - attempts[0]), 700.0);

    // The server answers again: the next attempt logs on.
    form->Settings.Port = std::to_string(server.Port());
    // The pause has grown by now, so the clock is moved on tick by tick until the logon instead of
    // by a known length.
    for (int step = 0; step < 400 && form->SessionCtl->State() != TConnection::csLoggedOn; ++step) {
        clock.Advance(300);
        QApplication::processEvents();
    }
    ASSERT_TRUE(WaitFor([&] { return form->SessionCtl->State() == TConnection::csLoggedOn; }));
    // A logon puts the pause back to its first length, so the next break does not inherit the long
    // one.
    EXPECT_EQ(form->SessionCtl->Reconnect().NextPauseMs(), TReconnectSchedule::FirstPauseMs);
    QApplication::processEvents();
    EXPECT_EQ(desk(), before);
    // Still the box of the bad letter alone: neither the refused attempts nor the new logon showed
    // another.
    EXPECT_EQ(op.boxes.size(), 1u);
    EXPECT_TRUE(exitCodes.empty());
    TextSettings().LanguageRus = language;
}

TEST_F(MainFormTest, CancelledLoginKeepsTheConnectionAndWantsNoReconnect)
{
    // Must be set before the clock moves, as the dialog opens in the course of the first refresh
    // tick.
    op.cancelLogin = true;
    clock.Advance(300);
    ASSERT_TRUE(WaitFor([&] { return op.logins == 1; }));
    QApplication::processEvents();
    EXPECT_EQ(form->SessionCtl->State(), TConnection::csConnected);
    // Otherwise a refresh tick would go on to offer the login the user has just turned down.
    EXPECT_FALSE(form->SessionCtl->ReconnectWanted());
    EXPECT_FALSE(has(events(), "login "));
}

TEST_F(MainFormTest, SslChoiceAsksForTheCertificateInsteadOfLoggingIn)
{
    Options().SSLSession = true;
    clock.Advance(300);
    ASSERT_TRUE(WaitFor([&] { return has(events(), "certificate "); }));
    // The name and password are still asked for first. The state below is csLoginSent although the
    // server has seen no login event yet.
    EXPECT_EQ(op.logins, 1);
    EXPECT_EQ(form->SessionCtl->State(), TConnection::csLoginSent);
    EXPECT_EQ(Session().SessionKind, 10);
    // The login request waits for the user's certificate and the SSL session.
    EXPECT_FALSE(has(events(), "login "));
    // The option and the session kind are shared with the tests that follow, which expect plain
    // TCP.
    Options().SSLSession = false;
    Session().SessionKind = 0;
}

TEST_F(MainFormTest, EmptyFrameIsUncountedAndABadLetterIsLoggedOnly)
{
    LogOn();
    // The count goes on past 2 GiB of traffic.
    form->SessionCtl->Connection().TotalBytes = INT32_MAX - 1;
    // Read back as 64 bits, since the sum checked below does not fit into 32.
    const int64_t bytes = form->SessionCtl->Connection().TotalBytes;
    TData none;
    TSockMessage empty(SO_READ, &none);
    // sendEvent runs the handler before it returns and does not take over the event, so messages
    // on the stack will do.
    QCoreApplication::sendEvent(&form->SessionCtl->Connection(), &empty);
    EXPECT_EQ(form->SessionCtl->Connection().TotalBytes, bytes);

    TData bad;  // operation 99
    bad.Length = 2;
    bad.Body[0] = 1;
    bad.Body[1] = 99;
    // The logon has written lines of its own, so only the growth counts.
    const size_t before = log.lines.size();
    TSockMessage m(SO_READ, &bad);
    QCoreApplication::sendEvent(&form->SessionCtl->Connection(), &m);
    // INT32_MAX - 1 plus the 2 bytes of this frame is 2147483648, one more than an int32_t holds.
    // The unreadable frame is counted like any other.
    EXPECT_EQ(form->SessionCtl->Connection().TotalBytes, int64_t(INT32_MAX) + 1);
    EXPECT_EQ(log.lines.size(), before + 1);
    EXPECT_TRUE(form->IsConnected());
}

TEST_F(MainFormTest, AFloodOfMalformedFramesLeavesTheWindowAnsweringAndIsCutOff)
{
    LogOn();
    // The lines go to the real log files, as in the program.
    TLogClock logClock;
    TLogFiles files(std::filesystem::path(DataFolder()), *config, logClock);
    struct Tee : TSysLogSink {
        // Passes each line to the real files and to the captured list, since the test waits on the
        // list while the limit on repeats is seen in the file.
        Tee(TLogFiles& f, std::vector<std::string>& l) : files(f), lines(l) {}
        void Write(const std::string& line) override
        {
            files.AddLine(line);
            lines.push_back(line);
        }
        TLogFiles& files;
        std::vector<std::string>& lines;
    } tee(files, log.lines);
    TSysLogSink* before = SetSysLogSink(&tee);

    FakeBytes flood;
    // The body is the one of the bad letter in the test above. There a single one leaves the
    // connection open; here the run of them is what counts.
    for (int i = 0; i < 10000; ++i)
        FakeFrame().Raw({1, 99}).AppendTo(flood); // operation 99
    // How long the window goes without answering is measured by
    // bench_bad_frames.
    ASSERT_TRUE(server.SendRaw(flood));
    const std::string cutOff = "TConnection::ReadMsg() - 50 frames in a row could not be read, connection closed";
    // The result is only stored here; it is asserted after the sink has been put back.
    const bool closed = WaitFor([&] { return count(log.lines, cutOff) == 1; });
    // tee is local, so the log must stop using it before the test body ends, and a failing ASSERT
    // ends it at once.
    SetSysLogSink(before);
    ASSERT_TRUE(closed);
    // 50 unreadable frames and the lines of the logon stay below 100; reading the whole flood
    // would bring thousands.
    EXPECT_LT(log.lines.size(), 100u);
    const std::vector<std::string> stored = ReadLines(files.DailyLog().FileName());
    EXPECT_LE(stored.size(), 20u) << "repeated lines are limited";
}

TEST_F(MainFormTest, AServerThatFallsSilentIsGivenUpAndReconnected)
{
    LogOn();
    clock.Advance(1000); // the first load ends
    ASSERT_TRUE(form->SessionCtl->FirstLoadDone());
    // The server's one thread waits here: nothing is answered.  The state is
    // shared with the responder, which the server keeps past this test body.
    struct Silence {
        std::mutex m;
        std::condition_variable wake;
        // Guarded by m: written by the test's thread and read by the server's.
        bool silent = true;
    };
    auto silence = std::make_shared<Silence>();
    // Holds up the server's thread at the next frame until speak() is called, and then answers
    // that frame with nothing.
    server.OnFrame([silence](const FakeBytes&) {
        std::unique_lock<std::mutex> lock(silence->m);
        // The condition covers a wake-up without cause, and also the case where speak() came
        // before the wait began.
        silence->wake.wait(lock, [&] { return !silence->silent; });
        return std::vector<FakeFrame>{};
    });
    // Must be called on every way out of the test, otherwise the server's thread would stay in the
    // wait.
    auto speak = [silence] {
        std::lock_guard<std::mutex> lock(silence->m);
        silence->silent = false;
        silence->wake.notify_all();
    };
    const std::string given = "The server has not answered for ";
    // Bounded to 100 * 300 ms = 30 s, twice the 15 s after which the server is given up.
    for (int step = 0; step < 100 && !has(log.lines, given); ++step) {
        clock.Advance(300);
        QApplication::processEvents();
    }
    // Comes before the ASSERT, which would return from the test and leave the server's thread
    // waiting.
    speak();
    ASSERT_TRUE(has(log.lines, given));
    EXPECT_GE(clock.Ms() - form->SessionCtl->Connection().LastHeard, 15000) << "three intervals of 5 s";
    ASSERT_TRUE(WaitFor([&] { return form->SessionCtl->Reconnect().Planned(); }));
    // The added 300 gives the refresh timer a tick after the pause has run out.
    clock.Advance(TReconnectSchedule::FirstPauseMs + 300);
    ASSERT_TRUE(WaitFor([&] { return count(events(), "connect") == 2; }));
    ASSERT_TRUE(WaitFor([&] { return form->SessionCtl->State() == TConnection::csLoggedOn; }));
    EXPECT_EQ(count(log.lines, "Connection is broken"), 1);
}

TEST_F(MainFormTest, CancelInTheLoadingDialogDisconnects)
{
    clock.Advance(300);
    // Only the logon is awaited and the clock is not moved further, as the loading dialog is there
    // just while the first load runs.
    ASSERT_TRUE(WaitFor([&] { return form->SessionCtl->State() == TConnection::csLoggedOn; }));
    auto* loading = form->findChild<TLoadingDlg*>();
    ASSERT_NE(loading, nullptr);
    QTest::mouseClick(loading->CancelBtn, Qt::LeftButton);
    // The dialog is already gone when the click returns, not at some later pass of the event loop.
    EXPECT_EQ(form->findChild<TLoadingDlg*>(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return !form->IsConnected(); }));
    EXPECT_TRUE(has(log.lines, "Loading cancelled by the user"));
    // The user's own disconnect is no broken connection: no reconnect, and
    // so no "restart the program" in the middle of the first load.
    for (int i = 0; i < 50; ++i)
        QApplication::processEvents();
    EXPECT_FALSE(form->IsConnected());
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(MainFormTest, APeerThatNeverGreetsIsGivenUpWithAMessage)
{
    FakeTradingServer mute; // accepts and never sends a byte
    form->Settings.Port = std::to_string(mute.Port());
    clock.Advance(300);
    ASSERT_TRUE(WaitFor([&] { return mute.HasClient(); }));
    // The TCP connection stands, which is all that csConnected says; the login needs a first word
    // from the server.
    ASSERT_TRUE(WaitFor([&] { return form->SessionCtl->State() == TConnection::csConnected; }));
    // 120 steps of 300 ms are 36 s, a little more than the 30 s the server is given.
    for (int step = 0; step < 120 && form->IsConnected(); ++step) {
        clock.Advance(300);
        QApplication::processEvents();
    }
    EXPECT_FALSE(form->IsConnected());
    EXPECT_TRUE(has(log.lines, "The server did not answer within 30 s, connection closed"));
    ASSERT_TRUE(WaitFor([&] { return op.boxes.size() == 1; }));
    EXPECT_EQ(op.boxes[0].rfind(Str(692), 0), 0u);
    // Unlike a server that falls silent after a logon, one that never greeted is not tried again
    // by itself.
    EXPECT_FALSE(form->SessionCtl->ReconnectWanted());
}

TEST_F(MainFormTest, NotConnectedWhileAReconnectIsWantedShowsNothing)
{
    // Delivered straight to the connection object, so no port that refuses connections is needed.
    TSockMessage m(SO_NOTCONNECT);
    QCoreApplication::sendEvent(&form->SessionCtl->Connection(), &m);
    EXPECT_TRUE(op.boxes.empty());
    form->Logout();  // the user's: no reconnection is wanted
    TSockMessage again(SO_NOTCONNECT);
    QCoreApplication::sendEvent(&form->SessionCtl->Connection(), &again);
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0].rfind(Str(692), 0), 0u);
}

// A server the SSL handshake refuses is named with the reason before any
// logon, once for a run of the same refusal, and tried again only after the
// pause; a logon starts a new run.
TEST_F(MainFormTest, AnSslRefusalIsToldOnceAndTriedAgainAfterThePause)
{
    form->Logout();  // the user's: only the refusal asks for a connection
    const int language = TextSettings().LanguageRus;
    TextSettings().LanguageRus = 0;
    // Hands the refusal to the connection as the socket's message would, with the reason as its
    // number; no handshake takes place.
    const auto refuse = [&](TSslRefusal reason) {
        TSockMessage m(SO_SSL_REFUSED, nullptr, int(reason));
        QCoreApplication::sendEvent(&form->SessionCtl->Connection(), &m);
    };
    refuse(TSslRefusal::Expired);
    // The same reason again adds no box, as the count below shows.
    refuse(TSslRefusal::Expired);
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0], SslRefusalText(TSslRefusal::Expired, form->SessionCtl->Connection().Sock().HostText(), false));
    // Another reason is news to the user and is told, though no logon lies in between.
    refuse(TSslRefusal::UnknownCa);
    ASSERT_EQ(op.boxes.size(), 2u);
    EXPECT_EQ(op.boxes[1], SslRefusalText(TSslRefusal::UnknownCa, form->SessionCtl->Connection().Sock().HostText(), false));

    clock.Advance(TReconnectSchedule::FirstPauseMs - 300);
    QApplication::processEvents();
    EXPECT_FALSE(has(events(), "connect"));
    // Three refusals came, yet the first pause plus one tick is enough: 300 ms short before, 300
    // ms past now.
    clock.Advance(600);
    ASSERT_TRUE(WaitFor([&] { return form->SessionCtl->State() == TConnection::csLoggedOn; }));
    EXPECT_EQ(form->SessionCtl->Reconnect().NextPauseMs(), TReconnectSchedule::FirstPauseMs);
    refuse(TSslRefusal::Expired);
    // The logon in between ended the run, so a reason already told is told again.
    EXPECT_EQ(op.boxes.size(), 3u);
    TextSettings().LanguageRus = language;
}

TEST_F(MainFormTest, ExitAsksWhileLoggedOnAndWipesTheKeyFolders)
{
    LogOn();
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the form closes.
    std::ofstream(Folders().TmpFolder + "token.key") << "secret";
    op.answer = QMessageBox::No;
    // The question is answered with No, so the close is refused: no exit code, the connection
    // stays, and only the box remains.
    form->close();
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_TRUE(form->IsConnected());
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0], Str(693));

    op.answer = QMessageBox::Yes;
    form->close();
    ASSERT_EQ(exitCodes, std::vector<int>{0});
    // A state of its own, so that the disconnection which follows is not taken for a broken one.
    EXPECT_EQ(form->SessionCtl->State(), TConnection::csExiting);
    EXPECT_FALSE(std::filesystem::exists(Folders().TmpFolder + "token.key"));
    QApplication::processEvents();
    EXPECT_EQ(form->SessionCtl->State(), TConnection::csExiting);  // the disconnect changes nothing
}

TEST_F(MainFormTest, LogoutForgetsTheTokenPasswords)
{
    // What the token holds when the logged-out connection is reported
    // broken, before the automatic reconnect logs in again.
    struct AtBreak : SysLogCapture {
        // Optional, to tell "not looked at yet" from a password that is empty.
        std::optional<std::string> password;
        void Write(const std::string& line) override
        {
            SysLogCapture::Write(line);
            // Only the first break is recorded. A later one would show what the token holds after
            // another login.
            if (line == "Connection is broken" && !password)
                password = USBStoredPassword();
        }
    } atBreak;
    LogOn();
    USBSetPassword("1234", false);
    form->MIDisconnectClick();
    ASSERT_TRUE(WaitFor([&] { return atBreak.password.has_value(); }));
    EXPECT_EQ(*atBreak.password, "");
}

// The server holds back the answers to the refreshes, so the first full update cannot finish and a
// break is sure to fall inside it.
class FirstUpdateBreakTest : public MainFormTest {
protected:
    // Does not call the base SetUp(), which would serve a form with default settings first.
    void SetUp() override
    {
        FakeTradingSession::Settings s;
        s.HoldRefreshes = true;
        start(s);
    }
};

TEST_F(FirstUpdateBreakTest, ABrokenConnectionDuringTheFirstFullUpdateAsksForARestart)
{
    clock.Advance(300);
    ASSERT_TRUE(WaitFor([&] { return form->SessionCtl->State() == TConnection::csLoggedOn; }));
    // Makes sure the break below really falls into the first update; after it the program would
    // simply reconnect.
    ASSERT_TRUE(TItemGroup::InFirstUpdate());
    server.DropClient();
    ASSERT_TRUE(WaitFor([&] { return form->SessionCtl->Reconnect().Planned(); }));
    clock.Advance(TReconnectSchedule::FirstPauseMs + 300);
    ASSERT_TRUE(WaitFor([&] { return !exitCodes.empty(); }));
    // -1 tells this end from an ordinary exit, which records 0.
    EXPECT_EQ(exitCodes, std::vector<int>{-1});
    ASSERT_FALSE(op.boxes.empty());
    // The test does not set the language, so it accepts the text of whichever one is in force.
    EXPECT_EQ(op.boxes.back(), TextSettings().LanguageRus == 1 ? W1251("Необходимо перезапустить client.exe")
                                                : std::string("Necessary to restart client.exe"));
    QApplication::processEvents();
    EXPECT_EQ(count(events(), "connect"), 1);  // no new connection was made
}

// ---- exit, options, sounds, settings files -----------------------------------------

TEST_F(MainFormTest, ExitCheckBySessionKindAndKeyStore)
{
    const std::string diskette = "Please, remove your key disk.\nStore key disk in private place!";
    const std::string token = W1251("Пожалуйста, извлеките USB-ключ.\nХраните USB-ключ в "
                                    "недоступном для посторонних лиц месте!");
    // With session kind 0 no key box is expected. With the other kinds keysStore picks the medium:
    // 0 gives the diskette text, 1 the USB key text.
    const struct {
        const char* name;
        bool logOn;
        int sessionKind;
        int keysStore;
        uint8_t russian;
        std::string keyBox;  // after the question
    } cases[] = {
        {"logged out: no question", false, 0, 1, 0, ""},
        {"plain TCP: no key box", true, 0, 1, 0, ""},
        {"SSL with the diskette", true, 1, 0, 0, diskette},
        {"new SSL client with the token", true, 2, 1, 1, token},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new main window, with its own settings store, against the same server.
        mainHosts.reset();
        // Taken down in the reverse order of construction: the hosts refer to the form, and the
        // form to the config.
        form.reset();
        config = std::make_unique<TConfig>(std::filesystem::path(DataFolder()));
        form = std::make_unique<TMainForm>(*config, clock);
        mainHosts = std::make_unique<TMainHosts>(*form, *config);
        // Each logon goes over plain TCP. The SSL kinds are only written into Session()
        // afterwards, so no certificate is needed.
        Options().SSLSession = false;
        form->Settings.Host = "127.0.0.1";
        form->Settings.Port = std::to_string(server.Port());
        if (c.logOn)
            LogOn();
        // Set after the logon, which loads the user's language and would overwrite it.
        TextSettings().LanguageRus = c.russian;
        Session().SessionKind = c.sessionKind;
        TextSettings().KeysStore = c.keysStore;
        std::ofstream(Folders().TmpFolder + "token.key") << "secret";
        // Drops the boxes and exit codes of the logon and of earlier cases, so the lists below can
        // be compared whole.
        op.boxes.clear();
        exitCodes.clear();
        form->MIExitClick();
        // The order matters: the question about leaving comes first, the reminder of the key only
        // after it is answered with Yes.
        std::vector<std::string> boxes;
        if (c.logOn)
            boxes.push_back(Str(693));
        if (!c.keyBox.empty())
            boxes.push_back(c.keyBox);
        EXPECT_EQ(op.boxes, boxes);
        EXPECT_EQ(exitCodes, std::vector<int>{0});
        EXPECT_FALSE(std::filesystem::exists(Folders().TmpFolder + "token.key"));
        EXPECT_FALSE(form->IsConnected());
    }
    Session().SessionKind = 0;
}

TEST_F(MainFormTest, ExitWithShiftHeldOnlySavesTheSettings)
{
    LogOn();
    // Asking for the id creates the native window; before that windowHandle() may be null and the
    // key press would have no target.
    form->winId();
    QTest::keyPress(form->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    // If the platform does not report the key as held, close() would take the ordinary way out and
    // the test would check the wrong thing.
    ASSERT_TRUE(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
    std::ofstream(Folders().TmpFolder + "token.key") << "secret";
    // Flipped, so the value in the file can only come from the save made here.
    form->Settings.Snd3 = !form->Settings.Snd3;
    form->close();
    // Released before the checks, so the closing in TearDown does not find the key still down.
    QTest::keyRelease(form->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(op.boxes, std::vector<std::string>{Str(731)});
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_TRUE(form->IsConnected());
    EXPECT_TRUE(std::filesystem::exists(Folders().TmpFolder + "token.key"));
    // The default passed is the opposite value, so a key missing from the file fails the check.
    EXPECT_EQ(config->IniFile()->ReadBool("demo", "Snd3", !form->Settings.Snd3), form->Settings.Snd3);
}

TEST_F(MainFormTest, OptionItemsFlipTheirVariables)
{
    // Show messages belongs to the logged-on user.
    Session().IsLoggedOn = true;
    form->UpdateMenuItems();
    bool socketLog = false;
    const struct {
        QAction* item;
        std::function<bool()> variable;
    } toggles[] = {
        {form->MIOShowMsgs, [] { return Options().ShowMsgs; }},
        {form->MIOSaveOnExit, [&] { return form->Settings.SaveOptions; }},
        {form->MIShowBest, [] { return Options().ShowBest; }},
        {form->ConfirmOrd, [] { return Options().ConfOrd; }},
        {form->TransitMsg, [] { return Options().TranMsg; }},
        {form->Depozit, [] { return Options().Depozit; }},
        {form->MIColorGrid, [] { return Options().ColorsGrig; }},
        {form->MI_MO, [] { return Options().MO; }},
        {form->MI_ORD, [] { return Options().ORD; }},
        {form->MISocketLog, [&] { return socketLog = form->SocketLogOn; }},
    };
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.item->text().toStdString());
        const bool before = t.variable();
        EXPECT_EQ(t.item->isChecked(), before);
        // Two triggers for each item: the first flips the variable, the second brings it back, so
        // the options are left as they were found.
        for (bool expected : {!before, before}) {
            t.item->trigger();
            EXPECT_EQ(t.variable(), expected);
            EXPECT_EQ(t.item->isChecked(), expected);
        }
    }
    // The socket trace opened and closed with its item.
    std::ifstream trace(DataFolder() + "socket.log");
    // Readable as a whole because the second trigger of the socket log item has closed the file.
    const std::string traced(std::istreambuf_iterator<char>(trace), {});
    EXPECT_NE(traced.find(" - Log open"), std::string::npos);
    EXPECT_NE(traced.find(" - Log closed"), std::string::npos);

    // The language items: one radio group; the checked one changes nothing.
    TextSettings().LanguageRus = 0;
    form->UpdateMenuItems();
    // The English item is already checked. Triggering it must not switch the language the way the
    // other items flip.
    form->MIOLangEng->trigger();
    EXPECT_EQ(TextSettings().LanguageRus, 0);
    EXPECT_EQ(form->MIOptions->title(), "Options");
    form->MIOLangRus->trigger();
    EXPECT_EQ(TextSettings().LanguageRus, 1);
    EXPECT_TRUE(form->MIOLangRus->isChecked());
    EXPECT_FALSE(form->MIOLangEng->isChecked());
    EXPECT_EQ(form->MIOptions->title(), QString::fromUtf8("Настройки"));
    form->MIOLangEng->trigger();
    EXPECT_EQ(TextSettings().LanguageRus, 0);
    mainHosts.reset(); // the window alone: no sound settings box
    EXPECT_FALSE(form->MIDealSound->isEnabled());
    // The flag was set by hand without a connection, so it has to be cleared by hand as well.
    Session().IsLoggedOn = false;
}

TEST_F(MainFormTest, OptionItemsSpeakTheTextTableAndWaitForTheLogon)
{
    for (int rus : {0, 1}) {
        TextSettings().LanguageRus = rus;
        // Captions are written only when this is called; changing the language alone leaves the
        // old ones in the menus.
        form->SetText();
        const std::pair<QString, int> captions[] = {
            {form->ConfirmOrd->text(), 23}, {form->TransitMsg->text(), 24}, {form->Depozit->text(), 25},
            {form->MIDealSound->text(), 168}, {form->MIOUserSetup->title(), 127},
            {form->MIOLangSelect->title(), 122}};
        for (const auto& [caption, number] : captions)
            EXPECT_EQ(caption, codepage::FromCp1251(Str(number))) << number << " in language " << rus;
    }
    TextSettings().LanguageRus = 0;
    form->SetText();
    mainHosts.reset(); // the window alone: no sound settings box
    // Goes from logged out to logged on, with UpdateMenuItems() each time, as the flag by itself
    // changes no item.
    for (bool loggedOn : {false, true}) {
        Session().IsLoggedOn = loggedOn;
        form->UpdateMenuItems();
        EXPECT_EQ(form->MIOShowMsgs->isEnabled(), loggedOn);
        EXPECT_EQ(form->MIOUserSetup->isEnabled(), loggedOn);
        EXPECT_FALSE(form->MIDealSound->isEnabled()); // and no sound settings box here
    }
    Session().IsLoggedOn = false;
}

// Records what it is asked to play and never finishes by itself: a test ends a sound by clearing
// playing.
class FakePlayer : public TSoundPlayer {
public:
    bool Playing() const override { return playing; }
    std::string FileName() const override { return file; }
    void Play(const std::string& fileName) override
    {
        // The name stays readable while the sound plays, so the form can tell a deal sound from
        // the several-events sound.
        file = fileName;
        played.push_back(fileName);
        playing = true;
    }
    bool playing = false;
    std::string file;
    std::vector<std::string> played;
};

TEST_F(MainFormTest, DealSoundsCollide)
{
    auto owned = std::make_unique<FakePlayer>();
    // The form takes over the player below, so this reference is good only while the form keeps
    // that player.
    FakePlayer& player = *owned;
    form->SetSoundPlayer(std::move(owned));
    auto sounds = [&](bool severalEvents) {
        form->Settings.SndFile6 = "many.wav";
        form->Settings.Snd6 = severalEvents;
    };

    // During the first full update only a forced sound plays.
    sounds(true);
    TItemGroup::ResetUpdates(); // as a login does
    ASSERT_TRUE(TItemGroup::InFirstUpdate());
    form->PlayDealSound("deal.wav", false);
    EXPECT_TRUE(player.played.empty());
    form->PlayDealSound("test.wav", true);
    EXPECT_EQ(player.played, std::vector<std::string>{"test.wav"});
    player.playing = false;

    LogOn(); // loads the user's sound settings
    // The logon has replaced the settings made above, so they are made again.
    sounds(true);
    player.played.clear();
    form->PlayDealSound("deal.wav", false);
    form->PlayDealSound("deal.wav", false);  // while the first plays: the several-events sound
    form->PlayDealSound("deal.wav", false);  // while that plays: dropped
    form->PlayDealSound("forced.wav", true); // forced: always
    EXPECT_EQ(player.played, (std::vector<std::string>{"deal.wav", "many.wav", "forced.wav"}));

    // forced.wav still counts as playing, and that is the collision the next call meets.
    sounds(false);  // without the several-events sound a collision is dropped
    player.played.clear();
    form->PlayDealSound("deal.wav", false);
    EXPECT_TRUE(player.played.empty());
    player.playing = false;
    form->PlayDealSound("deal.wav", false);
    EXPECT_EQ(player.played, std::vector<std::string>{"deal.wav"});

    // A received message plays the message sound by the same rules, when it
    // is switched on and the message is no auction notice (category 2).
    form->Settings.SndFile5 = "message.wav";
    // The switch, the category and whether a sound is expected: switched on with category 0 plays,
    // category 2 does not, and switched off nothing does.
    struct Arrival { bool on; int8_t category; bool plays; };
    for (const Arrival a : {Arrival{true, 0, true}, Arrival{true, 2, false}, Arrival{false, 1, false}}) {
        // Cleared for each case, so a silent one is silent because of its rule and not because of
        // a collision.
        player.playing = false;
        player.played.clear();
        form->Settings.Snd5 = a.on;
        form->TradingHost->MessageArrived(a.category);
        EXPECT_EQ(player.played, a.plays ? std::vector<std::string>{"message.wav"} : std::vector<std::string>{})
            << a.on << int(a.category);
    }
}

TEST_F(MainFormTest, FavouritesAndTabsWaitForALogon)
{
    // Hides the prefix search above within this test: a tab must match by its whole name.
    auto has = [](const std::vector<std::string>& tabs, const std::string& tab) {
        return std::find(tabs.begin(), tabs.end(), tab) != tabs.end();
    };
    // "0" stands for an instrument that is in no tab.
    EXPECT_EQ(form->IsTabInstr(5), "0");
    form->SaveTab("Bonds", 1);
    form->SaveIDInstrInTab("Bonds", 5);
    form->SaveFavouriteInstr(5, true);
    EXPECT_FALSE(form->IsFavouriteInstr(5));
    // A marker: before the logon LoadTabs must leave the caller's list as it is, not empty it.
    std::vector<std::string> tabs{"untouched"};
    form->LoadTabs(tabs);
    EXPECT_EQ(tabs, std::vector<std::string>{"untouched"});

    LogOn();
    form->LoadTabs(tabs);
    EXPECT_FALSE(has(tabs, "Bonds"));  // nothing was kept before the logon
    form->SaveTab("Bonds", 1);
    form->SaveIDInstrInTab("Bonds", 5);
    // Favourites are written from the instrument list, which comes later.
    config->IniFile()->WriteString(config->FavouritesSection, "5", "1");
    EXPECT_TRUE(form->IsFavouriteInstr(5));
    EXPECT_EQ(form->IsTabInstr(5), "Bonds");
    form->RenameTab("Bonds", "Notes");
    // The same list is used again, and "Notes" is gone from it after the removal below: once
    // logged on, LoadTabs fills the list anew and does not add to it.
    form->LoadTabs(tabs);
    EXPECT_TRUE(has(tabs, "Notes"));
    EXPECT_FALSE(has(tabs, "Bonds"));
    form->RemoveIDInstrInTab(5);
    EXPECT_EQ(form->IsTabInstr(5), "0");
    form->RemoveTab("Notes");
    form->LoadTabs(tabs);
    EXPECT_FALSE(has(tabs, "Notes"));
}

TEST_F(MainFormTest, ExportedSettingsImportedIntoAFreshDataFolderAreTheSame)
{
    LogOn();
    form->MIOShowMsgs->trigger();
    form->Settings.Snd2 = true;
    form->Settings.SndFile2 = "/sounds/deal two.wav";
    form->SaveFavouriteInstr(7, true);
    QTemporaryDir exportDir;
    op.fileName = exportDir.filePath("demo.velt").toStdString();
    form->MIOExportClick();
    EXPECT_EQ(op.fileDialogs, std::vector<std::string>{"SaveDialog1"});
    std::ifstream original(DataFolder() + "VELT.ini", std::ios::binary);
    const std::string settings(std::istreambuf_iterator<char>(original), {});
    // Shows that the export wrote the present settings into VELT.ini too. Otherwise the comparison
    // after the import could pass on a file without them.
    ASSERT_NE(settings.find("deal two.wav"), std::string::npos);

    // An export the disk does not take is told, and nothing of it stays.
    op.fileName = exportDir.filePath("full.velt").toStdString();
    op.boxes.clear();
    // Makes the disk appear full for the next export; -1 below puts the real figure back.
    SetDiskRoom(0);
    form->MIOExportClick();
    SetDiskRoom(-1);
    QCoreApplication::processEvents(); // the failed saves' notice, handed over
    EXPECT_NE(std::find(op.boxes.begin(), op.boxes.end(),
                        W1251("Не удалось сохранить настройки в файл ") + op.fileName),
              op.boxes.end());
    EXPECT_FALSE(std::filesystem::exists(op.fileName));
    // Looks at the whole folder, so a partly written file under another name would be noticed as
    // well.
    EXPECT_EQ(QDir(exportDir.path()).entryList(QDir::Files), QStringList{"demo.velt"});
    op.fileName = exportDir.filePath("demo.velt").toStdString();

    // Another computer: a fresh data folder.
    mainHosts.reset();
    form.reset();
    QTemporaryDir fresh;
    // Must come before InitFolders(), which works out the folders anew, and both before the config
    // that is opened on the new folder.
    setenv("LOCALAPPDATA", fresh.path().toUtf8().constData(), 1);
    InitFolders();
    config = std::make_unique<TConfig>(std::filesystem::path(DataFolder()));
    form = std::make_unique<TMainForm>(*config, clock);
    mainHosts = std::make_unique<TMainHosts>(*form, *config);
    op.boxes.clear();
    form->MIOImportClick();
    EXPECT_EQ(op.fileDialogs.back(), "OpenDialog1");
    // The server and user settings differ from the fresh ones: asked first.
    ASSERT_EQ(op.boxes.size(), 2u);
    EXPECT_EQ(op.boxes[0].rfind(Str(919) + "\n", 0), 0u);
    EXPECT_EQ(op.boxes[1], W1251("Настройки загружены.\nНеобходимо перезапустить программу."));
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    std::ifstream imported(DataFolder() + "VELT.ini", std::ios::binary);
    // Compared byte for byte: the import takes the file over as it is, line ends and order
    // included.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(imported), {}), settings);

    // The next start there reads the same user settings.
    mainHosts.reset();
    form.reset();
    config = std::make_unique<TConfig>(std::filesystem::path(DataFolder()));
    form = std::make_unique<TMainForm>(*config, clock);
    mainHosts = std::make_unique<TMainHosts>(*form, *config);
    // Loads the user's section without a logon, which is enough to read the sound settings back.
    config->LoadUser("demo");
    EXPECT_TRUE(form->Settings.Snd2);
    EXPECT_EQ(form->Settings.SndFile2, "/sounds/deal two.wav");

    // A settings file that cannot be replaced leaves the program running.
    exitCodes.clear();
    // A directory under the file's name cannot be replaced by a file, which makes the import fail
    // on any account.
    std::filesystem::remove(DataFolder() + "VELT.ini");
    std::filesystem::create_directory(DataFolder() + "VELT.ini");
    op.boxes.clear();
    form->MIOImportClick();
    EXPECT_TRUE(exitCodes.empty());
    ASSERT_FALSE(op.boxes.empty());
    EXPECT_EQ(op.boxes.back().rfind(W1251("Не удалось загрузить настройки из файла "), 0), 0u);
}

TEST_F(MainFormTest, AnImportThatMovesDataOrTrustIsAskedForAndARefusalChangesNothing)
{
    form->Settings.Host = "10.0.0.1";
    Options().DefaultKeyPassword = "0";
    // Puts the two values into the file, so the import finds something that differs and the
    // question can show the old host.
    config->SaveSysVars();
    const std::string settingsFile = DataFolder() + "VELT.ini";
    auto settings = [&] {
        std::ifstream in(settingsFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = settings();
    QTemporaryDir importDir;
    op.fileName = importDir.filePath("other.velt").toStdString();
    // Mixes values that must be asked about, the hosts, the key password and the database driver,
    // with a dialog position that needs no question.
    const std::string imported = "[System]\r\nHost=203.0.113.9\r\nDefaultKeyPassword=s3cret\r\nOrdDlgTop=17\r\n"
                                 "[Database ARC]\r\nDriver=QPSQL\r\nHost=db.example.org\r\n[demo_Tabs]\r\nForex=1\r\n";
    std::ofstream(op.fileName, std::ios::binary) << imported;

    op.answer = QMessageBox::No;
    form->MIOImportClick();
    ASSERT_EQ(op.boxes.size(), 1u);
    // Refers into op.boxes and must not be used after the clear() further down.
    const std::string& question = op.boxes[0];
    EXPECT_EQ(question.rfind(Str(919) + "\n", 0), 0u) << question;
    // Each line gives section, key, old and new value. Str(921) stands for a value the present
    // file does not have, and both passwords show as eight stars whatever their length.
    for (const std::string& line : {std::string("[System] Host: \"10.0.0.1\" -> \"203.0.113.9\"\n"),
                                    std::string("[System] DefaultKeyPassword: \"********\" -> \"********\"\n"),
                                    "[Database ARC] Driver: " + Str(921) + " -> \"QPSQL\"\n",
                                    "[Database ARC] Host: " + Str(921) + " -> \"db.example.org\"\n"})
        EXPECT_NE(question.find(line), std::string::npos) << line << question;
    EXPECT_EQ(question.find("s3cret"), std::string::npos);
    // A dialog position neither moves data nor changes trust, so it is left out of the question.
    EXPECT_EQ(question.find("OrdDlgTop"), std::string::npos);
    EXPECT_EQ(question.substr(question.size() - Str(920).size()), Str(920));
    // Refused: the settings file as it was, byte for byte, and no restart.
    EXPECT_EQ(settings(), before);
    EXPECT_TRUE(exitCodes.empty());

    op.answer = QMessageBox::Yes;
    op.boxes.clear();
    form->MIOImportClick();
    ASSERT_EQ(op.boxes.size(), 2u);
    EXPECT_EQ(op.boxes[1], W1251("Настройки загружены.\nНеобходимо перезапустить программу."));
    // The file is replaced as a whole and not merged: the result equals the imported text exactly.
    EXPECT_EQ(settings(), imported);
    EXPECT_EQ(exitCodes, std::vector<int>{0});
}

TEST_F(MainFormTest, SocketTraceNeverShowsAPasswordDigest)
{
    // The item classes stay registered for the whole process, so a static initialiser does this
    // once even if the test is repeated.
    static const bool registered = [] {
        RegisterUserClasses();
        for (int type : {5, 6, 7, 9, 87, 88})
            TItemReg::FindProto(type)->SetupOptions();
        return true;
    }();
    ASSERT_TRUE(registered);
    // Id 101 is the id the logon gives the current user, so CurUser() finds this record once it
    // has arrived.
    FakeRecord user{5, 101, 1, 7, {}};
    // The fields must follow the order in which the program reads the record. The two conspicuous
    // numbers after the name are the digests searched for in the trace.
    user.Fields.Long(1101).Text("demo").Long(0x5EC12E71).Long(0x0BADC0DE).Long(0x7F000001).Char(2)
        .Long(2026 << 16 | 1 << 8 | 5).Char(0).Text("").Text("").Char(1).Long(0).Char(1)
        .Double(0).Double(0).Char(0).Long(11).Text("Demo Trader");
    session->AddRecord(user);
    // Switched on before the logon, so the login exchange and the user's record are both traced.
    form->MISocketLog->trigger();
    LogOn();
    ASSERT_TRUE(WaitFor([&] { return CurUser() != nullptr; }));
    EXPECT_TRUE(CurUserDll());
    // Closes the file, so everything is on disk when it is read below.
    form->MISocketLog->trigger();

    std::ifstream file(DataFolder() + "socket.log");
    const std::string trace(std::istreambuf_iterator<char>(file), {});
    EXPECT_NE(trace.find(" 64 65 6d 6f"), std::string::npos);  // the user's record went by
    // 0x5EC12E71 with its lowest byte first, the order in which it would stand in the trace.
    EXPECT_EQ(trace.find(" 71 2e c1 5e"), std::string::npos);
    // 0x0BADC0DE in the same order. The trace writes bytes without a leading zero, so 0x0B would
    // show as b.
    EXPECT_EQ(trace.find(" de c0 ad b"), std::string::npos);
    // Each hidden byte shows as xx, so the length and place of a digest can still be read from the
    // trace.
    EXPECT_NE(trace.find(" xx xx xx xx 0 xx xx xx xx"), std::string::npos);
}

} // namespace

namespace {

TEST_F(MainFormTest, RepoCorrectionClearsTheOtherSideAndRebuildsTheWindow)
{
    // The registry belongs to the process and another test may have filled it already, so both
    // steps are made only when needed.
    if (!TItemReg::Find(80))
        RegisterItemClass<TRepoInfo>();
    if (TItemReg::FindProto(80)->OpList()->Count() == 0)
        TItemReg::FindProto(80)->SetupOptions();
    auto* repos = new TItemGroup(880, 22, nullptr);
    repos->EndRefresh();
    auto* info = static_cast<TRepoInfo*>(TItemReg::NewItem(80, 1, repos));
    info->SetSellFirm(10);
    info->SetSellAcc(3);
    info->SetBuyFirm(20);
    info->SetBuyAcc(4);
    ASSERT_EQ(repos->Add(info), 0);

    TMainTradingHost host(*form);
    // Preset to values other than the expected ones, so each result must have been written by
    // RepoSides().
    uint32_t buy = 0, sell = 0;
    bool autoRepo = true;
    ASSERT_TRUE(host.RepoSides(*info, buy, sell, autoRepo));
    EXPECT_EQ(std::make_pair(buy, sell), std::make_pair(20u, 10u));
    EXPECT_FALSE(autoRepo); // no instrument, so no market of automatic repo
    host.ClearRepoSide(*info, true, false);
    // Clearing the buyer takes away account 4 but leaves firm 20.
    EXPECT_EQ(std::make_pair(info->BuyFirm(), info->Sides[TRepoInfo::Buyer].AccID), std::make_pair(20u, 0u));
    host.ClearRepoSide(*info, false, true);
    // Clearing the seller takes both its firm and its account, unlike the buyer's side.
    EXPECT_EQ(std::make_pair(info->SellFirm(), info->Sides[TRepoInfo::Seller].AccID), std::make_pair(0u, 0u));

    // The repo liabilities window is built again; none is opened unasked.
    uint32_t firm = 7;
    EXPECT_FALSE(host.CurUserFirmID(firm)); // no user record
    EXPECT_EQ(host.CurUserRightGroup(), nullptr);
    const auto windows = [&] { return form->MdiArea->subWindowList(); };
    host.RebuildRepoWindows();
    // With no repo window open, rebuilding has nothing to replace and must not open one.
    EXPECT_TRUE(windows().isEmpty());
    ASSERT_NE(form->ShowChild(22, nullptr, 0, 0), nullptr);
    ASSERT_EQ(windows().size(), 1);
    // A QPointer turns null when its window is destroyed, so it shows that the old window is
    // really gone and not just hidden.
    QPointer<QMdiSubWindow> before = windows().first();
    host.RebuildRepoWindows();
    // Checked without running the event loop, so the old window has to be deleted within the call.
    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(windows().size(), 1);
    // The windows go first, so none is left open when the group is deleted.
    form->CloseAllWindows();
    delete repos;
}

} // namespace

}  // namespace
}  // namespace main_form_test
