// Orders from outside programs placed over the real order records and the
// user's trade accounts: the account lookup and the create request's bytes.
#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/log/user_dialogs.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "order_world.h"
#include "platform/host_slot.h"
#include "records/accounts/trd_acc.h"
#include "records/firm/firm.h"
#include "records/market/instr_group.h"
#include "records/market/market.h"
#include "records/market/sector.h"
#include "settings/vars.h"
#include "trading/logic/extern_order_host.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace extern_orders_test {
namespace {

namespace {

// A firm known by the code outside programs name it with.
struct TCodedFirm : TFirm {
    using TFirm::TFirm;
    std::string Name() override { return "BROKER"; }
};

struct TKeptStatus : TTradeApiStatus {
    void putOrderStatus(int32_t key, int32_t status) override { Statuses.push_back({key, status}); }
    std::vector<std::pair<int32_t, int32_t>> Statuses;
};

class ExternOrders : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        Session().PackedTradeDate = 2026 << 16 | 3 << 8 | 2;
        Session().CurUserType = 3; // a trader
        // Stock market 1 > sector 2 > group 3 > instrument 9 with its order
        // group 311.
        TItemGroup* markets = Group(2, 1);
        auto* market = new TMarket(1, markets);
        market->Stock = 1;
        markets->Add(market);
        TItemGroup* sectors = Group(210, 2, market);
        market->AddChildGroup(sectors);
        auto* sector = new TSector(2, sectors);
        sectors->Add(sector);
        TItemGroup* boards = Group(212, 3, sector);
        sector->AddChildGroup(boards);
        auto* board = new TGroup(3, boards);
        boards->Add(board);
        TItemGroup* instruments = Group(211, 4, board);
        board->AddChildGroup(instruments);
        auto* instrument = new TNamedInstr(9, instruments);
        instrument->SetOpList(TItemReg::Find(48)->OpList());
        instrument->SetName("KZTO");
        instrument->SetupColumns();
        instruments->Add(instrument);
        Stock = instrument;
        Stock->Params.VisualPrecision = 2;
        auto* orders = new TItemGroup(311, 15, instrument);
        instrument->AddChildGroup(orders);
        instrument->OrderGroup = orders;
        instrument->OrderGID = 311;
        // The user's trade accounts; only stock ones are listed for it.
        TItemGroup* accounts = Group(TTrdAcc::kGID, TTrdAcc::kWndType);
        const struct {
            uint32_t id;
            const char* name;
            uint32_t marketType;
        } rows[] = {{40, "FUT1", 2}, {41, "ACC1", 1}, {42, "ACC1", 2}, {43, "ACC2", 1}};
        for (const auto& row : rows) {
            auto* account = new TTrdAcc(row.id, accounts);
            account->AccName = row.name;
            account->MarketType = row.marketType;
            accounts->Add(account);
        }
        SetTradeApiStatus(&status);
        SetExternOrderHost(&host);
    }
    void TearDown() override
    {
        SetExternOrderHost(nullptr);
        SetTradeApiStatus(nullptr);
        Session().PackedTradeDate = 0;
        OrdersTest::TearDown();
    }
    TExternRequest Request(const char* account) const
    {
        TExternRequest r;
        r.Direction = 1;
        r.Quantity = 1000;
        r.Price = 99.5;
        r.Fiz = 7001;
        r.Ord = 501;
        r.TrdAcc = account;
        return r;
    }

    TInstrument* Stock = nullptr;
    TKeptStatus status;
    TRecordExternOrderHost host;
};

