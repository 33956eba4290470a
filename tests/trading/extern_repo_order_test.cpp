// Repo orders from outside programs: the statuses of refused requests and
// the order record built from the request alone.
#include "trading/logic/extern_order_host.h"
#include "trading/logic/extern_repo_order.h"
#include "transit_world.h"

#include "core/model/session_values.h"
#include "records/orders/order.h"
#include "core/values/fix.h"
#include "session/letter_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace extern_repo_order_test {
namespace {

namespace {

// Keeps every answer as a pair of key and status in the order given, so a test can check both the
// last answer and that none was given at all.
struct TKeptStatus : TTradeApiStatus {
    void putOrderStatus(int32_t key, int32_t status) override { Statuses.push_back({key, status}); }
    std::vector<std::pair<int32_t, int32_t>> Statuses;
};

// Finds accounts and firms as the workstation does and keeps the sent order.
struct TKeptRepoHost : TRecordExternOrderHost {
    // The false return comes before anything is stored, so a refused send leaves Keys and Sent as
    // they were.
    bool SendRepoCreate(std::unique_ptr<TRepoOrder> order, int32_t key) override
    {
        // As the letter layer: nothing goes out without a session.
        if (!Session().IsLoggedOn)
            return false;
        Keys.push_back(key);
        // Each accepted order replaces and destroys the one before, so a reference into *Sent is
        // good only until the next successful send.
        Sent = std::move(order);
        return true;
    }
    std::unique_ptr<TRepoOrder> Sent;
    std::vector<int32_t> Keys;
};

class ExternRepoTest : public TransitTest {
protected:
    void SetUp() override
    {
        // The base class goes first because Bond, changed below, comes from its world.
        TransitTest::SetUp();
        SetTradeApiStatus(&status);
        SetExternOrderHost(&host);
        SetExternRepoHost(&host);
        // This is the opening price a plain repo is expected to carry. The precision of 4 set next
        // decides how its closing price is rounded.
        Bond->SettleBlock.Make().MarketPrice = 100;
        Bond->Params.VisualPrecision = 4;
    }
    void TearDown() override
    {
        // The registered objects are members of this fixture, so they are withdrawn while they
        // still exist.
        SetExternRepoHost(nullptr);
        SetExternOrderHost(nullptr);
        SetTradeApiStatus(nullptr);
        TransitTest::TearDown();
    }
    // A plain repo buy of 10 at 10 % closing 1 April 2026 with firm OTHER.
    TExternRepoRequest Request() const
    {
        TExternRepoRequest r;
        r.Direction = 0;
        r.Quantity = 10;
        r.RepoTax = 10;
        // Counted from the trading day, 2 March 2026, this gives a term of 30 days: 29 to the end
        // of March and one more.
        r.CloseDate = Packed(2026, 4, 1);
        r.Firm = "OTHER";
        r.TrdAcc = "ACC1";
        r.Key = 77;
        r.Fiz = 5;
        r.Price = 1; // ignored on a repo market
        return r;
    }

