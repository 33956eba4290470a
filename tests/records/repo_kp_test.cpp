#include "core/model/cur_user_parts.h"
#include "platform/codepage.h"
#include "records/users/user.h"
#include "records_support.h"
#include "core/wire/letter.h"

#include <memory>
#include <tuple>

namespace repo_kp_test {
namespace {

namespace {

// The record part of a change request carrying the payment state: field 11
// is bit 0x10 of mask byte 1, then the state as a char value.
Bytes StateChange(uint8_t state) { return {0x04, 0x00, 0x40, 0x10, 0x01, state}; }

// The logged-on user's own record, found by the login name "me".
struct TMyRecord : TUserLookup, TCurUserParts {
    TUser* FindUser(const std::string& nick) const override { return nick == "me" ? Me.get() : nullptr; }
    bool UserAdmin(const TUser&) const override { return false; }
    bool UserDll(const TUser&) const override { return true; }
    std::string LoginName() const override { return "me"; }
    int32_t ServerDate() const override { return 0; }
    bool InFirstUpdate() const override { return false; }
    std::unique_ptr<TTradUser> Me;
};

class RepoKPTest : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        my.Me = std::make_unique<TTradUser>(9, Group(5, 9));
        savedLookup = SetUserLookup(&my);
        savedSource = SetCurUserSource(&my);
        EndFirstUpdate();
        owner = static_cast<TRepoInfo*>(TItemReg::NewItem(80, 1, Group(40, 22)));
        owner->SetSellFirm(10);
        owner->SetBuyFirm(20);
        owner->State = 2;
        EXPECT_EQ(owner->Group()->Add(owner), 0);
        payments = Group(500, 34, owner);
        owner->KPGroup = payments;
    }

    TRepoKP* Payment(uint32_t id, uint8_t state, double buyerDue, double sellerDue)
    {
        auto* kp = Add<TRepoKP>(110, id, payments);
        kp->State = state;
        kp->BuyerDue = buyerDue;
        kp->SellerDue = sellerDue;
        return kp;
    }
    // The payment reads a change update that names no field.
    static void Read(TRepoKP* kp)
    {
        auto frame = FrameOf({0x04, 0x00, 0x00});
        TLetter letter(frame.get());
        letter.Packet() >> letter.Mask();
        kp->ReadFrom(letter, 8);
    }
    static std::string Shown(TRepoKP* kp)
    {
        std::string shown;
        for (int n = 1; n <= 7; ++n)
            if (!kp->CmdText(n).empty())
                shown += (shown.empty() ? "" : ",") + std::to_string(n);
        return shown;
    }

    void TearDown() override
    {
        SetCurUserSource(savedSource);
        SetUserLookup(savedLookup);
        my.Me.reset();
        RecordTest::TearDown();
    }
    // The user's type comes with the login; the firm is the own record's.
    void LogOn(uint8_t userType, uint32_t firmId)
    {
        RecordTest::LogOn(userType, firmId);
        my.Me->SetFirmID(firmId);
    }

    TRepoInfo* owner = nullptr;
    TItemGroup* payments = nullptr;
    TMyRecord my;
    const TUserLookup* savedLookup = nullptr;
    const TCurUserSource* savedSource = nullptr;
};

} // namespace

