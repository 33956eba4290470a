/*
 * Checks the deal records: which commands and library actions they allow and send, what change
 * updates do to them, how they are published as fixed-layout records, and how counter deals and
 * summary rows are found. The fixture replaces the publisher, the status receiver and the market
 * hosts with objects that keep what they are given. A test sets the user, market and deal state,
 * then runs a command or receives an update, and reads the result from the sent frames, the kept
 * records or the log. Those hosts are global pointers, so tear-down clears them.
 */
#include "core/model/session_values.h"
#include "order_world.h"
#include "records/accounts/acc_hosts.h"
#include "records/deals/deal.h"
#include "records/orders/deal_summary.h"
#include "records/deals/deal_hosts.h"
#include "records/deals/deal_info.h"
#include "records/instrument/instr_hosts.h"
#include "records/market/instr_group.h"
#include "records/action_fields.h"
#include "records/market/sector.h"
#include "session/action.h"
#include "session/trade_api_publisher.h"
#include "support/syslog_capture.h"

#include <QTimer>

#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace deals_test {
namespace {

namespace {

// Throws before storing when Full is set, so a refused record never shows up in Deals.
struct TKeptDeals : TTradeApiPublisher {
    void putDeal(const TDllDeal& record) override
    {
        if (Full)
            throw std::runtime_error("deal table is full");
        Deals.push_back(record);
    }
    bool Full = false;
    std::vector<TDllDeal> Deals;
};

struct TKeptStatus : TTradeApiStatus {
    void putDealConfirmStatus(int32_t key, int32_t status) override { Statuses.push_back({key, status}); }
    std::vector<std::pair<int32_t, int32_t>> Statuses;
};

// One object plays three hosts; a test flips Confirm and Kred to steer the answers and reads
// Events for the sounds asked for.
struct TDealWorld : TDealEvents, TMarketFacts, TInstrMainHost {
    bool ConfirmationAgreed(TDeal&) override { return Confirm; }
    bool SectorIsKred(TItem*) override { return Kred; }
    void MarketEvent(TMarketEvent event) override { Events.push_back(event); }
    bool Confirm = true, Kred = false;
    std::vector<TMarketEvent> Events;
};

class DealsTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        // The class registry lasts for the whole process, so a static initialiser registers the
        // classes and sets up the three prototypes once, however many tests use the fixture.
        static const bool registered = [] {
            RegisterDealClasses();
            for (int type : {27, 41, 79})
                TItemReg::FindProto(type)->SetupOptions();
            return true;
        }();
        (void)registered;
        // Updates in these tests address this group by its ID 304, and Instr->DealGroup must point
        // at it too.
        Deals = Instr->DealGroup = Child(304, 14);
        SetTradeApiPublisher(&Published);
        SetTradeApiStatus(&Status);
        SetDealEvents(&World);
        SetMarketFacts(&World);
        SetInstrMainHost(&World);
        Session().CurUserNick = "TR1";
    }
    void TearDown() override
    {
        SetTradeApiPublisher(nullptr);
        SetTradeApiStatus(nullptr);
        SetDealEvents(nullptr);
        SetMarketFacts(nullptr);
        SetInstrMainHost(nullptr);
        OrdersTest::TearDown();
    }
    // The record is filed first and its fields are set afterwards, so nothing here passes through
    // an update or gets published.
    template <class T = TDeal>
    T* Deal(uint32_t id, uint32_t serial, int direction, uint8_t state, TItemGroup* group = nullptr)
    {
        group = group ? group : Deals;
        auto* d = New<T>(id, group);
        group->Add(d);
        d->Serial = serial;
        d->Direction = int8_t(direction);
        d->State = state;
        return d;
    }
    // What follows the record ID in the last change request: the mask and the values.
    Bytes LastFields() const
    {
        // At least one frame must have been sent, as size() - 1 wraps round on an empty list; the
        // first five bytes, up to the end of the record ID, are dropped.
        const Bytes r = sent.Record(sent.Frames.size() - 1);
        return Bytes(r.begin() + 5, r.end());
    }
    size_t LogLines(const SysLogCapture& log) const
    {
        size_t n = 0;
        for (const std::string& line : log.lines)
            n += line.rfind("(!) ", 0) == 0;
        return n;
    }
    TItemGroup* Deals = nullptr;
    TKeptDeals Published;
    TKeptStatus Status;
    TDealWorld World;
};

