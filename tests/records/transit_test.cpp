/*
 * Transit orders are exercised through what they hand to the outside: the signed text, a published
 * record of fixed layout, requests to the server, order entry and the notice on arrival. What a
 * transit does depends on its state, its receiving firm, the session's user type and firm, and
 * whether the first update has ended, so each test sets those first. Recording hosts, installed
 * for the length of a test, catch the calls as strings, and outgoing frames are collected in
 * order. Current and removed transits live in two separate groups with different commands.
 */
#include "core/log/decisions.h"
#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/model/session_values.h"
#include "order_world.h"
#include "owner_record.h"
#include "platform/codepage.h"
#include "platform/host_slot.h"
#include "records/instrument/instr_hosts.h"
#include "records/orders/transit.h"
#include "settings/vars.h"

#include <algorithm>
#include <cstring>

namespace transit_test {
namespace {

namespace {

class TransitTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        Transits = Group(10, 23);
        RemovedTransits = Group(12, 26);
    }
    TTransit* Transit(uint32_t id, uint8_t state = 0)
    {
        auto* t = New<TTransit>(id, Transits);
        // The record joins the group with its fields still at their defaults; state and the rest
        // are filled in afterwards, which is why tests call Received themselves.
        Transits->Add(t);
        t->State = state;
        return t;
    }
    TItemGroup *Transits = nullptr, *RemovedTransits = nullptr;
};

// The value of the last field of a change request.
int LastByte(const Bytes& record) { return record.empty() ? -1 : int(record[record.size() - 1]); }

// Reads by byte offset instead of by member, so a moved field is noticed. Copying the bytes avoids
// misaligned access, and offset plus the size of T must stay within the record.
template <class T>
T At(const TDllTransit& record, int offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(&record) + offset, sizeof value);
    return value;
}

} // namespace

TEST_F(TransitTest, SignTextAndPublishedRecord)
{
    TTransit* t = Transit(1);
    t->InstrID = 1205;
    t->Direction = 1;
    t->Price = 98.5;
    t->Quantity = 100;
    t->VolContr = 9850;
    t->TrdAccID = 33;
    t->ToFirmID = 7;
    // Fields are joined by "=" with one more at the end, direction 1 is written as S and 0 as B,
    // and prices get six decimals. Unset fields still appear as 0.
    EXPECT_EQ(t->SignText(), "1205=S=98.500000=100=9850.000000=33=7=0=0=0=");
    t->Direction = 0;
    t->AutoRepoInstrID = 4;
    t->ZalogCnt = 9;
    // The date is signed as the plain decimal of its 32-bit value, 132779022.
    t->CloseDate = 0x07EA0C0E;
    EXPECT_EQ(t->SignText(), "1205=B=98.500000=100=9850.000000=33=7=4=9=132779022=");

    // Instrument 1205 is not in the instrument list: the record carries 0.
    TItemGroup* accounts = Group(6, 7);
    accounts->Add(new TOwnerRecord(33, accounts, 23, 7, "ACC-33"));
    t->Number = 501;
    t->OrderNumber = 9001;
    // Stored in an unsigned byte this becomes 253; the record has to widen it with its sign, so
    // offset 12 reads -3 again.
    t->State = uint8_t(-3);
    t->RestQuantity = 60;
    t->RegDate = 0x07EA0C0E;
    t->RegTime = 0x0A000000;
    TDllTransit r = t->DllRecord("");
    // The last field starts at 72 and takes 4 bytes, giving 76. The double at offset 20 is not on
    // a multiple of 8, so default alignment would not produce this layout.
    static_assert(sizeof r == 76);
    EXPECT_EQ(At<int32_t>(r, 0), 501);
    EXPECT_EQ(At<int32_t>(r, 4), 0);
    EXPECT_EQ(At<int32_t>(r, 8), 9001);
    EXPECT_EQ(At<int32_t>(r, 12), -3);
    EXPECT_EQ(At<uint8_t>(r, 16), 0);
    EXPECT_EQ(At<double>(r, 20), 98.5);
    EXPECT_EQ(At<int32_t>(r, 28), 100);
    EXPECT_EQ(At<double>(r, 32), 9850.0);
    EXPECT_EQ(At<int32_t>(r, 40), 60);
    EXPECT_EQ(At<int32_t>(r, 44), 0x07EA0C0E);
    EXPECT_EQ(At<int32_t>(r, 48), 0x0A000000);
    // The account's name, found through TrdAccID, is padded with zeros: 6 characters and 9 zeros
    // fill the 15 bytes compared.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r) + 52, 15), std::string("ACC-33") + std::string(9, '\0'));
    EXPECT_EQ(At<int32_t>(r, 68), 4);
    EXPECT_EQ(At<int32_t>(r, 72), 9);
    // With an instrument that is in the list, the same field carries its ID instead of 0.
    t->InstrID = Instr->ID();
    EXPECT_EQ(At<int32_t>(t->DllRecord(""), 4), int32_t(Instr->ID()));
}

