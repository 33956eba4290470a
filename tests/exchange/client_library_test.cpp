// The real workstation and an outside program meeting in the library: the
// workstation keeps the control block current and answers the outside
// program's order requests while it runs against the local trading server.
#include "exchange/outside.h"
#include "support/fake_trading_session.h"
#include "support/wait_for.h"
#include "tradeapi/Vornalis.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace {

constexpr uint32_t P(int y, int m, int d) { return uint32_t(y << 16 | m << 8 | d); }

// ---- a small served market: one stock market, sector and board, two
// instruments (buying KZNB is forbidden) and the user's trade accounts.
// Each record's create-update fields are written out in option order.

// The trading parameters a sector and an instrument both carry.
void ParamFields(FakeFrame& f)
{
    f.Long(810).Long(10).Long(1).Long(1).Long(100).Char(1).Char(0).Char(5).Char(6).Long(0).Long(0);
    f.Char(0).Char(1).Char(1).Char(0).Char(0).Char(0).Char(0).Char(0).Long(0); // order kinds
    f.Char(0).Char(0).Char(0).Char(0).Char(0).Char(0).Char(2);                 // checks, precision
    f.Double(0.01).Double(5).Double(10).Char(0).Long(0);
    for (int i = 0; i < 7; ++i)
        f.Double(0);
    f.Char(0).Long(810).Char(1).Char(0).Char(1).Char(0).Char(0).Long(5).Long(11 << 16 | 30 << 8);
}

FakeFrame MarketFields(uint32_t sectorsGid)
{
    FakeFrame f;
    f.Long(sectorsGid).Text("Stock market").Text("Stock market").Text("STOCK");
    f.Char(1).Text("S").Text("A").Char(0).Char(0).Char(0).Char(0); // stock, codes, no futures
    return f;
}

FakeFrame SectorFields(uint32_t boardsGid, uint32_t repoGid)
{
    FakeFrame f;
    f.Long(boardsGid).Long(repoGid).Text("Shares").Text("Shares").Text("SHARES");
    f.Char(0).Char(0).Char(0).Char(0).Char(0).Char(0).Text("");
    f.Char(0).Char(0).Long(0).Long(0).Char(0).Char(0).Char(0).Char(0).Long(0).Long(0);
    f.Char(0).Char(0).Char(0).Long(0).Long(0).Long(0).Long(0).Char(0);
    ParamFields(f);
    return f;
}

FakeFrame BoardFields(uint32_t instrumentsGid)
{
    FakeFrame f;
    f.Long(instrumentsGid).Text("Main board").Text("Main board").Text("MAIN");
    f.Char(0).Long(0).Char(0).Char(0).Char(0).Long(0).Char(0);
    return f;
}

// Child groups at childBase + 0 (deals), + 1 (orders), + 2 (quotes), ...
FakeFrame InstrumentFields(uint32_t childBase, const std::string& name, uint8_t orderDeny)
{
    FakeFrame f;
    for (uint32_t i = 0; i < 6; ++i)
        f.Long(childBase + i);
    f.Text("Share " + name).Text("Share " + name).Text(name).Text("KZ" + name).Char(3);
    f.Double(0).Double(99.5).Long(P(2034, 1, 15)).Long(P(2024, 1, 15)).Long(0);
    f.Double(1).Long(2).Double(100.25).Long(10).Double(1002.5).Double(99).Long(5).Double(101).Long(7);
    f.Double(100.5).Double(100).Double(0).Double(0).Long(150).Double(15000).Double(0).Double(100.1);
    f.Double(0).Double(99.9).Long(0).Double(0).Long(12).Long(9).Long(0).Long(0).Long(4).Long(3).Long(1000);
    f.Double(0).Double(0).Long(0).Long(0).Long(0).Double(0).Double(0).Double(0).Double(0).Double(0);
    f.Long(0).Long(0).Char(1).Long(P(2026, 3, 2)).Double(0).Double(1000).Char(0).Double(0).Long(0).Long(0);
    f.Double(0).Long(0).Long(0).Double(99.8).Long(0).Text("").Double(0).Double(0).Double(99.7).Long(0);
    f.Char(0).Char(orderDeny).Char(0).Char(0).Char(0).Char(0).Char(0).Char(0); // flags
    f.Double(0).Double(0).Double(0).Double(0).Text("").Text("").Text("");
    ParamFields(f);
    return f;
}