// Copies the bytes out, so an offset that is unaligned for T is no problem; the caller must give
// the type that really lies there.
template <class T>
T At(const TDllDeal& record, size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(&record) + offset, sizeof value);
    return value;
}

// Stops at the field's size, so a text that fills its field without a terminating zero is read
// correctly.
std::string TextAt(const TDllDeal& record, size_t offset, size_t size)
{
    const char* p = reinterpret_cast<const char*>(&record) + offset;
    return std::string(p, strnlen(p, size));
}

// The sent code is the record's last byte; -1 for an empty record cannot be mistaken for a code.
int LastByte(const Bytes& record) { return record.empty() ? -1 : int(record.back()); }

} // namespace

TEST_F(DealsTest, MenuCommandsAskTheStateOfUserSideAndMarket)
{
    // -1: the command is not offered and nothing is sent.
    const struct {
        // The first row reads: user type 1, an ordinary deal in state 4, direction 0, neither
        // market flag set; command 1 must send code 0.
        int userType; int objType; uint8_t state; int direction; bool kred, bills; int command, code;
    } cases[] = {
        {1, 27, 4, 0, false, false, 1, 0},    {4, 41, 4, 1, false, false, 1, 0},
        {2, 27, 4, 0, false, false, 1, -1},   {2, 27, 4, 0, false, false, 5, -1},
        {4, 27, 5, 0, false, false, 1, -1},   {1, 27, 19, 0, false, false, 2, 6},
        {2, 27, 19, 0, false, false, 2, -1},  {2, 27, 15, 0, false, false, 2, 6},
        {2, 27, 7, 0, false, true, 6, 8},     {2, 27, 7, 0, false, false, 6, -1},
        {2, 27, 7, 0, false, true, 7, 9},     {6, 27, 8, 0, false, true, 8, 10},
        {6, 27, 8, 1, false, true, 9, -1},    {2, 27, 9, 0, false, true, 10, 7},
        {2, 27, 11, 0, false, true, 10, -1},  {1, 27, 11, 0, false, true, 10, 7},
        {2, 27, 15, 0, true, false, 11, -1},  {6, 27, 13, 1, false, false, 12, 6},
        {6, 27, 13, 1, false, false, 13, 21}, {6, 27, 13, 0, false, false, 13, -1},
        // the cash side: the buyer, the seller in an auto-repo market
        {6, 27, 15, 1, true, false, 14, 17},  {6, 27, 15, 0, true, false, 14, -1},
        {6, 27, 15, 0, false, false, 14, 17}, {6, 27, 16, 0, true, false, 14, 18},
        {6, 27, 18, 1, true, false, 14, 6},   {6, 27, 18, 1, true, false, 15, 20},
        {6, 27, 17, 0, true, false, 15, 19},  {2, 27, 22, 0, false, false, 14, 6},
        {2, 27, 22, 0, false, false, 15, 25}, {6, 27, 22, 0, false, false, 15, -1},
    };
    uint32_t id = 10;
    for (const auto& c : cases) {
        Session().CurUserType = c.userType;
        World.Kred = c.kred;
        Instr->Params.Veksel = c.bills;
        TDeal* d = c.objType == 27 ? Deal(id, id, c.direction, c.state)
                                   : Deal<TDirDeal>(id, id, c.direction, c.state);
        // The deal bears the session's own nick, so ownership does not vary between the rows.
        d->UserNick = "TR1";
        ++id;
        const size_t before = sent.Frames.size();
        EXPECT_EQ(d->CmdText(c.command).empty(), c.code < 0) << c.command << " in " << int(c.state);
        // The command is run even when its text is empty, because the refusal must hold in the
        // command itself and not only in the menu.
        d->DoCommand(c.command);
        if (c.code < 0) {
            EXPECT_EQ(sent.Frames.size(), before) << c.command << " in " << int(c.state);
            continue;
        }
        ASSERT_EQ(sent.Frames.size(), before + 1) << c.command << " in " << int(c.state);
        EXPECT_EQ(LastByte(sent.Record(before)), c.code) << c.command << " in " << int(c.state);
    }
}

