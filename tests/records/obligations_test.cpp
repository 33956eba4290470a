// Market-maker obligations and direct quote lines: their row colours, their
// order in a window and what their rows open.
#include "records_env.h"

#include "core/log/user_dialogs.h"
#include "core/model/item_group.h"
#include "core/texts/texts.h"
#include "records/dirquot/dir_quot.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"
#include "records/ntrade/ntrade.h"

#include <gtest/gtest.h>

namespace obligations_test {
namespace {

namespace {

// An instrument whose trading state a test sets.
struct TOpenInstr : TCurInstr {
    using TCurInstr::TCurInstr;
    bool Active() override { return Open; }
    bool CanBuy() override { return Trades; }
    bool CanSell() override { return Trades; }
    bool Open = true, Trades = true;
};

// The item asked about is ignored, so one flag decides for every instrument in a test.
struct TTwoSidedFacts : TMarketFacts {
    bool SectorBLimOrders(TItem*) override { return Allowed; }
    bool Allowed = true;
};

// One object records both the dialogs wanted and the message boxes in a single list, so a test
// compares their order as well as their text.
struct TKeptCalls : TObligationEvents, TUserDialogs {
    void TwoSidedOrderWanted(TNtrade& o) override { Calls.push_back("BOrder " + std::to_string(o.ID())); }
    void ObligationWanted(TNtrade* o, uint32_t firm) override
    {
        // A null obligation is written as ID 0, which is how a request for a new one looks in the
        // list.
        Calls.push_back("Edit " + std::to_string(o ? o->ID() : 0) + " firm " + std::to_string(firm));
    }
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        Calls.push_back(text);
        return 1;
    }
    std::vector<std::string> Calls;
};

// Routes the dialogs, obligation events and market facts to members of the fixture. These hooks
// are program-wide, so TearDown has to undo them before the members are destroyed.
class ObligationsTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // Registration outlives a single test, so the types are registered only when they are not
        // found yet.
        if (!TItemReg::Find(TNtrade::kObjType))
            RegisterNtradeClass();
        if (!TItemReg::Find(TFirmDirQuot::kObjType))
            RegisterDirQuotClasses();
        // Options are set up only for a prototype whose list is still empty, so running SetUp
        // before each test does not repeat the work.
        for (int type : {73, 74, 75, 95})
            if (TItem* proto = TItemReg::FindProto(type); proto->OpList()->Count() == 0)
                proto->SetupOptions();
        // Only the dialogs have an earlier object to restore, so it is kept for TearDown; the
        // other two hooks go back to null.
        previous = &UserDialogs();
        SetUserDialogs(&calls);
        SetObligationEvents(&calls);
        SetMarketFacts(&facts);
        instruments = Group(2, 4);
        // Number 9 is the default instrument in Obligation(), so rows made without a number belong
        // to this one.
        bond = new TOpenInstr(9, instruments);
        instruments->Add(bond);
        obligations = Group(TNtrade::kGID, TNtrade::kWndType);
    }
    void TearDown() override
    {
        SetMarketFacts(nullptr);
        SetObligationEvents(nullptr);
        SetUserDialogs(previous);
        RecordsTest::TearDown();
    }
    TNtrade* Obligation(uint32_t id, uint32_t instrument = 9)
    {
        auto* o = New<TNtrade>(id, obligations);
        o->InstrID = instrument;
        obligations->Add(o);
        return o;
    }

    TKeptCalls calls;
    TTwoSidedFacts facts;
    TUserDialogs* previous = nullptr;
    TItemGroup *instruments = nullptr, *obligations = nullptr;
    TOpenInstr* bond = nullptr;
};

TEST_F(ObligationsTest, TheStatusColoursTheRow)
{
    TNtrade* o = Obligation(1);
    // Statuses 2, 3 and 5 share one colour, and both 0 and 6 give 0.
    for (auto [status, colour] : {std::pair{0, 0u}, {1, 0x0000FFu}, {2, 0x80u}, {3, 0x80u}, {5, 0x80u}, {6, 0u}}) {
        o->Status = uint8_t(status);
        EXPECT_EQ(o->Color(), colour) << status;
    }
}