    TKeptStatus status;
    TKeptRepoHost host;
};

// The checks run in their order: what outside programs are told depends on
// which fault is found first.
TEST_F(ExternRepoTest, RefusedRequestsAreAnsweredWithTheirStatus)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rows with two faults pin the order of the checks: quantity before account, account
    // before firm, firm before closing date. Moving a check changes the status such a row gets.
    const struct {
        const char* what;
        // A std::function is needed because the row with the rate captures nan, and a capturing
        // lambda does not convert to a plain function pointer.
        std::function<void(TExternRepoRequest&)> change;
        int32_t want;
    } cases[] = {
        {"quantity 0", [](TExternRepoRequest& r) { r.Quantity = 0; }, 1718},
        {"quantity 0 and an unknown account", [](TExternRepoRequest& r) { r.Quantity = 0; r.TrdAcc = "x"; }, 1718},
        {"unknown account", [](TExternRepoRequest& r) { r.TrdAcc = "acc1"; }, 1700},
        {"unknown account and firm", [](TExternRepoRequest& r) { r.TrdAcc = "x"; r.Firm = "NOBODY"; }, 1700},
        {"unknown firm", [](TExternRepoRequest& r) { r.Firm = "NOBODY"; }, 1717},
        {"no firm", [](TExternRepoRequest& r) { r.Firm = ""; }, 1717},
        {"no close date and an unknown firm", [](TExternRepoRequest& r) { r.CloseDate = 0; r.Firm = "NOBODY"; },
         1717},
        {"31 April", [](TExternRepoRequest& r) { r.CloseDate = Packed(2026, 4, 31); }, 1710},
        {"closing on the trading day", [](TExternRepoRequest& r) { r.CloseDate = Packed(2026, 3, 2); }, 1710},
        {"neither buy nor sell", [](TExternRepoRequest& r) { r.Direction = 2; }, 1401},
        {"a rate that is no number", [nan](TExternRepoRequest& r) { r.RepoTax = nan; }, 1404},
        {"a risk level past any field", [](TExternRepoRequest& r) { r.RiskLevel = 1e300; }, 1404},
    };
    // Each row gets its own key, so a status left over from the row before cannot pass for the
    // answer to this one.
    int32_t key = 1;
    for (const auto& c : cases) {
        TExternRepoRequest r = Request();
        c.change(r);
        r.Key = key++;
        EXPECT_EQ(PutExternRepoOrder(*Bond, r), c.want) << c.what;
        EXPECT_EQ(status.Statuses.back(), std::make_pair(r.Key, c.want)) << c.what;
    }
    EXPECT_FALSE(host.Sent);