TEST_F(DealsTest, RejectAndConfirmWriteTheirRecordOnlyAfterASend)
{
    SysLogCapture log;
    TDeal* d = Deal(1, 77, 0, 4);
    // The answers are used up in order: the first rejection is cancelled and leaves no frame or
    // log line, the second goes out with code 1.
    TBoxAnswers steps({IDCANCEL, IDOK});
    d->DoCommand(5);
    EXPECT_TRUE(sent.Frames.empty());
    EXPECT_EQ(LogLines(log), 0u);
    d->DoCommand(5);
    ASSERT_EQ(sent.Frames.size(), 1u);
    EXPECT_EQ(LastByte(sent.Record(0)), 1);
    EXPECT_EQ(LogLines(log), 1u);
    EXPECT_EQ(steps.Boxes(), std::vector<std::string>(2, W("Вы уверены, что хотите отклонить сделку?")));

    // Now the host declines the confirmation, so the frame count stays at one although the user is
    // online.
    World.Confirm = false;
    d->DoCommand(1);
    EXPECT_EQ(sent.Frames.size(), 1u);
    // Offline nothing leaves, and nothing is recorded.
    World.Confirm = true;
    Session().IsLoggedOn = false;
    d->DoCommand(1);
    // The library's way in is tried offline as well, since it does not go through the menu
    // command.
    d->DoAction(1);
    EXPECT_EQ(sent.Frames.size(), 1u);
    EXPECT_EQ(LogLines(log), 1u);
}

TEST_F(DealsTest, LibraryActionsKeepTheMenuRules)
{
    // -1: refused with the refusal status, nothing sent.
    const struct { int userType; uint8_t state; int direction; int action, code; } cases[] = {
        {1, 4, 0, 1, 0},  {4, 4, 0, 5, 1},   {6, 4, 0, 1, -1},   {2, 4, 0, 5, -1}, {1, 4, 0, 99, -1},
        {1, 4, 0, 16, -1}, {1, 4, 0, 3, -1}, {6, 13, 1, 13, 14}, {1, 0, 0, 0, -1},
    };
    SysLogCapture log;
    uint32_t id = 40;
    for (const auto& c : cases) {
        Session().CurUserType = c.userType;
        TDeal* d = Deal(id, id, c.direction, c.state);
        ++id;
        const size_t before = sent.Frames.size(), statuses = Status.Statuses.size();
        d->DoAction(c.action);
        if (c.code < 0) {
            EXPECT_EQ(sent.Frames.size(), before) << c.action;
            ASSERT_EQ(Status.Statuses.size(), statuses + 1) << c.action;
            // The refusal is reported under the deal's serial number, the key the library knows,
            // and not under a sent record.
            EXPECT_EQ(Status.Statuses.back(), std::make_pair(int32_t(d->Serial), RefusedDealActionStatus));
            continue;
        }
        ASSERT_EQ(sent.Frames.size(), before + 1) << c.action;
        EXPECT_EQ(LastByte(sent.Record(before)), c.code) << c.action;
    }
    // Three actions are sent but only two are logged; action 13 leaves no line.
    EXPECT_EQ(LogLines(log), 2u); // the confirmation and the rejection
}

