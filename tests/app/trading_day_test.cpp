// A trading day of the real workstation program, headless, against the
// demonstration market: the trader's windows and orders, an outside
// program's order through the trading API library, the operator's and the
// confirming user's menus, and the layout kept from one run to the next.
#include "support/client_process.h"
#include "support/client_rows.h"
#include "support/demo_session.h"
#include "support/drive_steps.h"
#include "support/outside_sell.h"
#include "tradeapi/Vornalis.h"

#include <QRect>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>

namespace trading_day_test {
namespace {

namespace {

constexpr uint32_t kTradeDate = 2026 << 16 | 3 << 8 | 2;
constexpr int kInstruments = 4, kQuotes = 13, kDeals = 14, kOrders = 15, kPositions = 8;

namespace O = FakeOrderField;

// A grid window's rows as the drive reports them, cell by cell.


// The open grid windows: "TYPE GID X Y W H" each, in the main window's order.
std::vector<std::string> Windows(TClientProcess& client)
{
    std::vector<std::string> out;
    for (const std::string& line : client.Ask("windows", "windows end", "window ")) {
        std::istringstream in(line);
        std::string word, type, gid, rows, x, y, w, h;
        if (in >> word >> type >> gid >> rows >> x >> y >> w >> h && word == "window")
            out.push_back(type + " " + gid + " " + x + " " + y + " " + w + " " + h);
    }
    return out;
}

// The window on top: "TYPE GID", empty for none.
std::string Top(TClientProcess& client)
{
    for (const std::string& line : client.Ask("windows", "windows end", "top "))
        if (line.rfind("top ", 0) == 0)
            return line.substr(4);
    return {};
}

bool HasWindow(TClientProcess& client, int type)
{
    for (const std::string& w : Windows(client))
        if (w.rfind(std::to_string(type) + " ", 0) == 0)
            return true;
    return false;
}

// An amount as the grids show it: two decimals, a blank every three digits.
std::string Spaced(double value)
{
    const std::string digits = Price(int64_t(value * 100 + 0.5));
    const size_t point = digits.find('.');
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i < point && (point - i) % 3 == 0)
            out += ' ';
        out += digits[i];
    }
    return out;
}

class TradingDay : public ::testing::Test {
protected:
    // The pictures for the documentation: VELT_DAY_SCREENSHOTS names the
    // folder they go to; without it none is taken.
    void Picture(const char* name)
    {
        const char* folder = std::getenv("VELT_DAY_SCREENSHOTS");
        if (!folder)
            return;
        client.Ask1("menu MIWTile");
        EXPECT_EQ(client.Ask1(std::string("grab ") + folder + "/" + name), "grabbed");
    }
    // Logs on as the user with the instrument connected (its orders, deals
    // and book are kept current) and waits for the first full load.
    void Start(const std::string& user, uint32_t connected = FakeMarket::FirstInstrumentId)
    {
        client.WriteIni("[" + user + "]\r\nUpdateTime=1\r\n[" + user + "_Selected]\r\n" + std::to_string(connected)
                        + "=1\r\n");
        Restart(user);
    }
    void Restart(const std::string& user)
    {
        ASSERT_TRUE(client.Start(demo.Port(), user, user));
        ASSERT_TRUE(client.WaitLine("first load done")) << client.Process.readAllStandardError().toStdString();
    }
    // Waits for the market to have seen `count` requests; the last one.
    FakeMarket::Request Request(size_t count)
    {
        EXPECT_TRUE(WaitFor([&] { return demo.Market.Requests().size() >= count; }));
        const auto all = demo.Market.Requests();
        return all.size() >= count ? all[count - 1] : FakeMarket::Request{};
    }
    // Waits for a row that shows the text in the window.
    int WaitRow(int type, const std::string& text) { return ::WaitRow(client, type, {text}); }