TEST_F(ExternOrders, TheAccountIsTheFirstOfTheInstrumentsMarketKindWithTheExactName)
{
    const struct {
        const char* code;
        uint32_t want;
    } cases[] = {{"ACC1", 41}, {"ACC2", 43}, {"acc1", 0}, {"ACC1 ", 0}, {"FUT1", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(host.FindTrdAcc(*Stock, c.code), c.want) << c.code;

    // Without a market above the instrument nothing is listed.
    EXPECT_EQ(host.FindTrdAcc(*Instr, "ACC1"), 0u);
    EXPECT_EQ(PutExternOrder(*Stock, Request("acc1")), kExternNoTrdAcc);
    EXPECT_TRUE(sent.Frames.empty());
    EXPECT_EQ(status.Statuses, (std::vector<std::pair<int32_t, int32_t>>{{501, 1700}}));
}

const Bytes kCommon = {
    0x05, 0x00,                         // no extra text
    0x00, 41, 0x00, 0x00, 0x00,         // trade account
    0x01, 0x01,                         // sell
    0x03, 0, 0, 0, 0, 0, 0xE0, 0x58, 0x40, // price 99.5
    0x00, 0xE8, 0x03, 0x00, 0x00,       // quantity 1000
    0x00, 0, 0, 0, 0,                   // no rest
    0x00, 0x59, 0x1B, 0x00, 0x00,       // client field 7001
    0x00, 0xF5, 0x01, 0x00, 0x00,       // key 501
    0x03, 0, 0, 0, 0, 0, 0, 0, 0,       // average price
    0x03, 0, 0, 0, 0, 0, 0, 0, 0,       // volume
    0x00, 0, 0, 0, 0,                   // no transit order
};

TEST_F(ExternOrders, TheCreateRequestCarriesTheRequestsFieldsOnly)
{
    TExternRequest limit = Request("ACC1");
    limit.ExpDate = 2026 << 16 | 3 << 8 | 20;
    limit.MarketMaker = 1;
    limit.Razdel = 2;
    limit.Period = 1;
    ASSERT_EQ(PutExternOrder(*Stock, limit), kExternSent);
    ASSERT_EQ(sent.Frames.size(), 1u);
    EXPECT_EQ(sent.Op(0), 10);
    // Filed under the instrument's order group.
    EXPECT_EQ(Bytes(sent.Frames[0].begin() + 16, sent.Frames[0].begin() + 20), (Bytes{0x37, 0x01, 0x00, 0x00}));
    Bytes want = {0x02, 53, 0x00};
    want.insert(want.end(), kCommon.begin(), kCommon.end());
    want.insert(want.end(), {
                                0x01, 0x02,                   // depot section
                                0x01, 0x01,                   // MO
                                0x00, 0, 0, 0, 0,             // nothing hidden
                                0x00, 0xFF, 0xFF, 0xFF, 0xFF, // no expiry time
                                0x00, 20, 3, 0xEA, 0x07,      // expiry 20.03.2026
                                0x01, 0x01,                   // market maker
                            });
    for (int i = 0; i < 4; ++i)
        want.insert(want.end(), {0x03, 0, 0, 0, 0, 0, 0, 0, 0});
    want.insert(want.end(), {0x01, 0x01}); // periodic
    EXPECT_EQ(sent.Record(0), want);

    TExternRequest market = Request("ACC1");
    ASSERT_EQ(PutExternTrdOrder(*Stock, market), kExternSent);
    ASSERT_EQ(sent.Frames.size(), 2u);
    EXPECT_EQ(sent.Op(1), 10);
    want = {0x02, 54, 0x00};
    want.insert(want.end(), kCommon.begin(), kCommon.end());
    want.insert(want.end(), {0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00});
    EXPECT_EQ(sent.Record(1), want);
    EXPECT_TRUE(status.Statuses.empty());
}

// The market-maker flag goes out whenever the request sets it, whatever
// the account.
TEST_F(ExternOrders, TheMarketMakerFlagIsSentWheneverSet)
{
    static_cast<TTrdAcc*>(TItemGroup::Find(TTrdAcc::kGID)->FindItem(43))->ReqConfirm = 1;
    for (size_t i = 0; i < 2; ++i) {
        TExternRequest limit = Request(i == 0 ? "ACC1" : "ACC2");
        limit.MarketMaker = 1;
        ASSERT_EQ(PutExternOrder(*Stock, limit), kExternSent);
        ASSERT_EQ(sent.Frames.size(), i + 1);
        // The flag stands before the four amounts and the periodic flag.
        const Bytes record = sent.Record(i);
        EXPECT_EQ(Bytes(record.end() - 40, record.end() - 38), (Bytes{0x01, 0x01})) << limit.TrdAcc;
    }
    EXPECT_TRUE(status.Statuses.empty());
}

// A market order carries the money volume as the order entry computes it
// (with the quantity factor: the correction over its divisor), as a limit
// order does.
TEST_F(ExternOrders, AMarketOrderCarriesItsVolume)
{
    Stock->SettleBlock.Make().KorrSwiftCnt = 1;
    Stock->SettleBlock.Make().KorrSwiftPrc = 1;
    Stock->SettleBlock.Make().Kurs = 1;
    Stock->Params.Atom = 1;
    Stock->Params.SwiftDiv = 10;
    ASSERT_EQ(PutExternTrdOrder(*Stock, Request("ACC1")), kExternSent);
    ASSERT_EQ(PutExternOrder(*Stock, Request("ACC1")), kExternSent);
    for (size_t i = 0; i < 2; ++i) {
        // The volume's value follows its tag, 48 bytes into the common part.
        const Bytes record = sent.Record(i);
        ASSERT_GT(record.size(), 3u + 56u);
        EXPECT_EQ(record[3 + 47], 0x03);
        double volume = 0;
        std::memcpy(&volume, record.data() + 3 + 48, sizeof volume);
        EXPECT_DOUBLE_EQ(volume, 9950) << "1000 x 99.5 / 10, request " << i;
    }
}

// The system-log line names the request as it came, the price in the
// general floating-point text: every digit a double shows, no exponent.
TEST_F(ExternOrders, TheSystemLogLineTellsTheRequest)
{
    struct : TSysLogSink {
        void Write(const std::string& line) override { Lines.push_back(line); }
        std::vector<std::string> Lines;
    } log;
    TSysLogSink* before = SetSysLogSink(&log);
    TExternRequest r = Request("ACC1");
    r.Direction = 0;
    r.Price = 1234567.25;
    ASSERT_EQ(PutExternOrder(*Stock, r), kExternSent);
    r.Price = 99.5;
    ASSERT_EQ(PutExternTrdOrder(*Stock, r), kExternSent);
    SetSysLogSink(before);
    EXPECT_EQ(log.Lines, (std::vector<std::string>{"Extern order (Buy KZTO, 1234567.25, 1000)", "Action 1 sent",
                                                  "Extern trade order (Buy KZTO, 99.5, 1000)", "Action 1 sent"}));
}

// Bad expiry dates and times go back as statuses: the date's text only
// while the main window's "MO" option is on, the time's always.  A zero
// price or quantity is neither placed nor answered; a price below zero is
// placed.
TEST_F(ExternOrders, BadExpiriesAreToldAndAnsweredAndOnlyWhatNoOrderCarriesIsRefused)
{
    struct : TUserDialogs {
        int ShowMessageBox(const std::string& text, const std::string&, int) override
        {
            Boxes.push_back(text);
            return IDOK;
        }
        std::vector<std::string> Boxes;
    } boxes;
    THostInstall<TUserDialogs> boxesInstall{SetUserDialogs, &boxes};
    const int32_t trade = Session().PackedTradeDate;
    const struct {
        const char* what;
        bool mo;
        std::function<void(TExternRequest&)> change;
        int32_t result;
        std::vector<std::string> shown;
    } cases[] = {
        {"31 April, MO on", true, [](auto& r) { r.ExpDate = 2026 << 16 | 4 << 8 | 31; }, 1710, {Str(826)}},
        {"31 April, MO off", false, [](auto& r) { r.ExpDate = 2026 << 16 | 4 << 8 | 31; }, 1710, {}},
        {"the day before, MO on", true, [&](auto& r) { r.ExpDate = trade - 1; }, 1710, {Str(826)}},
        {"the day before, MO off", false, [&](auto& r) { r.ExpDate = trade - 1; }, 1710, {}},
        {"25:00", false, [](auto& r) { r.ExpTime = 25 << 16; }, 1711, {Str(721)}},
        {"the trading day at 23:59", true, [&](auto& r) { r.ExpDate = trade; r.ExpTime = 23 << 16 | 59 << 8; },
         kExternSent, {}},
        {"no price", false, [](auto& r) { r.Price = 0.000001; }, kExternNothing, {}},
        {"no quantity", false, [](auto& r) { r.Quantity = 0; }, kExternNothing, {}},
        {"a price below zero", false, [](auto& r) { r.Price = -5; }, kExternSent, {}},
        {"a price that is no number", false, [](auto& r) { r.Price = std::nan(""); }, 1718, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Boxes.clear();
        status.Statuses.clear();
        Options().MO = c.mo;
        TExternRequest r = Request("ACC1");
        c.change(r);
        EXPECT_EQ(PutExternOrder(*Stock, r), c.result);
        EXPECT_EQ(boxes.Boxes, c.shown);
        const auto want = c.result <= 0 ? std::vector<std::pair<int32_t, int32_t>>{}
                                        : std::vector<std::pair<int32_t, int32_t>>{{501, c.result}};
        EXPECT_EQ(status.Statuses, want);
        EXPECT_FALSE(Session().LibraryRequestCheck);
    }
    Options().MO = false;
}

// A direct order from outside: the request's counterparty, pay date and
// settlement with the volume computed as the dialog does; no bill terms.
TEST_F(ExternOrders, TheDirectOrdersCreateRequestCarriesItsCounterpartyAndPayDate)
{
    TItemGroup* firms = Group(4, 10);
    auto* firm = new TCodedFirm(31, firms);
    firms->Add(firm);
    TExternRequest direct = Request("ACC1");
    direct.Firm = "BROKER";
    direct.PayDate = 2026 << 16 | 3 << 8 | 20;
    direct.Settlement = 1;
    direct.Razdel = 2;
    ASSERT_EQ(PutExternDirOrder(*Stock, direct), kExternSent);
    ASSERT_EQ(sent.Frames.size(), 1u);
    EXPECT_EQ(sent.Op(0), 10);
    Bytes want = {0x02, 55, 0x00};
    want.insert(want.end(), kCommon.begin(), kCommon.end());
    want.insert(want.end(), {
                                0x01, 0x02,                   // depot section
                                0x01, 0x01,                   // MO
                                0x00, 31, 0x00, 0x00, 0x00,   // counterparty BROKER
                                0x00, 0, 0, 0, 0,             // answering no order
                                0x00, 20, 3, 0xEA, 0x07,      // pay date 20.03.2026
                                0x01, 0x01,                   // settled at the registrar
                                0x05, 0x00, 0x05, 0x00,       // no bill term, no place
                                0x03, 0, 0, 0, 0, 0, 0, 0, 0, // no bill rate
                                0x05, 0x00, 0x05, 0x00, 0x05, 0x00, // no extra, avalist, nominal
                            });
    EXPECT_EQ(sent.Record(0), want);
    EXPECT_TRUE(status.Statuses.empty());
}

} // namespace

}  // namespace
}  // namespace extern_orders_test
