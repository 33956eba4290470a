/*
 * Pins down how a TRepoInfo obligation behaves: which menu commands a user gets, what they send,
 * what reaches the trading library, and how the row sorts, colours and prints. The fixture
 * installs fakes for the notice dialog, the action log and the market facts before an obligation
 * exists, and removes them before the groups are deleted. A command runs inside Sending(), passes
 * the notice when auto-repo terms need one, and ends in a frame whose last six bytes are compared
 * with StatusChange(). Incoming changes take the other way, through ReadFrom() to the capturing
 * library.
 */
#include "core/columns/column.h"
#include "core/columns/column_link.h"
#include "core/model/wnd_info.h"
#include "core/options/option_kinds.h"
#include "platform/exception.h"
#include "records/instrument/instr_hosts.h"
#include "records_support.h"
#include "core/wire/letter.h"
#include "core/model/session_values.h"

#include <cstring>

namespace repo_info_test {
namespace {

namespace {

struct TFakeDialogs : TRepoEvents {
    bool AutoRepoChangeAgreed(const TAvtRepoChange& change) override
    {
        // The notice is kept before the answer is given, so a refused one counts in Notices as
        // well.
        Notices.push_back(change);
        return Answer;
    }
    std::vector<TAvtRepoChange> Notices;
    bool Answer = true;
};

struct TFakeLog : TRepoActionLog {
    void Write(const TRepoActionRecord& record) override { Records.push_back(record); }
    std::vector<TRepoActionRecord> Records;
};

struct TFakeFacts : TMarketFacts {
    // A null sector is never of this kind, and KredSector at 0 matches none of the sectors used
    // here, as the fixture's sector has ID 1.
    bool SectorIsKred(TItem* sector) override { return sector && sector->ID() == KredSector; }
    uint32_t KredSector = 0;
};

// The record part of a change request that carries one side status: the
// presence word names mask byte 2 (seller, field 23, bit 0x01) or byte 4
// (buyer, field 32, bit 0x80), then the status as a char value.
Bytes StatusChange(int side, uint8_t status)
{
    // Bits count from the high end. Field 23 is byte 23 / 8 = 2, bit 7, so 0x80 >> 7 = 0x01, and
    // byte 2 itself is named by 0x80 >> 2 = 0x20. Field 32 is byte 4, bit 0, so 0x80, named by
    // 0x80 >> 4 = 0x08. Both forms are six bytes long, which is why the tests take Tail(frame, 6).
    return side == TRepoInfo::Seller ? Bytes{0x04, 0x00, 0x20, 0x01, 0x01, status}
                                     : Bytes{0x04, 0x00, 0x08, 0x80, 0x01, status};
}

class RepoInfoTest : public RecordTest {
protected:
    void SetUp() override
    {
        // Must come first: it registers the classes 240 and 241 that Add() creates below.
        RecordTest::SetUp();
        SetRepoEvents(&dialogs);
        SetRepoActionLog(&actionLog);
        SetMarketFacts(&facts);
        sector = Add<TTestSector>(240, 1, Group(2, 2));
        // ID 100 is the InstrID that Obligation() gives its records, so their instrument can be
        // found.
        instr = Add<TInstr>(241, 100, Group(5, 4));
        instr->Text = "BOND1";
        // The sector owns this group, which ties the obligations in it to the sector that
        // TFakeFacts judges.
        repos = Group(40, 22, sector);
        firms = Group(4, 10);
        organs = Group(3, 11);
    }
    void TearDown() override
    {
        SetRepoEvents(nullptr);
        SetRepoActionLog(nullptr);
        SetMarketFacts(nullptr);
        // Comes last because it deletes the groups with their records; by then the hooks no longer
        // point at this fixture's members.
        RecordTest::TearDown();
    }

