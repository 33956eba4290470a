// The demonstration market's answers to orders, withdrawals and deal
// confirmations, through requests written out by hand from the record
// layouts: a limit order (53) sends its create fields in option order
// without a mask; a change sends its record ID, a mask and the masked fields.
#include "support/demo_trading_server.h"
#include "support/frame_client.h"
#include "support/fake_market.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace market_rules_test {
namespace {

namespace {

constexpr uint32_t kBrvk = 102;  // a share: last 43.20, a tick of 0.08
constexpr uint32_t kTradeDate = 2026 << 16 | 3 << 8 | 2;

class DemoMarket {
public:
    explicit DemoMarket(const std::string& traderNick = "demo")
    {
        FakeTradingSession::Settings settings;
        settings.TradeDate = settings.ServerDate = kTradeDate;
        session = std::make_unique<FakeTradingSession>(server, settings);
        for (const FakeUser& u : FakeMarket::Users(traderNick, "demo"))
            session->AddUser(u);
        FakeMarketOptions options;
        options.TradeDate = kTradeDate;
        options.TraderNick = traderNick;
        market = std::make_unique<FakeMarket>(*session, options);
    }
    FakeMarket::Instrument Instr(uint32_t id) const
    {
        for (const auto& i : market->Instruments())
            if (i.Id == id)
                return i;
        throw std::out_of_range("no instrument");
    }
    std::unique_ptr<TFrameClient> Client(const std::string& nick)
    {
        auto c = std::make_unique<TFrameClient>(server.Port());
        EXPECT_NE(c->LogIn(nick, nick == "oper" || nick == "conf" || nick == "inv" ? nick : "demo"), 0);
        return c;
    }

