// The session controller against the fake server, with no window.  Its own
// schedule: the linked columns' re-index and the work the libraries above
// hand it (the trading API library's poll, the instruments' highlights) run
// from the start for the whole run, before a logon as after a drop or a
// logout; the poll stops only when it ends itself, and no poll starts while
// its refusal is shown.  A session that fails is opened again with its desk;
// a cut secure connection is reported once.
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "platform/host_slot.h"
#include "session/file_letter_host.h"
#include "session/form_timer.h"
#include "session/reconnect_schedule.h"
#include "session/scheduled_work.h"
#include "session/session_controller.h"
#include "session/session_failure.h"
#include "session/session_observer.h"
#include "session/sock.h"
#include "settings/vars.h"
#include "support/fake_trading_session.h"
#include "support/wait_for.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cerrno>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Work that counts its turns; it raises at the turns listed and ends at
// the turn EndAt (0: never).
struct TCountedWork : TScheduledWork {
    bool Tick() override
    {
        ++Ticks;
        for (int t : RaiseAt)
            if (t == Ticks)
                throw std::runtime_error("table full");
        return EndAt == 0 || Ticks < EndAt;
    }
    int Ticks = 0;
    std::vector<int> RaiseAt;
    int EndAt = 0;
};

// An SSL layer that passes the bytes through in the clear and fails as the
// real one does once the peer is gone: the read that meets the cut raises
// SSL_ERROR_SSL, and every call after it SSL_ERROR_SYSCALL.
class TCutSsl : public TSockSsl {
public:
    explicit TCutSsl(int socket) : socket(socket) {}
    int read(char* buffer, int size) override
    {
        if (failed)
            throw SSLException("SSLcheck: <SSL_ERROR_SYSCALL>");
        const ssize_t r = ::recv(socket, buffer, size_t(size), MSG_DONTWAIT);
        if (r > 0)
            return int(r);
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return WouldBlock;
        failed = true;
        throw SSLException("SSLcheck: <SSL_ERROR_SSL>");
    }
    int write(const char* buffer, int length) override
    {
        if (failed || WritesFail)
            throw SSLException("SSLcheck: <SSL_ERROR_SYSCALL>");
        const ssize_t r = ::send(socket, buffer, size_t(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r >= 0)
            return int(r);
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return WouldBlock;
        failed = true;
        throw SSLException("SSLcheck: <SSL_ERROR_SYSCALL>");
    }

    // The connection breaks under a write before any read sees it.
    static inline bool WritesFail = false;

private:
    static constexpr int WouldBlock = -777;
    int socket;
    bool failed = false;
};

struct TCutSslFactory : TSslClientFactory {
    std::unique_ptr<TSockSsl> Connect(int socket, const std::string&, const std::string&,
                                      const std::string&) override
    {
        return std::make_unique<TCutSsl>(socket);
    }
};

// The user of the session: logs on as the demonstration trader, shows the
// poll's refusals by running WhileShown, and keeps a session's failure box
// open while the event loop runs on for BoxOpenMs or until another box
// shows.
struct TUser : TSessionObserver {
    std::optional<TCredentials> Credentials(const TCredentials&) override { return TCredentials{"demo", "demo"}; }
    void SessionEnding() override { ++Endings; }
    void SessionFailed(const std::string& text) override
    {
        Failures.push_back(text);
        if (BoxOpen)
            return;
        BoxOpen = true;
        const size_t shown = Failures.size();
        WaitFor([&] { return Failures.size() > shown; }, BoxOpenMs);
        BoxOpen = false;
    }
    static constexpr int BoxOpenMs = 500;
    std::vector<std::string> Failures;
    bool BoxOpen = false;
    void TradeApiRefused(const std::string& text) override
    {
        Refusals.push_back(text);
        if (WhileShown)
            WhileShown();
    }
    int Endings = 0;
    std::vector<std::string> Refusals;
    std::function<void()> WhileShown;
    TSessionObserving Observing{this};
};

class SessionController : public ::testing::Test {
protected:
    void SetUp() override
    {
        Options().SSLSession = false;
        settings.Host = "127.0.0.1";
        settings.Port = std::to_string(server.Port());
        settings.UpdateTime = 1;
    }
    void TearDown() override
    {
        letterEvents.reset();
        controller.reset();
        Board().DeleteGroups();
        Session().IsLoggedOn = false;
        Session().CurUserType = 0;
        Session().CurUserNick.clear();
        Session().CurUserID = 0;
    }
    void Serve()
    {
        FakeTradingSession::Settings served;
        served.ServerDate = served.TradeDate = 2026 << 16 | 3 << 8 | 2;
        served.ServerTime = 10 << 16;
        session = std::make_unique<FakeTradingSession>(server, served);
        session->AddUser(FakeUser{.Nick = "demo", .Password = "demo", .Type = 3, .Id = 101, .FirmOrOrgan = 11});
    }
    void Make()
    {
        controller = std::make_unique<TSessionController>(settings, clock, dir.path().toStdString());
        letterEvents = std::make_unique<TSessionObserving>(controller->LetterEvents());
        controller->SetTradeApiPoll(&poll);
        controller->SetHighlights(&highlights);
    }

