/*
 * Checks how a quote line is read, summed, ordered, captioned and commanded inside a small market
 * tree. The fixture builds sector, level and instrument with a quote group and an order group, and
 * registers recorders for the book windows, the order dialog and the publisher. Lines enter as
 * framed server letters through Dispatch, so reading and filing run as one path. The tests then
 * compare fields, column texts, group order and the recorded strings. User type and instrument
 * status are shared state read during these steps, so they have to be set before the line arrives
 * or the method is called.
 */
#include "core/columns/column.h"
#include "session/incoming_letter.h"
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "platform/exception.h"
#include "records/instrument/instrument.h"
#include "records/market/instr_owner.h"
#include "records/quote/quot.h"
#include "records/market/sector.h"
#include "records/quote/quot_hosts.h"
#include "session/trade_api_publisher.h"
#include "settings/vars.h"
#include "records_env.h"
#include "support/tagged_values.h"

#include <cstring>
#include <map>

namespace quot_test {
namespace {

using namespace tagged;

namespace {

// The quote group's number, 701, is also the prefix of the texts recorded by TBookWindows, so the
// expected strings below depend on it.
constexpr uint32_t kInstrGID = 700, kQuoteGID = 701, kOrderGID = 702;

// Packs a time as hour, minute and second bytes: 11:55:00 gives 11 * 65536 + 55 * 256 = 734976.
// The caption test negates the packed value to ask for a random closing time.
int32_t Hms(int h, int m, int s) { return (h << 16) | (m << 8) | s; }

// An order of the order group with what the quote book reads of it.
struct TFakeOrder : TItem, TInstrOrder {
    // The list of removed IDs is borrowed from the fixture, not owned, so it has to outlive the
    // order.
    TFakeOrder(uint32_t id, TItemGroup* group, int16_t type, double price, uint32_t quoted,
               uint32_t rest, bool confOk, std::vector<uint32_t>* removed)
        : TItem(id, group), Type(type), Price(price), Quoted(quoted), Rest(rest), Ok(confOk),
          Removed(removed)
    {
    }
    int16_t ObjType() override { return Type; }
    uint8_t WndType() override { return 15; }
    uint32_t OrderNumber() const override { return ID(); }
    uint32_t OwnOrderNumber() const override { return ID(); }
    double OrderPrice() const override { return Price; }
    bool ConfOk() const override { return Ok; }
    uint32_t QuoteQty() const override { return Quoted; }
    // Same number as QuoteQty(): one constructor argument feeds both.
    uint32_t Volume() const override { return Quoted; }
    uint32_t VolRest() const override { return Rest; }
    // Notes the ID and leaves the order in its group, so a later removal can find the same order
    // again.
    void Remove() override { Removed->push_back(ID()); }
    void Confirm() override {}
    int16_t Type;
    double Price;
    uint32_t Quoted, Rest;
    bool Ok;
    std::vector<uint32_t>* Removed;
};

// A level of the market tree above the instrument.
struct TLevel : TInstrOwner {
    // The window type comes from the caller, so one class can serve for a level of whatever type
    // the tree needs.
    TLevel(uint32_t id, TItemGroup* group, uint8_t wndType) : TInstrOwner(id, group), Type(wndType) {}
    uint8_t WndType() override { return Type; }
    uint8_t ChildWndType() override { return 0; }
    uint8_t Type;
};

struct TBookWindows : TQuoteWindows {
    // One group at a time counts as open. Setting Open to 0, which no group here uses, closes the
    // book for the test.
    bool IsOpen(uint32_t gid) override { return gid == Open; }
    void AuctionTextChanged(uint32_t gid, const std::string& text, bool fixing, bool clear) override
    {
        // Flattens a call to one string: group, F for fixing, C for clear, then the text. Group
        // 701 with clear set and an empty text becomes "701 - C ", trailing space included.
        Texts.push_back(std::to_string(gid) + (fixing ? " F " : " - ") + (clear ? "C " : "- ") + text);
    }
    uint32_t Open = kQuoteGID;
    std::vector<std::string> Texts;
};

// The order dialog and the library, as the instrument reaches them.
struct TInstrServices : TInstrEntries, TTradeApiPublisher {
    int OrderWanted(TInstrument* instrument, TItem* line, int, double, int32_t) override
    {
        // A missing line is written as 0, which tells an order opened from a line ("order 77 10")
        // from one opened without it ("order 77 0").
        Calls.push_back("order " + std::to_string(instrument->ID()) + " " +
                        std::to_string(line ? line->ID() : 0));
        return 2;
    }
    void putInstrument(const TDllInstrument& record) override
    {
        Calls.push_back("publish");
        // Keeps a copy under the instrument's ID and replaces the previous one, so
        // holdsInstrument() compares with the latest publication.
        Held[record.instrId] = record;
    }
    // As the library's table: the last record of each instrument.
    bool holdsInstrument(const TDllInstrument& record) override
    {
        const auto held = Held.find(record.instrId);
        // Compares the whole record byte by byte, padding included, so one changed field is enough
        // to make it count as not held.
        return held != Held.end() && std::memcmp(&held->second, &record, sizeof record) == 0;
    }
    std::vector<std::string> Calls;
    std::map<int32_t, TDllInstrument> Held;
};

// Builds the tree and registers the recorders before each test. The recorders are members, so
// TearDown has to unregister them before the fixture is destroyed.
class QuoteBook : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        SetQuoteWindows(&windows);
        SetInstrEntries(&services);
        SetTradeApiPublisher(&services);
        // Saved before it is overridden, because the options outlive the test and TearDown puts
        // the old value back.
        showBest = Options().ShowBest;
        Options().ShowBest = true;
        // market tree: sector 1 -> group of instruments 2 -> instrument 77
        TItemGroup* sectors = Group(600, 2);
        sector = new TSector(1, sectors);
        sectors->Add(sector);
        TItemGroup* levels = Group(601, 3, sector);
        auto* level = new TLevel(2, levels, 3);
        levels->Add(level);
        instrument = MakeInstrument(77, Group(kInstrGID, 4, level));
        // The instrument is passed as the group's owner. A quote group made without an owner is
        // the case where a line is refused, tested further down.
        instrument->QuoteGroup = Group(kQuoteGID, TQuot::kWndType, instrument);
        instrument->OrderGroup = Group(kOrderGID, 15, instrument);
        // Step, precision and settlement price show up in the expected captions: the step as
        // "0.2500", the price 99.5 as "99.50".
        instrument->Params.PriceStep = 0.25;
        instrument->Params.VisualPrecision = 2;
        instrument->SettleBlock.Make().frankprice = 99.5;
        instrument->Status = 3;
    }
    void TearDown() override
    {
        SetQuoteWindows(nullptr);
        SetInstrEntries(nullptr);
        SetTradeApiPublisher(nullptr);
        Options().ShowBest = showBest;
        // The session is shared between tests, and these change the user type, so it goes back to
        // root.
        Session().CurUserType = 1;
        RecordsTest::TearDown();
    }
    static TCurInstr* MakeInstrument(uint32_t id, TItemGroup* group)
    {
        // The cast is unchecked: it relies on the registry building a TCurInstr for object type
        // 48.
        auto* in = static_cast<TCurInstr*>(TItemReg::NewItem(48, id, group));
        group->Add(in);
        return in;
    }
    // A line as the server creates it.
    static void ServerLine(uint32_t gid, uint32_t id, double price, uint32_t sell, uint32_t buy,
                           uint8_t kind = 0, uint8_t mark = 0)
    {
        // The fields follow the creation head in a fixed order: price, sell quantity, buy
        // quantity, kind, mark. Changing the order here would put values into the wrong fields.
        auto frame = FrameOf(CreateHead(gid, id, TQuot::kObjType) + D(price) + L(sell) + L(buy) +
                             C(kind) + C(mark));
        TIncomingLetter(frame.get()).Dispatch();
    }
    // Gives null both when the ID is absent and when the item is not a TQuot.
    TQuot* Line(uint32_t id) { return dynamic_cast<TQuot*>(instrument->QuoteGroup->FindItem(id)); }
    TFakeOrder* Order(uint32_t id, int16_t type, double price, uint32_t quoted, uint32_t rest,
                      bool ok = true)
    {
        auto* order = new TFakeOrder(id, instrument->OrderGroup, type, price, quoted, rest, ok, &removed);
        instrument->OrderGroup->Add(order);
        return order;
    }
    std::vector<uint32_t> Ids(TItemGroup* group)
    {
        // IDs in the group's own order, so comparing the result checks sorting as well as content.
        std::vector<uint32_t> ids;
        for (int i = 0; i < group->GetCount(); ++i)
            ids.push_back(group->Item(i)->ID());
        return ids;
    }

