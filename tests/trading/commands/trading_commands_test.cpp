/*
 * Runs the trading menu's commands against a fake host and a log of instrument commands, then
 * compares the text lines these record with the expected ones, so the order, number and arguments
 * of the calls are checked together. A test sets the host's fields as input and reads the Calls
 * lists as output. The log is global while a test runs: the fixture installs it before any command
 * and removes it afterwards. Some commands also depend on whether the first load has ended, which
 * the fixture resets and FinishFirstLoad completes.
 */
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "records/owner_record.h"
#include "records/dirquot/dir_quot.h"
#include "records/firm/firm.h"
#include "records/instrument/instr_commands.h"
#include "records/instrument/instrument.h"
#include "records/rights/right.h"
#include "records/records_env.h"
#include "trading/trading_commands.h"

#include <map>

namespace trading_commands_test {
namespace {

namespace {

// The instrument commands and state requests made.
struct TCommandLog : TInstrCommands {
    // Recorded as instrument and wanted state: "1->5" asks for state 5 on instrument 1.
    void RequestState(TItem& instrument, uint8_t state) override
    {
        Calls.push_back(std::to_string(instrument.ID()) + "->" + std::to_string(state));
    }
    // Recorded as instrument and command number, as in "5 cmd 0", so it can't be mistaken for a
    // state request.
    void Run(TItem& instrument, TInstrCommand command) override
    {
        Calls.push_back(std::to_string(instrument.ID()) + " cmd " + std::to_string(int(command)));
    }
    std::vector<std::string> Calls;
};

// Obligations as the host sees them: buyer, seller, automatic repo.
struct TObligation {
    // Firm IDs; 0 means that the side's firm has been cleared.
    uint32_t Buy, Sell;
    bool Auto;
};

// Stands in for the windows and session around the commands. Questions are answered from the
// fields below, and the actions that the tests compare are written to Calls.
struct TTestTradingHost : TTradingHost {
    TItem* CurInstr() override { return Instr; }
    bool WaitFirstUpd() override { return Wait; }
    TItemGroup* CurUserRightGroup() override { return Rights; }
    bool CurUserFirmID(uint32_t& firm) override
    {
        // Firm 0 stands for a user without a firm, reported by the false result.
        firm = Firm;
        return Firm != 0;
    }
    void ShowNewMessage() override { Calls.push_back("TMsgDlg"); }
    bool RepoSides(TItem& o, uint32_t& buy, uint32_t& sell, bool& autoRepo) override
    {
        // The lookup throws on an unknown ID, so each item in the repo group needs an entry with
        // the same ID in Obligations.
        const TObligation& ob = Obligations.at(o.ID());
        buy = ob.Buy;
        sell = ob.Sell;
        autoRepo = ob.Auto;
        return true;
    }
    // Only firmToo changes the stored obligation; without it the call is just recorded. So "11
    // buy" leaves the buyer's ID in place, while "12 sell firm" sets the seller to 0.
    void ClearRepoSide(TItem& o, bool buySide, bool firmToo) override
    {
        TObligation& ob = Obligations.at(o.ID());
        if (firmToo)
            (buySide ? ob.Buy : ob.Sell) = 0;
        Calls.push_back(std::to_string(o.ID()) + (buySide ? " buy" : " sell") + (firmToo ? " firm" : ""));
    }
    void RebuildRepoWindows() override { Calls.push_back("rebuild"); }
    TItem* CurSector() override { return Sector; }
    TItem* CurTradUserFirm() override { return UserFirm; }
    TItem* ChildFirm() override { return RowFirm; }
    // Without a chosen firm this acts as Cancel: both results are null and the answer is false.
    bool ChooseFirmSector(TItem*& firm, TItem*& sector) override
    {
        Calls.push_back("choose");
        firm = Chosen;
        sector = Chosen ? Sector : nullptr;
        return Chosen != nullptr;
    }
    void ShowDirQuotes(TItem& firm, TItem& sector) override
    {
        Calls.push_back("quotes " + std::to_string(firm.ID()) + " " + std::to_string(sector.ID()));
    }

