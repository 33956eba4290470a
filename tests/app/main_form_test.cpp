#include "support/wait_for.h"
#include "support/recorded_end.h"
#include "support/syslog_capture.h"
#include "ui/main/main_form.h"

#include "core/model/common.h"
#include "core/model/item_group.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "ui/common/conn_dlg.h"
#include "ui/common/password_dlg.h"
#include "session/program_end.h"
#include "core/model/session_values.h"
#include "session/sock.h"
#include "session/sock_message.h"
#include "ui/common/status_bar.h"
#include "support/fake_trading_session.h"
#include "core/model/folders.h"
#include "settings/vars.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {


int count(const std::vector<std::string>& lines, const std::string& line)
{
    return int(std::count(lines.begin(), lines.end(), line));
}

bool has(const std::vector<std::string>& lines, const std::string& start)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

// Answers the login dialog with the user's name and password and every
// message box with a chosen button; keeps the texts of the boxes.
class Operator {
public:
    Operator()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dlg = qobject_cast<TPasswordDlg*>(modal)) {
                ++logins;
                dlg->UserName->setText(QString::fromStdString(user));
                dlg->Password->setText(QString::fromStdString(password));
                (cancelLogin ? dlg->CancelBtn : dlg->OKBtn)->click();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes.push_back(codepage::ToCp1251(box->text()));
                for (QAbstractButton* b : box->buttons())
                    if (box->standardButton(b) == answer || box->buttons().size() == 1) {
                        b->click();
                        return;
                    }
            }
        });
        timer.start(2);
    }
    std::string user = "demo", password = "demo";
    bool cancelLogin = false;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    int logins = 0;
    std::vector<std::string> boxes;

private:
    QTimer timer;
};

struct SysLogLines : SysLogCapture {};

// A main window over a data folder of its own, with the local trading server
// and a manual clock.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override { start({}); }

    void start(FakeTradingSession::Settings settings)
    {
        setenv("LOCALAPPDATA", dir.path().toUtf8().constData(), 1);
        InitFolders();
        settings.ServerDate = 2026 << 16 | 3 << 8 | 2;
        settings.TradeDate = settings.ServerDate;
        settings.ServerTime = 23 << 16 | 59 << 8 | 58;
        session = std::make_unique<FakeTradingSession>(server, settings);
        FakeUser demo;
        demo.Nick = "demo";
        demo.Password = "demo";
        demo.Type = 3;
        demo.Id = 101;
        demo.FirmOrOrgan = 11;
        session->AddUser(demo);
        config = std::make_unique<TConfig>(std::filesystem::path(DataFolder()));
        form = std::make_unique<TMainForm>(*config, clock);
        Options().SSLSession = false;
        form->Settings.Host = "127.0.0.1";
        form->Settings.Port = std::to_string(server.Port());
    }

    void TearDown() override
    {
        form.reset();
        Session().IsLoggedOn = false;
        Session().CurUserType = 0;
        Session().CurUserNick.clear();
        Session().CurUserID = 0;
    }

    // The first refresh tick connects; the login follows.
    void logOn()
    {
        clock.Advance(300);
        ASSERT_TRUE(WaitFor([&] { return form->ConnState == TMainForm::csLoggedOn; }));
        ASSERT_TRUE(WaitFor([&] { return !TItemGroup::InFirstUpdate(); }));
    }

    std::vector<std::string> events() { return session->Events(); }

    QTemporaryDir dir;
    FakeTradingServer server;
    std::unique_ptr<FakeTradingSession> session;
    std::unique_ptr<TConfig> config;
    TManualClock clock{EncodeDate(2026, 3, 2) + 10.0 / 24};
    std::unique_ptr<TMainForm> form;
    Operator op;
    SysLogLines log;
    RecordedEnd ended;
    std::vector<int>& exitCodes = ended.codes;
};