    std::unique_ptr<FakeTradingSession> session;
    std::unique_ptr<FakeMarket> market;
    FakeTradingServer server;  // its thread goes first
};

// A limit order's create request: the group, the object type, then the
// fields that create requests carry.
FakeFrame LimitOrder(uint32_t gid, uint32_t account, uint8_t direction, double price, uint32_t qty)
{
    FakeFrame f;
    f.Long(gid).Word(53);
    f.Text("note").Long(account).Char(direction).Double(price).Long(qty).Long(qty);
    f.Long(0).Long(0).Double(0).Double(price * qty).Long(0).Char(0).Char(0);  // Fiz..MO
    f.Long(0).Long(0).Long(0).Char(0);                                      // Hidden..MM
    f.Double(0).Double(0).Double(0).Double(0).Char(0);                      // TOD, TOM, period
    return f;
}

// A market order (54): no period fields, three flags at the end.
FakeFrame MarketOrder(uint32_t gid, uint32_t account, uint8_t direction, uint32_t qty)
{
    FakeFrame f;
    f.Long(gid).Word(54);
    f.Text("").Long(account).Char(direction).Double(0).Long(qty).Long(qty);
    f.Long(0).Long(0).Double(0).Double(0).Long(0).Char(0).Char(0);
    f.Char(0).Char(0).Char(0);
    return f;
}

// A transit order's create request (82): the fields create requests carry,
// the signature block among them.
FakeFrame Transit(uint32_t instrument, uint32_t account, uint32_t firm, uint32_t qty, const std::string& nick)
{
    FakeFrame f;
    f.Long(10).Word(82);
    f.Long(instrument).Char(0).Double(43.28).Long(qty).Double(43.28 * qty).Long(account).Long(firm);
    f.Long(0).Long(0).Long(0);  // AutoRepoInstrID, ZalogCnt, CloseDate
    f.Text("02.03.2026 12:00:00").Text(nick).Text("Demo investor").Text("DEMO");
    for (int line = 0; line < 4; ++line)
        f.Text(std::string(64, 'A'));
    f.Long(0);  // ExpDate
    return f;
}

// A change request of one field: the ID, a mask with the field's bit, the value.
FakeFrame Change(uint32_t gid, uint32_t id, int field, const FakeFrame& value)
{
    uint8_t bits[16] = {};
    bits[field / 8] = uint8_t(0x80 >> (field % 8));
    FakeFrame f;
    f.Long(gid).Long(id).Mask(bits).Raw(value.Body());
    return f;
}

struct TDealSeen {
    double Price;
    uint32_t Qty;
    uint8_t State;
};

// The deals among the updates: create updates of object type 27, read by
// hand up to the state (account, serial, number text, order, direction,
// price, quantity, state).
std::vector<TDealSeen> DealsIn(const std::vector<FakeBytes>& frames)
{
    std::vector<TDealSeen> deals;
    for (const FakeBytes& body : frames) {
        FakeFrameReader r(body);
        if (r.Char() != 4)
            continue;
        r.Long(), r.Long(), r.Long();
        if (r.Char() != 1 || r.Word() != 27)
            continue;
        r.Long(), r.Long(), r.Text(), r.Long();
        r.Char();
        const double price = r.Double();
        const uint32_t qty = r.Long();
        deals.push_back({price, qty, r.Char()});
    }
    return deals;
}

// The frames after an action answer up to the instrument's update, which
// closes every order's answer.
std::vector<FakeBytes> UpdatesAfter(TFrameClient& c, uint32_t instrumentGid)
{
    std::vector<FakeBytes> frames;
    while (auto body = c.Next()) {
        frames.push_back(*body);
        FakeFrameReader r(*body);
        if (r.Char() == 4 && r.Long() == instrumentGid)
            break;
    }
    return frames;
}

TEST(DemoMarket, OrdersCrossRestOrAreRefused)
{
    const struct {
        const char* name;
        const char* nick;
        bool market;
        uint32_t account;
        uint8_t direction;
        double price;
        uint32_t qty;
        uint16_t code;
        const char* outcome;
        std::vector<std::pair<double, uint32_t>> deals;
        uint8_t dealState;
        double moved;  // the account's BRVK position: how much it changed
    } cases[] = {
        {"buy at the ask", "demo", false, 31, 0, 43.28, 50, 0, "filled", {{43.28, 50}}, 0, 50},
        {"buy through two asks", "demo", false, 31, 0, 43.36, 150, 0, "filled",
         {{43.28, 110}, {43.36, 40}}, 0, 150},
        {"buy more than the ask holds", "demo", false, 31, 0, 43.28, 150, 0, "partly filled",
         {{43.28, 110}}, 0, 110},
        {"buy below the ask", "demo", false, 31, 0, 43.20, 30, 0, "rests", {}, 0, 0},
        {"sell at the bid", "demo", false, 31, 1, 43.12, 20, 0, "filled", {{43.12, 20}}, 0, -20},
        {"market buy", "demo", true, 31, 0, 0, 120, 0, "filled", {{43.28, 110}, {43.36, 10}}, 0, 120},
        {"deal of the confirming account", "demo", false, 32, 0, 43.28, 10, 0, "filled",
         {{43.28, 10}}, 4, 10},
        {"no quantity", "demo", false, 31, 0, 43.28, 0, FakeMarket::WrongVolume, "refused: bad quantity",
         {}, 0, 0},
        {"no price", "demo", false, 31, 0, 0, 5, FakeMarket::WrongPrice, "refused: bad price", {}, 0, 0},
        {"neither buy nor sell", "demo", false, 31, 2, 43.28, 5, FakeMarket::BadRequest,
         "refused: bad direction", {}, 0, 0},
        {"unknown account", "demo", false, 99, 0, 43.28, 5, FakeMarket::WrongAccount,
         "refused: no such account", {}, 0, 0},
        {"operator", "oper", false, 31, 0, 43.28, 5, FakeMarket::NotAllowed, "refused: the user may not trade",
         {}, 0, 0},
        {"over the order limit", "demo", false, 31, 0, 43.28, 1'000'001, FakeMarket::OverLimit,
         "refused: over the order limit", {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DemoMarket demo;
        const auto brvk = demo.Instr(kBrvk);
        auto client = demo.Client(c.nick);
        for (uint32_t gid : {brvk.OrderGid, brvk.DealGid, brvk.QuoteGid})
            client->Follow(gid);
        client->Fetch(brvk.Gid, brvk.Id);
        const uint32_t account = c.account == 99 ? 31 : c.account;
        const double held = demo.market->Position(account, kBrvk), money0 = demo.market->Position(account, 0);
        const FakeBytes answer = client->Action(
            10, c.market ? MarketOrder(brvk.OrderGid, c.account, c.direction, c.qty)
                         : LimitOrder(brvk.OrderGid, c.account, c.direction, c.price, c.qty));
        const TActionAnswer a = ReadActionAnswer(answer);
        EXPECT_EQ(a.Code, c.code);
        const auto requests = demo.market->Requests();
        ASSERT_EQ(requests.size(), 1u);
        const auto& r = requests[0];
        EXPECT_EQ(r.Outcome, c.outcome);
        EXPECT_EQ(r.ObjType, c.market ? 54 : 53);
        if (c.code != 0) {
            EXPECT_EQ(a.Lead, 0u);
            continue;
        }
        EXPECT_EQ(a.Lead, r.NewId);
        EXPECT_EQ(FakeInt(r.Values, FakeOrderField::Quantity), c.qty);
        EXPECT_EQ(FakeInt(r.Values, FakeOrderField::TrdAccID), c.account);
        EXPECT_EQ(FakeText(r.Values, FakeOrderField::ExtraText), c.market ? "" : "note");
        const auto deals = DealsIn(UpdatesAfter(*client, brvk.Gid));
        ASSERT_EQ(deals.size(), c.deals.size());
        for (size_t i = 0; i < deals.size(); ++i) {
            EXPECT_DOUBLE_EQ(deals[i].Price, c.deals[i].first);
            EXPECT_EQ(deals[i].Qty, c.deals[i].second);
            EXPECT_EQ(deals[i].State, c.dealState);
        }
        EXPECT_DOUBLE_EQ(demo.market->Position(c.account, kBrvk), held + c.moved);
        double money = 0;
        for (const auto& d : c.deals)
            money += d.first * d.second * (c.direction == 0 ? -1 : 1);
        EXPECT_NEAR(demo.market->Position(c.account, 0), money0 + money, 1e-6);
    }
}

// The trader's record carries the login the market was started with, and
// the right to trade through the trading API library; the other users lack it.
TEST(DemoMarket, UsersRecordsCarryTheirLoginAndLibraryRight)
{
    DemoMarket demo("ivanov");
    auto client = demo.Client("ivanov");
    const struct {
        uint32_t id;
        const char* nick;
        uint8_t tradeApi;
    } cases[] = {{FakeMarket::TraderId, "ivanov", 1}, {FakeMarket::OperatorId, "oper", 0},
                 {FakeMarket::ConfirmerId, "conf", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nick);
        client->Send(FakeFrame().Char(4).Long(5).Long(c.id).Long(0));
        const FakeBytes body = client->Until(4).back();
        FakeFrameReader r(body);
        r.Char();
        ASSERT_EQ(r.Long(), 5u);
        ASSERT_EQ(r.Long(), c.id);
        r.Long();
        ASSERT_EQ(r.Char(), 1);  // a create update: the fields with flag 2
        r.Word();
        r.Long();                         // 2 rights
        EXPECT_EQ(r.Text(), c.nick);      // 3
        r.Long(), r.Long(), r.Long();     // 4, 5, 6
        r.Char(), r.Long(), r.Char();     // 7, 8, 9
        r.Text(), r.Text(), r.Char();     // 10, 12, 13
        r.Long();                         // 14
        EXPECT_EQ(r.Char(), c.tradeApi);  // 15
    }
}

// Create requests of kinds the market does not carry are kept as they came
// and refused with the server's code for them, never answered with success.
TEST(DemoMarket, OtherCreateRequestsAreKeptAndRefused)
{
    DemoMarket demo;
    const auto brvk = demo.Instr(kBrvk);
    const struct {
        const char* name;
        uint32_t gid;
        uint16_t objType;
        uint16_t code;
        const char* outcome;
    } cases[] = {
        {"direct order outside an order group", brvk.DirQuotGid, 55, FakeMarket::WrongGroup,
         "refused: not an order group"},
        {"transit order", 12, 82, FakeMarket::TransitDenied, "refused: transit orders are disabled"},
        {"repo order", brvk.OrderGid, 77, FakeMarket::NotAllowed, "refused: repo orders are disabled"},
        {"calendar day", 13, 91, FakeMarket::CannotCreate, "refused: not an order"},
        {"limit order outside an order group", brvk.QuoteGid, 53, FakeMarket::WrongGroup,
         "refused: not an order group"},
    };
    auto client = demo.Client("demo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFrame request;
        request.Long(c.gid).Word(c.objType).Text("kept").Long(31);
        const TActionAnswer a = ReadActionAnswer(client->Action(10, request));
        EXPECT_EQ(a.Code, c.code);
        EXPECT_EQ(a.Lead, 0u);
        const FakeMarket::Request r = demo.market->Requests().back();
        EXPECT_EQ(r.Op, 10);
        EXPECT_EQ(r.Gid, c.gid);
        EXPECT_EQ(r.ObjType, c.objType);
        EXPECT_EQ(r.Code, c.code);
        EXPECT_EQ(r.Outcome, c.outcome);
        EXPECT_FALSE(r.Body.empty());
    }
    EXPECT_EQ(demo.market->Requests().size(), std::size(cases));
}

// A transit order is taken from the investor of the demonstration firm,
// addressed to it, and only once the check passes its signature; it is
// filed in the transits' group.
TEST(DemoMarket, TransitsAreTakenFromTheInvestorWhenTheirSignatureVerifies)
{
    DemoMarket demo;
    std::vector<std::string> checked;
    bool verifies = true;
    demo.market->CheckTransitsWith([&](const std::string& nick, const FakeValues& transit) {
        checked.push_back(nick + " " + FakeText(transit, FakeTransitField::SignNick));
        return verifies;
    });
    const struct {
        const char* name;
        const char* nick;
        uint32_t firm, qty;
        bool verifies;
        uint16_t code;
        const char* outcome;
    } cases[] = {
        {"signed by the investor", "inv", FakeMarket::TraderFirmId, 10, true, 0, "transit signed"},
        {"a signature that does not verify", "inv", FakeMarket::TraderFirmId, 10, false, FakeMarket::NotAllowed,
         "refused: the signature does not verify"},
        {"from a trader", "demo", FakeMarket::TraderFirmId, 10, true, FakeMarket::NotAllowed,
         "refused: only an investor sends transit orders"},
        {"to another firm", "inv", FakeMarket::PartnerFirmId, 10, true, FakeMarket::NotAllowed,
         "refused: not addressed to the demonstration firm"},
        {"no quantity", "inv", FakeMarket::TraderFirmId, 0, true, FakeMarket::WrongVolume, "refused: bad quantity"},
    };
    auto investor = demo.Client("inv");
    auto trader = demo.Client("demo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        verifies = c.verifies;
        TFrameClient& client = std::string(c.nick) == "inv" ? *investor : *trader;
        const TActionAnswer a = ReadActionAnswer(client.Action(10, Transit(kBrvk, 31, c.firm, c.qty, c.nick)));
        EXPECT_EQ(a.Code, c.code);
        const FakeMarket::Request r = demo.market->Requests().back();
        EXPECT_EQ(r.ObjType, 82);
        EXPECT_EQ(r.Outcome, c.outcome);
        EXPECT_EQ(FakeText(r.Values, FakeTransitField::SignNick), c.nick);
        if (c.code == 0) {
            EXPECT_NE(r.NewId, 0u);
            EXPECT_EQ(a.Lead, r.NewId);
            EXPECT_TRUE(demo.session->HasRecord(10, r.NewId));
        }
    }
    EXPECT_EQ(checked, (std::vector<std::string>{"inv inv", "inv inv"}));
}

TEST(DemoMarket, TheBookShowsWhatRestsAndWhatWasTaken)
{
    DemoMarket demo;
    const auto brvk = demo.Instr(kBrvk);
    EXPECT_EQ(demo.market->BestSell(kBrvk), 4328);
    EXPECT_EQ(demo.market->BestBuy(kBrvk), 4312);
    EXPECT_EQ(demo.market->Level(kBrvk, 4328), std::make_pair(int64_t(110), int64_t(0)));
    auto client = demo.Client("demo");
    client->Action(10, LimitOrder(brvk.OrderGid, 31, 0, 43.28, 150));  // takes 110, 40 rest
    EXPECT_EQ(demo.market->Level(kBrvk, 4328), std::make_pair(int64_t(0), int64_t(40)));
    EXPECT_EQ(demo.market->BestBuy(kBrvk), 4328);
    EXPECT_EQ(demo.market->BestSell(kBrvk), 4336);
    // A sell at the new bid meets the resting buy: both get a deal.
    client->Action(10, LimitOrder(brvk.OrderGid, 31, 1, 43.28, 15));
    const auto sell = demo.market->Requests().back();
    EXPECT_EQ(sell.Outcome, "filled");
    EXPECT_EQ(sell.Deals.size(), 2u);
    EXPECT_EQ(demo.market->Level(kBrvk, 4328), std::make_pair(int64_t(0), int64_t(25)));
}

TEST(DemoMarket, RestingOrdersAreWithdrawnOnce)
{
    DemoMarket demo;
    const auto brvk = demo.Instr(kBrvk);
    auto client = demo.Client("demo");
    client->Follow(brvk.OrderGid);
    const uint32_t id = ReadActionAnswer(client->Action(10, LimitOrder(brvk.OrderGid, 31, 0, 43.20, 30))).Lead;
    EXPECT_EQ(demo.market->Level(kBrvk, 4320), std::make_pair(int64_t(0), int64_t(30)));

    // The withdrawal: the order's status with the user's removal bit.
    const auto withdraw = Change(brvk.OrderGid, id, FakeOrderField::Status, FakeFrame().Long(8));
    EXPECT_EQ(ReadActionAnswer(client->Action(11, withdraw)).Code, 0);
    EXPECT_EQ(demo.market->Requests().back().Outcome, "withdrawn");
    EXPECT_EQ(demo.market->Level(kBrvk, 4320), std::make_pair(int64_t(0), int64_t(0)));
    // The client hears the new state: limit order, removed by the user.
    bool heard = false;
    while (!heard) {
        auto body = client->Next();
        ASSERT_TRUE(body);
        FakeFrameReader r(*body);
        if (r.Char() != 4 || r.Long() != brvk.OrderGid || r.Long() != id)
            continue;
        r.Long();
        if (r.Char() != 2)
            continue;
        uint8_t bits[16];
        r.Mask(bits);
        if (bits[1] == 0x10) {  // field 11 alone
            EXPECT_EQ(r.Long(), uint32_t(1 | 8));
            heard = true;
        }
    }

    EXPECT_EQ(ReadActionAnswer(client->Action(11, withdraw)).Code, FakeMarket::NoSuchRecord);
    EXPECT_EQ(ReadActionAnswer(client->Action(11, Change(brvk.OrderGid, 999, 11, FakeFrame().Long(8)))).Code,
              FakeMarket::NoSuchRecord);
    // A filled order is not withdrawn, and a change other than a withdrawal is refused.
    const uint32_t filled = ReadActionAnswer(client->Action(10, LimitOrder(brvk.OrderGid, 31, 0, 43.28, 5))).Lead;
    EXPECT_EQ(demo.market->Requests().back().Outcome, "filled");
    EXPECT_EQ(ReadActionAnswer(client->Action(11, Change(brvk.OrderGid, filled, 11, FakeFrame().Long(8)))).Code,
              FakeMarket::DealConcluded);
    EXPECT_EQ(ReadActionAnswer(client->Action(11, Change(brvk.OrderGid, filled, FakeOrderField::Price,
                                                         FakeFrame().Double(43.0)))).Code,
              FakeMarket::CannotChange);
    // Another trader's order is not the operator's to keep: he may withdraw it.
    const uint32_t second = ReadActionAnswer(client->Action(10, LimitOrder(brvk.OrderGid, 31, 0, 43.04, 5))).Lead;
    auto oper = demo.Client("oper");
    EXPECT_EQ(ReadActionAnswer(oper->Action(6, FakeFrame().Long(brvk.OrderGid).Long(second))).Code, 0);
    EXPECT_EQ(demo.market->Requests().back().Outcome, "withdrawn");
}

TEST(DemoMarket, OnlyTheConfirmingUserConfirmsAWaitingDeal)
{
    DemoMarket demo;
    const auto bond = demo.Instr(104);  // the deal waiting since the opening
    const uint32_t waiting = 3000007;
    const auto confirm = [&](uint8_t code) {
        return Change(bond.DealGid, waiting, FakeDealField::State, FakeFrame().Char(code));
    };
    auto trader = demo.Client("demo");
    EXPECT_EQ(ReadActionAnswer(trader->Action(11, confirm(0))).Code, FakeMarket::NotAllowed);
    trader.reset();
    auto conf = demo.Client("conf");
    EXPECT_EQ(ReadActionAnswer(conf->Action(11, confirm(0))).Code, 0);
    EXPECT_EQ(demo.market->Requests().back().Outcome, "confirmed");
    EXPECT_EQ(ReadActionAnswer(conf->Action(11, confirm(1))).Code, FakeMarket::WrongState);
    conf.reset();

    // A new deal on the confirming account waits, and may be rejected.
    const auto brvk = demo.Instr(kBrvk);
    trader = demo.Client("demo");
    trader->Action(10, LimitOrder(brvk.OrderGid, 32, 0, 43.28, 10));
    const uint32_t deal = demo.market->Requests().back().Deals.at(0);
    trader.reset();
    conf = demo.Client("conf");
    EXPECT_EQ(ReadActionAnswer(conf->Action(11, Change(brvk.DealGid, deal, FakeDealField::State,
                                                       FakeFrame().Char(1)))).Code, 0);
    EXPECT_EQ(demo.market->Requests().back().Outcome, "rejected");
}

// The records a refresh from the start walks through, by ID.
std::vector<uint32_t> Walk(TFrameClient& client, uint32_t gid)
{
    std::vector<uint32_t> ids;
    uint32_t ts = 0;
    for (;;) {
        client.Send(FakeFrame().Char(3).Long(gid).Long(1).Long(ts));
        for (;;) {
            const std::optional<FakeBytes> body = client.Next();
            if (!body)
                throw std::runtime_error("no refresh answer");
            FakeFrameReader r(*body);
            if (r.NextTag() != 1)
                continue;
            const uint8_t op = r.Char();
            if (op == 7)
                return ids;
            if (op != 5)
                continue;
            r.Long();
            r.Long();
            ids.push_back(r.Long());
            ts = r.Long();
            break;
        }
    }
}

// The record updates (operation 4) among frames: (ID, code).
std::vector<std::pair<uint32_t, uint8_t>> Updates(const std::vector<FakeBytes>& frames, uint32_t gid)
{
    std::vector<std::pair<uint32_t, uint8_t>> out;
    for (const FakeBytes& body : frames) {
        FakeFrameReader r(body);
        if (r.NextTag() != 1 || r.Char() != 4 || r.Long() != gid)
            continue;
        const uint32_t id = r.Long();
        r.Long();
        out.emplace_back(id, r.Char());
    }
    return out;
}

// The trader, the confirming user and the operator are logged on at once;
// each sees the accounts its user may see, and one's deal reaches the others
// as it is made.
TEST(DemoMarket, SeveralSessionsAtOnceEachSeeTheirUsersRecords)
{
    DemoMarket demo;
    const auto bond = demo.Instr(104);
    const uint32_t waiting = 3000007;  // on the confirming account
    auto trader = demo.Client("demo");
    auto conf = demo.Client("conf");
    auto oper = demo.Client("oper");
    EXPECT_EQ(demo.session->LoggedOnCount(), 3u);

    // The deals of the bond: the opening's on DEMO-01 and the waiting one.
    const uint32_t opening = 3000004;
    using Ids = std::vector<uint32_t>;
    EXPECT_EQ(Walk(*trader, bond.DealGid), (Ids{opening, waiting}));
    EXPECT_EQ(Walk(*oper, bond.DealGid), (Ids{opening, waiting}));
    EXPECT_EQ(Walk(*conf, bond.DealGid), (Ids{waiting}));
    // Orders and positions of DEMO-01 are not the confirming user's.
    EXPECT_FALSE(Walk(*trader, bond.OrderGid).empty());
    EXPECT_TRUE(Walk(*conf, bond.OrderGid).empty());
    EXPECT_EQ(Walk(*conf, 4000 + FakeMarket::TradeAccountId), Ids{});
    EXPECT_FALSE(Walk(*conf, 4000 + FakeMarket::ConfirmAccountId).empty());
    EXPECT_EQ(Walk(*conf, 19), Ids{FakeMarket::ConfirmAccountId});

    // A deal the trader makes on the confirming account reaches the
    // confirming user's session at once; its confirmation reaches the
    // trader's.  A deal on DEMO-01 never reaches the confirming user.
    const auto brvk = demo.Instr(kBrvk);
    trader->Follow(brvk.DealGid);
    conf->Follow(brvk.DealGid);
    EXPECT_EQ(ReadActionAnswer(trader->Action(10, LimitOrder(brvk.OrderGid, 31, 0, 43.28, 5))).Code, 0);
    EXPECT_EQ(ReadActionAnswer(trader->Action(10, LimitOrder(brvk.OrderGid, 32, 0, 43.28, 10))).Code, 0);
    const uint32_t own = demo.market->Requests().at(0).Deals.at(0);
    const uint32_t deal = demo.market->Requests().back().Deals.at(0);
    std::vector<FakeBytes> seen = conf->Until(4);
    while (Updates(seen, brvk.DealGid).empty())
        seen = conf->Until(4);
    EXPECT_EQ(Updates(seen, brvk.DealGid), (std::vector<std::pair<uint32_t, uint8_t>>{{deal, 1}}));
    EXPECT_NE(deal, own);

    EXPECT_EQ(ReadActionAnswer(conf->Action(11, Change(brvk.DealGid, deal, FakeDealField::State,
                                                       FakeFrame().Char(0)))).Code, 0);
    std::vector<std::pair<uint32_t, uint8_t>> toTrader;
    while (std::find(toTrader.begin(), toTrader.end(), std::pair<uint32_t, uint8_t>{deal, 2}) == toTrader.end()) {
        const auto more = Updates(trader->Until(4), brvk.DealGid);
        toTrader.insert(toTrader.end(), more.begin(), more.end());
    }
    EXPECT_EQ(demo.market->Requests().back().Outcome, "confirmed");
}

// Before the login a connection gets no records and its actions go unheard.
TEST(DemoMarket, NothingIsServedBeforeTheLogin)
{
    DemoMarket demo;
    TFrameClient stranger(demo.server.Port());
    stranger.Until(19);
    stranger.Send(FakeFrame().Char(0));
    stranger.Send(FakeFrame().Char(3).Long(demo.Instr(kBrvk).DealGid).Long(1).Long(0));
    stranger.Send(FakeFrame().Char(15).Double(1));  // the time is everyone's
    const std::vector<FakeBytes> frames = stranger.Until(15);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_TRUE(demo.market->Requests().empty());
}

// A position's day as a change of its record tells it: the current
// quantity, the day's buys and sells and their volumes.
struct TPositionDay {
    double Current, Bought, BuyVolume, Sold, SellVolume;
};

// The next change of the position record among the client's frames, read by
// hand: the mask names fields 4 (current), 8 and 9 (bought, buy volume), 12
// and 13 (sold, sell volume), doubles in that order.
void NextPositionChange(TFrameClient& client, uint32_t gid, uint32_t id, TPositionDay& day)
{
    std::optional<FakeFrameReader> change;
    while (!change) {
        const std::optional<FakeBytes> body = client.Next();
        ASSERT_TRUE(body) << "no change of position " << id;
        FakeFrameReader r(*body);
        if (r.Char() == 4 && r.Long() == gid && r.Long() == id && (r.Long(), r.Char() == 2))
            change = r;
    }
    uint8_t bits[16];
    change->Mask(bits);
    ASSERT_EQ(bits[0], 0x08);  // field 4
    ASSERT_EQ(bits[1], 0xCC);  // fields 8, 9, 12, 13
    day.Current = change->Double();
    day.Bought = change->Double();
    day.BuyVolume = change->Double();
    day.Sold = change->Double();
    day.SellVolume = change->Double();
}

void ExpectDay(const TPositionDay& got, const TPositionDay& want)
{
    EXPECT_DOUBLE_EQ(got.Current, want.Current);
    EXPECT_DOUBLE_EQ(got.Bought, want.Bought);
    EXPECT_NEAR(got.BuyVolume, want.BuyVolume, 1e-9);
    EXPECT_DOUBLE_EQ(got.Sold, want.Sold);
    EXPECT_NEAR(got.SellVolume, want.SellVolume, 1e-9);
}

TEST(DemoMarket, APositionTellsTheDaysBuysAndSells)
{
    DemoMarket demo;
    const auto brvk = demo.Instr(kBrvk);
    auto client = demo.Client("demo");
    const uint32_t positions = 4000 + FakeMarket::TradeAccountId;
    const uint32_t position = FakeMarket::TradeAccountId * 1000000 + 2;  // BRVK, the second slot
    client->Fetch(positions, position);
    const struct {
        uint8_t direction;
        double price;
        uint32_t qty;
        TPositionDay day;
    } steps[] = {
        // On top of the day's earlier sell of 20 at 43.20, from 2,000.
        {0, 43.28, 50, {2030, 50, 2164, 20, 864}},
        {1, 43.12, 20, {2010, 50, 2164, 40, 1726.4}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.direction);
        ASSERT_EQ(ReadActionAnswer(client->Action(10, LimitOrder(brvk.OrderGid, 31, step.direction, step.price,
                                                                 step.qty))).Code, 0);
        TPositionDay day{};
        ASSERT_NO_FATAL_FAILURE(NextPositionChange(*client, positions, position, day));
        ExpectDay(day, step.day);
    }
}

// A deal the confirming user rejects is taken back out of the day: the
// position, the money and the day's buys or sells are what they were
// before it, and nothing is counted on the other side.
TEST(DemoMarket, ARejectedDealLeavesThePositionMoneyAndTurnoverAsBeforeIt)
{
    const uint32_t account = FakeMarket::ConfirmAccountId, positions = 4000 + account;
    const uint32_t position = account * 1000000 + 2;  // BRVK, the second slot
    const struct {
        uint8_t direction;
        double price;
        TPositionDay dealt;
    } cases[] = {
        // DEMO-CONF opens with 2,000 BRVK and no deal in it.
        {0, 43.28, {2010, 10, 432.8, 0, 0}},
        {1, 43.12, {1990, 0, 0, 10, 431.2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        DemoMarket fresh;
        const auto brvk = fresh.Instr(kBrvk);
        auto conf = fresh.Client("conf");
        conf->Fetch(positions, position);
        const double money = fresh.market->Position(account, 0);
        auto trader = fresh.Client("demo");
        ASSERT_EQ(ReadActionAnswer(trader->Action(10, LimitOrder(brvk.OrderGid, account, c.direction, c.price, 10)))
                      .Code,
                  0);
        const uint32_t deal = fresh.market->Requests().back().Deals.at(0);
        TPositionDay day{};
        ASSERT_NO_FATAL_FAILURE(NextPositionChange(*conf, positions, position, day));
        ExpectDay(day, c.dealt);
        EXPECT_NE(fresh.market->Position(account, 0), money);

        ASSERT_EQ(ReadActionAnswer(conf->Action(11, Change(brvk.DealGid, deal, FakeDealField::State,
                                                           FakeFrame().Char(1)))).Code, 0);
        ASSERT_EQ(fresh.market->Requests().back().Outcome, "rejected");
        ASSERT_NO_FATAL_FAILURE(NextPositionChange(*conf, positions, position, day));
        ExpectDay(day, {2000, 0, 0, 0, 0});
        EXPECT_DOUBLE_EQ(fresh.market->Position(account, kBrvk), 2000);
        EXPECT_DOUBLE_EQ(fresh.market->Position(account, 0), money);
    }
}

// A change the market does not make (an instrument's state, asked by the
// operator) is refused for what it is, not as a missing record.
// The staff change an instrument's state (the pause of trading), an operator
// where he holds a right on the market; the market
// keeps its users as they are; a record it does not hold is named so.
TEST(DemoMarket, OnlyTheStaffChangeAnInstrumentsStateAndKeptRecordsAreRefusedAsSuch)
{
    DemoMarket demo;
    const auto brvk = demo.Instr(kBrvk);
    auto trader = demo.Client("demo");
    EXPECT_EQ(ReadActionAnswer(trader->Action(11, Change(brvk.Gid, brvk.Id, 12, FakeFrame().Char(21)))).Code,
              FakeMarket::CannotChange);
    // An operator only with a right on the instrument's market.
    auto oper = demo.Client("oper");
    EXPECT_EQ(ReadActionAnswer(oper->Action(11, Change(brvk.Gid, brvk.Id, 12, FakeFrame().Char(21)))).Code,
              FakeMarket::CannotChange);
    demo.market->GiveMarketRight("oper", FakeMarket::MarketId, 1);
    EXPECT_EQ(ReadActionAnswer(oper->Action(11, Change(brvk.Gid, brvk.Id, 12, FakeFrame().Char(21)))).Code, 0);
    EXPECT_EQ(ReadActionAnswer(oper->Action(11, Change(5, FakeMarket::TraderId, 20, FakeFrame().Text("X")))).Code,
              FakeMarket::CannotChange);
    EXPECT_EQ(ReadActionAnswer(oper->Action(11, Change(brvk.Gid, 999999, 12, FakeFrame().Char(21)))).Code,
              FakeMarket::NoSuchRecord);
}

// The demonstration server, as its program runs, gives the operator a right
// on its markets: he changes their instruments.
TEST(DemoMarket, TheDemonstrationServersOperatorChangesItsInstruments)
{
    DemoTradingServer server{DemoServerOptions{}};
    TFrameClient oper(server.Port());
    ASSERT_EQ(oper.LogIn("oper", "oper"), 2);
    const FakeMarket::Instrument alfa = server.Market().Instruments().at(0);
    EXPECT_EQ(ReadActionAnswer(oper.Action(11, Change(alfa.Gid, alfa.Id, 9, FakeFrame().Text("Alfa Telecom plc"))))
                  .Code,
              0);
    EXPECT_EQ(server.Market().Requests().back().Outcome, "changed");
}

} // namespace

}  // namespace
}  // namespace market_rules_test