    // Opens the instruments window, makes the instrument's row current and
    // opens its quote book (its third child window); the row, -1 none.
    int OpenBook(const FakeMarket::Instrument& instrument)
    {
        if (client.Ask1("menu MIInstrs") != "menu MIInstrs")
            return -1;
        const int row = WaitRow(kInstruments, instrument.Name);
        const std::string current = "current 4 " + std::to_string(row);
        if (row < 0 || client.Ask1(current) != current || client.Ask1("sub 4 2") != "sub 4 2")
            return -1;
        return row;
    }

    QTemporaryDir dir;
    TDemoSession demo{kTradeDate};
    TClientProcess client{dir.path().toStdString()};
};

TEST_F(TradingDay, TheTradersDay)
{
    const FakeMarket::Instrument alfa = demo.Market.Instruments()[0];
    Start("demo");
    const int row = OpenBook(alfa);
    ASSERT_GE(row, 0);
    const std::string bestSell = Price(demo.Market.BestSell(alfa.Id));
    EXPECT_GE(WaitRow(kQuotes, bestSell), 0);
    ASSERT_EQ(client.Ask1("current 4 " + std::to_string(row)), "current 4 " + std::to_string(row));

    // A buy at the best sell price is filled at once.
    const double moneyBefore = demo.Market.Position(FakeMarket::TradeAccountId, 0);
    const double heldBefore = demo.Market.Position(FakeMarket::TradeAccountId, alfa.Id);
    if (std::getenv("VELT_DAY_SCREENSHOTS"))
        client.Ask1("resize 1280 860");
    PlaceBuy(client, bestSell, 5, [&] { Picture("trading_day_order.png"); });
    const FakeMarket::Request filled = Request(1);
    EXPECT_EQ(filled.Op, 10);
    EXPECT_EQ(filled.ObjType, 53);
    EXPECT_EQ(filled.Gid, alfa.OrderGid);
    EXPECT_EQ(filled.UserId, FakeMarket::TraderId);
    EXPECT_EQ(FakeInt(filled.Values, O::TrdAccID), FakeMarket::TradeAccountId);
    EXPECT_EQ(FakeInt(filled.Values, O::Direction), 0);
    EXPECT_EQ(Price(int64_t(FakeDouble(filled.Values, O::Price) * 100 + 0.5)), bestSell);
    EXPECT_EQ(FakeInt(filled.Values, O::Quantity), 5);
    EXPECT_EQ(filled.Outcome, "filled");
    ASSERT_EQ(filled.Deals.size(), 1u);
    EXPECT_EQ(demo.Market.Position(FakeMarket::TradeAccountId, alfa.Id), heldBefore + 5);
    EXPECT_LT(demo.Market.Position(FakeMarket::TradeAccountId, 0), moneyBefore);
    // The order, its deal and the account's position show in their windows.
    const int filledRow = WaitRow(kOrders, std::to_string(filled.NewId));
    ASSERT_GE(filledRow, 0);
    EXPECT_TRUE(WaitFor([&] { return RowWith({Rows(client, kOrders)[size_t(filledRow)]}, "Удовлетворена") == 0; }))
        << ::testing::PrintToString(Rows(client, kOrders)[size_t(filledRow)]);
    EXPECT_GE(WaitRow(kDeals, std::to_string(filled.Deals[0])), 0);
    ASSERT_EQ(client.Ask1("menu MIPosAcc"), "menu MIPosAcc");
    const auto cell = [&](const std::string& what, size_t column) {
        for (const auto& cells : Rows(client, kPositions))
            if (cells.size() > 15 && cells[1] == "DEMO-01" && cells[2] == what)
                return cells[column];
        return std::string();
    };
    const auto current = [&](const std::string& what) { return cell(what, 4); };
    // Shares and money show with two decimals.  The buy shows as bought,
    // with its volume, and in the net quantity, beside the day's earlier
    // buy of 10 at 125.50.
    const std::string held = Spaced(heldBefore + 5);
    EXPECT_TRUE(WaitFor([&] { return current(alfa.Name) == held; })) << current(alfa.Name);
    EXPECT_EQ(current("KZT"), Spaced(demo.Market.Position(FakeMarket::TradeAccountId, 0)));
    EXPECT_EQ(cell(alfa.Name, 8), "15.00");
    EXPECT_EQ(cell(alfa.Name, 9), Spaced(10 * 125.50 + 5 * std::stod(bestSell)));
    EXPECT_EQ(cell(alfa.Name, 14), "15.00");

    // A buy under the best buy price rests in the book; then it is withdrawn.
    ASSERT_EQ(client.Ask1("current 4 " + std::to_string(row)), "current 4 " + std::to_string(row));
    const std::string low = Price(demo.Market.BestBuy(alfa.Id) - 100);
    PlaceBuy(client, low, 3);
    const FakeMarket::Request rests = Request(2);
    EXPECT_EQ(FakeInt(rests.Values, O::Quantity), 3);
    EXPECT_EQ(rests.Outcome, "rests");
    const int orderRow = WaitRow(kOrders, std::to_string(rests.NewId));
    ASSERT_GE(orderRow, 0);
    ASSERT_EQ(client.Ask1("current 15 " + std::to_string(orderRow)), "current 15 " + std::to_string(orderRow));
    ASSERT_EQ(client.Ask1("command 15 1"), "command 15 1");
    const FakeMarket::Request withdrawn = Request(3);
    EXPECT_EQ(withdrawn.Op, 11);
    EXPECT_EQ(withdrawn.Id, rests.NewId);
    EXPECT_EQ(withdrawn.Outcome, "withdrawn");
    EXPECT_EQ(demo.Market.Level(alfa.Id, demo.Market.BestBuy(alfa.Id) - 100).second, 0);

    // An outside program of the same user sells at the best buy through the
    // trading API library: its request is answered and its deal published.
    const double bid = double(demo.Market.BestBuy(alfa.Id)) / 100;
    EXPECT_EQ(SellFromOutside(client, alfa.Id, bid, 2, 701), 0);
    const FakeMarket::Request sold = Request(4);
    EXPECT_EQ(FakeInt(sold.Values, O::Direction), 1);
    EXPECT_EQ(FakeInt(sold.Values, 15), 701); // the request's key
    EXPECT_EQ(sold.Outcome, "filled");
    ASSERT_EQ(sold.Deals.size(), 1u);
    const int32_t dealId = int32_t(sold.Deals[0]);
    std::vector<int32_t> seen;
    EXPECT_TRUE(WaitFor([&] {
        seen = OutsideOf(client, [&] {
            TDllDeal d{};
            getDealById(&d, dealId);
            return std::vector<int32_t>{getOrderStatus(701), d.serial, d.instrId, d.direction, d.quantity,
                                        int32_t(d.price * 100 + 0.5)};
        });
        return seen.size() == 6 && seen[1] == dealId;
    }));
    EXPECT_EQ(seen, (std::vector<int32_t>{0, dealId, int32_t(alfa.Id), 2, 2, int32_t(bid * 100 + 0.5)}));

    Picture("trading_day_orders_deals.png");

    // Exit keeps the layout: the next run opens the same windows in the
    // same places, the orders' window, active at exit, on top again.
    const int ordersRow = WaitRow(kOrders, std::to_string(filled.NewId));
    ASSERT_EQ(client.Ask1("current 15 " + std::to_string(ordersRow)), "current 15 " + std::to_string(ordersRow));
    ASSERT_EQ(Top(client).rfind("15 ", 0), 0u) << Top(client);
    const std::vector<std::string> layout = Windows(client);
    for (int type : {kInstruments, kQuotes, kOrders, kDeals, kPositions})
        EXPECT_TRUE(HasWindow(client, type)) << type;
    ASSERT_TRUE(client.Close());
    Restart("demo");
    const auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_TRUE(WaitFor([&] { return sorted(Windows(client)) == sorted(layout); }))
        << ::testing::PrintToString(Windows(client)) << ::testing::PrintToString(layout);
    EXPECT_TRUE(WaitFor([&] { return Top(client).rfind("15 ", 0) == 0; })) << Top(client);
    EXPECT_TRUE(client.Close());
}

// A trader's first desk on this computer is the default desk: the deals,
// the orders, the market makers' obligations, the preliminary periodic
// quotations, the instruments and the favourites, tiled, and nothing more:
// no quote book is opened for him.
TEST_F(TradingDay, AFirstDeskIsTheDefaultDeskAlone)
{
    client.WriteIni();  // nothing kept of the user yet
    Restart("demo");
    struct Shown {
        int type;
        unsigned gid;
        QRect frame;
        std::string line;
    };
    std::vector<Shown> shown;
    QSize desk;
    const auto look = [&] {
        shown.clear();
        for (const std::string& line : client.Ask("windows", "windows end", "")) {
            int type = 0, x = 0, y = 0, w = 0, h = 0;
            unsigned gid = 0, rows = 0;
            if (std::sscanf(line.c_str(), "window %d %u %u %d %d %d %d", &type, &gid, &rows, &x, &y, &w, &h) == 7)
                shown.push_back({type, gid, QRect(x, y, w, h), line});
            else if (std::sscanf(line.c_str(), "desk %d %d", &w, &h) == 2)
                desk = QSize(w, h);
        }
        return shown.size() >= 6;
    };
    // The desk opens at once, whole, when the first load ends.
    ASSERT_TRUE(WaitFor(look));
    std::vector<std::string> windows;
    for (const Shown& s : shown)
        windows.push_back(std::to_string(s.type) + (s.gid ? " over " + std::to_string(s.gid) : ""));
    std::sort(windows.begin(), windows.end());
    EXPECT_EQ(windows, (std::vector<std::string>{"14", "15", "29", "30", "4", "4 over 22"}));
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(QRect(QPoint(0, 0), desk).contains(shown[i].frame)) << shown[i].line;
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i].frame.intersects(shown[j].frame)) << shown[i].line << " and " << shown[j].line;
    }
    EXPECT_TRUE(client.Close());
}

