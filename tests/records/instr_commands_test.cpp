// The instrument's menu over states and user types, the state requests it
// sends, the order-entry actions and their predicates.
#include "core/log/decisions.h"
#include "core/model/wnd_info.h"
#include "platform/host_slot.h"
#include "records/instrument/instr_command_runner.h"
#include "records/instrument/instr_hosts.h"
#include "core/texts/texts.h"
#include "market_world.h"
#include "settings/vars.h"

#include <tuple>

namespace instr_commands_test {
namespace {

using namespace world;

namespace {

// The commands 0 to 20 whose text is not empty.
std::vector<int> Offered(TInstrument& in)
{
    // The numbers come out in ascending order, so a list compared with them has to be ascending
    // too. CmdText answers for the instrument's present state and the current user, and no command
    // is run here.
    std::vector<int> offered;
    for (int n = 0; n <= 20; ++n)
        if (!in.CmdText(n).empty())
            offered.push_back(n);
    return offered;
}

} // namespace

// Fixture with one active instrument, number 10, in a fresh market tree. The tests put the user
// type, the status and the flags straight into the shared objects and then read what came out:
// state requests through Requests(), opened dialogs through `dialogs.Calls`.
class InstrCommands : public MarketWorld {
protected:
    void SetUp() override
    {
        // The base set-up and the tree come first, because the instrument is added to that tree.
        MarketWorld::SetUp();
        BuildTree();
        in = AddInstrument(10);
        // Activity changes the menu: in the table below, a trader in state 3 is offered seven
        // commands on an active instrument but just 16 and 18 on an inactive one.
        in->SetActive(1);
        in->Params.DirOrderEnabled = 1;
        // The menu texts and the question compared below are English, so the language is fixed
        // before anything asks for a text.
        TextSettings().LanguageRus = 0;
    }
    // The state requests sent since the last call.
    std::vector<int> Requests()
    {
        // The states are copied out before the sent letters and the action list are emptied; the
        // other way round there would be nothing to read. The number 10 has to stay the one given
        // to AddInstrument in SetUp.
        std::vector<int> states = RequestedStates(10);
        letters.Sent.clear();
        MakeActList().Clear();
        return states;
    }
    // Ties the base helper to the fixture's instrument. This declaration hides the base one, so
    // the call needs the class name in front. An order left at number 0 and own 0 carries no
    // number that an external request could name.
    TTestOrder* AddOrder(int16_t objType, double price, uint32_t number = 0, uint32_t own = 0)
    {
        return MarketWorld::AddOrder(in, objType, price, number, own);
    }
    // The quantities are given buyers first: AddLine(101, 0, 5) is a line with sellers only.
    TTestLine* AddLine(double price, uint32_t buy, uint32_t sell) { return MarketWorld::AddLine(in, price, buy, sell); }

