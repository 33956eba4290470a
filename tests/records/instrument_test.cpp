// The instrument record: its 128 options against the field table, a create
// update written out byte for byte, its columns, colour, quote lookup,
// favourites and the list of all instruments.
#include "core/columns/column.h"
#include "session/incoming_letter.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "core/options/op_list.h"
#include "core/options/option_kinds.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"
#include "records/quote/quot.h"
#include "support/letter_bytes.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <typeinfo>

namespace instrument_test {
namespace {

namespace {

// Same layout as a packed time of day further down: the largest unit sits highest and the smallest
// in the low byte.
int32_t P(int y, int m, int d) { return (y << 16) | (m << 8) | d; }

// Tagged values as the frame format describes them: tag, then the value
// little-endian; a text's tag is 5 + its length, and a zero follows it.
Bytes L(uint32_t v) { return {0x00, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
// The tag alone tells the reader the width, so a value written with the wrong helper would throw
// off everything after it in the body.
Bytes W(uint16_t v) { return {0x02, uint8_t(v), uint8_t(v >> 8)}; }
Bytes C(uint8_t v) { return {0x01, v}; }
Bytes D(double v)
{
    // All nine bytes start as the tag 3; the copy then overwrites the last eight with the number,
    // leaving the first as the tag.
    Bytes b(9, 0x03);
    std::memcpy(b.data() + 1, &v, 8); // IEEE binary64, little-endian
    return b;
}
Bytes T(const std::string& s)
{
    Bytes b(2 + s.size(), 0); // the text ends with a zero byte
    // The tag is a single byte, so a text can have at most 250 characters, which gives 5 + 250 =
    // 255. "F1O" gets tag 8.
    b[0] = uint8_t(5 + s.size());
    std::memcpy(b.data() + 1, s.data(), s.size());
    return b;
}
// The left side is taken by value and handed back, so a long chain of sums keeps appending to one
// growing buffer and leaves its named operands unchanged.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The option kinds, as the field table names them.
enum Kind { No, GID, Str, Chr, F4, F4D, F2, Dat, VP, Int, UInt, UChr, Multi, ID, Radio, Bool, Tim };

// The exact class of the object is compared, so an option derived from another kind is not
// mistaken for its base. The pointer may not be null, as typeid throws on a null object.
Kind KindOf(const TOption* o)
{
    const std::type_info& t = typeid(*o);
    if (t == typeid(TNoOption)) return No;
    if (t == typeid(TGIDOption)) return GID;
    // Both text classes count as one kind, so the table does not tell which of the two a field
    // uses.
    if (t == typeid(TStrOption) || t == typeid(TShortStrOption)) return Str;
    if (t == typeid(TCharOption)) return Chr;
    if (t == typeid(TFix4Option)) return F4;
    if (t == typeid(TFix4DispOption)) return F4D;
    if (t == typeid(TFix2Option)) return F2;
    if (t == typeid(TDateOption)) return Dat;
    if (t == typeid(TVPOption)) return VP;
    if (t == typeid(TIntOption)) return Int;
    if (t == typeid(TUINTOption)) return UInt;
    if (t == typeid(TUCHAROption)) return UChr;
    if (t == typeid(TMultiCharOption)) return Multi;
    if (t == typeid(TIDOption)) return ID;
    if (t == typeid(TRadioOption)) return Radio;
    if (t == typeid(TBoolOption)) return Bool;
    if (t == typeid(TTimeOption)) return Tim;
    // No row of the table has this value, so a class missing from the list above fails the
    // comparison for its field.
    return Kind(-1);
}

// Runs of equal options, from field 0: kind, effective flags, how many.
struct TRun {
    Kind kind;
    uint32_t flags;
    int count;
};
// The counts have to add up to 128: 80 options up to field 79, then 48 trading parameters. One
// option may carry several values in an update: the eight flags are the single field 72, and each
// VP field brings a price and a quantity.
const TRun kFields[] = {
    {No, 0, 2},                                        // 0-1 placeholders
    {GID, 2, 6},                                       // 2-7 child groups
    {Str, 15, 2}, {Str, 3, 1}, {Str, 15, 1},           // 8-11 names, ExtCode
    {Chr, 14, 1},                                      // 12 Status
    {F4, 10, 1}, {F4, 15, 1},                          // 13-14 ExtraPrice1, OpeningPrice
    {Dat, 15, 3},                                      // 15-17 CloseDate..CirculationEnd
    {VP, 10, 2}, {F2, 10, 1}, {VP, 10, 2},             // 18-22 ExtraDeal..MaxDeal
    {F4, 10, 4},                                       // 23-26 best prices
    {Int, 10, 1}, {F2, 10, 2}, {F4, 10, 2}, {F4, 15, 1}, // 27-32 TotalQty..AverPrice
    {Int, 10, 1}, {F2, 10, 1}, {UInt, 10, 7},          // 33-41 ExtraInt1..OpLimit
    {F4, 31, 2}, {Dat, 15, 3}, {F4D, 10, 2},           // 42-48 CuponTax..Kurs
    {F4, 31, 3}, {Int, 10, 2}, {UChr, 31, 1},          // 49-54 MinMM..NumSes
    {Dat, 15, 1}, {F4, 10, 1}, {F4, 31, 1},            // 55-57 SessionDate..Nominal
    {UChr, 10, 1}, {F4, 10, 1}, {Int, 10, 2},          // 58-61 ExtraByte..ExtraInt3
    {F4, 31, 1}, {Int, 10, 2}, {F4, 31, 1},            // 62-65 Percent..MarketPrice
    {Int, 31, 1}, {Str, 15, 1}, {F4, 31, 2},           // 66-69 KredDays..frankprice
    {F4, 10, 1}, {Dat, 10, 1}, {Multi, 31, 1},         // 70-72 PrevDayLast..flags
    {F4, 10, 4}, {Str, 31, 3},                         // 73-79 SettlePrice..IPOTrdAccF
    // the trading parameters
    {ID, 31, 1}, {UInt, 31, 4}, {Radio, 31, 2},        // 80-86 ContrCurr..PriceCalcWay0
    {UChr, 31, 2}, {UInt, 31, 2}, {Bool, 31, 8},       // 87-98 DaysClose..MaxOrderVolumeEnabled
    {UInt, 31, 1}, {Bool, 31, 6}, {UChr, 31, 1},       // 99-106 MaxOrderVolume..VisualPrecision
    {F4, 31, 1}, {F2, 31, 2}, {UChr, 31, 1},           // 107-110 PriceStep..OpenPosLimitPerc
    {UInt, 31, 1}, {F4, 31, 5}, {F2, 15, 2},           // 111-118 NoLimOpenPosMax..SpreadOne
    {Radio, 31, 1}, {ID, 31, 1}, {Bool, 31, 1},        // 119-121 CrossGroup..CuponBox
    {Radio, 31, 1}, {Bool, 31, 3}, {UInt, 31, 1},      // 122-126 CuponYear..MarketGroupI
    {Tim, 15, 1},                                      // 127 AuctionEnd
};

TEST(InstrumentOptions, TheFieldTableInOrder)
{
    // The prototype fills this list through the pointer it is given. The list is declared first,
    // so it is destroyed after the prototype that points to it.
    TOpList list;
    TCurInstr proto(&list);
    proto.SetupOptions();
    // The loop below asks for options by number, so a wrong count has to stop the test here.
    ASSERT_EQ(list.Count(), 128);
    int field = 0;
    for (const TRun& run : kFields)
        for (int i = 0; i < run.count; ++i, ++field) {
            EXPECT_EQ(KindOf(list.Option(field)), run.kind) << "field " << field;
            EXPECT_EQ(list.Option(field)->Flags(), run.flags) << "field " << field;
        }
    // Guards the table itself: runs that add up to less than 128 would leave the last fields
    // unchecked without any other failure.
    EXPECT_EQ(field, 128);
}

class InstrumentRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry and its prototype are shared by all tests of the program, so both the class
        // and its options are set up only when an earlier test has not already done it.
        if (!TItemReg::Find(48))
            RegisterItemClass<TCurInstr>();
        TItem* proto = TItemReg::FindProto(48);
        if (proto->OpList()->Count() == 0)
            proto->SetupOptions();
        SetInstrMainHost(&host);
        Session().IsLoggedOn = true;
    }
    void TearDown() override
    {
        // The board's groups through the board; then the record groups: they
        // take the instruments' child groups along.
        Board().DeleteGroups();
        // The front group is looked up afresh each time, because deleting one group can remove
        // others from the list, and an iterator kept across that would no longer hold.
        while (!TItemGroup::Groups().empty())
            delete TItemGroup::Groups().front();
        // The host is withdrawn only now, since deleting instruments reports to it, and it has to
        // go before the fixture that contains it does.
        SetInstrMainHost(nullptr);
        Session().IsLoggedOn = false;
    }

    // A create update of instrument 77 in group 700, every field in option order.
    static Bytes CreateBody()
    {
        // The head gives the group 700, the item 77, the stamp 5, then C(1) for a create and the
        // class number 48. No mask follows: a create carries every field, so the reader relies on
        // order alone and each value has to use the tag of its option.
        return C(4) + L(700) + L(77) + L(5) + C(1) + W(48) +
            L(1001) + L(1002) + L(1003) + L(1004) + L(1005) + L(1006) +   // child groups
            T("\xCE\xC1\xCB") + T("Bond 2034") + T("SU26001") + T("RU000A") + // names, code
            C(3) + D(7.5) + D(99.5) +                            // Status, ExtraPrice1, OpeningPrice
            L(P(2034, 1, 15)) + L(P(2024, 1, 15)) + L(0) +       // closing, opening, circulation end
            D(1) + L(2) + D(100.25) + L(10) + D(1002.5) +        // ExtraDeal, LastDeal, LastVol
            D(99) + L(5) + D(101) + L(7) +                       // MinDeal, MaxDeal
            D(100.5) + D(100) + D(0) + D(0) +                    // best prices
            L(150) + D(15000) + D(0) + D(100.1) + D(0) + D(99.9) + // TotalQty..AverPrice
            L(0) + D(0) + L(12) + L(9) + L(0) + L(0) + L(4) + L(3) + L(1000) + // ..OpLimit
            D(7) + D(2) + L(P(2024, 1, 15)) + L(P(2024, 7, 10)) + L(P(2024, 7, 15)) + // coupon
            D(1.25) + D(1) + D(0) + D(1) + D(1) + L(181) + L(35) + // AccInt..Adays
            C(1) + L(P(2024, 3, 1)) + D(0) + D(1000) + C(0) + D(0) + L(0) + L(0) + // ..ExtraInt3
            D(0) + L(0) + L(0) + D(99.8) + L(0) + T("F1O") + D(0) + D(0) + // Percent..frankprice
            D(99.7) + L(P(2024, 2, 29)) +                        // PrevDayLast, LastDealDate
            C(0) + C(2) + C(0) + C(1) + C(1) + C(0) + C(0) + C(0) + // the eight flags
            D(0) + D(0) + D(0) + D(0) + T("123") + T("") + T("") + // SettlePrice..IPOTrdAccF
            L(810) + L(10) + L(1) + L(1) + L(100) + C(1) + C(0) + // ContrCurr..PriceCalcWay0
            C(5) + C(6) + L(0) + L(0) +                          // DaysClose..NminPlus
            C(0) + C(1) + C(1) + C(0) + C(0) + C(0) + C(0) + C(0) + L(0) + // Tplus..MaxOrderVolume
            C(0) + C(0) + C(0) + C(0) + C(0) + C(0) + C(2) +     // ..VisualPrecision
            D(0.01) + D(5) + D(10) + C(0) + L(0) + D(0) + D(0) + D(0) + D(0) + D(0) + // ..CmsnAddBrPerc
            D(0) + D(0) + C(0) + L(810) + C(1) + C(0) + C(1) + C(0) + C(0) + L(5) + // ..MarketGroupI
            L((11 << 16) | (30 << 8));                           // AuctionEnd 11:30
    }

    // Makes an instrument through the registry, as a letter would, and adds it to the group, where
    // 0 means success. The check is an EXPECT because a helper that returns a value cannot use
    // ASSERT.
    TCurInstr* Make(TItemGroup* group, uint32_t id)
    {
        auto* instrument = static_cast<TCurInstr*>(TItemReg::NewItem(48, id, group));
        EXPECT_EQ(group->Add(instrument), 0);
        return instrument;
    }

    // Answers the instrument's questions from two settable numbers and writes down what it
    // reports. Both numbers default to 0, so by default instruments 77 and 78 are neither selected
    // nor favourites.
    struct THost : TInstrMainHost {
        bool InstrSelected(uint32_t id) override { return id == selected; }
        bool IsFavouriteInstr(uint32_t id) override { return id == favourite; }
        void SaveFavouriteInstr(uint32_t id, bool on) override { saved.emplace_back(id, on); }
        void RemoveIDInstrInTab(uint32_t id) override { untabbed.push_back(id); }
        void InstrumentGone(TInstrument* instrument) override { gone.push_back(instrument->ID()); }
        uint32_t selected = 0, favourite = 0;
        std::vector<std::pair<uint32_t, bool>> saved;
        std::vector<uint32_t> untabbed, gone;
    } host;
};

TEST_F(InstrumentRecord, CreateUpdateReadIntoTheRecord)
{
    new TItemGroup(700, 4, nullptr);
    // The frame is kept in a local because the letter works on a bare pointer to it.
    auto frame = FrameOf(CreateBody());
    TIncomingLetter(frame.get()).Dispatch();

    TItemGroup* group = TItemGroup::Find(700);
    ASSERT_EQ(group->GetCount(), 1);
    auto* in = dynamic_cast<TCurInstr*>(group->Item(0));
    ASSERT_TRUE(in);
    EXPECT_EQ(in->ID(), 77u);
    EXPECT_EQ(in->GetTS(), 5u);
    // The six child group numbers arrive in a row, 1001 to 1006; this is the last of them and the
    // quote group below is the third.
    EXPECT_EQ(in->SessionGID, 1006u);
    ASSERT_TRUE(in->QuoteGroup);
    EXPECT_EQ(in->QuoteGroup->GID(), 1003u);
    // The child group is made along with the record and points back to the instrument.
    EXPECT_EQ(in->QuoteGroup->Owner(), in);
    EXPECT_EQ(in->ChildGroupCount(), 6);
    EXPECT_EQ(in->Name(), "SU26001");
    // The language is looked up at each call, so one record returns either text without being read
    // again. The switch is global and is left at 1.
    TextSettings().LanguageRus = 0;
    EXPECT_EQ(in->FullName(), "Bond 2034");
    TextSettings().LanguageRus = 1;
    EXPECT_EQ(in->FullName(), "\xCE\xC1\xCB");
    EXPECT_EQ(in->ExtCode, "RU000A");
    EXPECT_EQ(in->Status, 3);
    EXPECT_EQ(in->Extra().ExtraPrice1, 7.5);
    EXPECT_EQ(in->CloseDate, P(2034, 1, 15));
    EXPECT_EQ(in->LastDeal.Price, 100.25);
    EXPECT_EQ(in->LastDeal.Qty, 10);
    EXPECT_EQ(in->MaxDeal.Qty, 7);
    EXPECT_EQ(in->OpLimit, 1000u);
    EXPECT_EQ(in->Bond().NextPayDate, P(2024, 7, 15));
    EXPECT_EQ(in->Bond().Adays, 35);
    EXPECT_EQ(in->Bond().Nominal, 1000);
    EXPECT_EQ(in->Bond().Dates1, "F1O");
    EXPECT_EQ(in->LastDealDate, P(2024, 2, 29));
    // The second of the eight flag values. It comes back as 2, so a flag keeps its number and is
    // not cut down to yes or no.
    EXPECT_EQ(in->Flags[ifOrderDeny], 2);
    EXPECT_TRUE(in->HasDatesBase());
    EXPECT_EQ(in->Placing().IPOName, "123");
    EXPECT_EQ(in->Params.ContrCurr, 810u);
    EXPECT_EQ(in->Params.PriceZoom, 100u);
    EXPECT_EQ(in->Params.PriceCalcWay, 1);
    EXPECT_EQ(in->Params.DaysCupon, 6);
    EXPECT_EQ(in->Params.TrdOrderEnabled, 1);
    EXPECT_EQ(in->VisualPrecision(), 2);
    EXPECT_EQ(in->Params.LastDealPriceDispPerc, 10);
    EXPECT_EQ(in->Params.CrossCurr, 810u);
    EXPECT_EQ(in->Params.CuponBox, 1);
    EXPECT_EQ(in->Params.Dohod, 1);
    EXPECT_EQ(in->MarketGroup(), 5u);
    EXPECT_EQ(in->Params.AuctionEnd, (11 << 16) | (30 << 8));
    // A new instrument goes to the end of the list. The list may already hold others, so the test
    // looks at the back and not at a fixed position.
    EXPECT_EQ(AllInstruments().back(), in);
}

TEST_F(InstrumentRecord, AChangeUpdateMaySetEveryMaskBit)
{
    new TItemGroup(700, 4, nullptr);
    auto create = FrameOf(CreateBody());
    TIncomingLetter(create.get()).Dispatch();
    auto* in = static_cast<TCurInstr*>(TItemGroup::Find(700)->FindItem(77));
    ASSERT_TRUE(in);
    // The mask selects the last field alone: of the 16 mask bytes only byte
    // 15 is present (presence word 0x0001), holding bit 0x01.
    const Bytes mask{0x04, 0x01, 0x00, 0x01};
    // C(2) marks a change, so the class number is left out and one value follows the mask. The new
    // stamp 6 replaces the 5 of the create.
    auto frame = FrameOf(C(4) + L(700) + L(77) + L(6) + C(2) + mask + L((9 << 16) | (5 << 8)));
    TIncomingLetter(frame.get()).Dispatch();
    // The end moves from 11:30 to 09:05. Bit 127 is the last the mask can hold, so an error of one
    // in the bit arithmetic would show here.
    EXPECT_EQ(in->Params.AuctionEnd, (9 << 16) | (5 << 8));
    EXPECT_EQ(in->GetTS(), 6u);
}

TEST_F(InstrumentRecord, AChangeOfOneRarelySetFieldKeepsTheOthersOfItsBlock)
{
    new TItemGroup(700, 4, nullptr);
    auto create = FrameOf(CreateBody());
    TIncomingLetter(create.get()).Dispatch();
    auto* in = static_cast<TCurInstr*>(TItemGroup::Find(700)->FindItem(77));
    ASSERT_TRUE(in);
    // Field 47, the accrued interest, alone: mask byte 5 (presence word
    // 0x0400) holding bit 0x01.
    const Bytes mask{0x04, 0x00, 0x04, 0x01};
    auto frame = FrameOf(C(4) + L(700) + L(77) + L(6) + C(2) + mask + D(2.5));
    TIncomingLetter(frame.get()).Dispatch();
    // Only this value was sent. The three after it lie in the same block and have to keep what the
    // create gave them, so the change must work on the present block and not on a fresh one.
    EXPECT_EQ(double(in->Bond().AccInt), 2.5);
    EXPECT_EQ(double(in->Bond().CuponTax), 7);
    EXPECT_EQ(in->Bond().NextPayDate, P(2024, 7, 15));
    EXPECT_EQ(in->Bond().Dates1, "F1O");
    // Kurs is field 48, right after the one changed, but it lies in another block, which must stay
    // as it was too.
    EXPECT_EQ(double(in->Settle().Kurs), 1);
}

// An instrument that never had a rarely set field set keeps no block for it
// and reads its fields as zeros; a copy only reads its source; a block whose
// fields are all set back to zero goes again.
TEST_F(InstrumentRecord, RarelySetFieldsLieInBlocksMadeOnlyWhenSet)
{
    TCurInstr* in = Make(new TItemGroup(700, 4, nullptr), 78);
    // Made only asks whether a block exists, so the check itself cannot create one.
    auto anyBlock = [](const TInstrument& i) {
        return i.ExtraBlock.Made() || i.BondBlock.Made() || i.SettleBlock.Made() || i.PlacementBlock.Made();
    };
    EXPECT_FALSE(anyBlock(*in));
    // Reading goes through Bond() and Placing(), which show zeros and empty texts for a block that
    // is not there. Writing needs Make(), which creates it.
    EXPECT_EQ(double(in->Bond().AccInt), 0);
    EXPECT_TRUE(in->Placing().IPOName.empty());

    std::unique_ptr<TItem> copy = in->Copy();
    auto& changed = static_cast<TCurInstr&>(*copy);
    // Asked again after the reads and the copy: neither of them may have left a block behind in
    // the source or in the copy.
    EXPECT_FALSE(anyBlock(*in));
    EXPECT_FALSE(anyBlock(changed));
    EXPECT_FALSE(in->DiffersFrom(changed));

    // One value that is not zero is enough for the two records to differ, though the other side
    // has no such block at all.
    changed.BondBlock.Make().AccInt = 1.25;
    EXPECT_TRUE(in->DiffersFrom(changed));
    in->Assign(&changed);
    ASSERT_TRUE(in->BondBlock.Made());
    EXPECT_EQ(double(in->Bond().AccInt), 1.25);
    EXPECT_EQ(double(in->Bond().CuponTax), 0);
    // Taking over the copy makes only the block that the copy has.
    EXPECT_FALSE(in->SettleBlock.Made());

    // The copy still holds its block, now with zeros throughout. Assigning it must drop the block
    // on the receiving side, which brings the instrument back to having none.
    changed.BondBlock.Make().AccInt = 0;
    in->Assign(&changed);
    EXPECT_FALSE(anyBlock(*in));
    EXPECT_EQ(double(in->Bond().AccInt), 0);
}

} // namespace

namespace {

// A quote-book line at the price, with its columns.
TQuot* QuoteLine(uint32_t id, TItemGroup* group, double price)
{
    // The line is built for the group but not yet in it; the caller still has to call Add. The
    // columns are set up beforehand, so the line is complete when it joins.
    auto* line = new TQuot(id, group);
    line->QPrice = price;
    line->SetupColumns();
    return line;
}

// Says yes for every item, so the clearing columns can be checked without building a market and a
// sector.
struct TClearing : TMarketFacts {
    bool SectorClearing(TItem*) override { return true; }
};

// Keeps the order of the columns, so a comparison also fails when two of them change places.
std::vector<int> ColumnIds(TItem& item)
{
    std::vector<int> ids;
    for (int i = 0; i < item.ColCount(); ++i)
        ids.push_back(item.Col(i)->ColID());
    return ids;
}

TEST_F(InstrumentRecord, ListOfAllSelectionAndFavourites)
{
    // The favourites group has to exist before the instruments are made, because a saved favourite
    // enters it while it is being added.
    TItemGroup* favourites = new TItemGroup(FavouritesGID, 33, nullptr);
    TItemGroup* group = new TItemGroup(700, 4, nullptr);
    // Set before the instruments are made, since the host is asked about each one at that point:
    // 78 comes out active and a favourite, 77 neither.
    host.selected = 78;
    host.favourite = 78;
    // The list belongs to the whole program, so positions are counted from its size at this
    // moment.
    const size_t before = AllInstruments().size();
    TCurInstr* a = Make(group, 77);
    TCurInstr* b = Make(group, 78);
    ASSERT_EQ(AllInstruments().size(), before + 2);
    EXPECT_EQ(AllInstruments()[before], a);
    EXPECT_EQ(AllInstruments()[before + 1], b);
    EXPECT_EQ(a->ActiveFlag(), 0);
    EXPECT_EQ(b->ActiveFlag(), 1);
    EXPECT_EQ(favourites->IndexOf(b), 0);
    EXPECT_EQ(favourites->GetCount(), 1);
    EXPECT_TRUE(host.saved.empty()) << "taking the saved mark saves nothing";

    // It is a favourite already, so asking for the same again changes nothing and saves nothing.
    b->SetFavouriteInstr(true);
    EXPECT_TRUE(host.saved.empty());
    // Taking the mark away does three things: the instrument leaves the group, its tab is removed
    // and the new state is saved. Setting the mark on the other one saves as well but touches no
    // tab.
    b->SetFavouriteInstr(false);
    EXPECT_EQ(favourites->GetCount(), 0);
    EXPECT_EQ(host.untabbed, std::vector<uint32_t>{78});
    a->SetFavouriteInstr(true);
    EXPECT_EQ(favourites->IndexOf(a), 0);
    EXPECT_EQ(host.saved, (std::vector<std::pair<uint32_t, bool>>{{78, false}, {77, true}}));

    // Deleting the group deletes its instruments. They must also leave the list of all instruments
    // and the favourites, where 77 still has an entry, or both would keep dangling pointers.
    delete group;
    EXPECT_EQ(AllInstruments().size(), before);
    EXPECT_EQ(favourites->GetCount(), 0);
    EXPECT_EQ(host.gone, (std::vector<uint32_t>{78, 77})) << "last entry first";
}

TEST_F(InstrumentRecord, ClearingColumnsOnlyWithTheSectorsClearingFlag)
{
    const std::vector<int> plain{8, 2, 13, 4, 57, 58, 31, 32, 116, 115, 100, 217, 92, 89, 86,
                                 96, 219, 99, 97, 98, 107, 108, 79, 80, 112, 113, 34, 220};
    std::vector<int> clearing = plain;
    // The two extra columns go in before the last one, so 220 stays at the end in both sets.
    clearing.insert(clearing.end() - 1, {162, 33});
    // The prototype has the longer set of 30 columns, whatever the sector; an instrument gets its
    // own choice when it is made.
    EXPECT_EQ(ColumnIds(*TItemReg::FindProto(48)), clearing) << "the prototype";
    TItemGroup* group = new TItemGroup(700, 4, nullptr);
    EXPECT_EQ(ColumnIds(*Make(group, 77)), plain) << "no sector";
    TClearing facts;
    // Only instruments made from here on see the flag. The facts object is a local, so it is
    // withdrawn before the test ends.
    SetMarketFacts(&facts);
    EXPECT_EQ(ColumnIds(*Make(group, 78)), clearing);
    SetMarketFacts(nullptr);
}

TEST_F(InstrumentRecord, ColourAndReadiness)
{
    TCurInstr* in = Make(new TItemGroup(700, 4, nullptr), 77);
    // The row colour is set first to show what overrides it. An inactive instrument is grey
    // whatever else holds; then a running highlight shows the row colour, then an auction state
    // its own, and without either the row colour shows again.
    in->RowColor = 0x0000FF;
    EXPECT_EQ(in->Color(), 0xC0C0C0u) << "not active";
    EXPECT_FALSE(in->Ready());
    in->SetActive(1);
    EXPECT_EQ(in->Color(), 0x0000FFu);
    EXPECT_FALSE(in->Ready()) << "no highlight";
    in->Status = 19;
    EXPECT_EQ(in->Color(), 0x808000u) << "an auction";
    in->HighlightEnd.Set(60);
    EXPECT_EQ(in->Color(), 0x0000FFu) << "the highlight shows first";
    // Ready takes both: the instrument is active and its highlight is still running.
    EXPECT_TRUE(in->Ready());
}

TEST_F(InstrumentRecord, FindQuotByPrice)
{
    TCurInstr* in = Make(new TItemGroup(700, 4, nullptr), 77);
    EXPECT_EQ(in->FindQuot(100, true), nullptr) << "no quote group";
    // The group is attached by hand, and having one without lines must give the same answer as
    // having none.
    in->QuoteGroup = new TItemGroup(1003, 13, in);
    EXPECT_EQ(in->FindQuot(100, true), nullptr) << "an empty quote group";
    auto* zero = QuoteLine(1, in->QuoteGroup, 0);
    // The mark, not the price, makes this the market line. It is found only when the second
    // argument is true; a search for price 0 without it finds nothing.
    zero->MarketMark = 1; // the line of market orders, first in the book
    // The price is off by 0.000004 and still matches 100, while a search for 100.0001, some 0.0001
    // away, does not.
    auto* line = QuoteLine(2, in->QuoteGroup, 100.000004);
    ASSERT_EQ(in->QuoteGroup->Add(zero), 0);
    ASSERT_EQ(in->QuoteGroup->Add(line), 0);
    EXPECT_EQ(in->FindQuot(100, false), line);
    EXPECT_EQ(in->FindQuot(0, false), nullptr) << "lines without a price never match";
    EXPECT_EQ(in->FindQuot(100.0001, false), nullptr);
    EXPECT_EQ(in->FindQuot(0, true), zero);
}

TEST_F(InstrumentRecord, ScaledVolumeAndPriceHint)
{
    TCurInstr* in = Make(new TItemGroup(700, 4, nullptr), 77);
    // 101.5 * 3 = 304.5. A zero PriceZoom taken literally would divide by zero, and a zero Atom
    // would wipe out the volume.
    EXPECT_EQ(double(in->ScaledVolume(101.5, 3)), 304.5) << "Atom and PriceZoom 0 count as 1";
    in->Params.Atom = 10;
    in->Params.PriceZoom = 100;
    // The volume is multiplied by Atom and divided by PriceZoom: 304.5 * 10 / 100 = 30.45.
    EXPECT_EQ(double(in->ScaledVolume(101.5, 3)), 30.45);
    // The instrument has no quotes here, so there is no hint in either direction.
    for (int direction : {0, 1})
        EXPECT_EQ(in->PriceHint(direction, 99.5), "");
}

} // namespace

}  // namespace
}  // namespace instrument_test