TEST_F(MainFormTest, TimersAtCreation)
{
    const struct {
        TFormTimer& timer;
        int interval;
        bool on;
    } timers[] = {
        {form->UpdateTimer, 300, true},  {form->ClockTimer, 1000, false},
        {form->UpdErrTimer, 500, true},  {form->ConnTimer, 600, false},
        {form->Timer1, 60000, false},    {form->TranTimer, 700, false},
        {form->Timer2, 30000, false},    {form->RCLinkList, 60000, true},
    };
    for (const auto& t : timers) {
        EXPECT_EQ(t.timer.Interval(), t.interval) << t.timer.Name();
        EXPECT_EQ(t.timer.Enabled(), t.on) << t.timer.Name();
    }
    EXPECT_EQ(form->ConnState, TMainForm::csDisconnected);
    EXPECT_TRUE(form->ReconnectWanted);
    EXPECT_EQ(form->Settings.UpdateTime, 3);  // a user setting: its start value until logon
    EXPECT_EQ(form->windowTitle(), codepage::FromCp1251(Str(1)));
}

TEST_F(MainFormTest, SetIntervalKeepsOneToSixHundredSeconds)
{
    const int cases[][2] = {{0, 1}, {-7, 1}, {1, 1}, {5, 5}, {600, 600}, {601, 600}, {100000, 600}};
    for (const auto& c : cases) {
        form->SetInterval(c[0]);
        EXPECT_EQ(form->Settings.UpdateTime, c[1]) << c[0];
    }
}

TEST_F(MainFormTest, LoadRateNeverDividesByZeroSeconds)
{
    EXPECT_DOUBLE_EQ(TMainForm::LoadRate(1024, 1), 8.0);
    EXPECT_DOUBLE_EQ(TMainForm::LoadRate(1024, 0), 8.0);
    EXPECT_DOUBLE_EQ(TMainForm::LoadRate(4096, 4), 8.0);
    EXPECT_TRUE(std::isfinite(TMainForm::LoadRate(0, 0)));
}

TEST_F(MainFormTest, LogsOnOverPlainTcp)
{
    // A record of a class this program does not hold: fetched and skipped.
    FakeRecord firm;
    firm.Gid = 4;
    firm.Id = 77;
    firm.Ts = 5;
    firm.ObjType = 250;
    session->AddRecord(firm);
    logOn();
    const std::vector<std::string> e = events();
    EXPECT_EQ(count(e, "connect"), 1);
    EXPECT_EQ(count(e, "kind 0"), 1);
    EXPECT_EQ(count(e, "login demo 0"), 1);
    EXPECT_EQ(count(e, "password ok"), 1);
    EXPECT_EQ(count(e, "session start"), 1);
    // The firms' group refreshes record by record.
    EXPECT_EQ(count(e, "refresh 4 0"), 1);
    EXPECT_EQ(count(e, "update 4 77"), 1);
    EXPECT_EQ(count(e, "refresh 4 5"), 1);
    EXPECT_EQ(count(e, "refresh 5 0"), 1);
    EXPECT_EQ(op.logins, 1);

    EXPECT_TRUE(Session().IsLoggedOn);
    EXPECT_EQ(Session().CurUserType, 3);
    EXPECT_EQ(Session().CurUserID, 101u);
    EXPECT_EQ(Session().CurUserFirmID, 11u);
    EXPECT_EQ(Session().CurUserNick, "demo");
    EXPECT_EQ(Session().ServerName, "VELT-TEST");
    EXPECT_TRUE(form->WasLoggedOn);
    EXPECT_EQ(form->Password(), "demo");
    EXPECT_EQ(codepage::ToCp1251(form->windowTitle()),
              Str(1) + " - demo on VELT-TEST" + W1251(" (ТЕСТОВАЯ СИСТЕМА)"));
    EXPECT_EQ(count(log.lines, "Connection established"), 1);
    EXPECT_EQ(count(log.lines, "Login user demo"), 1);
    EXPECT_EQ(count(log.lines, "Registration Ok. Refresh interval 3 sec."), 1);
}

TEST_F(MainFormTest, RefreshTimerAsksForTheTimeEveryUpdateTimeSeconds)
{
    logOn();  // connected on the tick at 300 ms
    ASSERT_EQ(form->Settings.UpdateTime, 5);
    auto times = [&] { return count(events(), "time"); };
    const int before = times();
    // The first tick while logged on refreshes at once; then every 300 ms
    // tick checks whether 5 s have passed since the last refresh.
    clock.Advance(300);
    EXPECT_EQ(form->LastRefresh, 600);
    EXPECT_TRUE(WaitFor([&] { return times() == before + 1; }));
    clock.Advance(4800);
    EXPECT_EQ(form->LastRefresh, 600);
    clock.Advance(300);
    EXPECT_EQ(form->LastRefresh, 5700);
    EXPECT_TRUE(WaitFor([&] { return times() == before + 2; }));
    clock.Advance(4800);
    EXPECT_EQ(form->LastRefresh, 5700);
    clock.Advance(300);
    EXPECT_EQ(form->LastRefresh, 10800);
    EXPECT_TRUE(WaitFor([&] { return times() == before + 3; }));
}

