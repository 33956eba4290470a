// The session as the widget-free libraries make it, with no main window:
// the session controller logs on to the local trading server, loads the
// market, and an outside program's order placed in the trading API library
// reaches the server through the library's poll.  The connection's own
// timers refresh the groups, and the controller's run the poll.
#include "core/model/folders.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/model/session_values.h"
#include "exchange/dll_poll.h"
#include "exchange/exchange_hosts.h"
#include "exchange/order_ask.h"
#include "exchange/outside.h"
#include "exchange/vornalis_dll.h"
#include "records/record_classes.h"
#include "records/record_hosts.h"
#include "session/form_timer.h"
#include "session/session_controller.h"
#include "session/session_observer.h"
#include "session/session_hosts.h"
#include "settings/vars.h"
#include "support/demo_session.h"
#include "trading/logic/trading_logic_hosts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace outside_order_test {
namespace {

namespace {

constexpr uint32_t P(int y, int m, int d) { return uint32_t(y << 16 | m << 8 | d); }
constexpr int kOrd = 15;  // the order's library key

// Runs the event loop until the condition holds or the time is up.
bool RunUntil(const std::function<bool()>& done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The user of this session: the demonstration trader.
struct TUser : TSessionObserver {
    std::optional<TCredentials> Credentials(const TCredentials&) override
    {
        return TCredentials{"demo", "demo"};
    }
    TSessionObserving Observing{this};
};

} // namespace

TEST(Headless, AnOutsideProgramsOrderReachesTheServerWithoutTheMainWindow)
{
    int argc = 1;
    char name[] = "test_headless";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    ASSERT_EQ(QCoreApplication::instance()->inherits("QGuiApplication"), false);

    QTemporaryDir dir;
    const std::string run = dir.filePath("run").toStdString();
    std::filesystem::create_directories(run);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);
    setenv("LOCALAPPDATA", dir.path().toStdString().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    InitFolders();
    Options().SSLSession = false;

    TDemoSession demo(P(2026, 3, 2));
    const FakeMarket::Instrument share = demo.Market.Instruments()[0];

    InstallSessionHosts();
    RegisterRecordClasses();
    TRecordHosts recordHosts;
    TTradingLogicHosts tradingLogicHosts;
    TVornalisDLL library(VORNALIS_PATH);
    TExchangeHosts exchangeHosts(library);
    TItemReg::SetupAllOptions();

    TMainSettings settings;
    settings.Host = "127.0.0.1";
    settings.Port = std::to_string(demo.Port());
    settings.UpdateTime = 1;
    TSessionController session(settings, SystemClock(), DataFolder());
    TSessionObserving letterEvents(session.LetterEvents());
    TUser user;

    // Wanted from the start: the first refresh tick connects.
    ASSERT_TRUE(RunUntil([&] { return session.State() == TConnection::csLoggedOn; }));
    // The connection's own refresh schedule ends the first load, and asks
    // the server again which groups changed every UpdateTime seconds.
    ASSERT_TRUE(RunUntil([] { return !TItemGroup::InFirstUpdate(); }));
    const auto superUpdates = [&] {
        const std::vector<std::string> e = demo.Session.Events();
        return std::count(e.begin(), e.end(), "super update");
    };
    // Two more: the second can only come from the schedule's next turn.
    const auto loaded = superUpdates();
    ASSERT_TRUE(RunUntil([&] { return superUpdates() >= loaded + 2; }, 10000));

    const double price = double(demo.Market.BestBuy(share.Id) - 100) / 100;
    const std::vector<int32_t> put = Outside([&] {
        return std::vector<int32_t>{putOrder(DllOrder({601, 1, 1, int32_t(share.Id), "", "DEMO-01", price, 10, 7001, 0, 0}))};
    });
    ASSERT_EQ(put, std::vector<int32_t>{0});

    // The library's poll runs on the session controller's schedule.
    TDllPoll poll(library);
    session.SetTradeApiPoll(&poll);
    ASSERT_TRUE(RunUntil([&] { return !demo.Market.Requests().empty(); }));
    // The library hears that the server took it.
    const FakeMarket::Request request = demo.Market.Requests().front();
    EXPECT_EQ(request.Op, 10);
    EXPECT_EQ(request.ObjType, 53);
    EXPECT_EQ(request.Gid, share.OrderGid);
    EXPECT_EQ(request.UserId, FakeMarket::TraderId);
    EXPECT_EQ(FakeInt(request.Values, FakeOrderField::TrdAccID), FakeMarket::TradeAccountId);
    EXPECT_EQ(FakeDouble(request.Values, FakeOrderField::Price), price);
    EXPECT_EQ(FakeInt(request.Values, FakeOrderField::Quantity), 10);
    EXPECT_EQ(FakeInt(request.Values, kOrd), 601);
    EXPECT_EQ(request.Outcome, "rests");
    int32_t status = -1;
    ASSERT_TRUE(RunUntil([&] {
        status = Outside([] { return std::vector<int32_t>{getOrderStatus(601)}; }).at(0);
        return status != 1 && status != 2;
    }));
    EXPECT_EQ(status, 0);

    session.SetTradeApiPoll(nullptr);
    session.Logout();
    EXPECT_FALSE(Session().IsLoggedOn);
}

}  // namespace
}  // namespace outside_order_test