    // Without a session nothing goes out, and the asker is told.
    Session().IsLoggedOn = false;
    // The unchanged request is one that the next tests send successfully, so only the missing
    // session can refuse it here.
    EXPECT_EQ(PutExternRepoOrder(*Bond, Request()), kRepoNotLoggedOn);
    EXPECT_FALSE(host.Sent);
    Session().IsLoggedOn = true;
}

// Rates out of the dialog's range are the server's to judge; they go out as
// the instrument shows prices.
TEST_F(ExternRepoTest, RatesGoOutRoundedToTheInstrumentsPrecision)
{
    // Two decimals instead of the fixture's four: 150.126 becomes 150.13, -1.004 becomes -1.00 and
    // 0.005 goes up to 0.01.
    Bond->Params.VisualPrecision = 2;
    TExternRepoRequest r = Request();
    r.RepoTax = 150.126;
    r.RiskLevel = -1.004;
    r.SupportKoeff = 0.005;
    ASSERT_EQ(PutExternRepoOrder(*Bond, r), kRepoSent);
    EXPECT_DOUBLE_EQ(double(host.Sent->RepoTax), 150.13);
    EXPECT_DOUBLE_EQ(double(host.Sent->RiskLevel), -1.0);
    EXPECT_DOUBLE_EQ(double(host.Sent->SupportKoeff), 0.01);

    // From here Bond is an auto repo market, where the empty firm is accepted and Price is used
    // instead of ignored, so 10.004 goes out as 10.00.
    MakeAutoRepo(7);
    r.Firm = "";
    r.Direction = 1;
    r.Price = 10.004;
    ASSERT_EQ(PutExternRepoOrder(*Bond, r), kRepoSent);
    EXPECT_DOUBLE_EQ(double(host.Sent->FPrice), 10.0);
}

TEST_F(ExternRepoTest, APlainRepoOrderCarriesTheComputedTerms)
{
    ASSERT_EQ(PutExternRepoOrder(*Bond, Request()), kRepoSent);
    ASSERT_TRUE(host.Sent);
    EXPECT_TRUE(status.Statuses.empty()) << "the server's answer gives the status";
    const TRepoOrder& o = *host.Sent;
    EXPECT_EQ(host.Keys, std::vector<int32_t>{77});
    // The request names account and firm by code and the order carries their IDs: ACC1 is 41 and
    // OTHER is 33.
    EXPECT_EQ(o.TrdAccID, 41u);
    EXPECT_EQ(o.CounterpartyFirmID, 33u);
    EXPECT_EQ(o.Direction, 0);
    EXPECT_EQ(o.Quantity, 10u);
    EXPECT_EQ(o.Ord, 77);
    EXPECT_EQ(o.Fiz, 5);
    EXPECT_EQ(o.MO, 1);
    EXPECT_EQ(o.CloseDate, Packed(2026, 4, 1));
    // 100 at 10 % over 30 days of a 365-day year.
    EXPECT_DOUBLE_EQ(double(o.FPrice), 100);
    // The interest is 100 x 10 x 30 / 36500 = 0.82192, and four decimals leave 100.8219.
    EXPECT_DOUBLE_EQ(double(o.ClosePrice), 100.8219);
    EXPECT_DOUBLE_EQ(double(o.VolContr), 1000);
    // The volume is taken from the already rounded closing price: 10 x 100.8219 = 1008.219,
    // rounded to 1008.22.
    EXPECT_DOUBLE_EQ(double(o.CloseVolume), 1008.22) << "priced as the opening volume";
    EXPECT_DOUBLE_EQ(double(o.RepoTax), 10);
    EXPECT_EQ(o.InstrID, Bond->ID());
}

TEST_F(ExternRepoTest, AutoRepoNeedsAPriceAndABuyersCollateral)
{
    MakeAutoRepo(7);
    // One piece now stands for 1000, so a quantity of 10 asks for an amount of 10 000.
    Bond->Params.Atom = 1000;
    TExternRepoRequest r = Request();
    r.Firm = "";
    // On an auto repo Price carries the rate, so zero is refused here although a plain repo
    // ignores the field.
    r.Price = 0;
    EXPECT_EQ(PutExternRepoOrder(*Bond, r), 1718) << "no rate";
    r.Price = 10;
    r.CollateralID = 99;
    EXPECT_EQ(PutExternRepoOrder(*Bond, r), 1716) << "a collateral off the list";
    // Collateral 99 stays in the request on purpose: the same ID that a buyer is refused for does
    // not stop a seller.
    r.Direction = 1;
    EXPECT_EQ(PutExternRepoOrder(*Bond, r), kRepoSent) << "a seller names none";
    EXPECT_EQ(host.Sent->ZalogCnt, 0u);
    EXPECT_DOUBLE_EQ(double(host.Sent->VolContr), 10000) << "the whole amount, 10 x 1000";
    // The quantity factor is the correction over its divisor.
    Bond->Params.SwiftDiv = 10;
    // Ten times the quantity offsets the divisor of 10, so the amount stays at 10 000.
    r.Quantity *= 10;
    ASSERT_EQ(PutExternRepoOrder(*Bond, r), kRepoSent);
    EXPECT_DOUBLE_EQ(double(host.Sent->VolContr), 10000) << "100 x 1000 / 10";
    r.Direction = 0;
    r.CollateralID = 12;
    ASSERT_EQ(PutExternRepoOrder(*Bond, r), kRepoSent);
    // 10 000 / 99.5 is about 100.5, and the count is rounded up so that the collateral covers the
    // whole amount.
    EXPECT_EQ(host.Sent->ZalogCnt, 101u) << "10 000 on units of 99.5";
    Bond->Params.SwiftDiv = 0;
    // With the divisor back at 0 the quantity returns to 10, and the amount must again be 10 000:
    // a zero divisor means no division.
    r.Quantity /= 10;
    r.Direction = 1;
    r.CollateralID = 99;
    r.Direction = 0;
    r.CollateralID = 12;
    ASSERT_EQ(PutExternRepoOrder(*Bond, r), kRepoSent);
    // Taken only after the last send, since every earlier order has been replaced by now.
    const TRepoOrder& o = *host.Sent;
    // 10 x 1000 lent on units of 99.5: 101 units; closing 9 March after 7 days.
    EXPECT_EQ(o.AutoRepoInstrID, 12u);
    EXPECT_EQ(o.ZalogCnt, 101u);
    EXPECT_EQ(o.CloseDate, Packed(2026, 3, 9));
    EXPECT_DOUBLE_EQ(double(o.FPrice), 10);
    EXPECT_DOUBLE_EQ(double(o.VolContr), 10049.5);
    // The closing price of one unit is rounded first, then multiplied: 99.5 + 0.19082 gives
    // 99.6908, and 101 units make 10068.77.
    EXPECT_DOUBLE_EQ(double(o.CloseVolume), RoundFix(RoundTo(99.5 + 99.5 * 10 * 7 / 36500, 4) * 101, 2));
    EXPECT_EQ(o.CounterpartyFirmID, 0u);
}

} // namespace

}  // namespace
}  // namespace extern_repo_order_test
