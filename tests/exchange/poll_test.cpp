// The poll against outside programs: a forked process places requests in
// the trading API library and reads the answers the workstation wrote.
#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "exchange/dll_poll.h"
#include "exchange/library_publisher.h"
#include "exchange/library_status.h"
#include "exchange/vornalis_dll.h"
#include "platform/host_slot.h"
#include "records/deals/deal.h"
#include "records/instrument/instrument.h"
#include "records/orders/transit.h"
#include "trading/logic/extern_order.h"
#include "exchange/order_ask.h"
#include "exchange/outside.h"
#include "support/stopped_holder.h"

#include "support/test_dialogs.h"
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace poll_test {
namespace {

namespace {

// Packs year, month and day into one int, the day in the low byte and the month above it, so
// packed dates compare in calendar order: P(2026, 3, 2) is 0x07EA0302. Nothing is validated, which
// lets a case ask for 30 February.
constexpr int32_t P(int y, int m, int d) { return y << 16 | m << 8 | d; }
// Hour and minute sit one byte higher than the month and day do in P, and the low byte stays zero:
// T(18, 0) is 0x120000. An hour of 25 packs just as readily, as one case needs.
constexpr int32_t T(int h, int m) { return h << 16 | m << 8; }

// An instrument ready to take orders unless a flag says otherwise. Tests make it as a local, so it
// is gone before the fixture's group that it was given as owner.
struct TInstr : TCurInstr {
    TInstr(TItemGroup& group, uint32_t id, const std::string& name, uint8_t orderDeny = 0,
           bool blocked = false)
        : TCurInstr(id, &group)
    {
        FName = name;
        // A value of 2 forbids buying and leaves selling open: on the NOBUY instrument request 108
        // is answered 1401, while the sale 109 is sent.
        Flags[ifOrderDeny] = orderDeny;
        Flags[ifBlocked] = blocked;
        // Two decimals are for show and do not limit a request's price: 99.555 is sent unrounded.
        Params.VisualPrecision = 2;
        Params.Atom = 1;
    }
};

// The user's trade accounts and the create requests sent.
struct TOrders : TExternOrderHost {
    // The comparison is exact, so "acc1" finds nothing. A return of 0 means no such account and
    // ends as answer 1700; 41 is the id the sent order must then carry.
    uint32_t FindTrdAcc(TInstrument&, const std::string& code) override { return code == "ACC1" ? 41 : 0; }
    // As with accounts, 0 stands for not found; a direct order naming such a firm is answered
    // 1717.
    uint32_t FindFirm(const std::string& code) override { return code == "FIRMB" ? 12 : 0; }
    void SendCreate(const TExternOrder& order) override
    {
        // The order is stored before the hook runs, so a hook that reads Sent.size() already
        // counts the order being sent.
        Sent.push_back(order);
        if (OnSend)
            OnSend();
    }
    std::vector<TExternOrder> Sent;
    // Empty unless a test sets it. It runs inside the poll that is sending, which is how a test
    // gets to call Tick from within Tick.
    std::function<void()> OnSend;
};

// The library and its tables are shared by the whole suite, while the poll, the status writer and
// the list of sent orders are new for each test. A request left untaken would therefore turn up in
// the next test's poll, so a test has to use keys of its own and leave no request waiting.
class Poll : public ::testing::Test {
protected:
    // The library opens its tables once per process: one folder for all.
    static void SetUpTestSuite()
    {
        // The folders and environment variables must be in place before the library is
        // constructed, so that its tables land in the temporary folder. Child processes inherit
        // the same environment through fork and so reach the same tables.
        Root = new QTemporaryDir;
        const std::string run = Root->filePath("run").toStdString();
        std::filesystem::create_directories(run);
        // A runtime directory named by XDG_RUNTIME_DIR is expected to be open to its owner alone,
        // so the mode is set outright instead of being left to the umask.
        std::filesystem::permissions(run, std::filesystem::perms::owner_all);
        setenv("LOCALAPPDATA", Root->path().toStdString().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        Dll = new TVornalisDLL(VORNALIS_PATH);
    }
    static void TearDownTestSuite()
    {
        // The library goes first, because deleting the QTemporaryDir removes the folder its tables
        // live in.
        delete Dll;
        delete Root;
    }
    void SetUp() override
    {
        // Expiry and pay dates are judged against this day: 1 March 2026 is already past, 2 March
        // is still accepted.
        Session().PackedTradeDate = P(2026, 3, 2);
        Session().CurUserType = 3; // a trader
        SetTradeApiStatus(&status);
        SetExternOrderHost(&orders);
    }
    void TearDown() override
    {
        // The installed pointers lead to members of this fixture, so they are cleared before those
        // members are destroyed.
        SetExternOrderHost(nullptr);
        SetTradeApiStatus(nullptr);
    }

    static inline QTemporaryDir* Root = nullptr;
    static inline TVornalisDLL* Dll = nullptr;
    TItemGroup group{9700, 4, nullptr};
    // This and the poll bind to *Dll when the fixture is constructed, which works because
    // SetUpTestSuite runs before the first fixture exists.
    TLibraryStatus status{*Dll};
    TOrders orders;
    TDllPoll poll{*Dll};
};

// One request and the answer expected for it. The key is the outside program's own number for the
// order, and the answer is later read back under it.
struct OrderCase {
    const char* what;
    int32_t key;
    uint8_t kind, direction; // direction 1 buy, 2 sell
    int32_t instrId;
    const char* name;
    const char* acc;
    double price;
    int32_t qty, expDate, expTime;
    int32_t want; // 2: taken and sent, or taken and left unanswered
};

// Builds the request from a case and fills the fields the table does not vary, so that the sent
// order can be checked for them too.
TDllOrder Request(const OrderCase& c)
{
    // The initializer is positional and must follow the field order of TOrderAsk. The fiz value is
    // derived from the key, 7000 + 101 = 7101 for the first case, so a value mixed up between
    // requests would show.
    TDllOrder r =
        DllOrder({c.key, c.kind, c.direction, c.instrId, c.name, c.acc, c.price, c.qty, 7000 + c.key, c.expDate, c.expTime});
    r.marketMaker = 1;
    // Set for every kind of order on purpose: a limit order must carry it on, a market order must
    // drop it.
    r.section = 1;
    return r;
}

TEST_F(Poll, OrdersFromAnotherProcessArePlacedOrAnsweredWithTheirStatus)
{
    // These three are the only instruments here, so id 99 names none. Id 8 is blocked, and asking
    // for it by name is answered 2000, just like an unknown one.
    TInstr bond(group, 5, "KZTO"), noBuys(group, 6, "NOBUY", 2), blocked(group, 8, "BLK", 0, true);
    // The order of the rows matters, since sent orders are checked by position. Of the 22 rows
    // seven expect 2, but 114 and 118 are never sent, which leaves 101, 102, 109, 117 and 119 as
    // Sent[0] to Sent[4].
    const OrderCase cases[] = {
        {"limit by id", 101, 1, 1, 5, "", "ACC1", 99.5, 1000, P(2026, 3, 2), T(18, 0), 2},
        {"market by name", 102, 4, 2, 0, "KZTO", "ACC1", 100.0, 5, 0, 0, 2},
        {"account in the wrong case", 103, 1, 1, 5, "", "acc1", 99.5, 10, 0, 0, 1700},
        {"unknown account", 104, 4, 1, 5, "", "NOPE", 99.5, 10, 0, 0, 1700},
        {"expiry before the trading day", 105, 1, 1, 5, "", "ACC1", 99.5, 10, P(2026, 3, 1), 0, 1710},
        {"expiry on no date", 106, 1, 1, 5, "", "ACC1", 99.5, 10, P(2026, 2, 30), 0, 1710},
        {"expiry at 25:00", 107, 1, 1, 5, "", "ACC1", 99.5, 10, 0, T(25, 0), 1711},
        {"buy where buying is forbidden", 108, 1, 1, 6, "", "ACC1", 99.5, 10, 0, 0, 1401},
        {"sell there", 109, 4, 2, 6, "", "ACC1", 99.5, 10, 0, 0, 2},
        {"unknown instrument", 110, 1, 1, 99, "", "ACC1", 99.5, 10, 0, 0, 2000},
        {"blocked, named only", 111, 1, 1, 0, "BLK", "ACC1", 99.5, 10, 0, 0, 2000},
        {"kind 5", 112, 5, 1, 5, "", "ACC1", 99.5, 10, 0, 0, 1401},
        {"repo kind: the repo entry, which cannot value an instrument without its sector", 113, 2, 1, 5, "", "ACC1", 99.5,
         10, 0, 0, 2000},
        // No price or no quantity: taken, neither placed nor answered.
        {"quantity 0", 114, 1, 1, 5, "", "ACC1", 99.5, 0, 0, 0, 2},
        {"price 0", 118, 1, 1, 5, "", "ACC1", 0, 10, 0, 0, 2},
        // Any number is a price: the server judges these.
        {"price -50", 117, 1, 1, 5, "", "ACC1", -50, 10, 0, 0, 2},
        {"more decimals than the instrument", 119, 1, 1, 5, "", "ACC1", 99.555, 10, 0, 0, 2},
        // What no order carries: each answered, none reaching the server.
        {"price NaN", 115, 1, 1, 5, "", "ACC1", std::nan(""), 10, 0, 0, 1718},
        {"price -Inf", 116, 1, 1, 5, "", "ACC1", -HUGE_VAL, 10, 0, 0, 1718},
        {"quantity -5", 120, 1, 1, 5, "", "ACC1", 99.5, -5, 0, 0, 1718},
        {"quantity INT_MIN", 121, 1, 1, 5, "", "ACC1", 99.5, INT32_MIN, 0, 0, 1718},
        {"a market order priced NaN", 122, 4, 1, 5, "", "ACC1", std::nan(""), 10, 0, 0, 1718},
    };
    // The child works on a forked copy of this process's memory, so only the library's tables and
    // the returned numbers connect the two sides.
    const auto placed = Outside([&] {
        std::vector<int32_t> stored;
        for (const auto& c : cases)
            stored.push_back(putOrder(Request(c)));
        return stored;
    });
    // Storing a request succeeds with 0 even when its content is bad; the judging is left to the
    // poll.
    EXPECT_EQ(placed, std::vector<int32_t>(std::size(cases), 0));

    // The bad expiry time is told on screen; the bad dates only while the
    // main window's "MO" option is on, which it is not.
    struct : TUserDialogs {
        // Answers at once with IDOK, so the poll is not held up by a window nobody would close.
        int ShowMessageBox(const std::string& text, const std::string&, int) override
        {
            Boxes.push_back(text);
            return IDOK;
        }
        std::vector<std::string> Boxes;
    } boxes;
    // Declared after boxes, so it is destroyed before the object it points to.
    THostInstall<TUserDialogs> boxesInstall{SetUserDialogs, &boxes};
    // A single tick takes all 22 requests.
    EXPECT_TRUE(poll.Tick());
    // Comparing the whole list also proves that no other case raised a box: 107 alone accounts for
    // the one text.
    EXPECT_EQ(boxes.Boxes, std::vector<std::string>{Str(721)});

    const auto answers = Outside([&] {
        std::vector<int32_t> got;
        for (const auto& c : cases)
            got.push_back(getOrderStatus(c.key));
        return got;
    });
    // The loop below indexes answers by case, so a short result, such as the empty one Outside
    // returns when it gets no pipe, has to stop the test here.
    ASSERT_EQ(answers.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(answers[i], cases[i].want) << cases[i].what;

    // What went to the server is the request itself, with nothing reversed.
    ASSERT_EQ(orders.Sent.size(), 5u);
    // Position 3 is request 117 and position 4 is request 119.
    EXPECT_EQ(orders.Sent[3].Price, -50);
    EXPECT_EQ(orders.Sent[4].Price, 99.555);
    const TExternOrder& limit = orders.Sent[0];
    EXPECT_EQ(limit.Instrument, &bond);
    EXPECT_EQ(limit.ObjType, 53);
    EXPECT_EQ(limit.Type, 0);
    // The sides are renumbered on the way: 1, a buy, becomes 0 and 2, a sale, becomes 1. Likewise
    // kind 1 becomes object type 53, and kind 4 becomes 54.
    EXPECT_EQ(limit.Direction, 0);
    EXPECT_EQ(limit.Quantity, 1000u);
    EXPECT_EQ(limit.Price, 99.5);
    EXPECT_EQ(limit.TrdAccID, 41u);
    EXPECT_EQ(limit.Ord, 101);
    EXPECT_EQ(limit.Fiz, 7101);
    EXPECT_EQ(limit.ExpDate, P(2026, 3, 2));
    EXPECT_EQ(limit.ExpTime, T(18, 0));
    EXPECT_EQ(limit.MarketMaker, 1);
    EXPECT_EQ(limit.Razdel, 1);
    // The money volume the order dialog would send for it.
    EXPECT_EQ(limit.VolContr, bond.CalcVolume(1000, 99.5));
    // Request 102 gave the name KZTO and an instrument id of 0.
    const TExternOrder& market = orders.Sent[1];
    EXPECT_EQ(market.ObjType, 54);
    EXPECT_EQ(market.Type, 1);
    EXPECT_EQ(market.Direction, 1);
    EXPECT_EQ(market.ExpDate, 0);
    EXPECT_EQ(market.Razdel, 0) << "a market order carries no limit fields";
    EXPECT_EQ(orders.Sent[2].Instrument, &noBuys);
    EXPECT_EQ(orders.Sent[2].Direction, 1);

    // The server's answers reach the outside program under the keys.
    status.putOrderStatus(101, 0);
    status.putOrderStatus(102, 1402);
    // Both keys read 2 after the poll, so 0 and 1402 show that a later status replaces the earlier
    // one.
    const auto server = Outside([] { return std::vector<int32_t>{getOrderStatus(101), getOrderStatus(102)}; });
    EXPECT_EQ(server, (std::vector<int32_t>{0, 1402}));
}

// Kind 3 orders go through the same request table but name a counterparty firm, and their date
// field is read as a pay date.
TEST_F(Poll, DirectOrdersFromAnotherProcessCarryTheirFirmPayDateAndSettlement)
{
    TInstr bond(group, 45, "DIRECT");
    struct DirectCase {
        int32_t key;
        const char* firm;
        int32_t payDate;
        int32_t want;
    };
    const DirectCase cases[] = {
        {501, "FIRMB", P(2026, 3, 4), 2},
        {502, "NOBODY", 0, 1717},
        {503, "FIRMB", P(2026, 3, 1), 1710},
    };
    Outside([&] {
        for (const auto& c : cases) {
            // The pay date travels in the expiry date's place in the case, and the sent order must
            // show it as PayDate with ExpDate left at 0.
            TDllOrder r = Request({"", c.key, 3, 2, 45, "", "ACC1", 99.5, 10, c.payDate, 0, 0});
            // Copied without its terminator; the request was zeroed when it was built, so the
            // bytes after the name are already zero.
            std::memcpy(r.firm, c.firm, std::strlen(c.firm));
            r.settlement = 1;
            putOrder(r);
        }
        return std::vector<int32_t>{};
    });
    poll.Tick();
    const auto got = Outside([&] {
        std::vector<int32_t> answers;
        for (const auto& c : cases)
            answers.push_back(getOrderStatus(c.key));
        return answers;
    });
    EXPECT_EQ(got, (std::vector<int32_t>{2, 1717, 1710}));
    // The unknown firm and the pay date one day before the trading day are each answered without
    // anything being sent.
    ASSERT_EQ(orders.Sent.size(), 1u);
    const TExternOrder& direct = orders.Sent[0];
    EXPECT_EQ(direct.ObjType, 55);
    EXPECT_EQ(direct.Direction, 1);
    EXPECT_EQ(direct.CounterpartyFirmID, 12u);
    EXPECT_EQ(direct.PayDate, P(2026, 3, 4));
    EXPECT_EQ(direct.ExpDate, 0) << "the pay date is no expiry";
    EXPECT_EQ(direct.Settlement, 1);
    EXPECT_EQ(direct.Razdel, 1);
    EXPECT_EQ(direct.MO, 1);
}

// A notice left open holds up no outside program; a window the poll opens
// itself runs a loop where the timer fires again, and that tick polls
// nothing while the poll runs.
TEST_F(Poll, KeepsPollingUnderAModalWindowOnePollAtATime)
{
    TInstr bond(group, 15, "MODAL");
    const OrderCase first{"", 201, 1, 1, 15, "", "ACC1", 10.0, 1, 0, 0, 0};
    const OrderCase second{"", 202, 1, 1, 15, "", "ACC1", 10.0, 2, 0, 0, 0};
    // Braced initializers are evaluated left to right, so 201 is certain to be stored before 202,
    // and the order of Sent can be checked.
    Outside([&] { return std::vector<int32_t>{putOrder(Request(first)), putOrder(Request(second))}; });

    // Doubles as a guard: once it is no longer zero the hook does nothing, so only the first send
    // tries a nested tick.
    size_t sentAtNestedTick = 0;
    orders.OnSend = [&] {
        if (sentAtNestedTick == 0) {
            sentAtNestedTick = orders.Sent.size();
            // Request 202 is still waiting at this moment. Had this tick polled, it would have
            // sent it and taken Sent.size() from 1 to 2.
            poll.Tick();
            EXPECT_EQ(orders.Sent.size(), sentAtNestedTick) << "the tick inside the poll polled again";
        }
    };
    // The please-wait form is the modal window here.
    QTimer::singleShot(0, [&] {
        // The zero timer fires only once an event loop runs, and that loop is the one inside
        // ShowWait below, so this poll runs under the open form.
        poll.Tick();
        // Closing the form is what lets ShowWait return; without it the test would stay in the
        // modal loop.
        TestDialogs().CloseWait();
    });
    TestDialogs().ShowWait("");
    // The hook ran at the first order, with one order sent; a 0 here would mean that it never ran
    // and the nested tick went untested.
    EXPECT_EQ(sentAtNestedTick, 1u);
    ASSERT_EQ(orders.Sent.size(), 2u) << "both requests were taken while the form was open";
    EXPECT_EQ(orders.Sent[0].Ord, 201);
    EXPECT_EQ(orders.Sent[1].Ord, 202);
}

TEST_F(Poll, RequestsOfRecordsNotHeldGetTheirNotFoundAnswers)
{
    TInstr bond(group, 25, "TAB");
    const auto answers = Outside([] {
        TDllOrderRequest del{99, 301, 0, 0}, conf{99, 302, 0, 0};
        // A satisfy request that finds no order has its own answer, 1712, where the other kinds of
        // request for missing records get 2000.
        TDllSatisfy sat{};
        sat.key = 303;
        sat.direction = 1;
        sat.price = 1;
        sat.quantity = 1;
        TDllActionRequest deal{25, 304, 1, 0}, transitConf{25, 305, 2, 0}, repo{25, 306, 1, 0};
        TDllTransit transit{}, unknownTransit{}, noSide{};
        transit.number = 307;
        transit.instrId = 25;
        transit.direction = 1; // buy
        transit.price = 5;
        transit.quantity = 1;
        std::memcpy(transit.clientAcc, "ACC1", 4);
        transit.orderNum = 31; // not read: a request names no firm
        // Both variants are copied once the base request is complete, so each differs from it only
        // in its number and in the one field under test.
        unknownTransit = transit;
        unknownTransit.number = 308;
        unknownTransit.instrId = 98;
        noSide = transit;
        noSide.number = 309;
        // Everything else matches request 307, which is answered 1700 for its account. Getting
        // 1401 here shows that the missing direction is judged before the account.
        noSide.direction = 0;
        putDelOrder(del);
        putConfOrder(conf);
        putSatisfyOrder(sat);
        putDealConfirm(deal);
        putTransitConfirm(transitConf);
        putRepoConfirm(repo);
        putTransit(transit);
        putTransit(unknownTransit);
        putTransit(noSide);
        return std::vector<int32_t>{};
    });
    poll.Tick();
    // Each kind of request has a getter of its own; the results are listed by key, from 301 to
    // 309.
    const auto got = Outside([] {
        return std::vector<int32_t>{getDelOrderStatus(301),   getConfOrderStatus(302),
                                    getSatisfyOrderStatus(303), getDealConfirmStatus(304),
                                    getTransitConfirmStatus(305), getRepoConfirmStatus(306),
                                    getTransitStatus(307),    getTransitStatus(308),
                                    getTransitStatus(309)};
    });
    // A new transit order for an instrument outside the market tree lists no
    // trade account; one without a direction is refused, never turned.
    EXPECT_EQ(got, (std::vector<int32_t>{2000, 2000, 1712, 2000, 2000, 2000, 1700, 2000, 1401}));
}

// Deal and transit confirmations find the instrument's deal by its serial
// number and its transit order by its number, and hand them the action.
TEST_F(Poll, ConfirmationsOfHeldDealsAndTransitsReachThem)
{
    // The class registry lasts as long as the process, so the classes are registered only if
    // nothing has done so before.
    if (!TItemReg::Find(TDeal::kObjType))
        RegisterDealClasses();
    if (!TItemReg::Find(TTransit::kObjType))
        RegisterTransitClasses();
    TInstr bond(group, 25, "TAB");
    // The group hangs under the bond. That is where the deal gets its instrument id, which the
    // check below finds to be 25 although it is never set here.
    TItemGroup deals{9701, 14, &bond};
    auto* deal = static_cast<TDeal*>(TItemReg::NewItem(TDeal::kObjType, 1, &deals));
    ASSERT_EQ(deals.Add(deal), 0);
    deal->Serial = 404;
    ASSERT_EQ(deal->InstrID(), 25u);
    TItemGroup transits{9702, 23, nullptr};
    auto* transit = static_cast<TTransit*>(TItemReg::NewItem(TTransit::kObjType, 2, &transits));
    ASSERT_EQ(transits.Add(transit), 0);
    // This group has no parent instrument, so the transit order is given its instrument id
    // directly.
    transit->InstrID = 25;
    transit->Number = 405;
    transit->State = 3; // no withdrawal offered: the command sends nothing
    Outside([] {
        // Action 3 is no deal action: the deal itself refuses it; a deal
        // is found by its instrument and serial number together.
        TDllActionRequest deal{25, 404, 3, 0}, otherInstrument{26, 406, 3, 0}, transitConf{25, 405, 2, 0};
        putDealConfirm(deal);
        putDealConfirm(otherInstrument);
        putTransitConfirm(transitConf);
        return std::vector<int32_t>{};
    });
    poll.Tick();
    const auto got = Outside([] {
        return std::vector<int32_t>{getDealConfirmStatus(404), getDealConfirmStatus(406),
                                    getTransitConfirmStatus(405)};
    });
    EXPECT_EQ(got[0], RefusedDealActionStatus);
    EXPECT_EQ(got[1], 2000) << "the serial number of another instrument's deal";
    // Any answer but 2000 will do, since the point is only that the transit order was found.
    EXPECT_NE(got[2], 2000);
}

// A logged-on user whose record lacks the library right.
struct TNoLibraryUser : TCurUserSource {
    std::string LoginName() const override { return "nodll"; }
    int32_t ServerDate() const override { return 0; }
    bool InFirstUpdate() const override { return false; }
    // The pointer is a mere non-null token standing for a user who exists. The overrides below
    // answer without looking at it, and nothing may read a TUser through it.
    TUser* FindUser(const std::string&) const override { return reinterpret_cast<TUser*>(&token); }
    TFirm* FindFirm(uint32_t) const override { return nullptr; }
    TOrgan* FindOrgan(uint32_t) const override { return nullptr; }
    bool UserAdmin(const TUser&) const override { return false; }
    // The one answer this test turns on: the user is found, but does not have the right.
    bool UserDll(const TUser&) const override { return false; }
    std::string FirmNickName(const TFirm&) const override { return {}; }
    bool FirmIsFizik(const TFirm&) const override { return false; }
    std::string OrganBankAccount(const TOrgan&) const override { return {}; }
    // Mutable because FindUser is const yet has to hand out a non-const pointer to it.
    mutable int token = 0;
};

TEST_F(Poll, AUserWithoutTheLibraryRightReachesNothingAndStopsThePollForGood)
{
    TInstr bond(group, 35, "NODLL");
    const OrderCase c{"", 401, 1, 1, 35, "", "ACC1", 10.0, 1, 0, 0, 0};
    // Placed before the user is installed, so a real request is waiting when the poll refuses to
    // run.
    Outside([&] { return std::vector<int32_t>{putOrder(Request(c))}; });
    TNoLibraryUser user;
    SetCurUserSource(&user);
    EXPECT_FALSE(poll.Tick());
    EXPECT_FALSE(poll.Enabled());
    // Nor do the entries or the answers of pending requests reach it.
    TExternRequest r;
    r.Price = 10;
    r.Quantity = 1;
    r.Ord = 401;
    r.TrdAcc = "ACC1";
    EXPECT_EQ(PutExternOrder(bond, r), kExternNothing);
    status.putOrderStatus(401, 1402);
    // With the user gone the right is no longer denied, yet Tick still returns false: the poll
    // remembers that it was turned off. The fixture gives the next test a new one.
    SetCurUserSource(nullptr);
    EXPECT_FALSE(poll.Tick()) << "off for the rest of the run";
    EXPECT_TRUE(orders.Sent.empty());
    // The request still reads 1, so it was neither taken, which would give 2, nor touched by the
    // 1402 written above.
    EXPECT_EQ(Outside([] { return std::vector<int32_t>{getOrderStatus(401)}; }), std::vector<int32_t>{1});
    // Takes the request straight from the library, since this poll no longer will. Left in place,
    // it would be sent by the next test's poll and upset that test's counts.
    Dll->getOrder(); // leaves the table to the next test
    Dll->putOrderStatus(401, 0);
}


TEST_F(Poll, PriceAndYieldOfAnInstrumentNotQuotedInYieldsIsMinusOne)
{
    TInstr bond(group, 45, "PRICE");
    TItemGroup::EndFirstUpdateIfIdle(); // conversions wait for the first update's end
    // The outside program waits for each answer while the workstation polls.
    const auto got = Outside(
        [] {
            // Each call waits for its answer, so the poll has to tick while the child is running;
            // a tick after Outside returned would come too late. No instrument has the id 46, and
            // that too is answered -1.
            return std::vector<int32_t>{int32_t(getDohodFromPrice(45, 99.5)),
                                        int32_t(getPriceFromDohod(46, 7.5))};
        },
        [&] { poll.Tick(); });
    EXPECT_EQ(got, (std::vector<int32_t>{-1, -1}));
}


TEST_F(Poll, PublishedInstrumentsAndQuoteListsReachTheOutsideProgram)
{
    TLibraryPublisher publisher(*Dll);
    // PublishInstrument reaches the library through this installed publisher, so it must be set
    // before the bond is published.
    SetTradeApiPublisher(&publisher);
    TInstr bond(group, 55, "PUBL");
    bond.Status = 3;
    bond.OpeningPrice = 101.25;
    bond.PublishInstrument();
    // A quote list asked for the instrument is answered at the next tick:
    // the opening line, then the book's lines (none here).
    const auto got = Outside(
        [] {
            TDllInstrument r{};
            getInstrumentById(&r, 55);
            std::vector<uint8_t> b(sizeof r);
            // The record is checked as raw bytes, because outside programs depend on its exact
            // layout: the id at 0, the name at 49, the status at 324 and the opening price at 328.
            std::memcpy(b.data(), &r, sizeof r);
            double open;
            std::memcpy(&open, &b[328], 8);
            // The id is put together from its lowest byte up. The price is scaled to fit the
            // integer results: 101.25 is exact in binary, so it gives exactly 10125.
            return std::vector<int32_t>{b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24,
                                        std::memcmp(&b[49], "PUBL\0", 5) == 0,
                                        b[324], int32_t(open * 100), getQuotList(55)};
        },
        [&] { poll.Tick(); });
    // The publisher is a local of this test and must not stay installed after it.
    SetTradeApiPublisher(nullptr);
    EXPECT_EQ(got, (std::vector<int32_t>{55, 1, 3, 10125, 0}));
}


TEST_F(Poll, PublishedOrdersAndTransitsReachTheOutsideProgram)
{
    TLibraryPublisher publisher(*Dll);
    TDllOrder order{};
    order.instrId = 65;
    order.serial = 6501;
    order.ownOrderNum = 77;
    order.direction = 1;
    order.price = 12.5;
    TDllTransit transit{};
    transit.number = 6502;
    transit.instrId = 65;
    transit.price = 3;
    // Published records are written to the tables directly, so no tick is needed before the child
    // reads them.
    publisher.putOrder(order);
    publisher.putTransit(transit);
    const auto got = Outside([] {
        TDllOrder o{};
        TDllTransit t{};
        getOrderById(&o, 6501);
        getTransitById(&t, 6502);
        uint8_t b[sizeof o];
        std::memcpy(b, &o, sizeof o);
        // Checks the order's layout by offset: 6501 is 0x1965, so byte 32 holds 0x65 and byte 33
        // holds 0x19. The key 77 fits into byte 48 alone, and byte 53 is the direction.
        return std::vector<int32_t>{b[32] | b[33] << 8, b[48], b[53], t.number, t.instrId};
    });
    EXPECT_EQ(got, (std::vector<int32_t>{6501, 77, 1, 6502, 65}));
}

TEST_F(Poll, ATableLockedByAStoppedProgramHoldsNothingUpAndLosesNoWrite)
{
    TLibraryPublisher publisher(*Dll);
    TInstr bond(group, 5, "KZTO");
    const OrderCase before{"placed before the lock", 131, 1, 1, 5, "", "ACC1", 99.5, 10, 0, 0, 2};
    const OrderCase during{"placed during it", 132, 1, 1, 5, "", "ACC1", 99.5, 20, 0, 0, 2};
    const auto placed = Outside([&] { return std::vector<int32_t>{putOrder(Request(before))}; });
    ASSERT_EQ(placed, std::vector<int32_t>{0});
    // Takes request 131 while the tables are still free, so that a status can be written for it
    // under the lock.
    ASSERT_TRUE(poll.Tick());
    ASSERT_EQ(orders.Sent.size(), 1u);
    // Placed now, it waits in the request table for the lock to go.
    ASSERT_EQ(Outside([&] { return std::vector<int32_t>{putOrder(Request(during))}; }),
              std::vector<int32_t>{0});

    const std::string data = Root->filePath("Ardenvo").toStdString();
    TStoppedHolder holder;
    ASSERT_TRUE(holder.Hold(data + "/IPOordersto.map", 212002));     // requests and their answers
    ASSERT_TRUE(holder.Hold(data + "/IPOordersfrom.map", 12720002)); // published orders

    // Each write is tried once and kept; a newer copy of a record replaces
    // the kept one.
    const uint32_t misses = Dll->LockMisses();
    // The only write here that is tried at once: it fails, counts one miss and heads the queue.
    status.putOrderStatus(131, 1402);
    TDllOrder order{};
    order.instrId = 5;
    order.serial = 6601;
    order.price = 10;
    publisher.putOrder(order);
    order.price = 11;
    // Replaces the kept copy of 6601 instead of adding one. With the status and 6602 that makes
    // three pending writes, not four.
    publisher.putOrder(order);
    order.serial = 6602;
    publisher.putOrder(order);
    EXPECT_EQ(Dll->LockMisses(), misses + 1) << "later writes queue behind the first, untried";
    EXPECT_EQ(Dll->PendingWrites(), 3u);

    // The poll tries the locked tables once each and ends: nothing taken,
    // nothing lost.
    EXPECT_TRUE(poll.Tick());
    EXPECT_EQ(Dll->LockMisses(), misses + 3) << "the kept status and the take, once each";
    EXPECT_EQ(Dll->PendingWrites(), 4u) << "the files status queues behind them";
    EXPECT_EQ(orders.Sent.size(), 1u);

    holder.Release();
    // One tick does both jobs: it writes out what was kept and takes request 132, which had waited
    // in the table.
    EXPECT_TRUE(poll.Tick());
    EXPECT_EQ(Dll->PendingWrites(), 0u);
    ASSERT_EQ(orders.Sent.size(), 2u);
    EXPECT_EQ(orders.Sent[1].Ord, 132);
    const auto got = Outside([] {
        TDllOrder first{}, second{};
        getOrderById(&first, 6601);
        getOrderById(&second, 6602);
        // A price of 11 shows that the newer copy of 6601 was the one written.
        return std::vector<int32_t>{getOrderStatus(131), first.serial, int32_t(first.price),
                                    second.serial};
    });
    EXPECT_EQ(got, (std::vector<int32_t>{1402, 6601, 11, 6602}));
}

TEST_F(Poll, AnInstrumentIsHeldWhereTheTableOrAKeptWriteHoldsItsVeryBytes)
{
    TDllInstrument first{};
    first.instrId = 71;
    std::memcpy(first.code, "HELD", 4);
    first.lot = 10;
    // Same id with another lot, so a match by id alone would wrongly report it as held; the copy
    // below differs only in its id.
    TDllInstrument changed = first;
    changed.lot = 20;
    TDllInstrument other = first;
    other.instrId = 72;
    TStoppedHolder holder;
    // This table lives under the runtime folder, unlike the order tables, which are in the data
    // folder.
    const std::string table = Root->filePath("run").toStdString() + "/Ardenvo/IPOdllmemfilemap1";
    // The steps build on each other and must run in this order. While the table is locked its
    // content cannot be confirmed, so even the published record counts as not held until a kept
    // write vouches for one.
    const struct {
        const char* step;
        std::function<void()> act;
        bool first, changed, other; // what the library holds after the step
    } steps[] = {
        {"nothing published", [] {}, false, false, false},
        {"published", [&] { Dll->putInstrument(first); }, true, false, false},
        {"locked by a stopped program: unknown", [&] { ASSERT_TRUE(holder.Hold(table, 8416002)); }, false, false, false},
        {"a change kept while locked", [&] { Dll->putInstrument(changed); }, false, true, false},
        {"released and written", [&] { holder.Release(); Dll->RetryWrites(); }, false, true, false},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(Dll->holdsInstrument(first), s.first) << s.step;
        EXPECT_EQ(Dll->holdsInstrument(changed), s.changed) << s.step;
        EXPECT_EQ(Dll->holdsInstrument(other), s.other) << s.step;
    }
    // The library outlives this test, so a write still queued here would carry over into the next
    // one.
    EXPECT_EQ(Dll->PendingWrites(), 0u);
}

} // namespace

}  // namespace
}  // namespace poll_test