// The instrument's chart asks the server for its trade points and draws the
// day's deals: the deal of 11:20 is a finished bar by the server's 12:00.
// On a desk smaller than its own size the chart, like every window, opens
// whole inside the desk.
TEST_F(TradingDay, TheChartDrawsTheInstrumentsDealsWholeOnTheDesk)
{
    const FakeMarket::Instrument alfa = demo.Market.Instruments()[0];
    Start("demo");
    ASSERT_EQ(client.Ask1("resize 700 560"), "resize 700 560");
    ASSERT_EQ(client.Ask1("menu MIInstrs"), "menu MIInstrs");
    const int row = WaitRow(kInstruments, alfa.Name);
    ASSERT_GE(row, 0);
    ASSERT_EQ(client.Ask1("current 4 " + std::to_string(row)), "current 4 " + std::to_string(row));
    ASSERT_EQ(client.Ask1("command 4 16"), "command 4 16");
    const auto points = [&] {
        for (const std::string& line : client.Ask("windows", "windows end", "chart "))
            if (line.rfind("chart " + std::to_string(alfa.Id) + " ", 0) == 0)
                return std::atoi(line.c_str() + line.find(' ', 6) + 1);
        return -1;
    };
    int drawn = -1;
    EXPECT_TRUE(WaitFor([&] { return (drawn = points()) == 1; })) << drawn;
    const auto events = demo.Session.Events();
    EXPECT_NE(std::find(events.begin(), events.end(), "chart " + std::to_string(alfa.Id) + " on"), events.end());
    int deskWidth = 0, deskHeight = 0;
    const auto lines = client.Ask("windows", "windows end", "");
    for (const std::string& line : lines)
        if (line.rfind("desk ", 0) == 0)
            std::sscanf(line.c_str(), "desk %d %d", &deskWidth, &deskHeight);
    ASSERT_GT(deskWidth, 0);
    int windows = 0;
    for (const std::string& line : lines) {
        int x = 0, y = 0, w = 0, h = 0;
        const char* numbers = nullptr;
        // The windows opened on the smaller desk: the instruments lists and the chart.
        if (line.rfind("window 4 ", 0) == 0)  // type, group and rows come first
            numbers = std::strchr(std::strchr(std::strchr(line.c_str() + 7, ' ') + 1, ' ') + 1, ' ');
        else if (line.rfind("chart ", 0) == 0)  // instrument and points
            numbers = std::strchr(std::strchr(line.c_str() + 6, ' ') + 1, ' ');
        if (!numbers || std::sscanf(numbers, "%d %d %d %d", &x, &y, &w, &h) != 4)
            continue;
        ++windows;
        EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= deskWidth && y + h <= deskHeight)
            << line << " on a desk of " << deskWidth << "x" << deskHeight;
    }
    EXPECT_GE(windows, 2);
    EXPECT_TRUE(client.Close());
}