TEST_F(TransitTest, OrderEntryFromATransit)
{
    // The instrument's order entry, as the transit hands it over.
    struct TEntries : TInstrEntries {
        int OrderFromTransitWanted(TInstrument* in, const TTransitEntry& e) override
        {
            // The order of the parts is instrument, direction, price, quantity, account, transit,
            // expiry date and the Show flag.
            Calls.push_back("Order " + std::to_string(in->ID()) + " " + std::to_string(e.Direction) + " " +
                            std::to_string(int(e.Price)) + " " + std::to_string(e.Quantity) + " " +
                            std::to_string(e.TrdAccID) + " " + std::to_string(e.TransitID) + " " +
                            std::to_string(e.ExpDate) + " " + std::to_string(int(e.Show)));
            return 1;
        }
        void TransitWanted(TInstrument* in, TItem*, int direction) override
        {
            Calls.push_back("Transit " + std::to_string(in->ID()) + " " + std::to_string(direction));
        }
        std::vector<std::string> Calls;
    } entries;
    THostInstall<TInstrEntries> install{SetInstrEntries, &entries};
    Session().CurUserType = 6;
    Session().CurUserFirmID = 7;
    TTransit* t = Transit(2, 0);
    t->ToFirmID = 7;
    t->InstrID = 1205; // not listed
    t->ExpDate = 0x07EA0C1F;
    t->Price = 98;
    t->Quantity = 10;
    EXPECT_FALSE(t->ChildCaption().empty());
    // The caption is offered although the instrument is unknown, but opening then does nothing.
    t->OpenChild();
    EXPECT_TRUE(entries.Calls.empty());
    t->InstrID = Instr->ID();
    t->OpenChild();
    // The same order without the window: the entry arrives with expiry date 0 and Show 0, where
    // OpenChild passed 132779039 and 1.
    t->PutExternOrder();
    // The instrument's state test: no order entry while trading is closed.
    Instr->Status = 1;
    t->OpenChild();
    // The instrument is open again, so the next refusal can only come from the transit's own state
    // 1.
    Instr->Status = 3;
    t->State = 1;
    t->OpenChild();
    EXPECT_EQ(entries.Calls, (std::vector<std::string>{"Order 7 0 98 10 0 2 132779039 1", "Order 7 0 98 10 0 2 0 0"}));
    EXPECT_TRUE(Dialogs.Calls.empty()) << "nothing opens past the instrument";
    // An i-trader's transit becomes a transit of its own.
    entries.Calls.clear();
    // User type 7 takes the other path: OpenChild ends in TransitWanted instead of order entry.
    Session().CurUserType = 7;
    t->State = 0;
    t->OpenChild();
    EXPECT_EQ(entries.Calls, std::vector<std::string>{"Transit 7 0"});
    auto* removed = New<TDelTransit>(3, RemovedTransits);
    RemovedTransits->Add(removed);
    removed->ToFirmID = 7;
    EXPECT_EQ(removed->ChildCaption(), "");
}

TEST_F(TransitTest, WithdrawalAsksTheStateOfTheUserKind)
{
    // (state, user type) -> requested state; none: nothing is sent.
    const struct { uint8_t state; int userType; int wanted; } cases[] = {
        {0, 2, 9}, {1, 6, 5}, {11, 7, 6}, {2, 6, 7}, {2, 7, 8}, {12, 2, 10}, {3, 2, -1}, {13, 6, -1},
    };
    TTransit* t = Transit(4);
    for (const auto& c : cases) {
        Session().CurUserType = c.userType;
        t->State = c.state;
        // Frames pile up over the rows, so each row is judged by the growth since this count.
        const size_t before = sent.Frames.size();
        t->DoCommand(1);
        if (c.wanted < 0) {
            EXPECT_EQ(sent.Frames.size(), before) << int(c.state);
            continue;
        }
        ASSERT_EQ(sent.Frames.size(), before + 1) << int(c.state);
        EXPECT_EQ(sent.Op(before), 11);
        EXPECT_EQ(LastByte(sent.Record(before)), c.wanted) << int(c.state) << "/" << c.userType;
    }
    // The transit is still in state 13, where withdrawal sends nothing, yet command 2 reaches the
    // sources.
    t->DoCommand(2);
    EXPECT_EQ(Sources.Calls, std::vector<std::string>{"Report 0"});
}

