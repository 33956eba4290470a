// How an instrument takes in updates: the record it publishes to the trading
// API library, recolouring, the net change, refreshes on a state change, the
// quote list, own-order sums, coupon colours, days to closing and the chart.
#include "market_world.h"
#include "session/incoming_letter.h"
#include "records/valuation/mprice.h"

#include <functional>

namespace instr_updates_test {
namespace {

using namespace world;

namespace {

// Year, month and day share one number with the year on top, so a later date is also a larger
// integer: P(2024, 3, 1) is 0x07E80301. The parts are not checked, which lets a case below pass
// day 0.
int32_t P(int y, int m, int d) { return (y << 16) | (m << 8) | d; }

// A change update of the record: the mask of the fields (field n is bit
// 0x80 >> n % 8 of byte n / 8; a presence word, little-endian, has bit
// 0x8000 >> b for each byte b that follows), then their values.
Bytes ChangeUpdate(uint32_t gid, uint32_t id, std::vector<int> fields, const Bytes& values)
{
    // Sixteen bytes give each of the 128 fields a bit. The bits land by field number whatever
    // order the caller lists them in, but the values are appended as given, so a caller has to
    // write its values in ascending field order.
    uint8_t bytes[16] = {};
    uint16_t presence = 0;
    for (int f : fields) {
        bytes[f / 8] |= uint8_t(0x80 >> (f % 8));
        // Field 12 sets bit 0x08 of byte 1 and presence bit 0x4000; field 127 sets bit 0x01 of
        // byte 15 and presence bit 0x0001.
        presence |= uint16_t(0x8000 >> (f / 8));
    }
    Bytes mask{0x04, uint8_t(presence), uint8_t(presence >> 8)};
    // Empty mask bytes are left out, since the presence word already tells the reader which ones
    // follow.
    for (int b = 0; b < 16; ++b)
        if (bytes[b])
            mask.push_back(bytes[b]);
    // The head names the group, the item and a stamp of 2; the C(2) after it marks a change of an
    // existing item, so no class number follows as it does in a create.
    return C(4) + L(gid) + L(id) + L(2) + C(2) + mask + values;
}

void Receive(const Bytes& body)
{
    // The letter gets a bare pointer into the frame, so the frame stays in a local until Dispatch
    // has returned.
    auto frame = FrameOf(body);
    TIncomingLetter(frame.get()).Dispatch();
}

// The fields of a change update that the tests send.
enum : int { fStatus = 12, fLastDeal = 19, fTotalQty = 27, fCloseDate = 15, fAuctionEnd = 127 };

// Values are copied out bytewise because many doubles of the record lie at offsets such as 364
// that are not multiples of eight. The offset is not checked against the record's size, so a test
// has to assert the size first.
template <class T>
T At(const Bytes& record, size_t offset)
{
    T value;
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}
std::string TextAt(const Bytes& record, size_t offset, size_t size)
{
    return std::string(reinterpret_cast<const char*>(record.data() + offset), size);
}
// The text may not be longer than the size, as the subtraction is unsigned and would wrap. "MKT"
// in a field of 15 gets 12 zero bytes.
std::string Padded(const std::string& text, size_t size) { return text + std::string(size - text.size(), '\0'); }

// Stands in for the chart window. A trade is kept as three doubles so that a whole list can be
// compared in one expectation; bars are only counted.
struct TChart : TInstrChart {
    void AddTrade(double price, int32_t quantity, int32_t time) override
    {
        Trades.push_back({price, double(quantity), double(time)});
    }
    void AddHistBar(double, double, double, double, double, int32_t, int32_t) override { ++Bars; }
    std::vector<std::vector<double>> Trades;
    int Bars = 0;
};

} // namespace

// Each test starts from the built tree with one active instrument, number 10, and an empty log of
// calls to the main window. Tests set fields directly to prepare a state and use Update when the
// reaction to a letter is what they check.
class InstrUpdates : public MarketWorld {
protected:
    void SetUp() override
    {
        MarketWorld::SetUp();
        BuildTree();
        in = AddInstrument(10);
        in->SetActive(1);
        // Building the tree and activating the instrument may log calls; clearing them lets the
        // counts in the tests start at zero.
        main.Calls.clear();
    }
    void Update(std::vector<int> fields, const Bytes& values)
    {
        Receive(ChangeUpdate(kInstruments, 10, std::move(fields), values));
    }
    void EndFirstLoad()
    {
        // Ending refreshes is repeated until none is in flight, because the first load counts as
        // over only then. The assertion below leaves just this helper, not the test that called
        // it.
        while (TItemGroup::RefreshesInFlight() > 0)
            EndRefreshes();
        ASSERT_FALSE(TItemGroup::InFirstUpdate());
    }
    TCurInstr* in = nullptr;
};

TEST_F(InstrUpdates, TheRecordPublishedToTheLibrary)
{
    new TItemGroup(8, 5, nullptr);
    // Two currencies are there so that the rate can only come from a match by name: the record has
    // to show 1.5, from the one called SU26001, and not 92.5.
    Create(8, 40, 50, T("USD") + T("") + T("") + D(92.5));
    Create(8, 41, 50, T("SU26001") + T("") + T("") + D(1.5));
    // 250 characters fill the record's name fields to the last byte, which leaves no room for a
    // terminating zero.
    const std::string rus(250, '\xD0'), eng(250, 'E');
    // The values follow the field table in order, and a price-and-quantity field takes two of
    // them, such as D(100.25) + L(10) for the last deal. One value too many or too few would shift
    // every field after it.
    Create(kInstruments, 77, 48,
           L(1001) + L(1002) + L(1003) + L(1004) + L(1005) + L(1006) + T(rus) + T(eng) + T("SU26001") +
               T("RU000A") + C(3) + D(7.5) + D(99.5) + L(P(2034, 1, 15)) + L(P(2024, 1, 15)) + L(0) +
               D(1) + L(2) + D(100.25) + L(10) + D(1002.5) + D(99) + L(5) + D(101) + L(7) + D(100.5) +
               D(100) + D(0) + D(0) + L(150) + D(15000) + D(0) + D(100.1) + D(0) + D(99.9) + L(0) +
               D(0) + L(12) + L(9) + L(0) + L(0) + L(4) + L(3) + L(1000) + D(7) + D(2) +
               L(P(2024, 1, 15)) + L(P(2024, 7, 10)) + L(P(2024, 7, 15)) + D(1.25) + D(1) + D(0) +
               D(1) + D(3) + L(181) + L(35) + C(1) + L(P(2024, 3, 1)) + D(0) + D(1000.7) + C(0) +
               D(0) + L(0) + L(0) + D(0) + L(0) + L(0) + D(99.8) + L(0) + T("") + D(0) + D(0) +
               D(99.7) + L(P(2024, 2, 29)) + C(0) * 8 + D(0) * 4 + T("") + T("") + T("") +
               TradeParams(2, 1, 1));
    ASSERT_EQ(publisher.Records.size(), 1u);
    const Bytes& r = publisher.Records[0];
    // The reads below trust this size. The offsets fit an alignment of four: the integer at 360 is
    // followed by a double at 364, and the last text ends at 801 + 250 = 1051, which rounds up to
    // 1052.
    ASSERT_EQ(r.size(), 1052u);
    EXPECT_EQ(At<int32_t>(r, 0), 77);
    EXPECT_EQ(TextAt(r, 4, 15), Padded("MKT", 15));
    EXPECT_EQ(TextAt(r, 19, 15), Padded("SEC", 15));
    EXPECT_EQ(TextAt(r, 34, 15), Padded("GRP", 15));
    EXPECT_EQ(TextAt(r, 49, 25), Padded("SU26001", 25));
    EXPECT_EQ(TextAt(r, 74, 250), rus) << "a full text has no terminator";
    EXPECT_EQ(r[324], 3) << "Status";
    EXPECT_EQ(r[325], 1) << "NumSes";
    EXPECT_EQ(At<double>(r, 328), 99.5);
    EXPECT_EQ(At<double>(r, 336), 100.5);
    EXPECT_EQ(At<double>(r, 344), 100);
    EXPECT_EQ(At<double>(r, 352), 100.25);
    EXPECT_EQ(At<int32_t>(r, 360), 10);
    EXPECT_EQ(At<double>(r, 364), 100.1);
    EXPECT_EQ(At<double>(r, 372), 101);
    EXPECT_EQ(At<double>(r, 380), 99);
    EXPECT_EQ(At<int32_t>(r, 388), 150);
    EXPECT_EQ(At<double>(r, 392), 15000);
    EXPECT_EQ(At<int32_t>(r, 400), 12);
    EXPECT_EQ(At<int32_t>(r, 404), 9);
    EXPECT_EQ(At<double>(r, 408), 1.5) << "the currency named like the instrument";
    EXPECT_EQ(At<double>(r, 416), 99.9);
    EXPECT_EQ(At<int32_t>(r, 424), 810);
    EXPECT_EQ(TextAt(r, 428, 15), Padded("RU000A", 15));
    EXPECT_EQ(r[443], 1) << "CuponBox";
    EXPECT_EQ(At<int32_t>(r, 444), 1000) << "the whole part of the nominal";
    EXPECT_EQ(r[448], 2) << "CuponYear";
    EXPECT_EQ(At<double>(r, 700), 7);
    EXPECT_EQ(At<int32_t>(r, 708), 2);
    EXPECT_EQ(At<int32_t>(r, 712), P(2024, 1, 15));
    EXPECT_EQ(At<int32_t>(r, 716), P(2024, 7, 10)) << "no accrual from";
    EXPECT_EQ(At<int32_t>(r, 720), P(2024, 7, 15)) << "next payment";
    EXPECT_EQ(At<double>(r, 724), 1.25);
    EXPECT_EQ(At<double>(r, 732), 0);
    EXPECT_EQ(At<double>(r, 740), 0) << "no index without a base rate";
    // Nine years from 1 March 2024 to 1 March 2033 are 3287 days with two leap days, and 320 more
    // lead to 15 January 2034: 3607 in all.
    EXPECT_EQ(At<int32_t>(r, 748), 3607) << "1 March 2024 to 15 January 2034";
    EXPECT_EQ(At<int32_t>(r, 752), P(2034, 1, 15));
    EXPECT_EQ(At<int32_t>(r, 756), P(2024, 1, 15)) << "the sector's opening flag is set";
    EXPECT_EQ(At<int32_t>(r, 760), 10);
    EXPECT_EQ(At<double>(r, 772), 3);
    EXPECT_EQ(At<int32_t>(r, 780), 2);
    EXPECT_EQ(r[784], 0);
    EXPECT_EQ(r[785], 1) << "CrossGroup";
    EXPECT_EQ(At<int32_t>(r, 788), 1) << "Min";
    EXPECT_EQ(At<double>(r, 792), 10);
    EXPECT_EQ(r[800], 1) << "Dohod";
    EXPECT_EQ(TextAt(r, 801, 250), eng);
}

TEST_F(InstrUpdates, TheLibraryHearsOfAChangedRecordOnlyAndNeverOfABlockedOne)
{
    // Own-order sums are taken on every quote line and order of the books;
    // the library's record of the instrument holds none of them.  After the
    // first load each of them offers the instrument at once.
    EndFirstLoad();
    // Own orders are summed for user types 3 and 6 only; with another type the sums would stay
    // zero.
    Session().CurUserType = 3;
    uint32_t quantity = 0, rest = 0;
    // Each step starts from the state the one before it left behind, so their order matters, and
    // the expected count is a running total. Between two equal counts nothing was published.
    const struct {
        const char* step;
        std::function<void()> act;
        size_t published; // records the library has had so far
    } steps[] = {
        {"blocked, changed", [&] { in->Flags[ifBlocked] = 1; Update({fTotalQty}, L(5)); }, 0},
        {"blocked, own sums", [&] { in->OwnQuantityAt(quantity, rest, 100); }, 0},
        {"unblocked, changed", [&] { in->Flags[ifBlocked] = 0; Update({fTotalQty}, L(6)); }, 1},
        {"an own order at the price",
         [&] {
             // The order changes the own sums but no field of the record, so asking for them
             // offers the same record again and the count stays at 1.
             AddOrder(in, 53, 100)->Qty = 4;
             in->OwnQuantityAt(quantity, rest, 100);
         },
         1},
        {"the same value again", [&] { Update({fTotalQty}, L(6)); }, 1},
        {"changed again", [&] { Update({fTotalQty}, L(7)); }, 2},
        {"own sums after it", [&] { in->OwnQuantityAt(quantity, rest, 100); }, 2},
        {"a change while blocked", [&] { in->Flags[ifBlocked] = 1; Update({fTotalQty}, L(8)); }, 2},
        {"unblocked, the same record", [&] { in->Flags[ifBlocked] = 0; in->OwnQuantityAt(quantity, rest, 100); }, 3},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(publisher.Records.size(), s.published) << s.step;
    }
    EXPECT_EQ(quantity, 4u) << "the own order counts all the same";
    ASSERT_FALSE(publisher.Records.empty());
    // Offset 388 holds the total quantity. The 8 arrived while the instrument was blocked and
    // reached the library only with the first offer after unblocking.
    EXPECT_EQ(At<int32_t>(publisher.Records.back(), 388), 8) << "the change made while blocked";
}

TEST_F(InstrUpdates, OwnSumsOfTheFirstLoadOfferEachInstrumentOnceAsTheLoadEnds)
{
    // What the record reads beyond the instrument's own fields reaches the
    // library through these offers; a field set directly stands for it.
    Session().CurUserType = 3;
    ASSERT_TRUE(TItemGroup::InFirstUpdate());
    TCurInstr* blockedThroughout = AddInstrument(11);
    TCurInstr* unpublished = AddInstrument(12);
    TCurInstr* blockedLater = AddInstrument(13);
    uint32_t gid = 1100;
    // The groups get numbers 1101 to 1104, as the counter is raised before each use.
    for (TCurInstr* instrument : {in, blockedThroughout, unpublished, blockedLater})
        instrument->OrderGroup = OwnGroup(instrument, ++gid, 15); // sums need one
    blockedThroughout->Flags[ifBlocked] = 1;
    Update({fTotalQty}, L(5));
    ASSERT_EQ(publisher.Records.size(), 1u) << "a changed record is published at once";

    uint32_t quantity = 0, rest = 0;
    // Written straight into the field, the 6 passes through no update, so nothing is published for
    // it until the held offer goes out.
    in->TotalQty = 6;
    // Repeated entries show that several sums of one instrument leave a single offer: three of the
    // first and two of the third become one each.
    for (TCurInstr* instrument : {in, in, in, blockedThroughout, unpublished, unpublished, blockedLater})
        instrument->OwnQuantityAt(quantity, rest, 100);
    // The flags are swapped between the sums and the end of the load. An instrument blocked at
    // either moment gets no offer, so neither 11 nor 13 appears later.
    blockedLater->Flags[ifBlocked] = 1;
    blockedThroughout->Flags[ifBlocked] = 0;
    EXPECT_EQ(publisher.Records.size(), 1u) << "nothing while the load runs";

    EndFirstLoad();
    // One record from the update plus the offers of instruments 10 and 12 make three.
    ASSERT_EQ(publisher.Records.size(), 3u) << "one offer of each, in creation order";
    EXPECT_EQ(At<int32_t>(publisher.Records[1], 0), 10);
    EXPECT_EQ(At<int32_t>(publisher.Records[1], 388), 6) << "the state at the end";
    EXPECT_EQ(At<int32_t>(publisher.Records[2], 0), 12);

    // Held offers are spent; from now on a sum offers at once.
    in->TotalQty = 7;
    in->OwnQuantityAt(quantity, rest, 100);
    ASSERT_EQ(publisher.Records.size(), 4u);
    EXPECT_EQ(At<int32_t>(publisher.Records[3], 388), 7);
}

TEST_F(InstrUpdates, RecolouringOfTradesAndFixing)
{
    // Every case starts at total 150 and last price 100. In states 3 and 27 only a grown total
    // counts as a trade, so 150 with price 101 stays uncoloured; state 12 colours without it;
    // state 5 never does. A higher price gives 0x008000, a lower one 0x0000FF, an equal one
    // 0xFF0000.
    const struct {
        uint8_t state;
        int32_t qty;
        double last;
        uint32_t colour;
    } cases[] = {
        {3, 160, 101, 0x008000}, {3, 160, 99, 0x0000FF}, {3, 160, 100, 0xFF0000}, {3, 150, 101, 0},
        {27, 151, 98, 0x0000FF}, {12, 150, 100, 0xFF0000}, {12, 150, 100.5, 0x008000}, {5, 160, 101, 0},
    };
    for (const auto& c : cases) {
        // The state is set beforehand to the one the update carries, so that no change of state
        // takes part in the result.
        in->Status = c.state;
        in->TotalQty = 150;
        in->LastDeal.Price = 100;
        in->RowColor = 0;
        in->HighlightEnd.Clear();
        groups.Changed.clear();
        Update({fStatus, fLastDeal, fTotalQty}, C(c.state) + D(c.last) + L(7) + L(uint32_t(c.qty)));
        EXPECT_EQ(in->RowColor, c.colour) << int(c.state) << " " << c.qty << " " << c.last;
        EXPECT_EQ(!in->HighlightEnd.Expired(), c.colour != 0) << int(c.state);
    }
    // In trading an update without a trade lets a running highlight run;
    // outside trading it ends at once.
    for (uint8_t state : {3, 27}) {
        // The total is left out of these updates, so there is no trade to start a new highlight
        // and the old one must survive with its colour.
        in->Status = state;
        in->HighlightEnd.Set(60);
        in->RowColor = 0x008000;
        Update({fStatus, fLastDeal}, C(state) + D(100) + L(7));
        EXPECT_FALSE(in->HighlightEnd.Expired()) << int(state);
        EXPECT_EQ(in->RowColor, 0x008000u) << int(state);
    }
    in->HighlightEnd.Set(60);
    in->RowColor = 0x008000;
    // The total does grow here, from 160 to 170, yet state 5 still ends the highlight and clears
    // the colour.
    Update({fStatus, fTotalQty}, C(5) + L(170));
    EXPECT_TRUE(in->HighlightEnd.Expired());
    EXPECT_EQ(in->RowColor, 0u);
}

TEST_F(InstrUpdates, NetChangeAndStateOne)
{
    // Within state 3 the text is the move from the previous day's last price: (99 - 100) / 100
    // gives "-1.00 %", and a previous price of 0 leaves it empty. Entering state 1 keeps the old
    // text, even though 101 would give "1.00 %". An update that starts in state 1 clears it.
    const struct {
        uint8_t from, to;
        double previous, last;
        const char* before;
        const char* after;
    } cases[] = {
        {3, 3, 100, 100.5, "", "0.50 %"}, {3, 3, 100, 99, "", "-1.00 %"}, {3, 3, 0, 99, "x", ""},
        {3, 1, 100, 101, "0.50 %", "0.50 %"}, {1, 3, 100, 101, "x", ""}, {1, 1, 100, 101, "x", ""},
    };
    for (const auto& c : cases) {
        in->Status = c.from;
        in->PrevDayLast = c.previous;
        in->NetChange = c.before;
        Update({fStatus, fLastDeal}, C(c.to) + D(c.last) + L(1));
        EXPECT_EQ(in->NetChange, c.after) << int(c.from) << "->" << int(c.to);
    }
}

TEST_F(InstrUpdates, StateChangesRefreshSoundAndCaption)
{
    in->DealGroup = OwnGroup(in, 1001, 14);
    in->OrderGroup = OwnGroup(in, 1002, 15);
    in->InactiveOrderGroup = OwnGroup(in, 1004, 16);
    in->DirQuotGroup = OwnGroup(in, 1005, 21);
    in->SessionGroup = OwnGroup(in, 1006, 19);
    TTestLine* first = AddLine(in, 100, 1, 1);
    in->QuoteGID = 1003;
    in->Status = 3;
    // The cases form a chain from state 3, each starting where the last one ended. Only entering
    // state 1 refreshes all six groups. The second 18 changes no state, so it refreshes nothing
    // and leaves the menus alone, yet still sounds and sets the caption.
    const struct {
        uint8_t state;
        std::vector<uint32_t> refreshed;
        int sounds, menus, captions;
    } cases[] = {
        {1, {1003, 1005, 1006, 1001, 1002, 1004}, 0, 1, 0},
        {18, {1003, 1005, 1006}, 1, 1, 1},
        {18, {}, 1, 0, 1},
        {21, {}, 0, 0, 0},
        {12, {1003, 1005, 1006}, 0, 1, 1},
        {3, {1003, 1005, 1006}, 0, 1, 0},
        {5, {}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EndRefreshes();
        main.Calls.clear();
        first->Captions.clear();
        Update({fStatus}, C(c.state));
        EXPECT_EQ(letters.Refreshed, c.refreshed) << int(c.state);
        EXPECT_EQ(main.Count("AuctionStarted"), c.sounds) << int(c.state);
        EXPECT_EQ(main.Count("StateChanged"), c.menus) << int(c.state);
        EXPECT_EQ(int(first->Captions.size()), c.captions) << int(c.state);
        // Each of these updates does one of two things: it sets the caption or reports the auction
        // over for quote group 1003, never both.
        EXPECT_EQ(main.Count("AuctionOver 1003"), 1 - c.captions) << int(c.state);
    }
    // A new auction end sets the caption at once; the current instrument
    // updates the menus on every update.
    first->Captions.clear();
    main.Current = in;
    main.Calls.clear();
    // The time is packed as hour, minute and a low byte, here 11:30. The state is still 5 from the
    // last case, so the caption comes from the new end alone.
    Update({fAuctionEnd}, L((11 << 16) | (30 << 8)));
    EXPECT_EQ(first->Captions, std::vector<int32_t>{(11 << 16) | (30 << 8)});
    EXPECT_EQ(main.Count("StateChanged"), 1);
}

TEST_F(InstrUpdates, QuoteListForTheLibrary)
{
    in->PutShortQuots();
    // An entry with -5 in its last place opens the list and is sent even when there are no lines
    // to follow it.
    EXPECT_EQ(publisher.Quots, (std::vector<TPublisher::TQuot>{{0, 0, 0, 0, -5}})) << "no quote group";
    EXPECT_EQ(publisher.Statuses, 1);
    AddLine(in, 100.5, 3, 0);
    AddLine(in, 101, 0, 4);
    publisher.Quots.clear();
    in->PutShortQuots();
    // The fourth number repeats whichever quantity is set, and the last is 0 for the first side
    // and 1 for the second.
    EXPECT_EQ(publisher.Quots,
              (std::vector<TPublisher::TQuot>{{0, 0, 0, 0, -5}, {100.5, 3, 0, 3, 0}, {101, 0, 4, 4, 1}}));
    EXPECT_EQ(publisher.Statuses, 2);
}

TEST_F(InstrUpdates, OwnOrderSumsOfAPriceLevel)
{
    // For price 100 only this order should count in the normal case. The others each miss on one
    // point: not Ok, another price, another class.
    TTestOrder* limit = AddOrder(in, 53, 100);
    limit->Qty = 5;
    limit->Rest = 3;
    TTestOrder* waiting = AddOrder(in, 53, 100);
    waiting->Qty = 7;
    waiting->Ok = false;
    AddOrder(in, 53, 101)->Qty = 11;
    AddOrder(in, 54, 100)->Qty = 13;
    // Class 77 counts only where FKred is 1, and then through Vol instead of Qty. Its price is off
    // by 0.000001, so the price match must allow a small difference.
    TTestOrder* repo = AddOrder(in, 77, 100.000001);
    repo->Vol = 17;
    repo->Rest = 2;
    const struct {
        uint8_t userType, kred;
        uint32_t quantity, rest;
    } cases[] = {{3, 0, 5, 3}, {6, 0, 5, 3}, {3, 1, 17, 2}, {2, 0, 0, 0}, {1, 0, 0, 0}};
    for (const auto& c : cases) {
        Session().CurUserType = c.userType;
        market->FKred = c.kred;
        // Starting at 99 proves that the zeros are written by the call and not simply left over.
        uint32_t quantity = 99, rest = 99;
        in->OwnQuantityAt(quantity, rest, 100);
        EXPECT_EQ(quantity, c.quantity) << int(c.userType) << " " << int(c.kred);
        EXPECT_EQ(rest, c.rest) << int(c.userType) << " " << int(c.kred);
    }
}

TEST_F(InstrUpdates, CouponColoursAndDaysToClosing)
{
    in->Params.CuponBox = 1;
    const struct {
        int32_t noAccrual, nextPay;
        uint32_t colour;
    } cases[] = {
        {P(2024, 5, 10), P(2024, 5, 15), 0xFF00FF}, // before the next payment
        {P(2024, 5, 20), P(2024, 5, 15), 0},
        {P(2024, 3, 0), P(2024, 2, 15), 0xFF00FF},  // day 0: 1 March, the trading day
        {P(2024, 5, 20), 0, 0},
        {0, P(2024, 5, 15), 0},
    };
    for (const auto& c : cases) {
        in->BondBlock.Make().NoAccrualDate = c.noAccrual;
        in->BondBlock.Make().NextPayDate = c.nextPay;
        in->UpdateColor();
        EXPECT_EQ(in->RowColor, c.colour) << c.noAccrual << " " << c.nextPay;
    }
    // An auction with ExtraInt4 repaints every time.
    in->Status = 19;
    in->ExtraBlock.Make().ExtraInt4 = 1;
    groups.Changed.clear();
    // Nothing changes between the two calls, so the second entry for instrument 10 comes from the
    // forced repaint.
    in->UpdateColor();
    in->UpdateColor();
    EXPECT_EQ(groups.Changed, (std::vector<uint32_t>{10, 10}));

    // Days to the closing date: actual days, or 30E/360 from the settlement
    // day with day-count method 1, even where the sector's clearing flag
    // clear leaves no actual days.
    Update({fCloseDate}, L(P(2034, 1, 15)));
    EXPECT_EQ(in->DaysLeft, 3607);
    in->Params.CuponYear = 1;
    // Method 1 counts 30-day months: ten years less two months from 1 March 2024 are 3540 days,
    // and 15 more reach the 16th, hence 3555. Each update moves the date on by a day, so a result
    // left from the previous one would be noticed.
    Update({fCloseDate}, L(P(2034, 1, 16)));
    EXPECT_EQ(in->DaysToClose, 3608);
    EXPECT_EQ(in->DaysLeft, 3555);
    sector->Clearing = 0;
    Update({fCloseDate}, L(P(2034, 1, 17)));
    EXPECT_EQ(in->DaysToClose, 0);
    EXPECT_EQ(in->DaysLeft, 3556);
    EXPECT_EQ(in->DaysToCloseNow(), 0);
    // Without method 1 the days left are the actual days, which are zero while the clearing flag
    // is clear.
    in->Params.CuponYear = 0;
    Update({fCloseDate}, L(P(2034, 1, 18)));
    EXPECT_EQ(in->DaysLeft, 0);
}

TEST_F(InstrUpdates, ChartWindow)
{
    // No chart is open yet, so this trade is dropped; the list checked below holds only the later
    // one.
    in->AddGrafTrade(100, 5, 1);
    TChart chart;
    dialogs.Chart = &chart;
    in->DoCommand(16);
    EXPECT_EQ(in->ChartForm, &chart);
    EXPECT_EQ(letters.Sent.size(), 1u) << "the chart feed is switched on";
    // With a chart already attached the command opens no second window; it logs ChartWanted
    // instead.
    in->DoCommand(16);
    EXPECT_EQ(dialogs.Calls, (std::vector<std::string>{"OpenChart 10 0", "ChartWanted"}));
    in->AddGrafTrade(100.5, 5, 36000);
    in->AddGrafHistBar(1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(chart.Trades, (std::vector<std::vector<double>>{{100.5, 5, 36000}}));
    EXPECT_EQ(chart.Bars, 1);
    // The chart is a local that dies before the instrument does, so the pointer is taken back
    // first.
    in->ChartForm = nullptr;
}

TEST_F(InstrUpdates, ValuationRowOnceTheLetterIsIn)
{
    // The class registry outlives a single test, so the class is registered only when it is not
    // there yet.
    if (!TItemReg::Find(86))
        RegisterItemClass<TMtable>();
    // The rows register themselves on construction and withdraw on destruction, so the global
    // pointer cannot outlast this local.
    struct TRows : TMpriceRows {
        TRows() { SetMpriceRows(this); }
        ~TRows() override { SetMpriceRows(nullptr); }
        std::vector<const TMpriceRow*> Rows() override { return {&row}; }
        TMpriceRow row;
    } rows;
    rows.row.NGroup = 4; // the group of instruments' valuation group
    rows.row.Nway = 3;   // the market price
    in->SettleBlock.Make().MarketPrice = 100;
    in->SettleBlock.Make().KorrSwiftPrc = 1;
    in->SettleBlock.Make().Kurs = 1;
    in->CloseDate = P(2030, 1, 15);
    Board().DeleteGroups(); // the board's valuation table, when the tree made one
    in->Received();
    EXPECT_EQ(TItemGroup::Find(21), nullptr) << "no valuation table: nothing to add to";

    TItemGroup* table = new TItemGroup(21, 25, nullptr);
    in->Received();
    in->Received(); // the table already holds a row of the instrument
    ASSERT_EQ(table->GetCount(), 1);
    EXPECT_EQ(table->Item(0)->ID(), 10u);
    in->SettleBlock.Make().MarketPrice = 0;
    AddInstrument(11)->Received();
    EXPECT_EQ(table->GetCount(), 1) << "no valuation price";
}

}  // namespace
}  // namespace instr_updates_test