    TBookWindows windows;
    TInstrServices services;
    TSector* sector = nullptr;
    bool showBest = false;
    TCurInstr* instrument = nullptr;
    std::vector<uint32_t> removed;
};

} // namespace

TEST_F(QuoteBook, OwnQuantitiesSumConfirmedOrdersAtThePriceForFirmUsers)
{
    Order(1, 53, 100, 10, 10);
    // Off by a millionth, yet it counts as the same price: the match has a tolerance.
    Order(2, 53, 100.000001, 5, 3);
    Order(3, 53, 100, 7, 7, false);  // waiting for or rejected by confirmation
    Order(4, 97, 100, 9, 9);         // periodic two-sided order
    Order(5, 53, 101, 4, 4);         // another price
    // Set before the line is read, since the sums are taken during the read and depend on the user
    // type.
    Session().CurUserType = 3;       // trader
    ServerLine(kQuoteGID, 10, 100, 0, 40);
    TQuot* line = Line(10);
    ASSERT_NE(line, nullptr);
    // Orders 1 and 2 count: 10 + 5 = 15 quoted and 10 + 3 = 13 left. The unconfirmed, the periodic
    // and the differently priced order stay out.
    EXPECT_EQ(line->OwnQty, 15u);
    EXPECT_EQ(line->OwnRest, 13u);
    EXPECT_EQ(line->FindCol(45)->Contents(), "15");
    EXPECT_EQ(line->FindCol(53)->Contents(), "13");
    // The line offers its instrument to the library again: while the first
    // load runs, once as it ends; after it, at once.
    EXPECT_EQ(services.Calls, std::vector<std::string>{});
    // Ends the refreshes still in flight, as the first publication is held back until the first
    // load is over.
    while (TItemGroup::RefreshesInFlight() > 0)
        for (TItemGroup* group : TItemGroup::Groups())
            group->EndRefresh();
    ASSERT_FALSE(TItemGroup::InFirstUpdate());
    EXPECT_EQ(services.Calls, std::vector<std::string>{"publish"});
    instrument->TotalQty = 1;
    ServerLine(kQuoteGID, 11, 101, 0, 40);
    EXPECT_EQ(services.Calls, (std::vector<std::string>{"publish", "publish"}));
    // Offered again with nothing changed, it is not published again; a
    // change of one field is.
    ServerLine(kQuoteGID, 12, 102, 0, 40);
    EXPECT_EQ(services.Calls, (std::vector<std::string>{"publish", "publish"}));
    instrument->TotalQty = 2;
    ServerLine(kQuoteGID, 13, 103, 0, 40);
    EXPECT_EQ(services.Calls, (std::vector<std::string>{"publish", "publish", "publish"}));

    // What one more order adds (one being created, not in the group yet):
    // the sums are taken again, then its part when it counts.
    struct Case { int userType; uint8_t state; bool counts; uint32_t qty, rest; };
    const Case cases[] = {
        {3, 3, true, 21, 15},   // trader: 15 + 6, 13 + 2
        {3, 3, false, 15, 13},  // an unconfirmed order adds nothing
        {3, 12, true, 6, 2},    // fixing: no sums, only the order's part
        {1, 3, true, 6, 2},     // root: no sums
    };
    for (const Case& c : cases) {
        Session().CurUserType = c.userType;
        instrument->Status = c.state;
        // The sums are rebuilt from the orders on each call, so the 6 added in the first case does
        // not carry over: the second case is back at 15 and 13.
        line->Change(6, 2, c.counts);
        EXPECT_EQ(line->OwnQty, c.qty) << c.userType << " " << int(c.state);
        EXPECT_EQ(line->OwnRest, c.rest) << c.userType << " " << int(c.state);
    }
    // Root's "Real Volume" keeps what the last change added through reads.
    Session().CurUserType = 1;
    instrument->Status = 3;
    line->Change(6, 2, true);
    // A change of field 3, the sell quantity: mask byte 0 present, bit 0x10.
    const Bytes mask = {0x04, 0x00, 0x80, 0x10};
    auto frame = FrameOf(C(4) + L(kQuoteGID) + L(10) + L(2) + C(2) + mask + L(7));
    TIncomingLetter(frame.get()).Dispatch();
    EXPECT_EQ(line->SellQty, 7u);
    // The 2 is the rest passed to Change() above, not the 13 the orders would sum to; reading a
    // new sell quantity leaves it alone.
    EXPECT_EQ(line->FindCol(55)->Contents(), "2");
}