FakeFrame TrdAccFields(uint32_t posGid, const std::string& name, uint32_t marketType)
{
    FakeFrame f;
    f.Long(posGid).Long(11).Text(name);
    f.Char(0).Char(0).Char(0).Char(0).Char(0);                     // confirm, checks, blocked
    f.Long(0).Long(0).Long(0).Long(0).Long(1).Long(marketType); // kinds, resident, market
    f.Char(1).Char(1).Char(0).Char(0);
    return f;
}

constexpr uint32_t kOrdersKZTO = 7701;

void ServeMarket(FakeTradingSession& session)
{
    uint32_t ts = 0;
    const auto add = [&](uint32_t gid, uint32_t id, uint16_t objType, FakeFrame fields) {
        session.AddRecord(FakeRecord{gid, id, ++ts, objType, std::move(fields)});
    };
    add(2, 1, 17, MarketFields(200));
    add(200, 10, 15, SectorFields(300, 301));
    add(300, 20, 46, BoardFields(400));
    add(400, 77, 48, InstrumentFields(7700, "KZTO", 0));
    add(400, 78, 48, InstrumentFields(7800, "KZNB", 2)); // no buys
    add(19, 41, 23, TrdAccFields(4100, "ACC1", 1));
    add(19, 42, 23, TrdAccFields(4200, "FUT1", 2));
}

// What a create request for an order carried, read at the server.
struct TCreated {
    uint32_t Gid = 0;
    uint16_t ObjType = 0;
    uint32_t TrdAcc = 0;
    uint8_t Direction = 0;
    double Price = 0;
    uint32_t Quantity = 0, Fiz = 0, Ord = 0;
    uint32_t ExpTime = 0, ExpDate = 0; // limit orders
};

std::optional<TCreated> ReadCreate(const FakeBytes& body)
{
    const auto header = ReadActionHeader(body);
    if (!header || header->Op != 10)
        return std::nullopt;
    FakeFrameReader r(body);
    r.Char(), r.Long(), r.Word(), r.Word();
    TCreated c;
    c.Gid = r.Long();
    c.ObjType = r.Word();
    r.Text(); // extra text
    c.TrdAcc = r.Long();
    c.Direction = r.Char();
    c.Price = r.Double();
    c.Quantity = r.Long();
    r.Long(); // rest
    c.Fiz = r.Long();
    c.Ord = r.Long();
    if (c.ObjType == 53) {
        r.Double(), r.Double(), r.Long(), r.Char(), r.Char(), r.Long(); // volumes, transit, section, MO, hidden
        c.ExpTime = r.Long();
        c.ExpDate = r.Long();
    }
    return c;
}