    // Plain pointer, set in SetUp. A test that removes instrument 10 has to clear it, as
    // RemovingOwnOrders does, because it would otherwise dangle.
    TCurInstr* in = nullptr;
};

TEST_F(InstrCommands, MenuOverStatesAndUserTypes)
{
    // Rows with one value changed show what that value controls. For user type 2 in state 3,
    // blocking takes away 9 and 10, while inactivity takes away 6 and 7 and leaves 9 and 10. For
    // user type 3 in state 3, blocking removes only 2. Commands 16 and 18 are offered in each row.
    const struct {
        uint8_t userType, state, blocked, active;
        std::vector<int> offered;
    } cases[] = {
        {2, 1, 0, 1, {6, 7, 8, 9, 10, 11, 12, 14, 16, 18}},
        {2, 3, 0, 1, {6, 7, 8, 9, 10, 16, 18}},
        {2, 5, 0, 1, {6, 7, 8, 9, 10, 11, 16, 18}},
        {2, 11, 0, 1, {6, 7, 8, 9, 13, 16, 18}},
        {2, 12, 0, 1, {6, 7, 8, 9, 16, 18}},
        {2, 3, 1, 1, {6, 7, 8, 16, 18}},
        {2, 3, 0, 0, {8, 9, 10, 16, 18}},
        {3, 3, 0, 1, {1, 2, 5, 6, 15, 16, 18}},
        {3, 24, 0, 1, {1, 6, 15, 16, 18}},
        {3, 3, 1, 1, {1, 5, 6, 15, 16, 18}},
        {3, 3, 0, 0, {16, 18}},
        {7, 3, 0, 1, {4, 5, 6, 16, 18}},
        {7, 3, 1, 1, {5, 6, 16, 18}},
        {1, 18, 0, 1, {1, 2, 5, 6, 7, 8, 9, 10, 15, 16, 18}},
    };
    for (const auto& c : cases) {
        // Each row sets all four inputs, so no row depends on what the one before it left behind.
        Session().CurUserType = c.userType;
        in->Status = c.state;
        in->Flags[ifBlocked] = c.blocked;
        in->SetActive(c.active);
        EXPECT_EQ(Offered(*in), c.offered)
            << "user " << int(c.userType) << " state " << int(c.state) << " blocked " << int(c.blocked)
            << " active " << int(c.active);
    }
    // The mask is read in the setting the last row left: user type 1, state 18, not blocked,
    // active. A row added at the end of the table changes what this line checks.
    EXPECT_EQ(in->CmdMask(), 0x2F000F05u);
}

TEST_F(InstrCommands, StateTextsAndRequests)
{
    // Command 10 serves as open, pause and resume, chosen by the state. Resuming does not always
    // lead back to where the pause began: 18, 25 and 26 all pause to 21, and 21 resumes to 18. The
    // user type is not set here, so the rows rely on the one the world starts with.
    const struct {
        uint8_t state;
        int command;
        const char* text;
        int request;
    } cases[] = {
        {1, 9, "Auction", 18},        {3, 9, "Close trades", 1},     {24, 9, "Close trades", 1},
        {1, 10, "Open trade (secondary placing)", 3}, {24, 10, "Open trade (secondary placing)", 3},
        {3, 10, "Break trades", 5},   {5, 10, "Resume trades", 3},   {27, 10, "Break trades", 28},
        {28, 10, "Resume trades", 27}, {18, 10, "Break trades", 21}, {25, 10, "Break trades", 21},
        {26, 10, "Break trades", 21}, {19, 10, "Break trades", 22},  {20, 10, "Break trades", 23},
        {21, 10, "Resume trades", 18}, {22, 10, "Resume trades", 19}, {23, 10, "Resume trades", 20},
        {1, 11, "Remove orders", 7},  {21, 11, "Remove orders", 7},  {1, 12, "Open pre-fix", 11},
        {11, 13, "Open fixing", 12},  {1, 14, "Open auction", 13},
    };
    for (const auto& c : cases) {
        in->Status = c.state;
        EXPECT_EQ(in->CmdText(c.command), c.text) << int(c.state) << " " << c.command;
        in->DoCommand(c.command);
        // Comparing with a list of one state also fails when a command sends its request twice.
        EXPECT_EQ(Requests(), std::vector<int>{c.request}) << int(c.state) << " " << c.command;
    }
    in->Status = 12;
    // DoCommand has to refuse by itself: the command is called although the menu table above does
    // not offer 10 in state 12.
    in->DoCommand(10);
    EXPECT_TRUE(Requests().empty()) << "fixing offers neither pause nor resume";
}

TEST_F(InstrCommands, PauseResumeAndTheStateActions)
{
    // Pause and Resume map 3<->5, 27<->28 and the auctions; one request each.
    const struct {
        uint8_t state;
        // The state each action asks for; -1 means that it sends nothing.
        int pause, resume;
    } cases[] = {{3, 5, -1}, {5, -1, 3}, {27, 28, -1}, {28, -1, 27}, {18, 21, -1}, {25, 21, -1},
                 {26, 21, -1}, {19, 22, -1}, {20, 23, -1}, {21, -1, 18}, {22, -1, 19}, {23, -1, 20},
                 {1, -1, -1}, {12, -1, -1}};
    for (const auto& c : cases) {
        in->Status = c.state;
        in->Pause();
        EXPECT_EQ(Requests(), c.pause < 0 ? std::vector<int>{} : std::vector<int>{c.pause}) << int(c.state);
        // Resume runs with the status still as the row set it, because Pause only sends a request.
        // Had Pause moved state 3 to 5 by itself, Resume would now ask for 3 and the first row
        // would fail.
        in->Resume();
        EXPECT_EQ(Requests(), c.resume < 0 ? std::vector<int>{} : std::vector<int>{c.resume}) << int(c.state);
    }
    in->Status = 1;
    // From state 1 the three openings go out in the order of the calls, and SetState1 adds
    // nothing.
    in->SetState18();
    in->SetState3();
    in->SetState27();
    in->SetState1(); // already closed
    EXPECT_EQ(Requests(), (std::vector<int>{18, 3, 27}));
    in->Status = 3;
    in->SetState1();
    // State 18 can be asked for from state 1, as above, but not from the open state 3, so only the
    // request for 1 remains.
    in->SetState18();
    EXPECT_EQ(Requests(), std::vector<int>{1});

    // A blocked instrument, or a trader, requests nothing.
    in->Flags[ifBlocked] = 1;
    in->Pause();
    in->SetState1();
    // The block is lifted before the user changes, so the second pair of calls is refused because
    // of the user type alone. The one check at the end covers both pairs.
    in->Flags[ifBlocked] = 0;
    Session().CurUserType = 3;
    in->Pause();
    in->DoCommand(9);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(InstrCommands, OrderEntryByUserSectorAndQuoteRow)
{
    // With ShowBest on, an order is entered against the opposite side: Buy opens on the line at
    // the best sell price 101, Sell on the line at the best buy price 99.
    in->BestSell = 101;
    in->BestBuy = 99;
    TTestLine* ask = AddLine(101, 0, 5);
    TTestLine* bid = AddLine(99, 4, 0);
    TItemGroup* directQuotes = OwnGroup(in, 1005, 21);
    TTestLine directQuote(77, directQuotes, 0, 0, 0);
    Options().ShowBest = true;

    Session().CurUserType = 3;
    in->Buy();
    in->Sell();
    in->DoCommand(1);
    in->DoCommand(2);
    in->DoCommand(15);
    main.DirectQuote = &directQuote; // a direct-quotes window is active
    in->Buy();
    in->Sell();
    // While this is set, Buy and Sell go to the quote instead of the order dialog, as "DirectQuote
    // 77 1" and "DirectQuote 77 2". It also points at a local of this test, so it must not stay
    // behind.
    main.DirectQuote = nullptr;
    // Without ShowBest the last Buy opens the same dialog with no line: "OrderDlg 10 0".
    Options().ShowBest = false;
    in->Buy();
    EXPECT_EQ(dialogs.Calls,
              (std::vector<std::string>{"OrderDlg 10 0 line " + std::to_string(ask->ID()),
                                        "OrderDlg 10 1 line " + std::to_string(bid->ID()),
                                        "OrderDlg 10 -1", "DirectDlg 10 0", "BOrderDlg 10 0",
                                        "DirectQuote 77 1", "DirectQuote 77 2", "OrderDlg 10 0"}));

    // An i-trader gets the transit dialog; an automatic-repo sector the repo dialog.
    dialogs.Calls.clear();
    Session().CurUserType = 7;
    in->Buy();
    in->DoCommand(4);
    Session().CurUserType = 3;
    // The sector's flag alone changes the dialog: the Sell that gave "OrderDlg 10 1" now gives
    // "RepoDlg 10 1". RepoOrderEnabled is set only after it, so that Sell does not depend on it.
    market->FKred = 1;
    in->Sell();
    in->Params.RepoOrderEnabled = 1;
    in->DoCommand(2);
    in->DoCommand(3);
    in->DoCommand(1);
    EXPECT_EQ(dialogs.Calls, (std::vector<std::string>{"TransitDlg 10 0", "TransitDlg 10 -1", "RepoDlg 10 1",
                                                       "RepoDlg direct 10 -1", "RepoDlg 10 -2", "RepoDlg 10 -1"}))
        << "the repo command keeps the dialog's last direction; Enter Order chooses none";

    // A blocked instrument still shows Enter Order and Double order, which
    // then do nothing.
    dialogs.Calls.clear();
    market->FKred = 0;
    in->Flags[ifBlocked] = 1;
    in->DoCommand(1);
    in->DoCommand(15);
    in->OpenChild();
    EXPECT_TRUE(dialogs.Calls.empty());
    EXPECT_EQ(in->ChildCaption(), "");
    EXPECT_EQ(main.Count("GroupOpened 13 1003"), 0);
    in->Flags[ifBlocked] = 0;
    EXPECT_EQ(in->ChildCaption(), TWndInfo::ShortTitle(13));
    // Opening is counted before and after the block is lifted, so the count going from 0 to 1
    // belongs to this call.
    in->OpenChild();
    EXPECT_EQ(main.Count("GroupOpened 13 1003"), 1);
}

// An order entered from a transit passes the instrument's own test of the
// user and the state; the sector alone chooses the repo dialog.
TEST_F(InstrCommands, OrderEntryFromATransitTestsTheUserAndTheState)
{
    const TTransitEntry entry{1, 98.5, 10, 33, 4, 2, 0x07EA0C1F, true};
    const struct {
        uint8_t userType, state, blocked, kred;
        // `dialogResult` is what the dialog answers, `result` what NewOrderFrom returns. The order
        // dialog's 1 gives 1 and its 2 gives 0, but for user type 7 the transit dialog's 2 still
        // gives 1. The refused rows return 0 although the dialog would have answered 1.
        int dialogResult, result;
        std::string call; // none: nothing opens
    } cases[] = {
        {3, 3, 0, 0, 1, 1, "OrderDlgFromTransit 10 1"},
        {3, 3, 0, 0, 2, 0, "OrderDlgFromTransit 10 1"},
        {1, 27, 0, 0, 1, 1, "OrderDlgFromTransit 10 1"},
        {6, 24, 0, 0, 1, 1, "OrderDlgFromTransit 10 1"},
        {3, 18, 0, 1, 1, 1, "RepoDlgFromTransit 10 1"},
        {7, 3, 0, 0, 2, 1, "TransitDlg 10 1"},
        {3, 1, 0, 0, 1, 0, ""},
        {3, 5, 0, 0, 1, 0, ""},
        {3, 3, 1, 0, 1, 0, ""},
        {2, 3, 0, 0, 1, 0, ""},
    };
    for (const auto& c : cases) {
        Session().CurUserType = c.userType;
        in->Status = c.state;
        in->Flags[ifBlocked] = c.blocked;
        market->FKred = c.kred;
        dialogs.Result = c.dialogResult;
        dialogs.Calls.clear();
        dialogs.Entries.clear();
        EXPECT_EQ(in->NewOrderFrom(entry), c.result) << int(c.userType) << " " << int(c.state);
        EXPECT_EQ(dialogs.Calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call})
            << int(c.userType) << " " << int(c.state);
    }
    // The dialog gets every value the transit handed in.
    Session().CurUserType = 3;
    in->Status = 3;
    in->Flags[ifBlocked] = 0;
    market->FKred = 0;
    in->NewOrderFrom(entry);
    // The last row of the table opened nothing and Entries was cleared for it, so the single entry
    // here comes from the call just above.
    ASSERT_EQ(dialogs.Entries.size(), 1u);
    const TTransitEntry& got = dialogs.Entries[0];
    EXPECT_EQ(std::tuple(got.Direction, got.Price, got.Quantity, got.TrdAccID, got.AutoRepoInstrID, got.TransitID,
                         got.ExpDate, got.Show),
              std::tuple(1, 98.5, 10u, 33u, 4u, 2u, 0x07EA0C1F, true));
}

TEST_F(InstrCommands, BuyAndSellPredicates)
{
    // In `deny`, 2 forbids buying, 1 forbids selling and 3 both. User type 1 is not held by it,
    // nor by the block: with deny 3 and blocked in state 21 it may still do both, while a trader
    // with neither set may do nothing there.
    const struct {
        uint8_t userType, state, deny, blocked;
        bool buy, sell;
    } cases[] = {
        {3, 3, 0, 0, true, true},   {3, 3, 2, 0, false, true},  {3, 3, 1, 0, true, false},
        {3, 3, 3, 0, false, false}, {1, 3, 3, 0, true, true},   {3, 11, 0, 0, true, true},
        {3, 12, 0, 0, true, true},  {3, 1, 0, 0, false, false}, {3, 5, 0, 0, false, false},
        {3, 3, 0, 1, false, false}, {1, 21, 3, 1, true, true},  {3, 21, 0, 0, false, false},
        {2, 3, 0, 0, false, false}, {7, 18, 0, 0, true, true},
    };
    for (const auto& c : cases) {
        Session().CurUserType = c.userType;
        in->Status = c.state;
        in->Flags[ifOrderDeny] = c.deny;
        in->Flags[ifBlocked] = c.blocked;
        EXPECT_EQ(in->CanBuy(), c.buy) << int(c.userType) << " " << int(c.state) << " " << int(c.deny);
        EXPECT_EQ(in->CanSell(), c.sell) << int(c.userType) << " " << int(c.state) << " " << int(c.deny);
    }
    Session().CurUserType = 3;
    in->Status = 3;
    in->Flags[ifOrderDeny] = in->Flags[ifBlocked] = 0;
    // One permitted kind of order is enough: with limit orders off CanBuy fails, and switching on
    // TrdOrderEnabled alone brings it back.
    in->Params.LimOrderEnabled = 0;
    EXPECT_FALSE(in->CanBuy()) << "neither limit nor market orders";
    in->Params.TrdOrderEnabled = 1;
    EXPECT_TRUE(in->CanBuy());
}

// The main window's buttons and actions menu ask the host, which answers
// with the instrument's own predicates; the two-sided order with its
// sector's flag.
TEST_F(InstrCommands, TheCommandsHostAnswersWithTheInstrumentsPredicates)
{
    TInstrCommandRunner runner;
    using C = TInstrCommand;
    for (uint8_t state : {uint8_t(3), uint8_t(1), uint8_t(5)}) {
        for (uint8_t userType : {uint8_t(1), uint8_t(2), uint8_t(3)}) {
            Session().CurUserType = userType;
            in->Status = state;
            // The expected values are worked out inside the loops, because the predicates read the
            // session's user type and the instrument's status at the moment of the call.
            const std::pair<C, bool> cases[] = {
                {C::Buy, in->CanBuy()},         {C::Sell, in->CanSell()},
                {C::DirOrder, in->CanDirOrder()}, {C::RepoOrder, in->CanRepoOrder()},
                {C::DelOwnOrders, in->CanDelOwnOrders()}, {C::SetState18, in->CanSetState18()},
                {C::SetState3, in->CanSetState3()}, {C::Pause, in->CanPause()},
                {C::Resume, in->CanResume()},   {C::SetState1, in->CanSetState1()},
            };
            for (const auto& [command, expected] : cases)
                EXPECT_EQ(runner.Can(*in, command), expected)
                    << int(command) << " state " << int(state) << " user " << int(userType);
        }
    }
    // The loops only show that host and instrument agree, which they would also do if both always
    // refused. These checks pin the answers themselves.
    Session().CurUserType = 3;
    in->Status = 3;
    EXPECT_TRUE(runner.Can(*in, C::Buy)) << "a trader buys in an open session";
    sector->BLimOrderEnabled = 1;
    EXPECT_TRUE(runner.Can(*in, C::BOrder));
    sector->BLimOrderEnabled = 0;
    EXPECT_FALSE(runner.Can(*in, C::BOrder));
    EXPECT_FALSE(runner.Can(*market, C::Buy)) << "not an instrument";
}

TEST_F(InstrCommands, RemovingOwnOrders)
{
    Session().CurUserType = 3;
    EXPECT_FALSE(in->CanDelOwnOrders()) << "no order group";
    // The object type tells the two kinds apart further down: RemoveOrdersAt(true, ...) reaches
    // the order of type 54, RemoveOrdersAt(false, ...) the one of type 53.
    TTestOrder* limit = AddOrder(53, 100);
    TTestOrder* trd = AddOrder(54, 100);
    TTestOrder* other = AddOrder(53, 101);
    ASSERT_TRUE(in->CanDelOwnOrders());
    // The question is handed over, not asked in place; the answer decides.
    struct : TDecisionHost {
        // Steps are kept instead of run, so the test can change the answer, or remove the
        // instrument, between the request and the question.
        void Put(std::function<void()> step) override { Steps.push_back(std::move(step)); }
        std::vector<std::function<void()>> Steps;
    } later;
    THostInstall<TDecisionHost> laterInstall{SetDecisionHost, &later};
    const auto handedOver = [&] {
        const size_t asked = letters.Boxes.size();
        in->DelOwnOrders();
        EXPECT_EQ(letters.Boxes.size(), asked);
        EXPECT_EQ(later.Steps.size(), 1u);
        // An empty step stands in when none was handed over, so a failed check above does not go
        // on to index an empty list.
        std::function<void()> step = later.Steps.empty() ? [] {} : std::move(later.Steps[0]);
        later.Steps.clear();
        return step;
    };
    // The answer is set before the returned step runs, because the question is asked inside that
    // step. 7 leaves the orders alone, 6 removes all three.
    letters.Answer = 7;
    handedOver()();
    EXPECT_EQ(letters.Boxes.back(), "Remove all orders?");
    EXPECT_EQ(limit->Removed + trd->Removed + other->Removed, 0);
    letters.Answer = 6;
    handedOver()();
    EXPECT_EQ(limit->Removed + trd->Removed + other->Removed, 3);

    // Prices match within a tolerance: 100.000001 finds the order at 100. Removed is a running
    // count and the test orders stay in the group, so the second removal brings `trd` to 2 while
    // `other`, at 101, stays at 1.
    in->RemoveOrdersAt(true, 100.000001);
    EXPECT_EQ(trd->Removed, 2);
    in->RemoveOrdersAt(false, 100);
    EXPECT_EQ(limit->Removed, 2);
    EXPECT_EQ(other->Removed, 1);

    // An instrument gone before the answer is not touched.
    const std::function<void()> step = handedOver();
    const size_t asked = letters.Boxes.size();
    TItemGroup::Find(kInstruments)->Remove(10, true);
    in = nullptr;
    step();
    // The question is still put, and the answer is still 6, so a yes arrives for an instrument
    // that no longer exists.
    EXPECT_EQ(letters.Boxes.size(), asked + 1);
}

TEST_F(InstrCommands, ExternalOrderRequestsActOnEveryOrderTheyNameOnce)
{
    // The last two arguments are the exchange's number and the own number. `a` and `b` have own
    // number 0; `c` and `d` share the own number 9.
    TTestOrder* a = AddOrder(53, 100, 5, 0);
    TTestOrder* b = AddOrder(53, 100, 6, 0);
    TTestOrder* c = AddOrder(53, 100, 7, 9);
    TTestOrder* d = AddOrder(53, 100, 8, 9);
    in->ConfExternOrder(0, 0);
    EXPECT_EQ(a->Confirmed + b->Confirmed + c->Confirmed + d->Confirmed, 0) << "an own number 0 names no order";
    in->ConfExternOrder(5, 0);
    in->ConfExternOrder(0, 9);
    // The two numbers may name different orders: 6 finds `b` and 9 finds `c` and `d`, which brings
    // those two to 2.
    in->ConfExternOrder(6, 9);
    EXPECT_EQ(a->Confirmed, 1);
    EXPECT_EQ(b->Confirmed, 1) << "by the exchange's number";
    EXPECT_EQ(c->Confirmed, 2) << "by the own number, every time";
    EXPECT_EQ(d->Confirmed, 2) << "every order with the own number";
    in->ConfExternOrder(7, 9);
    EXPECT_EQ(c->Confirmed, 3) << "named both ways, once";
    EXPECT_EQ(d->Confirmed, 3);
    in->DelExternOrder(0, 0);
    // With own number 0 only the exchange's number counts, so `c` goes and `d` stays. The next
    // request names 9 and reaches both, giving 2 and 1.
    in->DelExternOrder(7, 0);
    EXPECT_EQ(a->Removed + b->Removed + d->Removed, 0);
    EXPECT_EQ(c->Removed, 1);
    in->DelExternOrder(0, 9);
    EXPECT_EQ(c->Removed, 2);
    EXPECT_EQ(d->Removed, 1);
    EXPECT_EQ(a->Removed + b->Removed, 0);
}

TEST_F(InstrCommands, FixingStep)
{
    in->Status = 12;
    in->Params.VisualPrecision = 2;
    in->Params.PriceStep = 0.5;
    in->FixingStep();
    EXPECT_TRUE(letters.Sent.empty()) << "no quote group";
    // The group now exists but holds no line, which is a separate case from having no group at
    // all.
    in->QuoteGroup = OwnGroup(in, 1003, 13);
    in->FixingStep();
    EXPECT_TRUE(letters.Sent.empty()) << "an empty quote book gives no step";

    // The step goes into the dialog's average-price edit: down when the
    // buyers are fewer, else up.
    struct TShown : TAverPriceEvents {
        void AverPriceStepped(const std::string& text) override { Text = text; }
        std::string Text;
    } shown;
    THostInstall<TAverPriceEvents> view(SetAverPriceEvents, &shown);
    TTestLine* line = AddLine(100, 3, 5);
    // Each row steps from the line's price of 100, not from the last result: 3 buyers against 5
    // sellers give 100 - 0.5 = 99.50, and the equal 5 and 5 then give 100.50. VisualPrecision 2
    // gives the two decimals.
    const struct {
        uint32_t buy, sell;
        const char* text;
        double price;
    } cases[] = {{3, 5, "99.50", 99.5}, {5, 5, "100.50", 100.5}, {6, 5, "100.50", 100.5}};
    // The change request carries the average price alone, as shown.
    int averPrice = 0;
    // Finds the option's index by the address of its field, so the test does not depend on the
    // option's place in the list. It relies on the list having an option for AverPrice.
    while (in->OpList()->Option(averPrice)->FieldIn(*in) != &in->AverPrice)
        ++averPrice;
    for (const auto& c : cases) {
        line->Buy = c.buy;
        line->Sell = c.sell;
        letters.Sent.clear();
        MakeActList().Clear();
        in->FixingStep();
        EXPECT_EQ(shown.Text, c.text);
        ASSERT_EQ(letters.Sent.size(), 1u) << c.text;
        const Bytes tail = OneFieldTail(in->ID(), averPrice, D(c.price));
        // Only the end of the letter is compared, where the changed field stands; the bytes before
        // it are left out of the check.
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), letters.Sent[0].end() - tail.size())) << c.text;
    }
}

TEST_F(InstrCommands, TheCommandsHostRunsOnInstruments)
{
    TInstrCommandRunner runner;
    in->Status = 3;
    runner.Run(*in, TInstrCommand::Pause);
    runner.RequestState(*in, 1);
    runner.Run(*market, TInstrCommand::Pause); // not an instrument: nothing
    runner.RequestState(*market, 1);
    // Two entries in call order: the pause from state 3 asks for 5, then comes the direct request
    // for 1. The two calls on `market` add nothing.
    EXPECT_EQ(Requests(), (std::vector<int>{5, 1}));
    // Back to state 1, because state 18 is not requested from state 3.
    in->Status = 1;
    for (TInstrCommand command : {TInstrCommand::SetState18, TInstrCommand::SetState3})
        runner.Run(*in, command);
    EXPECT_EQ(Requests(), (std::vector<int>{18, 3}));
}

}  // namespace
}  // namespace instr_commands_test
