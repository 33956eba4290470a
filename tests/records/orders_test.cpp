/*
 * Tests order records from the outside: update letters and user commands go in, and the results
 * are read from the frames sent, the published records and the call lists of the fixture. Letters
 * drive filing and publishing, commands drive requests to the server, and a refusal comes back as
 * an answer letter delivered from the event loop. Small helpers read single values out of a
 * published record or a request by their byte position. User type, trade date, language and
 * connection are program-wide, so tests set the ones they depend on, and locals hooked into the
 * program are unhooked before they go.
 */
#include "core/model/cur_user_parts.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "order_world.h"
#include "owner_record.h"
#include "records/instrument/instr_hosts.h"
#include "records/users/user.h"
#include "platform/exception.h"
#include "session/action.h"
#include "session/letter_host.h"
#include "session/request.h"
#include "support/test_dialogs.h"

#include <algorithm>
#include <cstring>

namespace orders_test {
namespace {

namespace {

// The bytes are copied because a double may lie at an offset such as 68, which is no multiple of
// 8, and reading it through a cast pointer would be undefined. The offset must leave room for a
// whole T within the record.
template <class T>
T At(const TDllOrder& record, int offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(&record) + offset, sizeof value);
    return value;
}

// Takes the full width, zeros included, so a comparison also covers the padding behind a short
// text.
std::string TextAt(const TDllOrder& record, int offset, int width)
{
    return std::string(reinterpret_cast<const char*>(&record) + offset, width);
}

// The text must not be longer than the width: the difference is unsigned and would wrap round to
// an enormous length.
std::string Padded(const std::string& text, int width) { return text + std::string(width - text.size(), '\0'); }

// Counts instead of searching, so an order filed twice shows as 2.
size_t Filed(TOrder* order) { return size_t(std::count(OrderList().begin(), OrderList().end(), order)); }

// The value of the last field of a change request.
int32_t LastLong(const Bytes& record)
{
    // Takes the final four bytes in the machine's own byte order; the record must hold at least
    // four.
    int32_t value;
    std::memcpy(&value, record.data() + record.size() - 4, 4);
    return value;
}

// A connected main window whose server accepts every request, and the
// trading API library's answers it leads to.
struct TAcceptingServer : TSentFrames, TTradeApiStatus {
    // The timer fires only when an event loop runs, so the actions are answered after Send has
    // returned and not from inside it. Code 0 is the acceptance.
    void Send(const TData& frame) override
    {
        QTimer::singleShot(0, [] {
            TActList& list = MakeActList();
            for (int i = 0; i < list.Count(); ++i) {
                list.Action(i)->SetCode(0);
                list.Action(i)->Answer();
            }
        });
        TSentFrames::Send(frame);
    }
    // Only the key is kept, because the test asks which requests lead to a status and not what the
    // status is.
    void putDelOrderStatus(int32_t key, int32_t status) override
    {
        Keys.push_back(key);
        (void)status;
    }
    std::vector<int32_t> Keys;
};

} // namespace

TEST_F(OrdersTest, EachClassKeepsItsWirePositions)
{
    // Change updates name fields by position, as {10, 11} does further down, so an entry added to
    // or dropped from a class shifts those behind it. The changed count shows it here.
    const struct { int16_t type; int count; } cases[] = {
        {53, 37}, {59, 40}, {54, 27}, {60, 30}, {55, 34}, {61, 37}, {77, 36}, {78, 39}, {97, 42},
        {82, 30}, {89, 33},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TItemReg::Find(c.type)->OpList()->Count(), c.count) << c.type;
}

TEST_F(OrdersTest, RowColoursAndThePriceColumn)
{
    auto* limit = New<TLimOrder>(1, Orders);
    auto* periodic = New<TBLimOrder>(2, Orders);
    auto* direct = New<TDirOrder>(3, Orders);
    auto* repo = New<TRepoOrder>(4, Orders);
    // CDState matters only for an order neither waiting for confirmation nor rejected: with
    // osLimit, states 0, 1 and 3 give a colour and 2 and 4 give none, while a waiting order keeps
    // its colour whatever the state.
    const struct { TIntOrder* order; int32_t status; uint8_t cd; uint32_t colour; } cases[] = {
        {limit, osWaitsConf, 3, 0x008000},     // confirmation beats the depository
        {limit, osRejectedConf, 0, 0x0000FF},
        {limit, osLimit, 3, 0x0000FF},
        {limit, osLimit, 0, 0xFF0000},
        {limit, osLimit, 1, 0xFF0000},
        {limit, osLimit, 2, 0},
        {limit, osLimit, 4, 0},
        {periodic, osLimit, 0, 0xFF0000},
        {periodic, osWaitsConf, 0, 0x008000},
    };
    for (const auto& c : cases) {
        c.order->FStatus = c.status;
        c.order->CDState = c.cd;
        EXPECT_EQ(c.order->Color(), c.colour) << c.status << "/" << int(c.cd);
    }
    direct->FStatus = osWaitsConf;
    EXPECT_EQ(direct->Color(), 0x008000u);
    // A repo order's colour depends on whether a counterparty firm is named.
    EXPECT_EQ(repo->Color(), 0x000080u);
    repo->CounterpartyFirmID = 5;
    EXPECT_EQ(repo->Color(), 0x800080u);

    for (int16_t type : {53, 55, 59, 61, 77, 78})
        EXPECT_TRUE(TItemReg::FindProto(type)->FindCol(44)) << type;
    // Type 54, the market order, must not offer the price column, and neither may type 60.
    for (int16_t type : {54, 60})
        EXPECT_FALSE(TItemReg::FindProto(type)->FindCol(44)) << type;
    EXPECT_EQ(limit->FindCol(9)->Contents(), "BOND-7");
    EXPECT_EQ(periodic->SortCol(), 9);
    // These orders were never added to the group, so the test still owns them.
    delete limit;
    delete periodic;
    delete direct;
    delete repo;
}

// The status word alone picks the state text: an order with deals and nothing
// left reads as its status says, as one with a rest does.
TEST_F(OrdersTest, AFilledOrderReadsFilled)
{
    std::vector<TItem*> orders = {New<TLimOrder>(1, Orders), New<TRepoOrder>(4, Orders)};
    for (TItem* item : orders) {
        auto* order = dynamic_cast<TOrder*>(item);
        // A deal with a rest of 0 is the combination that must read as filled, in both languages.
        order->FStatus = osLimit | osDeal;
        order->RestQuantity = 0;
        TextSettings().LanguageRus = 0;
        EXPECT_EQ(item->FindCol(57)->Contents(), "Filled") << item->ObjType();
        TextSettings().LanguageRus = 1;
        EXPECT_EQ(item->FindCol(57)->Contents(), W1251("Удовлетворена")) << item->ObjType();
        delete item;
    }
    // The language is program-wide, so it is put back for the tests that follow.
    TextSettings().LanguageRus = 0;
}

TEST_F(OrdersTest, UpdatesFileAnOrderOnceAndPublishEachTime)
{
    Quotes->Add(new TOwnerRecord(5, Quotes, 31, 13, "line"));
    TLimFields f;
    f.QuoteLineID = 5;
    TUpdate create(301, 9, 53);
    WriteLimFields(create, f);
    create.Receive();
    auto* order = dynamic_cast<TLimOrder*>(Orders->FindItem(9));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->NumberText(), "L-1001");
    EXPECT_EQ(double(order->Price()), 101.25);
    EXPECT_EQ(order->VolRest(), 40u);
    EXPECT_EQ(order->CDState, 2);
    EXPECT_EQ(order->FindCol(5)->Contents(), "L-1001");