TEST_F(RepoKPTest, CommandsFollowTheStateTheSidesAndTheUser)
{
    TRepoKP* kp = Payment(1, 0, 0, 0);
    struct Case {
        uint8_t userType;
        uint32_t firm;
        uint8_t state;
        double buyerDue, sellerDue;
        const char* shown;
    } cases[] = {
        {3, 30, 0, 0, 5, "1,5"},    // neither side, the seller's amount set
        {3, 10, 0, 0, 5, "1,5"},    // the seller's firm: not the buyer
        {3, 20, 0, 0, 5, ""},       // the buyer's firm: only the buyer's amount counts
        {3, 20, 0, 5, 0, "1,5"},
        {3, 20, 2, 0, 5, "2,4"},    // pay or refuse
        {3, 10, 2, 0, 5, ""},
        {3, 10, 3, 0, 5, ""},       // a trader never confirms
        {4, 0, 3, 0, 5, "3,4"},     // staff confirm or refuse
        {3, 20, 5, 0, 5, "6"},      // recalculation after the depository's refusal
        {2, 0, 5, 0, 0, "6"},
        {3, 10, 5, 0, 5, ""},
        {1, 0, 1, 5, 5, ""},        // paid: nothing left
    };
    for (const Case& c : cases) {
        LogOn(c.userType, c.firm);
        kp->State = c.state;
        kp->BuyerDue = c.buyerDue;
        kp->SellerDue = c.sellerDue;
        EXPECT_EQ(Shown(kp), c.shown) << int(c.userType) << "/" << c.firm << " state " << int(c.state);
    }
    // A firm on both sides is offered the commands as if it were neither.
    LogOn(3, 10);
    owner->SetBuyFirm(10);
    kp->State = 0;
    kp->BuyerDue = 5;
    kp->SellerDue = 0;
    EXPECT_EQ(Shown(kp), "1,5");
    owner->SetBuyFirm(20);

    LogOn(3, 30);
    EXPECT_EQ(kp->CmdText(1), W1251("Требовать КП"));
    EXPECT_EQ(kp->CmdText(5), W1251("Не Требовать КП"));

    // Without an owning obligation nothing is offered.
    TRepoKP* stray = Add<TRepoKP>(110, 9, Group(501, 34));
    stray->SellerDue = 5;
    EXPECT_EQ(Shown(stray), "");
}

TEST_F(RepoKPTest, EachCommandSendsItsState)
{
    TRepoKP* kp = Payment(1, 0, 5, 5);
    struct Case {
        uint8_t userType;
        uint8_t state;
        int command;
        uint8_t sent;
    } cases[] = {
        {3, 0, 1, 2}, {3, 2, 2, 3}, {1, 3, 3, 4}, {3, 2, 4, 6}, {3, 3, 4, 6},
        {4, 3, 4, 7}, {2, 2, 4, 7}, {3, 0, 5, 8}, {3, 5, 6, 4},
    };
    for (const Case& c : cases) {
        LogOn(c.userType, 30);
        kp->State = c.state;
        auto sent = Sending([&] { kp->DoCommand(c.command); });
        ASSERT_EQ(sent.size(), 1u) << c.command;
        EXPECT_EQ(Tail(sent[0], 6), StateChange(c.sent)) << "command " << c.command;
    }
    EXPECT_TRUE(Sending([&] { kp->DoCommand(7); }).empty());
}

TEST_F(RepoKPTest, TheObligationsAttentionFlagFollowsThePaymentReadLast)
{
    LogOn(3, 20); // the buyer's trader
    TRepoKP* asks = Payment(1, 0, 0, 5);    // the seller owes the buyer: asks the buyer
    TRepoKP* quiet = Payment(2, 1, 0, 5);   // paid
    for (auto [first, last, on] : {std::tuple{asks, quiet, false}, std::tuple{quiet, asks, true}}) {
        owner->SetAttention(!on);
        Read(first);
        Read(last);
        EXPECT_EQ(owner->Attention(), on) << "payment " << last->ID() << " read last";
        EXPECT_EQ(owner->Color(), on ? 0x96C814u : 0x0000FFu);
    }

    // The user's firm is its own record's, whatever the login left in the
    // session: the seller's firm here, so the same payment asks nothing.
    Session().CurUserFirmID = 20;
    my.Me->SetFirmID(10);
    Read(asks);
    EXPECT_FALSE(owner->Attention());
    my.Me->SetFirmID(20);
    Session().CurUserFirmID = 0;
    Read(asks);
    EXPECT_TRUE(owner->Attention());

    // A firm on both sides is never asked.
    owner->SetSellFirm(20);
    Read(asks);
    EXPECT_FALSE(owner->Attention());
}

TEST_F(RepoKPTest, TheObligationAddsUpThePercentsOfItsPayments)
{
    Payment(1, 0, 0, 0)->SellerPercent = 1.25;
    TRepoKP* second = Payment(2, 0, 0, 0);
    second->SellerPercent = 2.5;
    second->BuyerPercent = 4;
    EXPECT_DOUBLE_EQ(owner->SellerKPPercent(), 3.75);
    EXPECT_DOUBLE_EQ(owner->BuyerKPPercent(), 4);
}

}  // namespace
}  // namespace repo_kp_test
