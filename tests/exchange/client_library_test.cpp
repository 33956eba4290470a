// The real workstation and an outside program meeting in the library: the
// workstation keeps the control block current and answers the outside
// program's order requests while it runs against the demonstration market.
#include "exchange/order_ask.h"
#include "exchange/outside.h"
#include "support/client_process.h"
#include "support/demo_session.h"
#include "tradeapi/Vornalis.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <map>

namespace client_library_test {
namespace {

namespace {

constexpr uint32_t P(int y, int m, int d) { return uint32_t(y << 16 | m << 8 | d); }

// Beside the demonstration market's shares: one on which buying is forbidden
// (the second byte of the instrument's flags, field 72).
constexpr int32_t kNoBuyId = 190;

void AddNoBuyShare(TDemoSession& demo)
{
    FakeRecord r;
    r.Gid = demo.Market.Instruments().front().Gid;
    r.Id = kNoBuyId;
    r.ObjType = 48;
    FakeValues values{{10, std::string("NOBUY")}, {11, std::string("KZNOBUY")}, {12, int64_t(3)},
                      {72, int64_t(2) << 8}};
    for (int child = 0; child < 6; ++child)
        values[2 + child] = int64_t(190000 + child);
    r.Fields = FakeCreateFields(FakeLayoutOf(48), values);
    demo.Session.CreateRecord(r);
}

TEST(ClientLibrary, TheRunningWorkstationAnswersAnOutsideProgram)
{
    QTemporaryDir dir;
    TDemoSession demo(P(2026, 3, 2));
    AddNoBuyShare(demo);
    const FakeMarket::Instrument alfa = demo.Market.Instruments()[0], brvk = demo.Market.Instruments()[1];
    TClientProcess client(dir.path().toStdString());
    client.WriteIni("[demo]\r\nUpdateTime=1\r\n");
    ASSERT_TRUE(client.Start(demo.Port(), "demo", "demo"));

    // The outside program: the same user, the same folders.
    const auto outside = [&](const std::function<std::vector<int32_t>()>& body) {
        return Outside([&] {
            setenv("LOCALAPPDATA", client.Data.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", client.Run.c_str(), 1);
            return body();
        });
    };
    const auto controlBlock = [&] {
        return outside([] {
            return std::vector<int32_t>{getClientVersion(), getDate(), getLoadStatus(), getInstrumentCount() > 6};
        });
    };
    std::vector<int32_t> block;
    ASSERT_TRUE(WaitFor([&] { return (block = controlBlock()) == std::vector<int32_t>{201, int32_t(P(2026, 3, 2)), 2, 1}; }))
        << ::testing::PrintToString(block) << ::testing::PrintToString(client.Lines()) << client.Process.readAllStandardError().toStdString();

    // Requests and the status each gets back: 0 when the server took the
    // order (its slot is freed), else the refusal.
    constexpr int32_t kUnanswered = -1;
    struct TCase {
        int32_t key;
        uint8_t kind;      // 1 limit, 4 market
        int32_t instrId;
        const char* name;  // when instrId is 0
        uint8_t direction; // 1 buy, 2 sell
        const char* account;
        int32_t expDate, expTime;
        double price;
        int32_t status;
    };
    // A buy below the book rests; a sell at the best buy is filled.
    const double restPrice = double(demo.Market.BestBuy(alfa.Id) - 100) / 100;
    const double fillPrice = double(demo.Market.BestBuy(brvk.Id)) / 100;
    const int32_t id = int32_t(alfa.Id), future = int32_t(P(2026, 3, 20));
    const std::string brvkName = brvk.Name;
    const TCase cases[] = {
        {501, 1, id, "", 1, "DEMO-01", future, 15 << 16 | 30 << 8, restPrice, 0},
        {502, 1, 0, brvkName.c_str(), 2, "DEMO-01", 0, 0, fillPrice, 0},
        {503, 1, id, "", 1, "demo-01", 0, 0, restPrice, 1700},   // the account's case matters
        {504, 4, id, "", 1, "ACC9", 0, 0, restPrice, 1700},
        {505, 1, id, "", 1, "DEMO-01", int32_t(P(2026, 3, 1)), 0, restPrice, 1710}, // before the trading day
        {506, 1, id, "", 1, "DEMO-01", 0, 25 << 16, restPrice, 1711},
        {507, 1, kNoBuyId, "", 1, "DEMO-01", 0, 0, restPrice, 1401}, // refused, not turned into a sell
        {508, 4, 0, "NOBUY", 1, "DEMO-01", 0, 0, restPrice, 1401},
        {509, 1, 0, "NONE", 1, "DEMO-01", 0, 0, restPrice, 2000},
        {510, 1, 99, "", 1, "DEMO-01", 0, 0, restPrice, 2000},
        {511, 4, int32_t(brvk.Id), "", 2, "DEMO-01", 0, 0, fillPrice, 0},
        // Any number is a price: the server judges one below zero or with
        // more decimals than shown.
        {512, 1, id, "", 1, "DEMO-01", 0, 0, -restPrice, 1404},
        {515, 1, id, "", 1, "DEMO-01", 0, 0, restPrice + 0.00001, 0},
        // What no order carries the workstation answers itself and sends not.
        {514, 4, id, "", 1, "DEMO-01", 0, 0, std::nan(""), 1718},
        // No price: neither placed nor answered.
        {513, 1, id, "", 1, "DEMO-01", 0, 0, 0.0, kUnanswered},
    };
    outside([&] {
        std::vector<int32_t> put;
        for (const TCase& c : cases) {
            const TDllOrder r = DllOrder(
                {c.key, c.kind, c.direction, c.instrId, c.name, c.account, c.price, 10, 7001, c.expDate, c.expTime});
            put.push_back(putOrder(r));
        }
        return put;
    });

    // Reading an answer other than "waiting" frees it: each key's first
    // such answer is kept.
    std::vector<int32_t> keys;
    for (const TCase& c : cases)
        if (c.status != kUnanswered)
            keys.push_back(c.key);
    std::map<int32_t, int32_t> answers;
    ASSERT_TRUE(WaitFor([&] {
        const auto now = outside([&] {
            std::vector<int32_t> out;
            for (int32_t key : keys)
                out.push_back(getOrderStatus(key));
            return out;
        });
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != 1 && now[i] != 2 && !answers.count(keys[i]))
                answers[keys[i]] = now[i];
        return answers.size() == keys.size();
    })) << ::testing::PrintToString(answers);
    for (const TCase& c : cases)
        if (c.status != kUnanswered)
            EXPECT_EQ(answers[c.key], c.status) << c.key;
    // Every other request was answered after it: still waiting.
    const int32_t waiting = outside([] { return std::vector<int32_t>{getOrderStatus(513)}; }).at(0);
    EXPECT_TRUE(waiting == 1 || waiting == 2) << waiting;

    // The requests the workstation sent reached the server as they were asked.
    ASSERT_TRUE(WaitFor([&] { return demo.Market.Requests().size() >= 3; }));
    namespace O = FakeOrderField;
    constexpr int kFiz = 14, kOrd = 15;
    auto requests = demo.Market.Requests();
    const FakeMarket::Request& limit = requests[0];
    EXPECT_EQ(limit.Op, 10);
    EXPECT_EQ(limit.ObjType, 53);
    EXPECT_EQ(limit.Gid, alfa.OrderGid);
    EXPECT_EQ(limit.UserId, FakeMarket::TraderId);
    EXPECT_EQ(FakeInt(limit.Values, O::TrdAccID), FakeMarket::TradeAccountId);
    EXPECT_EQ(FakeInt(limit.Values, O::Direction), 0);
    EXPECT_EQ(FakeDouble(limit.Values, O::Price), restPrice);
    EXPECT_EQ(FakeInt(limit.Values, O::Quantity), 10);
    EXPECT_EQ(FakeInt(limit.Values, kFiz), 7001);
    EXPECT_EQ(FakeInt(limit.Values, kOrd), 501);
    EXPECT_EQ(FakeInt(limit.Values, O::ExpDate), future);
    EXPECT_EQ(FakeInt(limit.Values, O::ExpTime), 15 << 16 | 30 << 8);
    EXPECT_EQ(limit.Outcome, "rests");
    const FakeMarket::Request& sell = requests[1];
    EXPECT_EQ(sell.ObjType, 53);
    EXPECT_EQ(sell.Gid, brvk.OrderGid);
    EXPECT_EQ(FakeInt(sell.Values, O::Direction), 1);
    EXPECT_EQ(FakeDouble(sell.Values, O::Price), fillPrice);
    EXPECT_EQ(FakeInt(sell.Values, kOrd), 502);
    EXPECT_EQ(FakeInt(sell.Values, O::ExpDate), 0);
    EXPECT_EQ(sell.Outcome, "filled");
    const FakeMarket::Request& market = requests[2];
    EXPECT_EQ(market.ObjType, 54);
    EXPECT_EQ(market.Gid, brvk.OrderGid);
    EXPECT_EQ(FakeInt(market.Values, O::Direction), 1);
    EXPECT_EQ(FakeInt(market.Values, O::Quantity), 10);
    EXPECT_EQ(FakeInt(market.Values, kOrd), 511);
    EXPECT_EQ(market.Outcome, "filled");

    // Of the rest only the two prices the server judges reached it.
    EXPECT_TRUE(client.Close());
    EXPECT_EQ(demo.Market.Requests().size(), 5u);
}

} // namespace

}  // namespace
}  // namespace client_library_test