    // Position 10 is the rest and 11 the status, so this letter changes the rest alone, from 40 to
    // 30, and the next one changes both.
    TUpdate(301, 9, {10}).L(30).Receive();
    TUpdate(301, 9, {10, 11}).L(20).L(osLimit | osDeal).Receive();
    EXPECT_EQ(order->VolRest(), 20u);
    EXPECT_EQ(Filed(order), 1u);
    // One record for the create update and one for each of the two changes, though the order list
    // holds a single entry.
    ASSERT_EQ(Published.Orders.size(), 3u);
    EXPECT_EQ(Published.Orders.back().status, int32_t(osLimit | osDeal));
    // In state 12 the line takes the rest alone.
    Instr->Status = 12;
    // This third change brings the published records to four.
    TUpdate(301, 9, {10}).L(10).Receive();
    // One call per update, in order: the create gives the line quantity 7 and the rest 40, the two
    // changes in state 3 give 0 and 0, and the change in state 12 gives the rest 10 and 0.
    EXPECT_EQ(Sources.Calls, (std::vector<std::string>{"Quot 5 7 40 order 9", "Quot 5 0 0 order 9",
                                                       "Quot 5 0 0 order 9", "Quot 5 10 0 order 9"}));

    // A delete update: the order leaves the list, and its line is told once more.
    TUpdate(301, 9).Receive();
    EXPECT_EQ(Orders->FindItem(9), nullptr);
    // The record has left its group, so the pointer serves only as an address to look for and must
    // not be followed any more.
    EXPECT_EQ(Filed(order), 0u);
    EXPECT_EQ(Sources.Calls.back(), "Quot 5 0 0 order 9");