TEST_F(DealsTest, ALibraryConfirmationIsAnsweredUnderTheDealsSerial)
{
    TRecordActionFields fields;
    SetActionRecordFields(&fields);
    Session().CurUserType = 1;
    TDeal* d = Deal(60, 4321, 0, 4);
    // The server accepts the confirmation while its please-wait form is up.
    bool answered = false;
    // The zero timer fires once DoAction runs an event loop for its wait form, so the answer
    // arrives while the call is still in progress. The lambda holds answered by reference, which
    // is fine as the test outlives the timer's work.
    QTimer::singleShot(0, [&answered] {
        TActList& list = MakeActList();
        if (list.Count() != 1)
            return;
        // The code must be set before Answer, which passes it on; 0 comes back as the status.
        list.Action(0)->SetCode(0);
        list.Action(0)->Answer();
        answered = true;
    });
    d->DoAction(1);
    // The fields object is local, so the global pointer to it is dropped before the test ends.
    SetActionRecordFields(nullptr);
    ASSERT_EQ(sent.Frames.size(), 1u);
    ASSERT_TRUE(answered);
    ASSERT_FALSE(Status.Statuses.empty());
    // The ID is 60 and the serial 4321, different on purpose, so reporting under the wrong one
    // would show.
    EXPECT_EQ(Status.Statuses.back(), std::make_pair(int32_t(4321), int32_t(0)));
}

TEST_F(DealsTest, SettlementsToggleSendsOnlyTheFlag)
{
    TDeal* d = Deal(1, 5, 0, 6);
    // The command offers the opposite of the current flag: with 1 it postpones and sends 0, with 0
    // it resumes and sends 1.
    d->Settles = 1;
    EXPECT_EQ(d->CmdText(16), W("Отложить расчеты"));
    d->DoCommand(16);
    d->Settles = 0;
    EXPECT_EQ(d->CmdText(16), W("Возобновить расчеты"));
    d->DoCommand(16);
    ASSERT_EQ(sent.Frames.size(), 2u);
    // mask: field 36 alone (byte 4, bit 0x08), then the flag as a char
    const Bytes r0 = sent.Record(0), r1 = sent.Record(1);
    // The mask is packed: 0x08 is 0x80 >> 4 and says that only mask byte 4 follows, and the next
    // 0x08 is the bit of field 36 within it, 36 % 8 = 4. Then 0x01 introduces a one-byte value.
    EXPECT_EQ(Bytes(r0.begin() + 5, r0.end()), (Bytes{0x04, 0x00, 0x08, 0x08, 0x01, 0x00}));
    EXPECT_EQ(Bytes(r1.begin() + 5, r1.end()), (Bytes{0x04, 0x00, 0x08, 0x08, 0x01, 0x01}));

    // Confirming afterwards carries the state alone: field 11 (byte 1, bit 0x10).
    d->State = 4;
    d->DoCommand(1);
    EXPECT_EQ(LastFields(), (Bytes{0x04, 0x00, 0x40, 0x10, 0x01, 0x00}));

    // Direct and repo deals have no settlements flag: not offered, and
    // running it anyway sends nothing.
    for (TDeal* other : {static_cast<TDeal*>(Deal<TDirDeal>(2, 6, 0, 6)), static_cast<TDeal*>(Deal<TRepoDeal>(3, 7, 0, 6))}) {
        EXPECT_TRUE(other->CmdText(16).empty());
        other->DoCommand(16);
    }
    // Two toggles and one confirmation make three; the direct and repo deals added none.
    EXPECT_EQ(sent.Frames.size(), 3u);
}

