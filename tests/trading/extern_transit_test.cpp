// Transits that outside programs ask for: the statuses of refused requests
// and the create request built from the request alone.
#include "trading/logic/extern_transit.h"
#include "trading/transit_dlg.h"
#include "transit_world.h"

#include "records/orders/order_hosts.h"

#include <QLineEdit>
#include <cmath>
#include <utility>

namespace extern_transit_test {
namespace {

namespace {

struct TKeptStatus : TTradeApiStatus {
    void putTransitStatus(int32_t key, int32_t status) override { Statuses.push_back({key, status}); }
    std::vector<std::pair<int32_t, int32_t>> Statuses;
};

// Signs every text with a block that names it.
struct TTestSigner : TOrderSigner {
    TSignBlock SignText(const std::string& text) override
    {
        Texts.push_back(text);
        TSignBlock b;
        b.Time = "T";
        b.Nick = "N";
        b.Hex[0] = "AB";
        return b;
    }
    std::vector<std::string> Texts;
};

class ExternTransitTest : public TransitTest {
protected:
    void SetUp() override
    {
        TransitTest::SetUp();
        SetTradeApiStatus(&status);
        SetOrderSigner(&signer);
    }
    void TearDown() override
    {
        SetOrderSigner(nullptr);
        SetTradeApiStatus(nullptr);
        TransitTest::TearDown();
    }
    static TExternTransitRequest Request()
    {
        TExternTransitRequest r;
        r.Direction = 0;
        r.Quantity = 1000;
        r.Price = 99.5;
        r.TrdAcc = "ACC1";
        r.Key = 77;
        return r;
    }
    TKeptStatus status;
    TTestSigner signer;
    TExternTransits transits;
};

} // namespace

// Only what no transit can carry is refused, with its status; a zero price
// or quantity is not answered at all.  A price below zero, or with more
// decimals than shown, goes out; so does a root user's request, the right
// to the library deciding who is served.
TEST_F(ExternTransitTest, RefusedRequestsGetTheirStatusAndSendNothing)
{
    const struct {
        const char* what;
        std::function<void(TExternTransitRequest&)> change;
        int32_t want;
    } cases[] = {
        {"an account of another market kind", [](auto& r) { r.TrdAcc = "FUT1"; }, kTransitNoTrdAcc},
        {"an account named otherwise", [](auto& r) { r.TrdAcc = "acc1"; }, kTransitNoTrdAcc},
        {"no direction", [](auto& r) { r.Direction = -1; }, kTransitBadDirection},
        {"a direction beyond sell", [](auto& r) { r.Direction = 2; }, kTransitBadDirection},
        {"no price", [](auto& r) { r.Price = 0.000001; }, kExternNothing},
        {"a price below zero", [](auto& r) { r.Price = -50; }, kExternSent},
        {"a price that is no number", [](auto& r) { r.Price = std::nan(""); }, 1718},
        {"a price beyond its field", [](auto& r) { r.Price = 1e13; }, 1718},
        {"more decimals than shown", [](auto& r) { r.Price = 99.504; }, kExternSent},
        {"no quantity", [](auto& r) { r.Quantity = 0; }, kExternNothing},
        {"a quantity above 2^31-1", [](auto& r) { r.Quantity = 0x80000000u; }, 1718},
    };
    size_t sent = 0;
    for (const auto& c : cases) {
        status.Statuses.clear();
        TExternTransitRequest r = Request();
        c.change(r);
        EXPECT_EQ(transits.PutExternOrder(*Bond, r), c.want) << c.what;
        const auto want = c.want <= 0 ? std::vector<std::pair<int32_t, int32_t>>{}
                                      : std::vector<std::pair<int32_t, int32_t>>{{77, c.want}};
        EXPECT_EQ(status.Statuses, want) << c.what;
        sent += c.want == kExternSent ? 1 : 0;
        EXPECT_EQ(frames.Frames.size(), sent) << c.what;
    }
    // The root user with the right to the library is served.
    Session().CurUserType = 1;
    EXPECT_EQ(transits.PutExternOrder(*Bond, Request()), kExternSent);
    EXPECT_EQ(frames.Frames.size(), ++sent);
    Session().CurUserType = 7;
    // A user not among the users lists no firm to address.
    status.Statuses.clear();
    const auto user = std::exchange(Session().CurUserID, 999);
    EXPECT_EQ(transits.PutExternOrder(*Bond, Request()), kTransitNoFirm);
    Session().CurUserID = user;
    EXPECT_EQ(status.Statuses, (std::vector<std::pair<int32_t, int32_t>>{{77, kTransitNoFirm}}));
    // An instrument outside the market tree lists no account.
    auto* loose = new TItemGroup(900, 4, nullptr);
    auto* orphan = new TWorldInstr(50, loose);
    orphan->Params.VisualPrecision = 2;
    loose->Add(orphan);
    status.Statuses.clear();
    EXPECT_EQ(transits.PutExternOrder(*orphan, Request()), kTransitNoTrdAcc);
    EXPECT_EQ(frames.Frames.size(), sent);
}

TEST_F(ExternTransitTest, TheTransitIsBuiltFromTheRequestAndSigned)
{
    // What the user typed into the open dialog stays and is not sent.
    TTransitDlg& d = Form();
    Open(1);
    d.Price->setText("55");
    d.Volume->setText("3");

    TExternTransitRequest r = Request();
    r.Price = 99.50;
    ASSERT_EQ(transits.PutExternOrder(*Bond, r), kExternSent);
    EXPECT_EQ(d.Price->text(), "55");
    EXPECT_EQ(d.Volume->text(), "3");
    EXPECT_TRUE(status.Statuses.empty());
    EXPECT_EQ(signer.Texts, std::vector<std::string>{"9=B=99.500000=1000=99500.000000=41=31=0=0=0="});
    ASSERT_EQ(frames.Frames.size(), 1u);
    EXPECT_EQ(Op(0), 10);
    EXPECT_EQ(Bytes(frames.Frames[0].begin() + 14, frames.Frames[0].begin() + 18), (Bytes{10, 0, 0, 0}));
    const Bytes want = {
        0x02, 82, 0x00,                                       // object type
        0x00, 9, 0, 0, 0,                                     // instrument
        0x01, 0x00,                                           // buy
        0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x58, 0x40, // price 99.5
        0x00, 0xE8, 0x03, 0x00, 0x00,                         // quantity 1000
        0x03, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x4A, 0xF8, 0x40, // volume 99 500
        0x00, 41, 0, 0, 0,                                    // account ACC1
        0x00, 31, 0, 0, 0,                                    // firm BROKER, the first listed
        0x00, 0, 0, 0, 0,                                     // no collateral
        0x00, 0, 0, 0, 0,                                     // no collateral count
        0x00, 0, 0, 0, 0,                                     // no close date
        0x06, 'T', 0x00, 0x06, 'N', 0x00, 0x05, 0x00, 0x05, 0x00, // signature time, nick, name, firm
        0x07, 'A', 'B', 0x00, 0x05, 0x00, 0x05, 0x00, 0x05, 0x00, // its four parts
        0x00, 0, 0, 0, 0,                                     // no expiry date
    };
    EXPECT_EQ(frames.Record(0), want);
}

TEST_F(ExternTransitTest, AnAutoRepoTransitClosesOnTheCalendarsWorkingDay)
{
    MakeAutoRepo(5);
    calendar.Days = {{Packed(2026, 3, 7), 1}, {Packed(2026, 3, 8), 1}, {Packed(2026, 3, 9), 1},
                     {Packed(2026, 3, 10), 0}};
    ASSERT_EQ(transits.PutExternOrder(*Bond, Request()), kExternSent);
    // Collateral not named: the whole amount is the volume; closes Tuesday
    // 10 March, Monday being a holiday.
    EXPECT_EQ(signer.Texts, std::vector<std::string>{"9=B=99.500000=1000=1000.000000=41=31=0=0=" +
                                                     std::to_string(Packed(2026, 3, 10)) + "="});
}

}  // namespace
}  // namespace extern_transit_test