TEST(ClientLibrary, TheRunningWorkstationAnswersAnOutsideProgram)
{
    QTemporaryDir dir;
    const std::string data = dir.path().toStdString(), run = data + "/run";
    std::filesystem::create_directories(data + "/Ardenvo");
    std::filesystem::create_directories(run);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);
    std::ofstream(data + "/Ardenvo/VELT.ini") << "[System]\r\nSSLSession=0\r\n[demo]\r\nUpdateTime=1\r\n";

    FakeTradingServer server;
    FakeTradingSession::Settings settings;
    settings.TradeDate = settings.ServerDate = P(2026, 3, 2);
    settings.ServerTime = 10 << 16;
    FakeTradingSession session(server, settings);
    FakeUser demo;
    demo.Nick = demo.Password = "demo";
    demo.Id = 101;
    demo.FirmOrOrgan = 11;
    session.AddUser(demo);
    ServeMarket(session);

    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LOCALAPPDATA", dir.path());
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(run));
    env.insert("VELT_TEST_DRIVE", "demo:demo");
    client.setProcessEnvironment(env);
    client.start(VELT_CLIENT_PATH, {"-h:127.0.0.1", QString("/P%1").arg(server.Port())});
    ASSERT_TRUE(client.waitForStarted());

    // The outside program: the same user, the same folders.
    const auto outside = [&](const std::function<std::vector<int32_t>()>& body) {
        return Outside([&] {
            setenv("LOCALAPPDATA", data.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
            return body();
        });
    };
    const auto controlBlock = [&] {
        return outside([] {
            return std::vector<int32_t>{getClientVersion(), getDate(), getLoadStatus(), getInstrumentCount()};
        });
    };
    ASSERT_TRUE(WaitFor([&] { return controlBlock() == std::vector<int32_t>{201, int32_t(settings.ServerDate), 2, 2}; }))
        << client.readAllStandardError().toStdString();

    // Requests and the status each gets back: 0 when the server took the
    // order (its slot is freed), else the refusal.
    struct TCase {
        int32_t key;
        uint8_t kind;      // 1 limit, 4 market
        int32_t instrId;
        const char* name;  // when instrId is 0
        uint8_t direction; // 1 buy, 2 sell
        const char* account;
        int32_t expDate, expTime;
        int32_t status;
    };
    const TCase cases[] = {
        {501, 1, 77, "", 1, "ACC1", int32_t(P(2026, 3, 20)), 15 << 16 | 30 << 8, 0},
        {502, 4, 0, "KZTO", 2, "ACC1", 0, 0, 0},
        {503, 1, 77, "", 1, "acc1", 0, 0, 1700},   // the account's case matters
        {504, 1, 77, "", 1, "ACC9", 0, 0, 1700},
        {505, 1, 77, "", 1, "FUT1", 0, 0, 1700},   // another market kind's account
        {506, 1, 77, "", 1, "ACC1", int32_t(P(2026, 3, 1)), 0, 1710}, // before the trading day
        {507, 1, 77, "", 1, "ACC1", 0, 25 << 16, 1711},
        {508, 1, 78, "", 1, "ACC1", 0, 0, 1401},   // buying is forbidden: refused, not reversed
        {509, 4, 0, "KZNB", 1, "ACC1", 0, 0, 1401},
        {510, 1, 0, "NONE", 1, "ACC1", 0, 0, 2000},
        {511, 1, 99, "", 1, "ACC1", 0, 0, 2000},
    };
    outside([&] {
        std::vector<int32_t> put;
        for (const TCase& c : cases) {
            TDllOrder r{};
            r.instrId = c.instrId;
            std::memcpy(r.instrName, c.name, std::strlen(c.name));
            r.ownOrderNum = c.key;
            r.kind = c.kind;
            r.direction = c.direction;
            r.price = 99.5;
            r.quantity = 10;
            r.fiz = 7001;
            std::memcpy(r.trdAcc, c.account, std::strlen(c.account));
            r.expiryDate = c.expDate;
            r.expiryTime = c.expTime;
            put.push_back(putOrder(r));
        }
        return put;
    });

    // Reading an answer other than "waiting" frees it: each key's first
    // such answer is kept.
    std::map<int32_t, int32_t> answers;
    const auto settled = [&] {
        std::vector<int32_t> keys;
        for (const TCase& c : cases)
            keys.push_back(c.key);
        const auto now = outside([&] {
            std::vector<int32_t> out;
            for (int32_t key : keys)
                out.push_back(getOrderStatus(key));
            return out;
        });
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != 1 && now[i] != 2 && !answers.count(keys[i]))
                answers[keys[i]] = now[i];
        return answers.size() == std::size(cases);
    };
    ASSERT_TRUE(WaitFor(settled));
    for (const TCase& c : cases)
        EXPECT_EQ(answers[c.key], c.status) << c.key;

    // The two accepted requests reached the server as they were asked.
    std::vector<TCreated> created;
    while (auto body = server.NextFrame(std::chrono::milliseconds(0)))
        if (auto c = ReadCreate(*body))
            created.push_back(*c);
    ASSERT_EQ(created.size(), 2u);
    const TCreated& limit = created[0];
    EXPECT_EQ(limit.Gid, kOrdersKZTO);
    EXPECT_EQ(limit.ObjType, 53);
    EXPECT_EQ(limit.TrdAcc, 41u);
    EXPECT_EQ(limit.Direction, 0);
    EXPECT_EQ(limit.Price, 99.5);
    EXPECT_EQ(limit.Quantity, 10u);
    EXPECT_EQ(limit.Fiz, 7001u);
    EXPECT_EQ(limit.Ord, 501u);
    EXPECT_EQ(limit.ExpDate, P(2026, 3, 20));
    EXPECT_EQ(limit.ExpTime, uint32_t(15 << 16 | 30 << 8));
    const TCreated& market = created[1];
    EXPECT_EQ(market.Gid, kOrdersKZTO);
    EXPECT_EQ(market.ObjType, 54);
    EXPECT_EQ(market.Direction, 1);
    EXPECT_EQ(market.Ord, 502u);

    client.write("close\n");
    EXPECT_TRUE(client.waitForFinished(20000));
}

} // namespace