    // A market order is neither filed nor published.
    TUpdate market(301, 10, 54);
    // Values must come in the order of the class's positions. This line writes 2 to 15 and the
    // next 16 to 26, which together with 0 and 1 makes the 27 positions of type 54.
    market.L(2).S("M-2").L(0).S("").L(0).C(0).D(0).L(5).L(5).L(osTrade).L(0).L(0).L(0).L(0);
    market.D(0).D(0).D(0).L(0).C(0).D(0).C(0).C(0).C(1).C(0).C(0);
    market.Receive();
    ASSERT_NE(Orders->FindItem(10), nullptr);
    EXPECT_EQ(Filed(static_cast<TOrder*>(Orders->FindItem(10))), 0u);
    // Still the create and three changes: neither the delete update nor the market order added a
    // record.
    EXPECT_EQ(Published.Orders.size(), 4u);
}

TEST_F(OrdersTest, PublishedRecordFieldByField)
{
    // The published record carries names where the order holds numbers, so the user 21, the
    // account 31 and the firm 4 must exist before DllRecord is called.
    TItemGroup* users = Group(5, 9);
    users->Add(new TOwnerRecord(21, users, 7, 9, "trader1", 3));
    TItemGroup* accounts = Group(6, 7);
    accounts->Add(new TOwnerRecord(31, accounts, 23, 7, "ACC-31"));
    TItemGroup* firms = Group(4, 10);
    firms->Add(new TOwnerRecord(4, firms, 34, 10, "Firm four"));

    auto* limit = New<TLimOrder>(9, Orders);
    Orders->Add(limit);
    limit->Number = 1001;
    limit->FNumberText = "0123456789AB"; // longer than its 10 bytes
    limit->Ord = 77;
    limit->Direction = 1;
    limit->FPrice = 101.25;
    limit->Quantity = 50;
    limit->VolContr = 5062.5;
    limit->RegDate = 0x07EA0C0E;
    limit->RegTime = 0x0A0B0C00;
    limit->TrdAccID = 31;
    limit->Tran = 12;
    limit->FStatus = osLimit;
    limit->MM = 1;
    limit->ExpDate = 0x07EA0C0F;
    limit->ExpTime = 0x0F000000;
    limit->Razdel = 1;
    limit->Period = 1;
    limit->UserID = 21;
    const TDllOrder r = limit->DllRecord("");
    // The offsets below rely on a fixed layout, so a change of the record's size already stops the
    // compilation here.
    static_assert(sizeof r == 212);
    EXPECT_EQ(At<int32_t>(r, 0), 7);
    EXPECT_EQ(TextAt(r, 4, 25), Padded("BOND-7", 25));
    EXPECT_EQ(At<int32_t>(r, 32), 1001);
    // All ten bytes are text with no closing zero: a longer number is cut to fit.
    EXPECT_EQ(TextAt(r, 36, 10), "0123456789");
    EXPECT_EQ(At<int32_t>(r, 48), 77);
    // Byte 52 tells the kind of order: 1 for this limit order, 2 for the repo order and 3 for the
    // direct order below.
    EXPECT_EQ(At<uint8_t>(r, 52), 1);
    EXPECT_EQ(At<uint8_t>(r, 53), 2);
    EXPECT_EQ(At<double>(r, 56), 101.25);
    EXPECT_EQ(At<int32_t>(r, 64), 50);
    EXPECT_EQ(At<double>(r, 68), 5062.5);
    EXPECT_EQ(At<int32_t>(r, 76), 0x07EA0C0E);
    EXPECT_EQ(At<int32_t>(r, 80), 0x0A0B0C00);
    EXPECT_EQ(TextAt(r, 84, 15), Padded("ACC-31", 15));
    EXPECT_EQ(At<int32_t>(r, 100), 12);
    EXPECT_EQ(At<int32_t>(r, 104), 1);
    // Without a counterparty firm the field holds dashes; the repo order below, which names firm
    // 4, gets that firm's nick instead.
    EXPECT_EQ(TextAt(r, 108, 15), Padded("---", 15));
    EXPECT_EQ(At<uint8_t>(r, 123), 0);
    EXPECT_EQ(At<uint8_t>(r, 144), 1);
    EXPECT_EQ(At<int32_t>(r, 148), 0);
    EXPECT_EQ(At<int32_t>(r, 184), 0x07EA0C0F);
    EXPECT_EQ(At<int32_t>(r, 188), 0x0F000000);
    EXPECT_EQ(At<uint8_t>(r, 192), 1);
    EXPECT_EQ(At<uint8_t>(r, 193), 1);
    EXPECT_EQ(TextAt(r, 195, 15), Padded("trader1", 15));
    // A text given to the publication stands for the account's name.
    EXPECT_EQ(TextAt(limit->DllRecord("NEW"), 84, 15), Padded("NEW", 15));

    auto* repo = New<TRepoOrder>(10, Orders);
    Orders->Add(repo);
    repo->CounterpartyFirmID = 4;
    repo->CurrencyGroup = 1;
    repo->ClosePrice = 102.5;
    repo->CloseDate = 0x07EA0C1F;
    repo->AutoRepoInstrID = 8;
    repo->ZalogCnt = 300;
    repo->RepoTax = 8.75;
    repo->RiskLevel = 3.9;
    repo->SupportKoeff = 1.5;
    const TDllOrder p = repo->DllRecord("");
    EXPECT_EQ(At<uint8_t>(p, 52), 2);
    EXPECT_EQ(TextAt(p, 108, 15), Padded("NICK4", 15));
    EXPECT_EQ(At<uint8_t>(p, 123), 1);
    EXPECT_EQ(At<double>(p, 124), 102.5);
    EXPECT_EQ(At<int32_t>(p, 132), 0x07EA0C1F);
    EXPECT_EQ(At<int32_t>(p, 136), 8);
    EXPECT_EQ(At<int32_t>(p, 140), 300);
    // The fraction is dropped and not rounded: the tax 8.75 is published as 8.0, and the risk
    // level 3.9 further down as 3.0.
    EXPECT_EQ(At<double>(p, 160), 8.0);
    EXPECT_EQ(At<double>(p, 168), 0.0);
    EXPECT_EQ(At<double>(p, 176), 3.0);
    EXPECT_EQ(At<uint8_t>(p, 195), 0); // no user record

    auto* direct = New<TDirOrder>(11, Orders);
    Orders->Add(direct);
    direct->PayDate = 0x07EA0C10;
    direct->Settlement = 1;
    const TDllOrder d = direct->DllRecord("");
    EXPECT_EQ(At<uint8_t>(d, 52), 3);
    EXPECT_EQ(At<int32_t>(d, 156), 0x07EA0C10);
    EXPECT_EQ(At<uint8_t>(d, 194), 1);
    EXPECT_EQ(TextAt(d, 108, 15), Padded("---", 15));
}