TEST_F(MainFormTest, ClockTickKeepsTheStatusBar)
{
    logOn();
    clock.Advance(300);  // the first refresh asks for the time
    ASSERT_TRUE(WaitFor([&] { return int32_t(Session().ServerTime) != 0; }));
    TStatusBar* bar = form->StatusBar;
    clock.Advance(700);  // the clock's first tick, 1 s after the connection
    EXPECT_TRUE(form->FirstLoadDone);
    EXPECT_EQ(bar->Panels[0]->Text(), "Server time: 23:59:59");
    EXPECT_EQ(bar->Panels[1]->Text(), "Server date: 02.03.2026");
    EXPECT_EQ(bar->Panels[2]->Text(), "Connection time: 00:00:01");
    EXPECT_TRUE(bar->Panels[3]->Text().startsWith("Traffic: ("));
    EXPECT_TRUE(bar->Panels[4]->OwnerDraw());
    EXPECT_TRUE(bar->Panels[5]->OwnerDraw());
    EXPECT_EQ(form->LoadText, Str(744));
    EXPECT_EQ(form->ConnText, " Connected: TCP session.");
    EXPECT_EQ(bar->Color(), clSilver);
    EXPECT_TRUE(WaitFor([&] { return count(events(), "load speed") == 1; }));
    EXPECT_TRUE(form->Timer1.Enabled());
    EXPECT_FALSE(form->SpeedReportPending);

    clock.Advance(1000);  // midnight passes; the date stays
    EXPECT_EQ(bar->Panels[0]->Text(), "Server time: 00:00:00");
    EXPECT_EQ(bar->Panels[1]->Text(), "Server date: 02.03.2026");
    clock.Advance(60000);
    EXPECT_FALSE(form->Timer1.Enabled());
    EXPECT_EQ(count(events(), "load speed"), 1);  // once per run
}

TEST_F(MainFormTest, DisconnectedTickBlinksTheStatusBar)
{
    form->ClockTimerEvent();
    TStatusBar* bar = form->StatusBar;
    EXPECT_EQ(bar->Panels[4]->Text(), " DISCONNECTED !!!");
    EXPECT_FALSE(bar->Panels[4]->OwnerDraw());
    EXPECT_TRUE(form->ConnTimer.Enabled());
    EXPECT_FALSE(form->ClockTimer.Enabled());
    form->ReconnectWanted = false;  // keep the refresh timer from connecting
    clock.Advance(600);
    EXPECT_EQ(bar->Color(), QColor(Qt::red));
    EXPECT_TRUE(bar->Bold());
    clock.Advance(600);
    EXPECT_EQ(bar->Color(), clSilver);
    EXPECT_FALSE(bar->Bold());

    form->ConnTimer.SetEnabled(false);  // as a tick while connected does
    form->NewTransitNotice();
    EXPECT_EQ(bar->Panels[4]->Text(), " NEW TRANSIT ORDER !!!");
    clock.Advance(700);
    EXPECT_EQ(bar->Color(), QColor(0, 128, 0));
    clock.Advance(30000);
    EXPECT_FALSE(form->TranTimer.Enabled());
    EXPECT_FALSE(form->Timer2.Enabled());
}