TEST_F(ObligationsTest, EqualInstrumentNamesSortByID)
{
    // Both rows belong to instrument 9, so the names tie and the IDs decide: 7 against 3 gives 1,
    // the reverse gives -1.
    TNtrade *a = Obligation(7), *b = Obligation(3);
    EXPECT_EQ(a->Compare(b, 0), 1);
    EXPECT_EQ(b->Compare(a, 0), -1);
    EXPECT_EQ(a->Compare(a, 0), 0);
    // CompareText gives 0 for the same pair, without the ID breaking the tie.
    EXPECT_EQ(a->CompareText(b, 9), 0);
}

TEST_F(ObligationsTest, TheRowActionOpensTheTwoSidedOrderOnlyForATradedInstrument)
{
    TNtrade* o = Obligation(1);
    EXPECT_EQ(o->ChildCaption(), W("Подать двойную заявку"));
    // Three openings in turn: an open, traded instrument leads to the order, a closed one to text
    // 817, and an open one that cannot be bought or sold to text 788.
    o->OpenChild();
    bond->Open = false;
    o->OpenChild();
    bond->Open = true;
    bond->Trades = false;
    o->OpenChild();
    EXPECT_EQ(calls.Calls, (std::vector<std::string>{"BOrder 1", Str(817), Str(788)}));

    calls.Calls.clear();
    // bond->Trades is still false here, yet no box with text 788 appears: without the sector's
    // permission the action ends before the instrument's state is looked at.
    facts.Allowed = false;
    EXPECT_EQ(o->ChildCaption(), "");
    o->OpenChild();
    Obligation(2, 99)->OpenChild(); // an instrument not known
    EXPECT_TRUE(calls.Calls.empty());

    o->FFirmID = 11;
    // Adding hands over no obligation and editing hands over the row itself, but both carry the
    // row's own firm, 11.
    o->AddItem(kNoGridWindow);
    o->EditDlg();
    EXPECT_EQ(calls.Calls, (std::vector<std::string>{"Edit 0 firm 11", "Edit 1 firm 11"}));
}

TEST_F(ObligationsTest, DirectQuoteLinesListAverageThenBestThenFirms)
{
    // The group is owned by bond, which is how a line can name its instrument further down.
    TItemGroup* quotes = Group(500, TDirQuot::kWndType, bond);
    auto* avg = New<TAvgDirQuot>(1, quotes);
    auto* best = New<TBestDirQuot>(2, quotes);
    auto* firmA = New<TFirmDirQuot>(3, quotes);
    auto* firmB = New<TFirmDirQuot>(4, quotes);
    firmA->FirmID = firmB->FirmID = 77; // no such firm: both sort by "ID" and their ID
    EXPECT_LT(avg->Compare(best, 0), 0);
    EXPECT_LT(best->Compare(firmA, 0), 0);
    EXPECT_LT(firmA->Compare(firmB, 0), 0);
    EXPECT_GT(firmB->Compare(firmA, 0), 0);
    EXPECT_EQ(firmA->Compare(firmA, 0), 0);
    EXPECT_EQ(best->Color(), 0x0000FFu);
    EXPECT_EQ(avg->Color(), 0x008000u);
    EXPECT_FALSE(firmA->Allowed()) << "an inactive line is not a row";
    firmA->LineActive = 1;
    EXPECT_TRUE(firmA->Allowed());
    EXPECT_EQ(firmA->Instrument(), bond);
    // The test never adds the lines to the group, so it deletes them itself.
    for (TItem* line : {static_cast<TItem*>(avg), static_cast<TItem*>(best), static_cast<TItem*>(firmA),
                        static_cast<TItem*>(firmB)})
        delete line;
}

} // namespace

}  // namespace
}  // namespace obligations_test