// Each user type sees its own menus; the confirming user confirms the deal
// that waits for the firm's confirmation.
TEST_F(TradingDay, TheOperatorAndTheConfirmingUser)
{
    const struct {
        const char* user;
        std::vector<std::string> shown, hidden;
    } users[] = {
        {"demo", {"MIInstrs", "MIOrders", "MIDeals", "MIPosAcc"}, {"MIShutDown", "N12"}},
        {"oper", {"MIInstrs", "MIOrders", "MIDeals", "MIShutDown", "N12", "MIDepoMsg"}, {"MIPosAcc"}},
        {"conf", {"MIInstrs", "MIOrders", "MIDeals"}, {"MIShutDown", "N12", "MIPosAcc"}},
    };
    for (const auto& u : users) {
        SCOPED_TRACE(u.user);
        Start(u.user);
        std::istringstream in(client.Ask1("menus"));
        std::vector<std::string> menus;
        for (std::string name; in >> name;)
            menus.push_back(name);
        for (const std::string& name : u.shown)
            EXPECT_NE(std::find(menus.begin(), menus.end(), name), menus.end()) << name;
        for (const std::string& name : u.hidden)
            EXPECT_EQ(std::find(menus.begin(), menus.end(), name), menus.end()) << name;
        if (std::string(u.user) == "oper") {
            // Shutting the server down asks first; No, the default, sends nothing.
            ASSERT_EQ(client.Ask1("menu MIShutDown"), "menu MIShutDown");
            ASSERT_TRUE(client.WaitLine("box "));
            EXPECT_EQ(client.Count("box Остановить торговый сервер биржи?"), 1);
            // A pause the market refuses is reported as what it is.
            ASSERT_EQ(client.Ask1("menu MIInstrs"), "menu MIInstrs");
            const int row = WaitRow(kInstruments, demo.Market.Instruments()[0].Name);
            ASSERT_GE(row, 0);
            ASSERT_EQ(client.Ask1("current 4 " + std::to_string(row)), "current 4 " + std::to_string(row));
            ASSERT_EQ(client.Ask1("command 4 10"), "command 4 10");
            EXPECT_EQ(Request(1).Code, FakeMarket::CannotChange);
            EXPECT_TRUE(client.WaitLine("box Вы не можете изменять такие объекты."))
                << ::testing::PrintToString(client.Lines());
            EXPECT_EQ(demo.Market.Requests().size(), 1u);
        }
        ASSERT_TRUE(client.Close());
    }

    // The deal on the confirming account waits; the confirming user's
    // command asks, and OK sends the confirmation.
    const FakeMarket::Instrument bond = demo.Market.Instruments()[3];
    Start("conf", bond.Id);
    ASSERT_EQ(client.Ask1("menu MIDeals"), "menu MIDeals");
    const int row = WaitRow(kDeals, "DEMO-CONF");
    ASSERT_GE(row, 0) << ::testing::PrintToString(Rows(client, kDeals));
    EXPECT_EQ(RowWith({Rows(client, kDeals)[size_t(row)]}, "Done"), -1);
    ASSERT_EQ(client.Ask1("current 14 " + std::to_string(row)), "current 14 " + std::to_string(row));
    ASSERT_EQ(client.Ask1("command 14 1"), "command 14 1");
    ASSERT_TRUE(WaitFor([&] { return client.Ask1("modal").rfind("modal ConfirmDlg ", 0) == 0; }));
    ASSERT_EQ(client.Ask1("click OK"), "click OK");
    const FakeMarket::Request confirmed = Request(2);  // after the operator's pause
    EXPECT_EQ(confirmed.Op, 11);
    EXPECT_EQ(confirmed.ObjType, 27);
    EXPECT_EQ(confirmed.UserId, FakeMarket::ConfirmerId);
    EXPECT_EQ(FakeInt(confirmed.Values, FakeDealField::State), 0);
    EXPECT_EQ(confirmed.Outcome, "confirmed");
    // The deal's window shows it done.
    EXPECT_TRUE(WaitFor([&] {
        const TRows rows = Rows(client, kDeals);
        return row < int(rows.size()) && std::count(rows[row].begin(), rows[row].end(), "Done") == 1;
    })) << ::testing::PrintToString(Rows(client, kDeals));
    EXPECT_TRUE(client.Close());
}