    TRepoInfo* Obligation(uint32_t id, int32_t openDeal = 1)
    {
        // Made with NewItem() and not with Add<>(), which would file the record at once. The close
        // date, instrument and opening deal are sort keys, so they have to be set before the group
        // takes the record.
        auto* info = static_cast<TRepoInfo*>(TItemReg::NewItem(80, id, repos));
        info->InstrID = 100;
        info->OpenDeal = openDeal;
        info->CloseDate = Date(2024, 3, 31);
        info->SetSellFirm(10);
        info->SetBuyFirm(20);
        EXPECT_EQ(repos->Add(info), 0); // filed at its sorted place
        return info;
    }
    TAccount* Account(uint32_t id, const std::string& code)
    {
        auto* acc = Add<TAccount>(242, id, Group(7, 7));
        acc->Text = code;
        return acc;
    }
    // Lists the numbers of the commands that have a text, joined by commas, such as "1,3,4,6". An
    // empty text means the command is not offered; the separator, number 3, has the text "-" and
    // is therefore counted.
    std::string Shown(TRepoInfo* info)
    {
        std::string shown;
        for (int n = 1; n <= 11; ++n)
            if (!info->CmdText(n).empty())
                shown += (shown.empty() ? "" : ",") + std::to_string(n);
        return shown;
    }

    TFakeDialogs dialogs;
    TFakeLog actionLog;
    TFakeFacts facts;
    TTestSector* sector = nullptr;
    TInstr* instr = nullptr;
    TItemGroup* repos = nullptr;
    TItemGroup* firms = nullptr;
    TItemGroup* organs = nullptr;
};

} // namespace

TEST_F(RepoInfoTest, AutoRepoExecutionOnAnotherDayShowsTheRecalculatedTermsAndSendsOnlyTheStatus)
{
    LogOn(1, 0);
    TRepoInfo* info = Obligation(1);
    // A nonzero object makes this an auto-repo. Together with a trading day other than the planned
    // close date, that is what brings up the notice.
    info->AutoRepoObj = 100;
    info->OpenPrice = 10; // the rate
    info->ObjOpenPrice = 100;
    info->AutoRepoQty = 1000;
    info->OpenDate = Date(2024, 3, 1);
    info->PlannedCloseDate = Date(2024, 3, 31);
    Session().PackedTradeDate = Date(2024, 3, 21);

    auto sent = Sending([&] { info->DoCommand(1); });
    ASSERT_EQ(dialogs.Notices.size(), 1u);
    const TAvtRepoChange& n = dialogs.Notices[0];
    // From 1 to 31 March is 30 days.
    EXPECT_EQ(n.ZCPrice, "100.8219");  // 100 + 100 * 10 * 30 / 36500
    EXPECT_EQ(n.ZCPrice1, "100.5479"); // 20 days
    // The volume comes from the price already rounded to four decimals: 1000 * 100.8219 =
    // 100821.90. The unrounded price would give 100821.92.
    EXPECT_EQ(n.ZCVolume, "100 821.90");
    EXPECT_EQ(n.ZCVolume1, "100 547.90");
    EXPECT_EQ(n.PlannedDate, Date(2024, 3, 31));
    EXPECT_EQ(n.TradeDate, Date(2024, 3, 21));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Tail(sent[0], 6), StatusChange(TRepoInfo::Seller, 1));
    ASSERT_EQ(actionLog.Records.size(), 1u);
    EXPECT_EQ(actionLog.Records[0].TypeCode, 18);
    EXPECT_EQ(actionLog.Records[0].Direction, 1);

    // Cancelled: nothing sent, nothing written.
    dialogs.Answer = false;
    EXPECT_TRUE(Sending([&] { info->DoCommand(2); }).empty());
    EXPECT_EQ(actionLog.Records.size(), 1u);