    TItem* Instr = nullptr;
    bool Wait = true;
    TItemGroup* Rights = nullptr;
    uint32_t Firm = 0;
    std::map<uint32_t, TObligation> Obligations;
    TItem* Sector = nullptr;
    TItem* UserFirm = nullptr;
    TItem* RowFirm = nullptr;
    TItem* Chosen = nullptr; // the picker's firm; none: Cancel
    std::vector<std::string> Calls;
};

// Joins the record test base with the command log and the fake host, and keeps the group that
// Instrument fills.
class TradingCommands : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        SetInstrCommands(&log);
        instruments = Group(700, 4);
        // Puts every test at the start of the first load, whatever earlier tests or the group made
        // above have done.
        TItemGroup::ResetUpdates();
    }
    void TearDown() override
    {
        // The log is a member of the fixture, so the global pointer to it is dropped first.
        SetInstrCommands(nullptr);
        RecordsTest::TearDown();
    }
    // The first load ends with the first refresh that ends.
    void FinishFirstLoad()
    {
        // Resets the count so that the refresh of this one new group is the first to end, which
        // closes the first load.
        TItemGroup::ResetUpdates();
        Group(701, 1)->EndRefresh();
        ASSERT_FALSE(TItemGroup::InFirstUpdate());
    }
    // Adds an instrument in the given state; the static_cast relies on type 48 being registered as
    // TCurInstr.
    TCurInstr* Instrument(uint32_t id, uint8_t state, bool blocked = false)
    {
        auto* i = static_cast<TCurInstr*>(TItemReg::NewItem(48, id, instruments));
        i->Status = state;
        i->Flags[ifBlocked] = blocked;
        instruments->Add(i);
        return i;
    }
    TCommandLog log;
    TTestTradingHost host;
    TItemGroup* instruments = nullptr;
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(TradingCommands, OrderCommandsWaitForTheFirstLoadWhenTheSettingSaysSo)
{
    host.Instr = Instrument(5, 3);
    TTradingCommands commands(host);
    // A null call means that nothing may reach the instrument, and box tells whether the waiting
    // message, text 742, must appear instead.
    struct Case { bool wait; bool loaded; void (TTradingCommands::*command)(); const char* call; bool box; };
    const Case cases[] = {
        {true, false, &TTradingCommands::MIBuyClick, nullptr, true},
        {true, false, &TTradingCommands::SellBuyBtnClick, nullptr, true},
        {false, false, &TTradingCommands::MIBuyClick, "5 cmd 0", false},
        {true, true, &TTradingCommands::MISellClick, "5 cmd 1", false},
        {true, false, &TTradingCommands::MIRemoveAllClick, "5 cmd 5", false},  // never gated
        {true, false, &TTradingCommands::MICloseSessionClick, "5 cmd 10", false},
        {true, false, &TTradingCommands::Fixingstep1Click, "5 cmd 11", false},
    };
    for (const Case& c : cases) {
        if (c.loaded)
            FinishFirstLoad();
        host.Wait = c.wait;
        log.Calls.clear();
        // Made before the command runs, since a message box would otherwise wait for a user.
        TBoxAnswers steps({IDOK});
        (commands.*c.command)();
        EXPECT_EQ(log.Calls, c.call ? Calls{c.call} : Calls{});
        EXPECT_EQ(steps.Boxes(), c.box ? std::vector<std::string>{Str(742)} : std::vector<std::string>{});
    }
    // Without a current instrument nothing runs; the message dialog needs none.
    host.Instr = nullptr;
    log.Calls.clear();
    commands.MIBuyClick();
    // Goes to the host's message dialog, so it shows up in host.Calls and not in the log.
    commands.MISendClick();
    EXPECT_TRUE(log.Calls.empty());
    EXPECT_EQ(host.Calls, Calls{"TMsgDlg"});
}

TEST_F(TradingCommands, PauseAllPausesEveryUnblockedSessionThenTellsEveryone)
{
    Group(6, 17); // the messages
    // The five cover each outcome: states 3, 26 and 19 are asked to become 5, 21 and 22, state 12
    // gets no request, and instrument 4 is left out because it is blocked although its state is 3.
    Instrument(1, 3);
    Instrument(2, 12);
    Instrument(3, 26);
    Instrument(4, 3, true);
    Instrument(6, 19);
    TTradingCommands commands(host);

    // An operator needs a right whose byte is exactly 1.
    Session().CurUserType = 2;
    TItemGroup* users = Group(100, 5);
    auto* me = new TOwnerRecord(9, users, 6, 5, "op", 3);
    users->Add(me);
    host.Rights = Group(1009, TRight::kWndType, me);
    auto* right = New<TRight>(1, host.Rights);
    // 3 also has the lowest bit set, so this tells a comparison with 1 from a test of that bit.
    right->Rights = 3;
    host.Rights->Add(right);
    commands.MIPauseAllClick(); // no question at all
    EXPECT_TRUE(log.Calls.empty());

    right->Rights = 1;
    // The answers are used in order: the first click gets No and must change nothing, the second
    // gets Yes.
    TBoxAnswers steps({IDNO, IDYES});
    commands.MIPauseAllClick();
    EXPECT_TRUE(log.Calls.empty());
    EXPECT_TRUE(sent.Frames.empty());
    commands.MIPauseAllClick();
    EXPECT_EQ(steps.Boxes(), (std::vector<std::string>{Str(705), Str(705)}));
    // One request for each session that can be paused, each with the paused state that belongs to
    // its own state.
    EXPECT_EQ(log.Calls, (Calls{"1->5", "3->21", "6->22"}));
    // Then the broadcast: a message to all, modal, the text in part 1.
    ASSERT_EQ(sent.Frames.size(), 1u);
    const Bytes record = sent.Record(0);
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 7), (Bytes{0x02, 0x27, 0x00, 0x01, 0x02, 0x01, 0x01}));
    const std::string text = W("Извините, по техническим причинам все торговые сессии временно "
                               "приостановлены.\r\nSorry, because of technical troubles all trade "
                               "sessions are paused.");
    EXPECT_EQ(std::string(record.begin() + 8, record.begin() + 8 + text.size()), text);
}