// The trader and the confirming user work at the same time, each in a
// workstation of its own: the trader's deal on the confirming account
// reaches the confirming user's deals window while both are logged on, and
// its confirmation reaches the trader's.
TEST_F(TradingDay, TheConfirmingUserConfirmsTheTradersDealWhileBothWork)
{
    const FakeMarket::Instrument alfa = demo.Market.Instruments()[0];
    Start("demo");
    QTemporaryDir confDir;
    TClientProcess conf{confDir.path().toStdString()};
    conf.WriteIni("[conf]\r\nUpdateTime=1\r\n[conf_Selected]\r\n" + std::to_string(alfa.Id) + "=1\r\n");
    ASSERT_TRUE(conf.Start(demo.Port(), "conf", "conf"));
    ASSERT_TRUE(conf.WaitLine("first load done")) << conf.Process.readAllStandardError().toStdString();
    EXPECT_EQ(demo.Session.LoggedOnCount(), 2u);
    ASSERT_EQ(conf.Ask1("menu MIDeals"), "menu MIDeals");

    ASSERT_EQ(client.Ask1("menu MIInstrs"), "menu MIInstrs");
    const int row = WaitRow(kInstruments, alfa.Name);
    ASSERT_GE(row, 0);
    ASSERT_EQ(client.Ask1("current 4 " + std::to_string(row)), "current 4 " + std::to_string(row));
    PlaceBuy(client, Price(demo.Market.BestSell(alfa.Id)), 4, {}, "DEMO-CONF");
    const FakeMarket::Request placed = Request(1);
    ASSERT_EQ(placed.Outcome, "filled");
    ASSERT_EQ(placed.Deals.size(), 1u);
    const std::string deal = std::to_string(placed.Deals[0]);

    int confRow = -1;
    ASSERT_TRUE(WaitFor([&] { return (confRow = RowWith(Rows(conf, kDeals), deal)) >= 0; }))
        << ::testing::PrintToString(Rows(conf, kDeals));
    ASSERT_EQ(conf.Ask1("current 14 " + std::to_string(confRow)), "current 14 " + std::to_string(confRow));
    ASSERT_EQ(conf.Ask1("command 14 1"), "command 14 1");
    ASSERT_TRUE(WaitFor([&] { return conf.Ask1("modal").rfind("modal ConfirmDlg ", 0) == 0; }));
    ASSERT_EQ(conf.Ask1("click OK"), "click OK");
    const FakeMarket::Request confirmed = Request(2);
    EXPECT_EQ(confirmed.UserId, FakeMarket::ConfirmerId);
    EXPECT_EQ(confirmed.Id, placed.Deals[0]);
    EXPECT_EQ(confirmed.Outcome, "confirmed");

    // The trader's deals window shows it done, without a new login.
    ASSERT_EQ(client.Ask1("menu MIDeals"), "menu MIDeals");
    EXPECT_TRUE(WaitFor([&] {
        const TRows rows = Rows(client, kDeals);
        const int r = RowWith(rows, deal);
        return r >= 0 && std::count(rows[size_t(r)].begin(), rows[size_t(r)].end(), "Done") == 1;
    })) << ::testing::PrintToString(Rows(client, kDeals));
    EXPECT_EQ(demo.Session.LoggedOnCount(), 2u);
    EXPECT_TRUE(conf.Close());
    EXPECT_TRUE(client.Close());
}