TEST_F(QuoteBook, MarkedLineFirstThenByPriceDownOrUpForReverseRanking)
{
    ServerLine(kQuoteGID, 1, 100, 5, 0);
    ServerLine(kQuoteGID, 2, 102, 5, 0);
    ServerLine(kQuoteGID, 3, 0, 0, 8, 0, 1);  // market orders
    ServerLine(kQuoteGID, 4, 101, 0, 5);
    ServerLine(kQuoteGID, 5, 101, 0, 2);  // one price: the ID decides, turned as the prices are
    EXPECT_EQ(Ids(instrument->QuoteGroup), (std::vector<uint32_t>{3, 2, 5, 4, 1}));
    EXPECT_EQ(Line(3)->FindCol(44)->Contents(), "-");

    TCurInstr* reverse = MakeInstrument(78, TItemGroup::Find(kInstrGID));
    // Set before the first line arrives, so the whole book is filed under one ranking.
    reverse->Flags[ifObrat] = 1;
    reverse->QuoteGroup = Group(710, TQuot::kWndType, reverse);
    // (IDs are unique among all quote lines)
    for (auto [id, price, mark] :
         {std::tuple{11u, 100.0, 0}, {12u, 102.0, 0}, {13u, 0.0, 1}, {14u, 101.0, 0}, {15u, 101.0, 0}})
        ServerLine(710, id, price, 1, 0, 0, uint8_t(mark));
    EXPECT_EQ(Ids(reverse->QuoteGroup), (std::vector<uint32_t>{13, 11, 14, 15, 12}));

    // The list of all lines: the marked lines first, then the other lines
    // book by book, as the books' instruments compare.
    TWndInfo* all = TWndInfo::Get(TQuot::kWndType, false);
    ASSERT_NE(all, nullptr);
    std::vector<uint32_t> listed;
    for (int i = 0; i < all->Count(); ++i)
        listed.push_back(all->Item(i)->ID());
    EXPECT_EQ(listed, (std::vector<uint32_t>{3, 13, 11, 14, 15, 12, 2, 5, 4, 1}));
}