TEST_F(DealsTest, RepoSubstitutionAndTheClosingLeg)
{
    Session().CurUserType = 2;
    World.Kred = true;
    auto* r = Deal<TRepoDeal>(1, 8, 0, 15);
    r->KredInstrID = 7;
    r->KredCnt = 3;
    // Allowing the substitution sends the flag alone, collateral unchanged.
    ASSERT_FALSE(r->CmdText(11).empty());
    r->DoCommand(11);
    ASSERT_EQ(sent.Frames.size(), 1u);
    EXPECT_EQ(LastFields(), (Bytes{0x04, 0x00, 0x04, 0x02, 0x01, 0x01})); // field 46: byte 5, bit 0x02
    // An ordinary deal with the same state, user and market is not offered the substitution, so
    // the command belongs to repo deals.
    EXPECT_TRUE(Deal(2, 9, 0, 15)->CmdText(11).empty());

    // A change update re-reads the closing-leg flag into the kind text.
    EXPECT_EQ(r->KindText(), "RO");
    EXPECT_TRUE(r->CmdText(13).empty());
    // The flag is set by hand, and both the kind text and column 69 are read only after an update
    // has come in.
    r->IsCloseFlag = 1;
    TUpdate(304, 1, {43}).L(7).Receive();
    EXPECT_EQ(r->KindText(), "RC");
    EXPECT_EQ(r->FindCol(69)->Contents(), "RC");
    // Command 13 was empty in state 15 and appears in state 3, by now with the closing flag set.
    r->State = 3;
    EXPECT_EQ(r->CmdText(13), W("Неисполнение сделки закрытия"));
    EXPECT_TRUE(World.Events.empty()); // no sound for a repo deal change
}