TEST_F(MainFormTest, ReconnectsAfterABrokenConnection)
{
    logOn();
    clock.Advance(1000);  // the first load ends
    ASSERT_TRUE(form->FirstLoadDone);
    server.DropClient();
    ASSERT_TRUE(WaitFor([&] { return count(events(), "connect") == 2; }));
    ASSERT_TRUE(WaitFor([&] { return count(events(), "password ok") == 2; }));
    ASSERT_TRUE(WaitFor([&] { return form->ConnState == TMainForm::csLoggedOn; }));
    EXPECT_TRUE(form->Relogin);
    EXPECT_EQ(op.logins, 2);
    EXPECT_EQ(count(log.lines, "Connection is broken"), 1);
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(MainFormTest, CancelledLoginKeepsTheConnectionAndWantsNoReconnect)
{
    op.cancelLogin = true;
    clock.Advance(300);
    ASSERT_TRUE(WaitFor([&] { return op.logins == 1; }));
    QApplication::processEvents();
    EXPECT_EQ(form->ConnState, TMainForm::csConnected);
    EXPECT_FALSE(form->ReconnectWanted);
    EXPECT_FALSE(has(events(), "login "));
}

TEST_F(MainFormTest, SslChoiceGivesAClearMessageAndNoSession)
{
    Options().SSLSession = true;
    clock.Advance(300);
    ASSERT_TRUE(WaitFor([&] { return !op.boxes.empty(); }));
    QApplication::processEvents();
    EXPECT_NE(op.boxes[0].find("SSL"), std::string::npos);
    EXPECT_EQ(op.logins, 0);
    EXPECT_EQ(form->ConnState, TMainForm::csConnected);
    EXPECT_EQ(Session().SessionKind, 0);
    EXPECT_FALSE(has(events(), "login "));
    EXPECT_FALSE(has(events(), "certificate"));
    Options().SSLSession = false;
}

TEST_F(MainFormTest, EmptyFrameIsFreedUncountedAndABadLetterIsLoggedOnly)
{
    logOn();
    const int bytes = form->TotalBytes;
    TSockMessage empty(SO_READ, NewFrame(0, ""));
    QCoreApplication::sendEvent(form.get(), &empty);
    EXPECT_EQ(form->TotalBytes, bytes);

    const char bad[] = {1, 99};  // operation 99
    const size_t before = log.lines.size();
    TSockMessage m(SO_READ, NewFrame(2, bad));
    QCoreApplication::sendEvent(form.get(), &m);
    EXPECT_EQ(form->TotalBytes, bytes + 2);
    EXPECT_EQ(log.lines.size(), before + 1);
    EXPECT_TRUE(form->IsConnected());
}

TEST_F(MainFormTest, NotConnectedWhileAReconnectIsWantedShowsNothing)
{
    TSockMessage m(SO_NOTCONNECT);
    QCoreApplication::sendEvent(form.get(), &m);
    EXPECT_TRUE(op.boxes.empty());
    form->ReconnectWanted = false;
    TSockMessage again(SO_NOTCONNECT);
    QCoreApplication::sendEvent(form.get(), &again);
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0].rfind(Str(692), 0), 0u);
}

TEST_F(MainFormTest, ExitAsksWhileLoggedOnAndWipesTheKeyFolders)
{
    logOn();
    std::ofstream(Folders().TmpFolder + "token.key") << "secret";
    op.answer = QMessageBox::No;
    form->close();
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_TRUE(form->IsConnected());
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0], Str(693));

    op.answer = QMessageBox::Yes;
    form->close();
    ASSERT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_EQ(form->ConnState, TMainForm::csExiting);
    EXPECT_FALSE(std::filesystem::exists(Folders().TmpFolder + "token.key"));
    QApplication::processEvents();
    EXPECT_EQ(form->ConnState, TMainForm::csExiting);  // the disconnect changes nothing
}

class FirstUpdateBreakTest : public MainFormTest {
protected:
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
    ASSERT_TRUE(WaitFor([&] { return form->ConnState == TMainForm::csLoggedOn; }));
    ASSERT_TRUE(TItemGroup::InFirstUpdate());
    server.DropClient();
    ASSERT_TRUE(WaitFor([&] { return !exitCodes.empty(); }));
    EXPECT_EQ(exitCodes, std::vector<int>{-1});
    ASSERT_FALSE(op.boxes.empty());
    EXPECT_EQ(op.boxes.back(), TextSettings().LanguageRus == 1 ? W1251("Необходимо перезапустить client.exe")
                                                : std::string("Necessary to restart client.exe"));
    QApplication::processEvents();
    EXPECT_EQ(count(events(), "connect"), 1);  // no new connection was made
}

} // namespace