// The order dialog as the trader meets it: the buy command opens it with
// the best sell price ("Автоподбор лучших цен" is on by default), the
// confirmation box tells the money of a limit order and, for a market
// order, the price it meets and its money; an order without a direction
// offers no direction on its button.
TEST_F(TradingDay, TheOrderDialogPrefillsAndTheConfirmationTellsTheMoney)
{
    const FakeMarket::Instrument alfa = demo.Market.Instruments()[0];
    Start("demo");
    const int row = OpenBook(alfa);
    ASSERT_GE(row, 0);
    const std::string bestSell = Price(demo.Market.BestSell(alfa.Id));
    const std::string bestBuy = Price(demo.Market.BestBuy(alfa.Id));
    ASSERT_GE(WaitRow(kQuotes, bestSell), 0);
    ASSERT_EQ(client.Ask1("current 4 " + std::to_string(row)), "current 4 " + std::to_string(row));
    const auto modalIs = [&](const std::string& name) {
        return WaitFor([&] { return client.Ask1("modal").rfind("modal " + name + " ", 0) == 0; });
    };
    const auto priceShown = [&](const std::string& text) { return std::stod(text.substr(text.rfind(' ') + 1)); };

    ASSERT_EQ(client.Ask1("menu MIBuy"), "menu MIBuy");
    ASSERT_TRUE(modalIs("OrderDlg"));
    const std::string prefilled = client.Ask1("text Price");
    ASSERT_EQ(prefilled.rfind("text Price ", 0), 0u) << prefilled;
    EXPECT_DOUBLE_EQ(priceShown(prefilled), std::stod(bestSell)) << prefilled;
    ASSERT_EQ(client.Ask1("set Volume 10"), "set Volume");
    ASSERT_EQ(client.Ask1("set TrdAcc DEMO-01"), "set TrdAcc");
    ASSERT_EQ(client.Ask1("click Купить"), "click Купить");
    ASSERT_TRUE(modalIs("ConfOrdDlg"));
    EXPECT_EQ(client.Ask1("text l_price"), "text l_price Цена: " + bestSell);
    EXPECT_EQ(client.Ask1("text l_quantity"), "text l_quantity Количество: 10");
    EXPECT_EQ(client.Ask1("text l_volume"), "text l_volume Объём: " + Spaced(10 * std::stod(bestSell)));
    ASSERT_EQ(client.Ask1("click Отмена"), "click Отмена");

    // The same as a market order: its confirmation tells the price and the
    // money the order carries, which a market order leaves to the market.
    ASSERT_TRUE(modalIs("OrderDlg"));
    ASSERT_EQ(client.Ask1("click Рыночная"), "click Рыночная");
    ASSERT_EQ(client.Ask1("click Купить"), "click Купить");
    ASSERT_TRUE(modalIs("ConfOrdDlg"));
    EXPECT_EQ(client.Ask1("text l_price"), "text l_price Цена: 0.00");
    EXPECT_EQ(client.Ask1("text l_volume"), "text l_volume Объём: 0");
    ASSERT_EQ(client.Ask1("click Отмена"), "click Отмена");
    ASSERT_TRUE(modalIs("OrderDlg"));
    ASSERT_EQ(client.Ask1("click Отмена"), "click Отмена");
    ASSERT_TRUE(WaitFor([&] { return client.Ask1("modal") == "modal none"; }));

    // A sell opens with the best buy price and names the sell ...
    ASSERT_EQ(client.Ask1("menu MISell"), "menu MISell");
    ASSERT_TRUE(modalIs("OrderDlg"));
    EXPECT_DOUBLE_EQ(priceShown(client.Ask1("text Price")), std::stod(bestBuy));
    EXPECT_NE(client.Ask1("modal").find("[Продать]"), std::string::npos) << client.Ask1("modal");
    ASSERT_EQ(client.Ask1("click Отмена"), "click Отмена");
    ASSERT_TRUE(WaitFor([&] { return client.Ask1("modal") == "modal none"; }));
    // ... and a new order of the instruments' window, without a direction,
    // does not.
    ASSERT_EQ(client.Ask1("new 4"), "new 4");
    ASSERT_TRUE(modalIs("OrderDlg"));
    const std::string undirected = client.Ask1("modal");
    EXPECT_EQ(undirected.find("[Продать]"), std::string::npos) << undirected;
    EXPECT_NE(undirected.find("[OK]"), std::string::npos) << undirected;
    ASSERT_EQ(client.Ask1("click Отмена"), "click Отмена");
    EXPECT_TRUE(client.Close());
}