TEST_F(OrdersTest, DeclineSendsTheBitAloneRemoveAddsIt)
{
    Session().CurUserType = 3;
    Session().CurUserFirmID = 4;
    auto* direct = New<TDirOrder>(3, Orders);
    Orders->Add(direct);
    direct->FStatus = osLimit | osDeal;
    // The order's counterparty is the user's own firm, and that is what makes command 1 a decline
    // here.
    direct->CounterpartyFirmID = 4;
    EXPECT_EQ(direct->CmdText(1), Str(155)); // addressed to the user's firm

    direct->DoCommand(1);
    ASSERT_EQ(sent.Frames.size(), 1u);
    // Operation 11 is a change request that ends with the new status word, which is what LastLong
    // reads.
    EXPECT_EQ(sent.Op(0), 11);
    EXPECT_EQ(LastLong(sent.Record(0)), int32_t(osUserRemoved));
    // Removing starts from the status the order has now, so osLimit and osDeal travel along with
    // the removal bit.
    direct->SendDel();
    ASSERT_EQ(sent.Frames.size(), 2u);
    EXPECT_EQ(LastLong(sent.Record(1)), int32_t(osLimit | osDeal | osUserRemoved));
    // Both requests end in the same bit, but the log keeps a decline and a removal apart.
    ASSERT_EQ(Sources.Logs.size(), 2u);
    EXPECT_EQ(Sources.Logs[0].What, TOrderLogRecord::DclnDir);
    EXPECT_EQ(Sources.Logs[1].What, TOrderLogRecord::RmvDir);
    EXPECT_EQ(Sources.Logs[1].Instrument, "BOND-7");

    // An operator's removal bit; a blocked instrument offers nothing.
    Session().CurUserType = 2;
    direct->DoCommand(1);
    EXPECT_EQ(LastLong(sent.Record(2)), int32_t(osOperRemoved));
    Instr->Flags[ifBlocked] = 1;
    EXPECT_EQ(direct->CmdText(1), "");
    // The command checks its own condition again and does not rely on the empty caption: the count
    // stays at 3.
    direct->DoCommand(1);
    EXPECT_EQ(sent.Frames.size(), 3u);
}

// The add command of an orders window opens a new order of the instrument
// whose orders the window shows; no main window is asked which one that is.
TEST_F(OrdersTest, AddOpensANewOrderOfTheWindowsInstrument)
{
    auto* order = New<TLimOrder>(3, Orders);
    Orders->Add(order);
    // This group has an owner, but the owner is an order and not an instrument, so there is
    // nothing a new order could be opened for.
    TItemGroup* ownedByOrder = Group(401, 15, order);
    struct Case {
        int64_t windowGID;
        bool opens;
    } const cases[] = {
        {Orders->GID(), true},  {Removed->GID(), true}, {kNoGridWindow, false}, {0, false},
        {201, false},           // the instruments' group has no owner
        {ownedByOrder->GID(), false},
        {999, false},           // no such group
    };
    for (const Case& c : cases) {
        Dialogs.Calls.clear();
        // The prototype and a real record must answer alike, which is why an opening case expects
        // two equal entries.
        TItemReg::FindProto(TLimOrder::kObjType)->AddItem(c.windowGID);
        order->AddItem(c.windowGID);
        EXPECT_EQ(Dialogs.Calls, c.opens ? std::vector<std::string>(2, "NewOrder 7") : std::vector<std::string>{})
            << c.windowGID;
    }
}