// Shutting the exchange's server down asks first; only Yes sends the request.
TEST_F(TradingCommands, ShutDownAsksBeforeItStopsTheServer)
{
    // The question follows the language; earlier tests of the program may have switched it.
    const auto savedLanguage = TextSettings().LanguageRus;
    // The expected question below is the Russian one, so the language is fixed here and put back
    // after the clicks.
    TextSettings().LanguageRus = 1;
    TTradingCommands commands(host);
    TBoxAnswers steps({IDNO, IDYES});
    // Answered No, so no request may leave.
    commands.MIShutDownClick();
    EXPECT_TRUE(sent.Frames.empty());
    commands.MIShutDownClick();
    ASSERT_EQ(steps.Boxes().size(), 2u);
    TextSettings().LanguageRus = savedLanguage;
    EXPECT_EQ(steps.Boxes()[0], W("Остановить торговый сервер биржи? Торги прекратятся для всех участников."));
    ASSERT_EQ(sent.Frames.size(), 1u);
    EXPECT_EQ(sent.Op(0), 17);
}

TEST_F(TradingCommands, TheRepoCorrectionHidesTheOtherSideOnceAfterEachLogon)
{
    // The group of obligations that the timer goes through; the host supplies their sides by ID.
    TItemGroup* repo = Group(800, 22);
    enum : uint32_t { A = 1, B = 2, C = 3 };
    // Buyer, seller, automatic flag, seen by a user of firm A. In 11 the other side is the buyer,
    // so the buy side is hidden. In 12 it is the seller, and as the repo is automatic the firm
    // goes too. 13 has no side of A, and in 14 both sides are its own, so neither is touched.
    host.Obligations = {{11, {B, A, false}},  // A sells to B
                        {12, {A, B, true}},   // B sells to A, automatic repo
                        {13, {C, B, false}},  // between others
                        {14, {A, A, false}}}; // A with itself
    for (uint32_t id : {11u, 12u, 13u, 14u})
        repo->Add(new TOwnerRecord(id, repo, 85, 22, "R"));
    // Type 3 is the user whose view gets corrected; the other types are tried at the end.
    Session().CurUserType = 3;
    host.Firm = A;
    TTradingCommands commands(host);
    commands.RepoTimerTimer(); // during the first load: nothing
    EXPECT_TRUE(host.Calls.empty());

    FinishFirstLoad();
    commands.RepoTimerTimer();
    commands.RepoTimerTimer(); // once only
    EXPECT_EQ(host.Calls, (Calls{"11 buy", "12 sell firm", "rebuild"}));
    EXPECT_EQ(host.Obligations[12].Sell, 0u);

    // After a logout the next logon's first load corrects again.
    commands.Logout();
    host.Calls.clear();
    commands.RepoTimerTimer();
    EXPECT_EQ(host.Calls, (Calls{"11 buy", "12 sell firm", "rebuild"}));

    // Root, operators and confirming users see both sides.
    for (uint8_t type : {1, 2, 4}) {
        Session().CurUserType = type;
        // Without this the timer would count its work as done, and the tick would record nothing,
        // not even the rebuild.
        commands.Logout();
        host.Calls.clear();
        commands.RepoTimerTimer();
        EXPECT_EQ(host.Calls, Calls{"rebuild"}) << int(type);
    }
}