TEST_F(DealsTest, RejectionSoundsAtEachUpdateAndAFullTableKeepsTheUpdate)
{
    SysLogCapture log;
    TDeal* d = Deal(1, 3, 1, 4);
    // Every update that leaves the deal rejected sounds, one that does not
    // is silent.
    for (int state : {2, 2, 1, 4, 3})
        TUpdate(304, 1, {11}).C(state).Receive();
    EXPECT_EQ(World.Events, std::vector<TMarketEvent>(4, TMarketEvent::DealRejected));
    EXPECT_EQ(Published.Deals.size(), 5u);

    // From here the publisher throws. The values just read must stay in the deal, and the error
    // must end up in the log instead of leaving Receive.
    Published.Full = true;
    TUpdate(304, 1, {11, 36}).C(6).C(1).Receive();
    EXPECT_EQ(d->State, 6);
    EXPECT_EQ(d->Settles, 1);
    bool logged = false;
    for (const std::string& line : log.lines)
        logged |= line.find("deal table is full") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(DealsTest, PublishedRecordFieldByField)
{
    static_cast<TNamedInstr*>(Instr)->SetName("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"); // 30 characters
    Instr->ExtCode = "EXT7";
    TDeal* d = Deal(900, 4321, 1, 0);
    // Twelve characters, two more than the record holds, so the published number ends at
    // "N234567890".
    d->NumberText = "N23456789012";
    d->FPrice = 101.5;
    d->VolContr = 2030;
    d->Quantity = 20;
    d->Date = 0x07EA0C0E;
    d->Time = 0x0A0B0C00;
    d->FizID = 11;
    d->OrderSerial = 12;
    d->AccInt = 1.25;
    d->Dohod = 7.5;
    d->OrderID = 13;
    d->UserNick = "TRADER";
    d->DutyMM = 1;
    d->SettlDate = 0x07EA0C10;
    d->CDDate = 0x07EA0C11;
    d->CDTime = 0x0C000000;
    d->Razdel = 1;
    const TDllDeal rec = d->DllRecord("ACC-1");
    // The offsets below are plain numbers, so a change in the record's size stops the build here
    // rather than shifting the values unnoticed.
    static_assert(sizeof rec == 236);
    EXPECT_EQ(At<int32_t>(rec, 0), 4321);
    EXPECT_EQ(TextAt(rec, 4, 10), "N234567890");
    EXPECT_EQ(At<int32_t>(rec, 16), 7);
    // The thirty-character name is cut to 25 and fills bytes 20 to 44; byte 45 already belongs to
    // the next value, so no terminating zero follows.
    EXPECT_EQ(TextAt(rec, 20, 25), "ABCDEFGHIJKLMNOPQRSTUVWXY");
    // Direction is published as 1 or 2, one more than the deal's own 0 or 1.
    EXPECT_EQ(At<uint8_t>(rec, 45), 2);
    EXPECT_EQ(At<double>(rec, 48), 101.5);
    EXPECT_EQ(At<double>(rec, 56), 2030.0);
    EXPECT_EQ(At<int32_t>(rec, 64), 0x07EA0C0E);
    EXPECT_EQ(At<int32_t>(rec, 68), 0x0A0B0C00);
    EXPECT_EQ(TextAt(rec, 72, 15), "ACC-1");
    EXPECT_EQ(At<int32_t>(rec, 88), 11);
    EXPECT_EQ(At<int32_t>(rec, 92), 12);
    EXPECT_EQ(TextAt(rec, 96, 15), "EXT7");
    EXPECT_EQ(At<double>(rec, 112), 1.25);
    EXPECT_EQ(TextAt(rec, 124, 15), "");
    EXPECT_EQ(At<double>(rec, 140), 7.5);
    EXPECT_EQ(At<int32_t>(rec, 156), 20);
    EXPECT_EQ(At<int32_t>(rec, 176), 13);
    EXPECT_EQ(At<uint8_t>(rec, 180), 0);
    EXPECT_EQ(At<int32_t>(rec, 184), 900);
    EXPECT_EQ(TextAt(rec, 188, 15), "TRADER");
    EXPECT_EQ(At<uint8_t>(rec, 203), 1);
    EXPECT_EQ(At<uint8_t>(rec, 204), 1);
    EXPECT_EQ(At<int32_t>(rec, 208), 0x07EA0C10);
    EXPECT_EQ(At<int32_t>(rec, 212), 0x07EA0C11);
    EXPECT_EQ(At<int32_t>(rec, 216), 0x0C000000);
    // With Razdel set, this byte depends on the direction: 2 for direction 1, and 0 for direction
    // 0.
    EXPECT_EQ(At<uint8_t>(rec, 220), 2);
    d->Direction = 0;
    EXPECT_EQ(At<uint8_t>(d->DllRecord(""), 220), 0);
    EXPECT_EQ(At<uint8_t>(d->DllRecord(""), 45), 1);

    // The account's new name republishes its deals.
    d->TrdAccID = 31;
    InstallDealSources();
    TTrdAccDeals& walk = TrdAccDeals();
    // The walk goes by index over the listed deals, and the caller picks out those of the account;
    // PublishDeal takes the new name as an argument.
    for (int i = 0; i < walk.DealCount(); ++i)
        if (walk.DealAccount(i) == 31)
            walk.PublishDeal(i, "RENAMED");
    EXPECT_TRUE(walk.HasDoneDeal(31));
    EXPECT_FALSE(walk.HasDoneDeal(32));
    // The fixture's own tear-down does not clear these two pointers, so the test does it.
    SetTrdAccDeals(nullptr);
    SetDealSource(nullptr);
    ASSERT_FALSE(Published.Deals.empty());
    EXPECT_EQ(TextAt(Published.Deals.back(), 72, 15), "RENAMED");
}

TEST_F(DealsTest, PublishedRepoLegs)
{
    auto* collateral = new TNamedInstr(8, Instr->Group());
    collateral->SetOpList(TItemReg::Find(48)->OpList());
    collateral->ExtCode = "COLL8";
    Instr->Group()->Add(collateral);
    const struct { uint8_t close; uint32_t kred; uint8_t kind; const char* code; } cases[] = {
        {1, 8, 4, "COLL8"}, {0, 0, 2, ""}, {0, 99, 2, ""},
    };
    for (const auto& c : cases) {
        // Adding the collateral ID gives the deals the distinct IDs 608, 600 and 699.
        auto* r = Deal<TRepoDeal>(600 + c.kred, 50, 0, 0);
        r->IsCloseFlag = c.close;
        r->CloseDate = 0x07EB0101;
        r->ClosePrice = 99.5;
        r->KredInstrID = c.kred;
        r->KredCnt = c.kred ? 4 : 0;
        const TDllDeal rec = r->DllRecord("");
        EXPECT_EQ(At<uint8_t>(rec, 203), c.kind);
        EXPECT_EQ(At<int32_t>(rec, 152), 0x07EB0101);
        EXPECT_EQ(At<double>(rec, 160), 99.5);
        EXPECT_EQ(At<uint32_t>(rec, 168), c.kred);
        EXPECT_EQ(At<int32_t>(rec, 172), c.kred ? 4 : 0);
        EXPECT_EQ(TextAt(rec, 221, 15), c.code);
        EXPECT_EQ(At<uint8_t>(rec, 220), 0); // a repo deal has no section
    }
}

TEST_F(DealsTest, CounterDealAndTheSummaryCursor)
{
    // An instrument of a sector, through the sector's group of instruments,
    // with its own deals.
    TItemGroup* sectors = Group(208, 2);
    auto* sector = new TSector(30, sectors);
    sectors->Add(sector);
    auto* groups = new TItemGroup(209, 3, sector);
    sector->AddChildGroup(groups);
    auto* instrGroup = new TGroup(31, groups);
    groups->Add(instrGroup);
    auto* instruments = new TItemGroup(206, 4, instrGroup);
    instrGroup->AddChildGroup(instruments);
    auto* inst = new TNamedInstr(20, instruments);
    inst->SetOpList(TItemReg::Find(48)->OpList());
    inst->SetupColumns();
    instruments->Add(inst);
    auto* deals = new TItemGroup(307, 14, inst);
    inst->AddChildGroup(deals);
    inst->DealGroup = deals;
    // sell/buy pairs: a concluded trade, a repo, an undone trade, a direct
    // trade, a trade whose buy side stands apart, and a sell without a buy side
    TDeal* sell = Deal(1, 100, 1, 0, deals);
    TDeal* buy = Deal(2, 100, 0, 0, deals);
    Deal<TRepoDeal>(3, 101, 1, 0, deals);
    Deal<TRepoDeal>(4, 101, 0, 0, deals);
    Deal(5, 102, 1, 4, deals);
    Deal(6, 102, 0, 4, deals);
    Deal<TDirDeal>(7, 103, 1, 0, deals);
    Deal<TDirDeal>(8, 103, 0, 0, deals);
    // The buy side of serial 106 comes two records later, with deal 10 between them, so pairing
    // has to go by serial number and not by neighbouring rows.
    Deal(9, 106, 1, 0, deals);
    Deal(10, 104, 1, 0, deals);
    Deal(11, 106, 0, 0, deals);
    EXPECT_EQ(sell->FindCounterDeal(), buy);
    EXPECT_EQ(buy->FindCounterDeal(), sell);

    for (uint8_t kind : {0, 1}) {
        TDealInfo cursor;
        cursor.Sector = sector;
        ASSERT_EQ(inst->Sector(), sector);
        cursor.Kind = kind;
        std::vector<uint32_t> rows;
        while (NextDealInfo(cursor))
            rows.push_back(cursor.Serial);
        // Kind 0 yields 100 and 106: 101 is a repo, 102 is in state 4 and 104 has no buy side.
        // Each pair gives one row, not two.
        const std::vector<uint32_t> wanted = kind ? std::vector<uint32_t>{103} : std::vector<uint32_t>{100, 106};
        EXPECT_EQ(rows, wanted) << int(kind);
    }
    // A cursor without a sector ends at once. Dereferencing the temporary pointer gives the lvalue
    // that the call needs.
    EXPECT_FALSE(NextDealInfo(*std::make_unique<TDealInfo>()));

    TBoxAnswers steps({IDOK});
    // A second sell under serial 104, filed only after the walks so that they meet a lone sell
    // there. The search finds no opposite side, warns in a box and returns null.
    TDeal* twin = Deal(12, 104, 1, 0, deals);
    EXPECT_EQ(twin->FindCounterDeal(), nullptr);
    EXPECT_EQ(steps.Boxes(), std::vector<std::string>{"Two deals of same direction have one serial number:104"});
}

TEST_F(DealsTest, DealListHoldsEachLiveDealOnce)
{
    // The list is shared by the whole program, so the test compares growth and not an absolute
    // size.
    const size_t before = DealList().size();
    TDeal* a = Deal(1, 1, 0, 0);
    TDeal* b = Deal<TRepoDeal>(2, 2, 0, 0);
    EXPECT_EQ(DealList().size(), before + 2);
    EXPECT_EQ(FindListedDeal(7, 2), b);
    // Both the list and the lookup must forget the deal here, otherwise they would keep a pointer
    // to a destroyed record.
    Deals->Remove(a->ID(), true);
    EXPECT_EQ(DealList().size(), before + 1);
    EXPECT_EQ(FindListedDeal(7, 1), nullptr);
}

TEST_F(DealsTest, NonActiveOrdersOfferNothingAndPublishTheirRemoval)
{
    Session().CurUserType = 1;
    const int types[] = {TDelTrdOrder::kObjType, TDelDirOrder::kObjType, TDelRepoOrder::kObjType};
    uint32_t id = 70;
    for (int type : types) {
        auto* o = dynamic_cast<TOrder*>(TItemReg::NewItem(type, id++, Removed));
        ASSERT_NE(o, nullptr);
        Removed->Add(o);
        EXPECT_EQ(o->WndType(), 16);
        for (int command = 1; command <= 20; ++command)
            EXPECT_TRUE(o->CmdText(command).empty()) << type << " command " << command;
        EXPECT_TRUE(o->ChildCaption().empty()) << type;
        // The three classes are tried in turn, and the removal date and time are set through the
        // one whose cast succeeds.
        if (auto* t = dynamic_cast<TDelTrdOrder*>(o))
            t->FRemovedDate = 0x07EA0C0E, t->FRemovedTime = 0x0A000000;
        if (auto* t = dynamic_cast<TDelDirOrder*>(o))
            t->FRemovedDate = 0x07EA0C0E, t->FRemovedTime = 0x0A000000;
        if (auto* t = dynamic_cast<TDelRepoOrder*>(o))
            t->FRemovedDate = 0x07EA0C0E, t->FRemovedTime = 0x0A000000;
        const TDllOrder rec = o->DllRecord("");
        EXPECT_EQ(rec.removeDate, 0x07EA0C0E) << type;
        EXPECT_EQ(rec.removeTime, 0x0A000000) << type;
    }
    // An active order has no removal, and its record must carry zeros there.
    auto* active = dynamic_cast<TOrder*>(TItemReg::NewItem(TTrdOrder::kObjType, 90, Orders));
    Orders->Add(active);
    EXPECT_EQ(active->DllRecord("").removeDate, 0);
    EXPECT_EQ(active->DllRecord("").removeTime, 0);
}

TEST_F(DealsTest, AccessorsReadTheirFields)
{
    auto* d = Deal<TDeal>(1, 1, 0, 4);
    d->FPrice = 10.12345;
    d->Quantity = 3;
    EXPECT_EQ(d->Status(), 4);
    // The expected volume is 30.37035; a price first rounded to 10.12 would give 30.36.
    EXPECT_DOUBLE_EQ(double(d->CalcVolume()), 10.12345 * 3); // the unrounded price
}

}  // namespace
}  // namespace deals_test