TEST_F(OrdersTest, RemovalCarriesTheLibraryKeyAndPeriodicOrdersAreDeleted)
{
    TAcceptingServer keyed;
    // The same object is connection and status receiver, so the frames and the keys of a removal
    // are found together.
    SetConnectionLink(&keyed);
    SetTradeApiStatus(&keyed);
    Session().CurUserType = 3;
    auto* limit = New<TLimOrder>(9, Orders);
    Orders->Add(limit);
    limit->FStatus = osLimit;
    // Ord is the key under which the trading library hears about the removal.
    limit->Ord = 55;
    limit->DoCommand(1);
    auto* periodic = New<TBLimOrder>(12, Orders);
    Orders->Add(periodic);
    periodic->DoCommand(1);
    // Both links go back before the first assertion: a failed ASSERT leaves the test at once, and
    // the program would keep pointers to a destroyed local.
    SetConnectionLink(&sent);
    SetTradeApiStatus(nullptr);
    ASSERT_EQ(keyed.Frames.size(), 2u);
    EXPECT_EQ(keyed.Op(0), 11);
    EXPECT_EQ(LastLong(keyed.Record(0)), int32_t(osLimit | osUserRemoved));
    // Operation 6 deletes the periodic order, where the limit order above got a change of its
    // status by operation 11.
    EXPECT_EQ(keyed.Op(1), 6);
    EXPECT_EQ(keyed.Keys, std::vector<int32_t>{55}); // the delete request has no key
}

// The server refuses an order the user entered: while the answer letter is
// handled nobody is asked anything; the order reports the refusal with a
// copy of its values, the record itself may go, and the notice shows after.
TEST_F(OrdersTest, ARefusedOrderIsReportedWithItsValuesAndTheNoticeFollows)
{
    Session().CurUserType = 3;
    TextSettings().LanguageRus = 0;
    for (const int16_t type : {TLimOrder::kObjType, TBLimOrder::kObjType, TRepoOrder::kObjType}) {
        Dialogs.Refused.clear();
        TestDialogs().Boxes.clear();
        // The entered order belongs to the test and not to the group, so it can be destroyed below
        // before the notice appears.
        std::unique_ptr<TItem> entered(TItemReg::NewItem(type, 0, Orders));
        auto& order = static_cast<TOrder&>(*entered);
        order.InstrID = Instr->ID();
        order.FPrice = 101.5;
        order.Quantity = 10;
        // The answer must carry the index the coming request will take, so it is worked out ahead;
        // no other action may start in between.
        const uint16_t index = TAction1::NextIndex(TAction1::LastIndex);
        // ProcCrtAction returns with the refusal already reported, so the answer has to arrive
        // while it waits, and this timer delivers it then. In the bytes the low one comes first:
        // 1402 is 0x057A and travels as 0x7A, 0x05.
        QTimer::singleShot(0, [index] {
            // An answer letter: the action's index, result 1402.
            const Bytes answer{0x01, 0x0D, 0x00, 0, 0, 0, 0, 0x02, uint8_t(index), uint8_t(index >> 8),
                               0x02, 0x7A, 0x05, 0x02, 0x00, 0x00};
            auto frame = FrameOf(answer);
            TNoQuestions noQuestions;
            TIncomingLetter(frame.get()).Dispatch();
        });
        ASSERT_TRUE(TRequest().ProcCrtAction(entered.get(), type != TRepoOrder::kObjType,
                                             type == TRepoOrder::kObjType, 0));
        ASSERT_EQ(Dialogs.Refused.size(), 1u) << type;
        const TRefusedOrder& refused = Dialogs.Refused[0];
        EXPECT_EQ(refused.InstrumentID, Instr->ID()) << type;
        if (type == TRepoOrder::kObjType) {
            EXPECT_EQ(refused.Form, TOrderForm::Repo);
            EXPECT_FALSE(refused.Values) << "the repo form keeps its own values";
        } else {
            EXPECT_EQ(refused.Form, type == TLimOrder::kObjType ? TOrderForm::Order : TOrderForm::BOrder);
            ASSERT_TRUE(refused.Values) << type;
            // The values have to be a copy, because the entered order is gone before a dialog
            // could use them.
            EXPECT_NE(refused.Values.get(), entered.get());
            EXPECT_EQ(refused.Values->ObjType(), type);
            EXPECT_EQ(double(static_cast<TOrder&>(*refused.Values).FPrice), 101.5);
            EXPECT_EQ(static_cast<TOrder&>(*refused.Values).Quantity, 10u);
        }
        // The order is destroyed while the notice is still queued, so the notice must not need it.
        entered.reset();
        EXPECT_TRUE(TestDialogs().Boxes.empty()) << type;
        ASSERT_TRUE(RunHandedOver());
        ASSERT_EQ(TestDialogs().Boxes.size(), 1u) << type;
        EXPECT_EQ(TestDialogs().Boxes[0].Caption, "The order is not admitted!");
        EXPECT_EQ(TestDialogs().Boxes[0].Text, "Wrong order volume (check lot).");
    }
}