TEST_F(TradingCommands, ADirectQuoteRowsCommandsOpenTheEditorForTheRightFirm)
{
    constexpr int16_t kFirm = 34; // firms; the sector only needs an ID here
    // Registered only if no earlier test did it; the same applies to the quote classes below.
    if (!TItemReg::Find(kFirm))
        RegisterItemClass<TFirm>();
    if (!TItemReg::Find(TFirmDirQuot::kObjType))
        RegisterDirQuotClasses();
    TItemGroup* firms = Group(900, 5);
    TItem* rowFirm = TItemReg::NewItem(kFirm, 31, firms);
    TItem* userFirm = TItemReg::NewItem(kFirm, 32, firms);
    TItem* pickedFirm = TItemReg::NewItem(kFirm, 33, firms);
    TItem* sector = TItemReg::NewItem(kFirm, 7, firms);
    for (TItem* item : {rowFirm, userFirm, pickedFirm, sector})
        firms->Add(item);
    TItemGroup* quotes = Group(901, TDirQuot::kWndType);
    // Its EditDlg is the second way into the commands, beside the menu.
    TItem* line = TItemReg::NewItem(TFirmDirQuot::kObjType, 1, quotes);
    quotes->Add(line);
    TTradingCommands commands(host);
    // Makes commands the receiver of the quote lines' edit requests. It is declared after commands
    // and so is destroyed before it.
    THostInstall<TDirQuotCommands> commandsInstall{SetDirQuotCommands, &commands};
    host.Sector = sector;
    host.UserFirm = userFirm;
    struct Case {
        int userType;
        TItem* rowFirm;
        TItem* chosen;
        bool fromRow; // the row's command, else the menu's
        Calls calls;
    };
    // In the expected calls 31 is the row's firm, 32 the user's own, 33 the one picked and 7 the
    // sector. User type 1 gets the row's firm without a question, type 2 goes through the picker
    // in both its cases, type 3 gets its own firm even on another firm's row, and type 4 gets no
    // editor.
    const Case cases[] = {
        {1, rowFirm, nullptr, true, {"quotes 31 7"}},
        {2, rowFirm, pickedFirm, false, {"choose", "quotes 33 7"}},  // the menu never takes the row's firm
        {2, nullptr, nullptr, true, {"choose"}},                     // Cancel in the picker
        {3, rowFirm, nullptr, true, {"quotes 32 7"}},                // a trader edits only its own firm
        {4, rowFirm, nullptr, true, {}},
    };
    for (const Case& c : cases) {
        Session().CurUserType = c.userType;
        host.RowFirm = c.rowFirm;
        host.Chosen = c.chosen;
        host.Calls.clear();
        // Both ways must end in the same ShowDirQuotes call and differ only in how the firm is
        // found.
        if (c.fromRow)
            line->EditDlg();
        else
            commands.MIDirQuotClick(false);
        EXPECT_EQ(host.Calls, c.calls) << c.userType;
    }
}

}  // namespace
}  // namespace trading_commands_test