// The trader may also trade through the trading API library, with "MO"
// off: an order the server refuses from the trader's own order dialog is
// still reported, and the dialog reopens with what was typed.
TEST_F(TradingDay, ARefusedOrderOfTheDialogIsReportedAndReopens)
{
    const FakeMarket::Instrument alfa = demo.Market.Instruments()[0];
    Start("demo");
    ASSERT_EQ(client.Ask1("menu MIInstrs"), "menu MIInstrs");
    const int row = WaitRow(kInstruments, alfa.Name);
    ASSERT_GE(row, 0);
    ASSERT_EQ(client.Ask1("current 4 " + std::to_string(row)), "current 4 " + std::to_string(row));
    ASSERT_EQ(client.Ask1("menu MIBuy"), "menu MIBuy");
    ASSERT_TRUE(WaitFor([&] { return client.Ask1("modal").rfind("modal OrderDlg ", 0) == 0; }));
    const std::string tooMany = std::to_string(FakeMarket::MaxQuantity + 1);
    ASSERT_EQ(client.Ask1("set Price " + Price(demo.Market.BestSell(alfa.Id))), "set Price");
    ASSERT_EQ(client.Ask1("set Volume " + tooMany), "set Volume");
    ASSERT_EQ(client.Ask1("set TrdAcc DEMO-01"), "set TrdAcc");
    ASSERT_EQ(client.Ask1("click Купить"), "click Купить");
    ASSERT_TRUE(WaitFor([&] { return client.Ask1("modal").rfind("modal ConfOrdDlg ", 0) == 0; }));
    ASSERT_EQ(client.Ask1("click Купить"), "click Купить");

    EXPECT_EQ(Request(1).Code, FakeMarket::OverLimit);
    ASSERT_TRUE(client.WaitLine("box ")) << ::testing::PrintToString(client.Lines());
    EXPECT_EQ(client.Count("box Неверный объем заявки (проверьте лимиты)."), 1)
        << ::testing::PrintToString(client.Lines());
    ASSERT_TRUE(WaitFor([&] { return client.Ask1("modal").rfind("modal OrderDlg ", 0) == 0; }));
    ASSERT_EQ(client.Ask1("click Отмена"), "click Отмена");
    EXPECT_TRUE(client.Close());
}

} // namespace

}  // namespace
}  // namespace trading_day_test