TEST_F(OrdersTest, ConfirmAndRejectCheckTheWaitingBitAgain)
{
    Session().CurUserType = 4;
    auto* limit = New<TLimOrder>(9, Orders);
    Orders->Add(limit);
    // Confirming (2) sends the status without the waiting bit, and rejecting (3) puts
    // osRejectedConf in its place. Nothing goes out when the user says no, or when the bit
    // disappears while the question is up: the agreement then comes too late.
    const struct { int command; bool agree; bool bitGoes; std::optional<int32_t> sent; } cases[] = {
        {2, true, false, osLimit},
        {3, true, false, osLimit | osRejectedConf},
        {3, false, false, std::nullopt},
        {3, true, true, std::nullopt},
    };
    for (const auto& c : cases) {
        limit->FStatus = osLimit | osWaitsConf;
        Dialogs.Agree = c.agree;
        // Runs inside RejectionAgreed, before the answer is given, and so plays an update that
        // arrives while the user is still thinking.
        Dialogs.OnAsk = [&](TItem*) {
            if (c.bitGoes)
                limit->FStatus = osLimit;
        };
        // Frames pile up over the cases, so each case counts from where the one before it ended.
        const size_t before = sent.Frames.size();
        ASSERT_FALSE(limit->CmdText(c.command).empty());
        limit->DoCommand(c.command);
        if (c.sent) {
            ASSERT_EQ(sent.Frames.size(), before + 1) << c.command;
            EXPECT_EQ(LastLong(sent.Record(before)), *c.sent);
        } else {
            EXPECT_EQ(sent.Frames.size(), before) << c.command;
        }
    }
    // The callback holds references into the loop, which are no longer valid, so it is dropped
    // before anything can ask again.
    Dialogs.OnAsk = nullptr;
    EXPECT_EQ(limit->CmdText(1), ""); // confirming users remove nothing
}

// The instrument sums, confirms and withdraws the market's own orders
// themselves, not only records made for its tests.
TEST_F(OrdersTest, TheInstrumentSumsConfirmsAndWithdrawsRealOrders)
{
    Session().CurUserType = 3;
    auto* shown = New<TLimOrder>(21, Orders);
    Orders->Add(shown);
    shown->FPrice = 101.5;
    shown->Quantity = 30;
    shown->LineQuantity = 10; // the rest is hidden from the book
    shown->RestQuantity = 25;
    shown->FStatus = osLimit;
    shown->Number = 7001;
    auto* waiting = New<TLimOrder>(22, Orders);
    Orders->Add(waiting);
    waiting->FPrice = 101.5;
    waiting->LineQuantity = 40;
    waiting->RestQuantity = 40;
    waiting->FStatus = osLimit | osWaitsConf;
    waiting->Number = 7002;
    // The waiting order is found further down by this number and not by the exchange's 7002.
    waiting->Ord = 88;

    uint32_t quantity = 0, rest = 0;
    // Both orders stand at 101.5, but only the first counts: it adds its line quantity 10 instead
    // of its full 30, and its rest 25. The 40 and 40 of the second are left out.
    Instr->OwnQuantityAt(quantity, rest, 101.5);
    EXPECT_EQ(quantity, 10u) << "the quoted quantity; the order waiting for confirmation counts not";
    EXPECT_EQ(rest, 25u);
    // The result is set anew on each call: quantity held 10 from the call before and must be 0 at
    // a price without own orders.
    Instr->OwnQuantityAt(quantity, rest, 101.6);
    EXPECT_EQ(quantity, 0u);

    // An outside program withdraws by the exchange's number.
    Instr->DelExternOrder(7001, 0);
    ASSERT_EQ(sent.Frames.size(), 1u);
    EXPECT_EQ(sent.Op(0), 11);
    EXPECT_EQ(LastLong(sent.Record(0)), int32_t(osLimit | osUserRemoved));

    // Its confirmation by its own number acts only for a confirming user.
    Instr->ConfExternOrder(0, 88);
    EXPECT_EQ(sent.Frames.size(), 1u) << "a trader confirms nothing";
    Session().CurUserType = 4;
    Instr->ConfExternOrder(0, 88);
    ASSERT_EQ(sent.Frames.size(), 2u);
    // The confirmation sends the status with osWaitsConf taken out, leaving osLimit.
    EXPECT_EQ(LastLong(sent.Record(1)), int32_t(osLimit));
}