TEST_F(QuoteBook, ALineWithoutItsInstrumentIsRefusedBeforeItIsFiled)
{
    // No owner is given, so a line filed here has no instrument to reach.
    TItemGroup* orphan = Group(720, TQuot::kWndType);
    TWndInfo* all = TWndInfo::Get(TQuot::kWndType, false);
    // The list may not exist yet, which counts as empty.
    const int before = all ? all->Count() : 0;
    auto frame = FrameOf(CreateHead(720, 1, TQuot::kObjType) + D(101) + L(1) + L(0) + C(0) + C(0));
    try {
        TIncomingLetter(frame.get()).Dispatch();
        // Reached only if Dispatch() returns normally, which would mean the line was accepted.
        ADD_FAILURE() << "the update was read";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "NULL pInstr in TQuot::Change()");
    }
    EXPECT_EQ(orphan->GetCount(), 0);
    // Fetched again, because the list may have been created during the failed read.
    all = TWndInfo::Get(TQuot::kWndType, false);
    EXPECT_EQ(all ? all->Count() : 0, before) << "nothing left in the list of all lines";
}

TEST_F(QuoteBook, CaptionOfFixingAndAuctionStates)
{
    // The two sides give the fixing caption its difference: 1500 - 250 = 1250, written "1 250".
    ServerLine(kQuoteGID, 1, 100, 1500, 250);
    TQuot* line = Line(1);
    const std::string price = ", " + W("цена - ") + "99.50)";
    const std::string random = "(" + W("время закрытия случайное от ") + "11:55:00" + W(" до ");
    struct Case { uint8_t state; int32_t close; uint32_t window; std::string text; };
    // A negative closing time selects the random wording, and the sector's window in minutes gives
    // its upper end: 11:55 + 10 is 12:05, and 11:55 + 75 carries into the next hour as 13:10.
    // States 25, 26 and 18 add the price; 19 and 20 end without it.
    const std::vector<Case> cases = {
        {12, 0, 0, "701 F - " + W("разница: ") + "1 250" + W(", шаг: ") + "0.2500"},
        {25, Hms(11, 55, 0), 0, "701 - - (11:55:00" + W(" - время закрытия") + price},
        {19, Hms(11, 55, 0), 0, "701 - - (11:55:00" + W(" - время закрытия")},
        {26, -Hms(11, 55, 0), 10, "701 - - " + random + "12:05:00" + price},
        {20, -Hms(11, 55, 0), 4, "701 - - " + random + "11:59:00"},
        {18, -Hms(11, 55, 0), 75, "701 - - " + random + "13:10:00" + price},
        {18, 0, 0, ""},   // no closing time: unchanged
        {3, Hms(11, 55, 0), 0, ""},
    };
    for (const Case& c : cases) {
        windows.Texts.clear();
        instrument->Status = c.state;
        sector->RandomFrank = c.window;
        line->setCaption(c.close);
        // An empty expected text means that no call was made at all, not a call with an empty
        // text.
        EXPECT_EQ(windows.Texts, c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text})
            << int(c.state) << " " << c.close;
    }
    // The auction text goes with the line; closed windows are left alone.
    windows.Texts.clear();
    // Removing the line clears the auction text: the clear flag is set and the text is empty.
    instrument->QuoteGroup->Remove(1, true);
    EXPECT_EQ(windows.Texts, std::vector<std::string>{"701 - C "});
    windows.Open = 0;
    // Fixing would produce a caption if the window were open, so the count staying at 1, from the
    // removal above, shows that the closed window was skipped.
    instrument->Status = 12;
    ServerLine(kQuoteGID, 2, 100, 1, 0);
    EXPECT_EQ(windows.Texts.size(), 1u);

    // A line read in an auction ends the price highlight of the instrument.
    instrument->Status = 25;
    // Gives the read a colour and a running highlight to clear.
    instrument->RowColor = 0x008000u;
    instrument->HighlightEnd.Set(60);
    ServerLine(kQuoteGID, 3, 99, 1, 0);
    EXPECT_EQ(instrument->RowColor, 0u);
    EXPECT_TRUE(instrument->HighlightEnd.Expired());
}