    // On the planned day, and for a plain repo, no notice is shown.
    Session().PackedTradeDate = Date(2024, 3, 31);
    // Answer is still false, so a frame going out here proves that the dialog was not asked.
    EXPECT_EQ(Sending([&] { info->DoCommand(2); }).size(), 1u);
    info->AutoRepoObj = 0;
    Session().PackedTradeDate = Date(2024, 3, 21);
    EXPECT_EQ(Sending([&] { info->DoCommand(5); }).size(), 1u);
    // One notice was confirmed and one cancelled; the last two commands added none.
    EXPECT_EQ(dialogs.Notices.size(), 2u);
}

TEST_F(RepoInfoTest, CommandsFollowTheUserTheSidesAndTheCustodian)
{
    // Organisation 5 keeps the seller's firm 10 in custody of firm 50.
    auto* organ = Add<TOrgan>(44, 5, organs);
    organ->Custodian = 1;
    organ->CustodianFirm = 50;
    // The chain is firm 10, organisation 5, custodian firm 50. Firm 20 gets no organisation, so
    // user type 6 of firm 50 is offered nothing on the buyer's side.
    Add<TFirm>(34, 10, firms)->OrganID = 5;
    Add<TFirm>(34, 20, firms);
    TRepoInfo* info = Obligation(1);

    struct Case {
        uint8_t userType;
        uint32_t firm;
        uint8_t sell, buy;
        bool kred;
        const char* shown;
    } cases[] = {
        {1, 0, 0, 0, false, "1,2,3,4,5,6,7"},  // root: everything open
        {1, 0, 1, 2, false, "1,2,6,7"},        // root executes again after a rejection
        {3, 10, 0, 0, false, "1,3,4,6"},       // the seller's trader
        {3, 10, 1, 0, false, "6"},             // its side done
        {3, 30, 0, 0, false, ""},              // another firm
        {6, 50, 0, 0, false, "1"},             // the seller's custodian: execute, not reject
        {6, 51, 0, 0, false, ""},              // another broker
        {2, 0, 0, 0, false, "4,5,6,7"},        // operator: reject and prolong, no separator
        {4, 0, 3, 3, false, "6,7,8,9,10,11"},  // confirming user decides the proposals
        {3, 20, 3, 3, false, "7"},             // a trader never decides them
        {1, 0, 0, 3, true, "1,3,4"},           // no prolongation in an auto-repo market
    };
    // One obligation serves all the rows, so the logon, both statuses and the kind of sector are
    // set anew for each.
    for (const Case& c : cases) {
        LogOn(c.userType, c.firm);
        info->Sides[TRepoInfo::Seller].Status = c.sell;
        info->Sides[TRepoInfo::Buyer].Status = c.buy;
        // In the last row the buyer stands at 3, yet neither prolongation (6, 7) nor the decisions
        // (8 to 11) may appear once the sector is of this kind.
        facts.KredSector = c.kred ? sector->ID() : 0;
        EXPECT_EQ(Shown(info), c.shown) << "user " << int(c.userType) << " firm " << c.firm;
    }
    LogOn(1, 0);
    info->Sides[0].Status = info->Sides[1].Status = 0;
    EXPECT_EQ(info->CmdText(3), "-");
    EXPECT_EQ(info->CmdText(1), "Execute Sell");
    // Numbers past 11 give an empty text, so Shown() can stop there.
    EXPECT_EQ(info->CmdText(12), "");
}

TEST_F(RepoInfoTest, EachCommandSendsItsSideStatus)
{
    LogOn(1, 0);
    TRepoInfo* info = Obligation(1);
    // Commands come in pairs, one for a side: 1 and 2 send status 1, 4 and 5 send 2, 8 and 9 send
    // 4, 10 and 11 send 5. In the last two pairs the even command is the buyer's, and the side
    // being decided must stand at 3.
    struct Case {
        int command;
        uint8_t sell, buy;
        int side;
        uint8_t status;
    } cases[] = {
        {1, 0, 0, TRepoInfo::Seller, 1}, {2, 0, 0, TRepoInfo::Buyer, 1},
        {4, 0, 0, TRepoInfo::Seller, 2}, {5, 0, 0, TRepoInfo::Buyer, 2},
        {8, 0, 3, TRepoInfo::Buyer, 4},  {9, 3, 0, TRepoInfo::Seller, 4},
        {10, 0, 3, TRepoInfo::Buyer, 5}, {11, 3, 0, TRepoInfo::Seller, 5},
    };
    for (const Case& c : cases) {
        // Both statuses are put back for every row, so no row depends on what an earlier command
        // left.
        info->Sides[TRepoInfo::Seller].Status = c.sell;
        info->Sides[TRepoInfo::Buyer].Status = c.buy;
        auto sent = Sending([&] { info->DoCommand(c.command); });
        ASSERT_EQ(sent.size(), 1u) << c.command;
        EXPECT_EQ(Tail(sent[0], 6), StatusChange(c.side, c.status)) << c.command;
    }
    // Only execute and reject leave a user-action record.
    EXPECT_EQ(actionLog.Records.size(), 4u);
}

TEST_F(RepoInfoTest, AStatusThatWouldNotChangeRaisesEmptyMaskAndSendsNothing)
{
    LogOn(1, 0);
    TRepoInfo* info = Obligation(1);
    info->Sides[TRepoInfo::Seller].Status = 1;
    info->Sides[TRepoInfo::Buyer].Status = 2; // root may execute the seller again
    // Makes sure the command is offered, so the exception below comes from the unchanged status
    // and not from a command the user lacks.
    ASSERT_FALSE(info->CmdText(1).empty());
    std::string raised;
    auto sent = Sending([&] {
        // Caught inside the command, so that Sending() still runs its event loop and its pending
        // timer does not fire in a later test.
        try {
            info->DoCommand(1);
        } catch (const Exception& e) {
            raised = e.Message;
        }
    });
    EXPECT_EQ(raised, "Empty mask in TLetter::ProcChgAction()");
    EXPECT_TRUE(sent.empty());
    // A request that fails leaves no trace in the action log either.
    EXPECT_TRUE(actionLog.Records.empty());
}

TEST_F(RepoInfoTest, OutsideProgramsActWithTheRightsOfTheLoggedOnUser)
{
    LogOn(3, 10); // the seller's trader
    // 700 is the opening deal. DoExternConfirm() is given the same number, and the library gets it
    // back as the key of the status.
    TRepoInfo* info = Obligation(1, 700);

    // The buyer's side is not the user's: refused with a status, nothing sent.
    EXPECT_TRUE(Sending([&] { info->DoExternConfirm(2, 700); }).empty());
    EXPECT_EQ(library.Statuses, (std::vector<std::pair<int32_t, int32_t>>{{700, kRepoRequestRefused}}));

    // Its own side is executed as the menu would.
    auto sent = Sending([&] { info->DoExternConfirm(1, 700); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Tail(sent[0], 6), StatusChange(TRepoInfo::Seller, 1));

    // Types other than 1, 2, 4 and 5 are ignored without an answer.
    library.Statuses.clear();
    EXPECT_TRUE(Sending([&] { info->DoExternConfirm(3, 700); }).empty());
    EXPECT_TRUE(library.Statuses.empty());

    // An auto-repo notice that is not confirmed is answered too.
    info->AutoRepoObj = 100;
    info->OpenDate = Date(2024, 3, 1);
    info->PlannedCloseDate = Date(2024, 3, 31);
    dialogs.Answer = false;
    // Answer is false, yet the frame goes out, since only executing asks for the notice.
    EXPECT_EQ(Sending([&] { info->DoExternConfirm(4, 700); }).size(), 1u); // reject: no notice
    library.Statuses.clear();
    // Opens the seller's side for executing, so the refusal below can only come from the notice.
    info->Sides[TRepoInfo::Seller].Status = 0;
    EXPECT_TRUE(Sending([&] { info->DoExternConfirm(1, 700); }).empty());
    EXPECT_EQ(library.Statuses, (std::vector<std::pair<int32_t, int32_t>>{{700, kRepoRequestRefused}}));
}

// Columns 154 and 150 show the seller's and the buyer's account for a plain repo. Setting
// AutoRepoObj alone swaps them, with no change to the stored accounts.
TEST_F(RepoInfoTest, AutoRepoObligationsShowEachAccountInTheOtherSidesColumn)
{
    Account(1, "SELLACC");
    Account(2, "BUYACC");
    TRepoInfo* info = Obligation(1);
    info->SetSellAcc(1);
    info->SetBuyAcc(2);
    EXPECT_EQ(info->FindCol(154)->Contents(), "SELLACC");
    EXPECT_EQ(info->FindCol(150)->Contents(), "BUYACC");
    info->AutoRepoObj = 100;
    EXPECT_EQ(info->FindCol(154)->Contents(), "BUYACC");
    EXPECT_EQ(info->FindCol(150)->Contents(), "SELLACC");
}

TEST_F(RepoInfoTest, PublishedRecordMatchesTheLayoutFieldByField)
{
    Account(1, "ABCDEFGHIJKLMNO"); // exactly 15 characters
    // Four different bytes, so a wrong byte order or a shifted field would show up in the
    // comparison.
    TRepoInfo* info = Obligation(1, 0x01020304);
    info->SetSellAcc(1);
    info->SetBuyAcc(9); // not found: 15 zero bytes
    // Packed like Date(): 0x07E8 is 2024, 0x03 is March and 0x1F is the 31st.
    info->CloseDate = 0x07E8031F;
    info->ClosePrice = 101.5;
    info->Quantity = 250;
    info->OpenPrice = 99.25;
    info->OpenDate = 0x07E80301;
    info->CloseDeal = 77;
    info->Sides[TRepoInfo::Seller].Status = 1;
    info->Sides[TRepoInfo::Buyer].Status = 3;
    info->AutoRepoObj = 200;
    info->AutoRepoQty = 1000;
    info->ObjOpenPrice = 100;
    info->ObjClosePrice = 100.5;
    info->CloseVolume = 25375;

    info->PublishDLL("", "");
    ASSERT_EQ(library.Published.size(), 1u);
    Bytes got(108);
    // The raw bytes are compared, gaps included, so a byte left unset between the fields would
    // fail the test as well.
    std::memcpy(got.data(), &library.Published[0], 108);

    Bytes want(108, 0);
    auto put = [&](size_t at, const void* v, size_t n) { std::memcpy(&want[at], v, n); };
    // Integers are written low byte first by shifting, whatever the machine's own order; doubles
    // are copied as they lie in memory.
    auto i32 = [&](size_t at, int32_t v) {
        for (int b = 0; b < 4; ++b)
            want[at + b] = uint8_t(uint32_t(v) >> (8 * b));
    };
    auto f64 = [&](size_t at, double v) { put(at, &v, 8); };
    i32(0, 0x07E8031F);
    i32(4, 100);
    f64(8, 101.5);
    i32(16, 250);
    put(20, "ABCDEFGHIJKLMNO", 15); // no terminating zero; offset 35 stays zero
    // Bytes 35 to 51 stay zero, among them the account of the buyer that was not found.
    f64(52, 99.25);
    i32(60, 0x07E80301);
    i32(64, 0x01020304);
    i32(68, 77);
    want[72] = 1;
    want[73] = 3;
    i32(76, 200);
    i32(80, 1000);
    // 84 is not a multiple of 8: the doubles follow the integers without padding, so want must be
    // filled by copying bytes and not through a double pointer.
    f64(84, 100);
    f64(92, 100.5);
    f64(100, 25375);
    EXPECT_EQ(got, want);

    // Given codes win over the accounts and are cut to 15 characters; an
    // obligation whose instrument is gone publishes instrument 0.
    info->InstrID = 999;
    info->PublishDLL("SHORT", "ABCDEFGHIJKLMNOPQ");
    const TDllRepoInfo& rec = library.Published.back();
    EXPECT_EQ(rec.instrId, 0);
    // Six bytes are compared to include the zero after "SHORT": a code under 15 characters is
    // filled up with zeros.
    EXPECT_EQ(std::string(rec.sellerAcc, 6), std::string("SHORT\0", 6));
    EXPECT_EQ(std::string(rec.buyerAcc, 15), "ABCDEFGHIJKLMNO");
    // The 17-character code must not run over into the bytes behind its field.
    EXPECT_EQ(rec.reserved50[0], 0);
}

TEST_F(RepoInfoTest, UpdatesClearTheCounterpartsAccountAndPublish)
{
    // Finishes the refreshes of the groups made in SetUp() before the obligation is created and
    // changed.
    EndFirstUpdate();
    TRepoInfo* info = Obligation(1);
    auto readChange = [&] {
        auto frame = FrameOf({0x04, 0x00, 0x00}); // a change naming no field
        TLetter letter(frame.get());
        // The mask is taken off the packet first, because ReadFrom() expects the letter to stand
        // behind it. Here it names no field, so whatever changes in the record comes from the
        // handling of the update itself.
        letter.Packet() >> letter.Mask();
        info->ReadFrom(letter, 8);
    };
    // An account is lost only when the user is of type 3 or 6 and the user's firm is on exactly
    // one side. In the first row firm 10 sells, so the buyer's account 2 becomes 0.
    struct Case {
        uint8_t userType;
        uint32_t firm, sellFirm, buyFirm;
        uint32_t sellAcc, buyAcc;
    } cases[] = {
        {3, 10, 10, 20, 1, 0}, // the seller's trader loses the buyer's account
        {6, 20, 10, 20, 0, 2}, // the buyer's broker the seller's
        {3, 10, 10, 10, 1, 2}, // both sides: both kept
        {3, 30, 10, 20, 1, 2}, // neither: both kept
        {4, 10, 10, 20, 1, 2}, // staff keep both
    };
    for (const Case& c : cases) {
        LogOn(c.userType, c.firm);
        info->SetSellFirm(c.sellFirm);
        info->SetBuyFirm(c.buyFirm);
        // Set again for each row, as the row before may have cleared one of them.
        info->SetSellAcc(1);
        info->SetBuyAcc(2);
        readChange();
        EXPECT_EQ(info->Sides[TRepoInfo::Seller].AccID, c.sellAcc) << int(c.userType) << "/" << c.firm;
        EXPECT_EQ(info->Sides[TRepoInfo::Buyer].AccID, c.buyAcc) << int(c.userType) << "/" << c.firm;
    }
    // One publication for each change read, even with an empty mask, and none from the setters.
    EXPECT_EQ(library.Published.size(), std::size(cases));
}

TEST_F(RepoInfoTest, ActiveReadsTheTradingDayOfTheCurrentLogon)
{
    TRepoInfo* info = Obligation(1);
    info->CloseDate = Date(2024, 3, 22);
    Session().PackedTradeDate = 0; // before logon
    EXPECT_FALSE(info->Active());
    // Only the session's day moves between these checks. The record is not touched, so Active()
    // must read the day when called and not keep an earlier one.
    Session().PackedTradeDate = Date(2024, 3, 21);
    EXPECT_FALSE(info->Active());
    Session().PackedTradeDate = Date(2024, 3, 22); // logged on again the next day
    EXPECT_TRUE(info->Active());
    EXPECT_TRUE(info->Ready());
}

TEST_F(RepoInfoTest, ObligationsSortByCloseDateInstrumentAndOpeningDeal)
{
    Obligation(1, 7);
    Obligation(2, 3);
    Obligation(3, 5);
    TRepoInfo* early = Obligation(4, 9);
    early->CloseDate = Date(2024, 3, 1);
    // Assigning the date does not move the record, which was filed under 31 March; Resort() puts
    // it in its new place.
    early->Resort();
    std::vector<int32_t> order;
    for (int i = 0; i < repos->GetCount(); ++i)
        order.push_back(static_cast<TRepoInfo*>(repos->Item(i))->OpenDeal);
    // Deal 9 leads by its earlier date. The others share date and instrument, so the opening deal
    // decides: 3, 5, 7, although they were added as 7, 3, 5.
    EXPECT_EQ(order, (std::vector<int32_t>{9, 3, 5, 7}));
    EXPECT_EQ(early->Name(), "9");
    EXPECT_EQ(TRepoInfo::List().size(), 4u);
}

TEST_F(RepoInfoTest, RowColours)
{
    TRepoInfo* info = Obligation(1);
    // The rows fix the precedence. State 2 or 3 wins over the rest, so the second row is 0x0000FF
    // despite a status of 3 and an auto-repo object. Next comes a side at status 3, then the
    // auto-repo object, and with none of these the colour is 0. Attention matters in state 2,
    // where it turns 0x0000FF into 0x96C814.
    struct Case {
        uint8_t state;
        bool attention;
        uint8_t sell, buy;
        uint32_t autoRepo;
        uint32_t colour;
    } cases[] = {
        {2, true, 0, 0, 0, 0x96C814},  {2, false, 3, 0, 5, 0x0000FF}, {3, true, 0, 0, 0, 0x0000FF},
        {0, true, 0, 3, 5, 0x008000},  {1, false, 0, 0, 5, 0x000080}, {0, false, 1, 2, 0, 0},
    };
    for (const Case& c : cases) {
        info->State = c.state;
        info->SetAttention(c.attention);
        info->Sides[TRepoInfo::Seller].Status = c.sell;
        info->Sides[TRepoInfo::Buyer].Status = c.buy;
        info->AutoRepoObj = c.autoRepo;
        EXPECT_EQ(info->Color(), c.colour) << int(c.state);
    }
}

TEST_F(RepoInfoTest, AmountsKeptWithFourDecimalsShowTwo)
{
    TRepoInfo* info = Obligation(1);
    info->CloseVolume = 25375.456;
    info->SellerKPPaid = 0.004;
    // Rounded, not cut: 25375.456 becomes 25 375.46, with a space between the thousands. An amount
    // too small for two decimals shows as 0.00, not as an empty cell.
    EXPECT_EQ(info->FindCol(139)->Contents(), "25 375.46");
    EXPECT_EQ(info->FindCol(145)->Contents(), "0.00");
    EXPECT_EQ(info->FindCol(135)->Contents(), "31.03.2024");
}

}  // namespace
}  // namespace repo_info_test