TEST_F(OrdersTest, OffersShowOwnFirmAccountsOnceTheUsersRecordArrives)
{
    // Direct orders of firm 4 and firm 5, read while the user's record is
    // unknown: neither shows an account.
    auto direct = [&](uint32_t id, uint32_t sender) {
        // The account is 100 plus the ID, so order 1 carries 101 and order 2 carries 102. The line
        // after next writes the sender, the firm that decides whose offer it is.
        TUpdate u(301, id, 55);
        u.L(id).S("D").L(0).S("").L(100 + id).C(0).D(10).L(1).L(1).L(1).L(0).L(0).L(0).L(0);
        u.D(0).D(10).D(0).L(0).C(0).D(0).C(0);
        u.L(sender).L(0).L(0).L(0).C(0).S("").S("").D(0).S("").S("").S("");
        u.Receive();
        return static_cast<TOrder*>(Orders->FindItem(id));
    };
    TOrder* own = direct(1, 4);
    TOrder* other = direct(2, 5);
    // The letter did carry account 101, but the order shows 0 for now. The number has to be kept
    // aside, as it comes back below without another letter.
    EXPECT_EQ(own->TrdAccID, 0u);
    EXPECT_EQ(other->TrdAccID, 0u);

    // The logged-on user's record arrives, of firm 4: the own firm's offer
    // shows its account at once, with no other order read.
    struct TLookup : TUserLookup {
        TUser* FindUser(const std::string& nick) const override { return nick == "me" ? Me : nullptr; }
        bool UserAdmin(const TUser&) const override { return false; }
        bool UserDll(const TUser&) const override { return true; }
        TUser* Me = nullptr;
    } lookup;
    struct TSession : TCurUserParts {
        std::string LoginName() const override { return "me"; }
        int32_t ServerDate() const override { return 0; }
        bool InFirstUpdate() const override { return false; }
    } session;
    TTradUser me(9, Group(5, 9));
    me.FNick = "me";
    lookup.Me = &me;
    const TUserLookup* savedLookup = SetUserLookup(&lookup);
    const TCurUserSource* savedSource = SetCurUserSource(&session);
    Sources.UserFirm = 4;
    // Emptied so that the count below covers only what the arrival itself publishes.
    Published.Orders.clear();
    // The nick equals the login name, so this counts as the current user's record. UserFirm 4 then
    // matches only the sender of order 1, whose account 101 returns.
    me.Received();
    EXPECT_EQ(own->TrdAccID, 101u);
    EXPECT_EQ(other->TrdAccID, 0u);
    EXPECT_EQ(Published.Orders.size(), 1u) << "the order whose account came back";
    // Another user's record changes nothing.
    TTradUser someone(10, Group(6, 9));
    // With firm 5, order 2 would gain its account if this record were mistaken for the current
    // user's, so the check below would notice.
    Sources.UserFirm = 5;
    someone.Received();
    EXPECT_EQ(own->TrdAccID, 101u);
    EXPECT_EQ(other->TrdAccID, 0u);
    // The lookup and the session are locals, so the earlier sources must be back before the test
    // ends.
    SetCurUserSource(savedSource);
    SetUserLookup(savedLookup);
}

TEST_F(OrdersTest, SatisfyCopiesTheOfferAndRefusesNone)
{
    auto* offer = New<TRepoOrder>(40, Orders);
    Orders->Add(offer);
    offer->Direction = 1;
    offer->FPrice = 99;
    offer->Quantity = 10;
    offer->SenderFirmID = 6;
    offer->RepoTax = 7.5;
    offer->AutoRepoInstrID = 3;
    offer->TrdAccID = 8;
    // The answer is written into the shared prototype of type 77 and not into a new record.
    auto* answer = static_cast<TRepoOrder*>(TItemReg::FindProto(77));
    // Differs from the offer's 8, as the 0 below differs from its 3, so a field wrongly copied
    // would show.
    answer->TrdAccID = 2;
    answer->AutoRepoInstrID = 0;
    // The answer mirrors the offer: direction 1 becomes 0 and the sender firm 6 becomes the
    // counterparty, while group, price and tax are taken over and the offer's ID is noted. Account
    // and AutoRepoInstrID stay the answer's own.
    answer->Satisfy(offer);
    EXPECT_EQ(answer->GID(), Orders->GID());
    EXPECT_EQ(answer->Direction, 0);
    EXPECT_EQ(double(answer->Price()), 99.0);
    EXPECT_EQ(answer->CounterpartyFirmID, 6u);
    EXPECT_EQ(answer->AnsweredOrderID, 40u);
    EXPECT_EQ(double(answer->RepoTax), 7.5);
    EXPECT_EQ(answer->AutoRepoInstrID, 0u);
    EXPECT_EQ(answer->TrdAccID, 2u);
    // Without an offer there is nothing to copy, so both repo and direct orders must throw instead
    // of following the null pointer.
    EXPECT_THROW(answer->Satisfy(nullptr), Exception);
    EXPECT_THROW(static_cast<TDirOrder*>(TItemReg::FindProto(55))->Satisfy(nullptr), Exception);
    // The prototype outlives this test, so the values copied into it are cleared for whoever uses
    // it next.
    answer->Clear();
}