    // The turns the poll and the highlights take while the clock moves on.
    struct TTurns {
        int Poll, Highlights;
        bool operator==(const TTurns&) const = default;
    };
    TTurns Advance(int64_t ms)
    {
        const TTurns before{poll.Ticks, highlights.Ticks};
        clock.Advance(ms);
        return {poll.Ticks - before.Poll, highlights.Ticks - before.Highlights};
    }

    QTemporaryDir dir;
    // Declared before the server so that it goes last: the server's thread,
    // which calls the session, ends before the session is destroyed.
    std::unique_ptr<FakeTradingSession> session;
    FakeTradingServer server;
    TMainSettings settings;
    TManualClock clock;
    TCountedWork poll, highlights;
    TUser user;
    std::unique_ptr<TSessionController> controller;
    std::unique_ptr<TSessionObserving> letterEvents;
};

} // namespace

TEST_F(SessionController, ThePollTheHighlightsAndTheReindexRunBeforeALogonAndAfterADropOrALogout)
{
    Serve();
    Make();

    const auto scheduled = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const TFormTimer* timer : {&controller->PollTimer(), &controller->HighlightTimer(),
                                        &controller->ReindexTimer()})
            EXPECT_TRUE(timer->Enabled()) << timer->Name();
        EXPECT_EQ(Advance(1000), (TTurns{5, 1}));
    };
    EXPECT_EQ(controller->PollTimer().Interval(), 200);
    EXPECT_EQ(controller->HighlightTimer().Interval(), 1000);
    EXPECT_EQ(controller->ReindexTimer().Interval(), 60000);

    // The first refresh tick connects; the login follows.
    scheduled("before the logon");
    ASSERT_TRUE(WaitFor([&] { return controller->State() == TConnection::csLoggedOn; }));
    scheduled("logged on");

    server.DropClient();
    ASSERT_TRUE(WaitFor([&] { return !controller->IsConnected(); }));
    scheduled("after a drop");

    controller->Logout();
    EXPECT_FALSE(Session().IsLoggedOn);
    scheduled("after the logout");
}

TEST_F(SessionController, APollThatEndsIsNotRunAgainAndNoPollStartsWhileItsRefusalIsShown)
{
    settings.AutoReconnect = false;  // no server: nothing connects
    poll.RaiseAt = {2, 4};
    poll.EndAt = 6;
    Make();

    // The refusal's box runs its own loop, where the clock moves on.
    TTurns whileShown{-1, -1};
    user.WhileShown = [&] {
        user.WhileShown = nullptr;
        whileShown = Advance(1000);
    };
    EXPECT_EQ(Advance(400).Poll, 2);
    EXPECT_EQ(user.Refusals, std::vector<std::string>{"table full"});
    EXPECT_EQ(whileShown.Poll, 0);
    EXPECT_EQ(whileShown.Highlights, 1);  // the highlights do not wait for the box

    // The turns go on after the box, through the next refusal, until the
    // poll ends itself.
    ASSERT_TRUE(WaitFor([&] {
        clock.Advance(200);
        return !controller->PollTimer().Enabled();
    }, 5000));
    EXPECT_EQ(poll.Ticks, 6);
    EXPECT_EQ(user.Refusals, (std::vector<std::string>{"table full", "table full"}));
    EXPECT_EQ(Advance(2000).Poll, 0);
    EXPECT_TRUE(controller->HighlightTimer().Enabled());
}