TEST_F(QuoteBook, CommandsColoursAndTheRemovalOfOwnOrders)
{
    Order(1, 53, 100, 10, 10);
    Order(2, 54, 100, 5, 5);   // market order
    Order(3, 53, 101, 4, 4);
    Session().CurUserType = 3;
    ServerLine(kQuoteGID, 10, 100, 0, 15, 1);
    ServerLine(kQuoteGID, 11, 0, 0, 5, 2, 1);  // market orders: own rest 0
    TQuot* line = Line(10);
    TQuot* market = Line(11);
    EXPECT_EQ(line->CmdText(1), Str(175));
    EXPECT_EQ(line->CmdText(2), "");
    EXPECT_EQ(market->CmdText(1), "") << "nothing of the user's own to remove";

    line->DoCommand(1);
    // Order 3 is passed over for its price and order 2 for its type, though it shares the price
    // 100.
    EXPECT_EQ(removed, std::vector<uint32_t>{1}) << "the market order at the price stays";
    removed.clear();
    // The marked line came in with price 0 and no own rest; both are set by hand so that SendDel()
    // has an order to match.
    market->OwnRest = 5;
    market->QPrice = 100;
    market->SendDel();
    // Order 1 is still in the group at the same price, so it is the type that decides: a marked
    // line takes the market order.
    EXPECT_EQ(removed, std::vector<uint32_t>{2});

    struct Colour { uint8_t kind; uint32_t colour; };
    for (Colour c : {Colour{0, 0u}, Colour{1, 0x0000FFu}, Colour{2, 0x008000u}, Colour{7, 0x808000u}}) {
        // The colour is worked out from the kind at the time of the call, so changing the field on
        // an existing line is enough.
        line->LineKind = c.kind;
        EXPECT_EQ(line->Color(), c.colour) << int(c.kind);
    }
    EXPECT_TRUE(line->IsBuy());
    EXPECT_EQ(line->OneSideQty(), 15u);
    line->SellQty = 3;
    // With 3 to sell and 15 to buy there is no single side, so the quantity is 0.
    EXPECT_EQ(line->OneSideQty(), 0u);

    // "Meet" while orders may be entered, for root and firm users.
    struct Meet { int userType; uint8_t state; uint8_t blocked; bool offered; };
    // The last three cases each break one condition: the user type, the instrument's state, the
    // blocked flag.
    for (Meet m : {Meet{3, 3, 0, true}, Meet{1, 27, 0, true}, Meet{7, 19, 0, true},
                   Meet{2, 3, 0, false}, Meet{3, 12, 0, false}, Meet{3, 3, 1, false}}) {
        Session().CurUserType = m.userType;
        instrument->Status = m.state;
        instrument->Flags[ifBlocked] = m.blocked;
        EXPECT_EQ(line->ChildCaption(), m.offered ? Str(151) : "") << m.userType << " " << int(m.state);
    }
    services.Calls.clear();
    // The last case above left the instrument blocked. Its user type 3 and state 3 remain and do
    // allow orders.
    instrument->Flags[ifBlocked] = 0;
    line->OpenChild();
    line->AddItem(kNoGridWindow);
    // OpenChild() hands over the line itself, while AddItem() asks for an order on the instrument
    // without a line.
    EXPECT_EQ(services.Calls, (std::vector<std::string>{"order 77 10", "order 77 0"}));
}

}  // namespace
}  // namespace quot_test