namespace {

// A level of the market tree for the yield tests.
class TLevel : public TInstrOwner {
public:
    TLevel(uint32_t id, TItemGroup* group, uint8_t wndType) : TInstrOwner(id, group), FWnd(wndType) {}
    uint8_t WndType() override { return FWnd; }
    uint8_t ChildWndType() override { return 0; }

private:
    uint8_t FWnd;
};

// Compares by address, so a single sector qualifies; a null sector does not, even while Kred is
// null itself.
struct TKredFacts : TMarketFacts {
    bool SectorIsKred(TItem* sector) override { return sector && sector == Kred; }
    TItem* Kred = nullptr;
};

} // namespace

TEST_F(OrdersTest, RepoYields)
{
    // The packed date holds the year above one byte each for month and day: 0x07EA is 2026, 0x0C
    // is 12 and 0x0E is 14.
    Session().PackedTradeDate = 0x07EA0C0E; // 14.12.2026
    // The opening yield depends on the sector above the instrument, so a whole chain of owners is
    // built: sector, level, instrument and order, with a group between each two.
    TItemGroup* sectors = Group(401, 2);
    auto* sector = new TLevel(1, sectors, 2);
    sectors->Add(sector);
    TItemGroup* groups = new TItemGroup(402, 3, sector);
    sector->AddChildGroup(groups);
    auto* level = new TLevel(2, groups, 3);
    groups->Add(level);
    TItemGroup* instruments = new TItemGroup(403, 4, level);
    level->AddChildGroup(instruments);
    auto* instrument = new TNamedInstr(8, instruments);
    instrument->SetOpList(TItemReg::Find(48)->OpList());
    instruments->Add(instrument);
    TItemGroup* orders = new TItemGroup(404, 15, instrument);
    instrument->AddChildGroup(orders);
    auto* repo = New<TRepoOrder>(1, orders);
    orders->Add(repo);

    // Closing on the 24th (0x18) is 24 - 14 = 10 days away, and a gain of 1 on 100 gives 1 / 100 *
    // 365 / 10 * 100 = 36.5 percent a year. Closing on the 4th makes the days, and with them the
    // yield, negative. A price or a term of 0 gives 0.
    const struct { double price, close; int32_t closeDate; double days, yield; } cases[] = {
        {0, 101, 0x07EA0C18, 10, 0},       // no price: no division
        {100, 101, 0x07EA0C0E, 0, 0},      // closes on the trading day
        {100, 101, 0x07EA0C18, 10, 36.5},
        {100, 101, 0x07EA0C04, -10, -36.5}, // closed before the trading day
    };
    for (const auto& c : cases) {
        repo->FPrice = c.price;
        repo->ClosePrice = c.close;
        repo->CloseDate = c.closeDate;
        EXPECT_EQ(repo->Days(), c.days);
        EXPECT_NEAR(repo->CalcYield(), c.yield, 1e-9);
    }
    repo->FPrice = 0;
    EXPECT_EQ(repo->GetOpeningYield(), "0.0000 %");
    TKredFacts facts;
    facts.Kred = sector;
    SetMarketFacts(&facts);
    // In the sector that the facts name, the opening yield is the price itself, printed with four
    // decimals.
    repo->FPrice = 12.5;
    EXPECT_EQ(repo->GetOpeningYield(), "12.5000 %");
    // The facts are a local object, so the hook is cleared before it goes out of scope.
    SetMarketFacts(nullptr);

    // Without a sector above the instrument the yield cannot be found.
    auto* stray = New<TRepoOrder>(2, Orders);
    // Orders belongs to the fixture's instrument, whose group 201 has no owner, so the way up ends
    // before a sector is reached.
    Orders->Add(stray);
    EXPECT_THROW(stray->GetOpeningYield(), Exception);
}

}  // namespace
}  // namespace orders_test