// A letter that fails ends the session, which is opened again after the
// pause as after a broken connection: its windows' groups stay for the next
// logon to refresh, and the views are not told to close them.
TEST_F(SessionController, AFailedSessionIsOpenedAgainWithItsGroupsKept)
{
    Serve();
    Make();
    clock.Advance(300);
    ASSERT_TRUE(WaitFor([&] { return controller->State() == TConnection::csLoggedOn; }));
    // A break in the first full update would end the program.
    ASSERT_TRUE(WaitFor([] { return !TItemGroup::InFirstUpdate(); }));
    const std::vector<TItemGroup*> groups = TItemGroup::Groups();
    ASSERT_FALSE(groups.empty());

    // A document section nobody asked for, refused as the file transfer
    // refuses it.
    struct Refusing : TFileLetterHost {
        void InFileSection(TPacket&) override { throw IOFileException("section refused"); }
    } refusing;
    THostInstall<TFileLetterHost> files(SetFileLetterHost, &refusing);
    ASSERT_TRUE(server.Send(FakeFrame().Char(23).Char(15)));
    ASSERT_TRUE(WaitFor([&] { return !controller->IsConnected(); }));
    EXPECT_TRUE(controller->Reconnect().Planned());
    EXPECT_EQ(TItemGroup::Groups(), groups);

    const auto logins = [&] {
        const std::vector<std::string> e = session->Events();
        return std::count(e.begin(), e.end(), "password ok");
    };
    clock.Advance(TReconnectSchedule::FirstPauseMs + 300);
    ASSERT_TRUE(WaitFor([&] { return logins() == 2 && controller->State() == TConnection::csLoggedOn; }));
    EXPECT_EQ(TItemGroup::Groups(), groups);
    EXPECT_EQ(user.Endings, 0);
    EXPECT_TRUE(controller->Relogin());
}

// The user reads one box for one cut of a secure connection, though its
// socket goes on announcing the cut while the box is open and every call of
// the failed SSL layer raises again; the session is opened again with its
// desk, and the next cut is reported in its turn.
TEST_F(SessionController, ACutSecureConnectionIsReportedOnceEachTime)
{
    Serve();
    Make();
    TCutSslFactory factory;
    THostInstall<TSslClientFactory> ssl(SetSslClientFactory, &factory);
    const auto logins = [&] {
        const std::vector<std::string> e = session->Events();
        return std::count(e.begin(), e.end(), "password ok");
    };
    clock.Advance(300);
    for (int cut = 1; cut <= 2; ++cut) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(WaitFor([&] { return logins() == cut && controller->State() == TConnection::csLoggedOn; }));
        // A break in the first full update would end the program.  After a
        // reconnection the kept groups are refreshed at the next refresh.
        clock.Advance(settings.UpdateTime * 1000);
        ASSERT_TRUE(WaitFor([] { return !TItemGroup::InFirstUpdate(); }));
        controller->Connection().Sock().create_ssl_session("demo", "demo");
        ASSERT_TRUE(controller->Connection().IsSecure());

        server.DropClient();
        ASSERT_TRUE(WaitFor([&] { return !controller->IsConnected(); }));
        EXPECT_EQ(user.Failures.size(), size_t(cut));
        EXPECT_EQ(user.Endings, 0);
        EXPECT_TRUE(controller->Reconnect().Planned());
        clock.Advance(TReconnectSchedule::FirstPauseMs + 300);
    }
    for (const std::string& text : user.Failures)
        EXPECT_EQ(text, SessionFailureText(SSLException("SSLcheck: <SSL_ERROR_SSL>"), TextSettings().LanguageRus == 1));
}

// A secure connection that breaks under a frame sent between batches (a
// refresh on its timer) is reported as a break under a read is, not raised
// into the event loop.
TEST_F(SessionController, ASecureConnectionBrokenUnderAWriteIsReportedAndOpenedAgain)
{
    Serve();
    Make();
    TCutSslFactory factory;
    THostInstall<TSslClientFactory> ssl(SetSslClientFactory, &factory);
    clock.Advance(300);
    ASSERT_TRUE(WaitFor([&] { return controller->State() == TConnection::csLoggedOn; }));
    clock.Advance(settings.UpdateTime * 1000);
    ASSERT_TRUE(WaitFor([] { return !TItemGroup::InFirstUpdate(); }));
    controller->Connection().Sock().create_ssl_session("demo", "demo");
    ASSERT_TRUE(controller->Connection().IsSecure());

    // A frame that leaves: the socket is writable from now on.
    controller->Connection().SendSuperUpdate();
    ASSERT_TRUE(WaitFor([&] { return controller->Connection().Sock().QueuedBytes() == 0; }));
    TCutSsl::WritesFail = true;
    controller->Connection().SendSuperUpdate();
    EXPECT_TRUE(WaitFor([&] { return !controller->IsConnected(); }));
    TCutSsl::WritesFail = false;
    ASSERT_EQ(user.Failures.size(), 1u);
    EXPECT_EQ(user.Failures[0],
              SessionFailureText(SSLException("SSLcheck: <SSL_ERROR_SYSCALL>"), TextSettings().LanguageRus == 1));
    EXPECT_EQ(user.Endings, 0);
    EXPECT_TRUE(controller->Reconnect().Planned());
}