TEST_F(TransitTest, RemoveAllDeletesEveryRemovedTransit)
{
    for (uint32_t id : {5, 6, 7}) {
        auto* removed = New<TDelTransit>(id, RemovedTransits);
        RemovedTransits->Add(removed);
    }
    // Whichever removed transit receives the command, it acts on the whole group: three records
    // give three requests.
    auto* any = static_cast<TDelTransit*>(RemovedTransits->Item(0));
    Session().CurUserType = 3;
    EXPECT_EQ(any->CmdText(1), "");
    Session().CurUserType = 6;
    EXPECT_EQ(any->CmdText(1), W("Удалить ВСЕ!"));
    any->DoCommand(1);
    ASSERT_EQ(sent.Frames.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(sent.Op(i), 6);
    EXPECT_EQ(any->Color(), 0x808080u);
}

TEST_F(TransitTest, ColoursFollowTheState)
{
    TTransit* t = Transit(8);
    const struct { int state; uint32_t colour; } cases[] = {
        {0, 0xFF00FF}, {1, 0xFF0000}, {3, 0x008000}, {5, 0x0000FF}, {10, 0x008000}, {12, 0xFF0000},
        {14, 0}, {-1, 0},
    };
    for (const auto& c : cases) {
        // The cast turns -1 into 255, which gets colour 0 just like the unknown state 14.
        t->State = uint8_t(c.state);
        EXPECT_EQ(t->Color(), c.colour) << c.state;
    }
    t->State = 14;
    EXPECT_EQ(t->FindCol(57)->Contents(), "Illegal state");
}

TEST_F(TransitTest, TheAlertWaitsForTheFirstUpdateToEnd)
{
    Session().CurUserFirmID = 7;
    // A logon: the first update runs until the refresh of the new group ends.
    TItemGroup::ResetUpdates();
    // A group created after the reset keeps the first update running until its EndRefresh, so the
    // first Received below stays silent.
    TItemGroup* loading = Group(999, 17);
    TTransit* t = Transit(9);
    t->ToFirmID = 7;
    t->Received();
    EXPECT_TRUE(Sources.Calls.empty());
    loading->EndRefresh();
    ASSERT_FALSE(TItemGroup::InFirstUpdate());
    t->Received();
    EXPECT_EQ(Sources.Calls, std::vector<std::string>{"Arrived"});
    // The session's firm is 7, so a transit addressed to firm 8 raises no notice and the count
    // stays at one.
    t->ToFirmID = 8;
    t->Received();
    EXPECT_EQ(Sources.Calls.size(), 1u);
}

TEST_F(TransitTest, TheArrivalQuestionIsAskedAfterTheHandlerAndOkOpensTheWindow)
{
    struct : TDecisionHost {
        // Steps are stored instead of run, which lets the test look at the moment between the
        // handler's return and the question.
        void Put(std::function<void()> step) override { Steps.push_back(std::move(step)); }
        std::vector<std::function<void()>> Steps;
    } later;
    THostInstall<TDecisionHost> laterInstall{SetDecisionHost, &later};
    struct : TUserDialogs {
        int ShowMessageBox(const std::string& text, const std::string& caption, int style) override
        {
            Boxes.push_back(text + "|" + caption + "|" + std::to_string(style));
            return Answer;
        }
        int Answer = IDOK;
        std::vector<std::string> Boxes;
    } boxes;
    THostInstall<TUserDialogs> boxesInstall{SetUserDialogs, &boxes};
    Options().TranMsg = true;
    Session().CurUserFirmID = 7;
    TItemGroup::ResetUpdates();
    // The only new group ends its refresh at once; otherwise the arrival would be ignored as part
    // of the first update.
    Group(998, 17)->EndRefresh();
    ASSERT_FALSE(TItemGroup::InFirstUpdate());
    TTransit* t = Transit(11);
    t->ToFirmID = 7;
    const std::string question = W1251("Пришел новый транзитный приказ!!!") + "|" + W1251("Внимание!") + "|"
                                 + std::to_string(MB_OKCANCEL);
    for (int answer : {IDOK, IDCANCEL}) {
        Sources.Calls.clear();
        later.Steps.clear();
        boxes.Boxes.clear();
        boxes.Answer = answer;
        t->Received();
        EXPECT_EQ(Sources.Calls, std::vector<std::string>{"Arrived"}) << "nothing asked in the handler";
        EXPECT_TRUE(boxes.Boxes.empty());
        ASSERT_EQ(later.Steps.size(), 1u);
        // Running the stored step by hand is what finally shows the box.
        later.Steps[0]();
        EXPECT_EQ(boxes.Boxes, std::vector<std::string>{question});
        // After OK the last call is "Window"; after Cancel it is still "Arrived", so one
        // comparison covers both answers.
        EXPECT_EQ(Sources.Calls.back() == "Window", answer == IDOK) << answer;
    }
    // The option is switched back by hand, since no install object restores it as happens for the
    // hosts.
    Options().TranMsg = false;
}

TEST_F(TransitTest, TransitListFollowsTheRecords)
{
    // Lengths are compared with this starting value, so entries already in the list do not matter.
    const size_t before = TransitList().size();
    TTransit* t = Transit(10);
    EXPECT_EQ(TransitList().size(), before + 1);
    Transits->Remove(t->ID(), true);
    EXPECT_EQ(TransitList().size(), before);
}

}  // namespace
}  // namespace transit_test
