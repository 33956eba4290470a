// Outside programs' answers to direct orders: the statuses of refused
// answers and the answer record built from the offer.
#include "order_dlg_world.h"

#include "core/model/session_values.h"
#include "trading/logic/dir_sat.h"
#include "trading/logic/extern_order_host.h"

#include <gtest/gtest.h>

namespace extern_satisfy_test {
namespace {

namespace {

// Finds the accounts as the workstation does and keeps the answer.
struct TKeptSatisfyHost : TRecordExternOrderHost {
    // Accepts every answer without looking at the session, unlike the repo host, so a refusal seen
    // by these tests was decided before the answer got here.
    bool SendSatisfyCreate(std::unique_ptr<TDirOrder> answer) override
    {
        Sent = std::move(answer);
        return true;
    }
    std::unique_ptr<TDirOrder> Sent;
};

class ExternSatisfyTest : public OrderDlgTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the instrument and its order group are used below.
        OrderDlgTest::SetUp();
        SetExternOrderHost(&host);
        SetExternSatisfyHost(&host);
        // Firm 33's offer 7001: sell 1 000 at 100.5.
        offer = dynamic_cast<TDirOrder*>(TItemReg::NewItem(TDirOrder::kObjType, 501, instrument->OrderGroup));
        ASSERT_NE(offer, nullptr);
        instrument->OrderGroup->Add(offer);
        // The number differs from the object ID 501 given at creation. The answer must refer to
        // the offer by the ID, not by this number.
        offer->Number = 7001;
        offer->Direction = 1;
        offer->FPrice = 100.5;
        offer->Quantity = 1000;
        offer->SenderFirmID = 33;
        offer->BillPlace = "Almaty";
    }
    void TearDown() override
    {
        // Drops the kept answer before the base class takes its world down; otherwise it would
        // live on until the fixture itself is destroyed.
        host.Sent.reset();
        SetExternSatisfyHost(nullptr);
        SetExternOrderHost(nullptr);
        OrderDlgTest::TearDown();
    }
    static TExternSatisfy Request()
    {
        // Fits the offer exactly: the opposite direction with the same price and quantity.
        // Changing a single field is therefore enough to get a refusal.
        TExternSatisfy r;
        r.Direction = 0;
        r.Quantity = 1000;
        r.Section = 1;
        r.TrdAcc = "ACC1";
        r.Price = 100.5;
        return r;
    }

    TKeptSatisfyHost host;
    TDirOrder* offer = nullptr;
};

TEST_F(ExternSatisfyTest, RefusedAnswersGetTheirStatus)
{
    // Each row breaks one field only, so the table fixes the status of each fault but not the
    // order of the checks. The quantity of -1000 shows that a matching size with the wrong sign
    // does not count as equal.
    const struct {
        const char* what;
        void (*change)(TExternSatisfy&);
        int32_t want;
    } cases[] = {
        {"an account code in another case", [](TExternSatisfy& r) { r.TrdAcc = "acc1"; }, 1700},
        {"an account of another market", [](TExternSatisfy& r) { r.TrdAcc = "FUT1"; }, 1700},
        {"the offer's own direction", [](TExternSatisfy& r) { r.Direction = 1; }, 1713},
        {"a price beyond the shown decimals", [](TExternSatisfy& r) { r.Price = 100.501; }, 1714},
        {"another quantity", [](TExternSatisfy& r) { r.Quantity = 999; }, 1715},
        {"a negative quantity", [](TExternSatisfy& r) { r.Quantity = -1000; }, 1715},
    };
    for (const auto& c : cases) {
        TExternSatisfy r = Request();
        c.change(r);
        EXPECT_EQ(PutExternSatisfy(*offer, r), c.want) << c.what;
    }
    // Nothing in the loop clears Sent, so this one check covers all the rows.
    EXPECT_FALSE(host.Sent);

    // Without a session nothing goes out and the asker is told.
    Session().IsLoggedOn = false;
    // The host would have taken this answer, so the missing session must be noticed before the
    // host is called.
    EXPECT_EQ(PutExternSatisfy(*offer, Request()), kSatisfyNotLoggedOn);
    EXPECT_FALSE(host.Sent);
}

TEST_F(ExternSatisfyTest, TheAnswerMirrorsTheOffer)
{
    ASSERT_EQ(PutExternSatisfy(*offer, Request()), kSatisfySent);
    ASSERT_TRUE(host.Sent);
    const TDirOrder& a = *host.Sent;
    // The offer sells with direction 1, so the answer buys with 0.
    EXPECT_EQ(a.Direction, 0);
    EXPECT_DOUBLE_EQ(double(a.FPrice), 100.5);
    EXPECT_EQ(a.Quantity, 1000u);
    EXPECT_EQ(a.TrdAccID, 41u);
    EXPECT_EQ(a.Razdel, 1);
    // The offer's sender becomes the answer's counterparty.
    EXPECT_EQ(a.CounterpartyFirmID, 33u);
    EXPECT_EQ(a.AnsweredOrderID, 501u);
    // The request sets no such field, so the text can only come from the offer.
    EXPECT_EQ(a.BillPlace, "Almaty");
    EXPECT_EQ(a.GID(), instrument->OrderGroup->GID());
}

TEST_F(ExternSatisfyTest, TheAnswerGoesOutAsAPlainCreate)
{
    // The base host is used without the override above, so the answer goes through its own sending
    // and ends up as a frame.
    TRecordExternOrderHost real;
    SetExternSatisfyHost(&real);
    ASSERT_EQ(PutExternSatisfy(*offer, Request()), kSatisfySent);
    // Stops the test here if no frame was sent, since the next line reads the first one.
    ASSERT_EQ(frames.Frames.size(), 1u);
    const Bytes& f = frames.Frames[0];
    EXPECT_EQ(f.at(1), 10) << "a create action";
    // The local host is about to go out of scope, so the fixture's host is put back before that.
    SetExternSatisfyHost(&host);
}

} // namespace

}  // namespace
}  // namespace extern_satisfy_test
