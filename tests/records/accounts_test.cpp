/*
 * Drives the account records with server letters and checks what they store, derive and publish. A
 * letter is built as bytes and passed to TIncomingLetter::Dispatch, which creates or changes a
 * record in its group; the tests then read fields and column texts, or compare calls noted by two
 * recorders. The fixture registers these recorders before each test and withdraws them afterwards.
 * Lookups between deals, instruments, firms and accounts go through groups the tests fill
 * themselves, so the order in which records are added is often part of the check.
 */
#include "core/columns/column.h"
#include "session/incoming_letter.h"
#include "core/model/report_deals.h"
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "records/accounts/acc_hosts.h"
#include "records/accounts/cash_acc.h"
#include "records/accounts/pos_acc.h"
#include "records/accounts/trd_acc.h"
#include "records/deals/deal.h"
#include "records/instrument/instrument.h"
#include "records/orders/transit.h"
#include "records/repo/repo_info.h"
#include "records/report_source.h"
#include "owner_record.h"
#include "records_env.h"
#include "session/trade_api_publisher.h"
#include "support/tagged_values.h"
#include "tradeapi/Vornalis.h"

#include <cstring>
#include <map>
#include <memory>

namespace accounts_test {
namespace {

using namespace tagged;

namespace {

// The trade account's letter names this group and the position letters address it, so ServerTrdAcc
// and ServerPosAcc must use the same number.
constexpr uint32_t kPosGID = 800;
// The deals by their booking account; every publication of deals, transit
// orders and repo obligations, in order.
struct TDependants : TTrdAccDeals, TTradeApiStatus, TTradeApiPublisher {
    int DealCount() override { return int(Deals.size()); }
    // at() throws for an index outside Deals, so an account that asks past DealCount fails the
    // test instead of reading stray memory.
    uint32_t DealAccount(int index) override { return Deals.at(index); }
    void PublishDeal(int index, const std::string& name) override
    {
        Calls.push_back("deal" + std::to_string(index) + " " + name);
    }
    void putRepoInfoARM(const TDllRepoInfo& rec) override
    {
        Calls.push_back("repo " + std::to_string(rec.openDeal) + " " + Code(rec.sellerAcc) + "/" +
                        Code(rec.buyerAcc));
    }
    void putTransit(const TDllTransit& rec) override { Calls.push_back("transit " + Code(rec.clientAcc)); }
    // The code may fill all 15 bytes and then has no terminator; strnlen stops at 15 where strlen
    // would run on.
    static std::string Code(const char (&code)[15]) { return std::string(code, strnlen(code, 15)); }
    std::vector<uint32_t> Deals;
    std::vector<std::string> Calls;
};

// Notes windows, dialogs and change notices as text with record ids. A null pointer is written as
// 0, which tells a dialog for a new account ("trd 0") from one for an existing account ("trd 5").
struct TAccWindows : TAccountHost, TAccountEvents {
    void GroupOpened(uint8_t wndType, TItemGroup* group) override
    {
        Calls.push_back("show " + std::to_string(wndType) + " " + std::to_string(group ? group->GID() : 0));
    }
    int CashAccountWanted(TCashAcc* a) override
    {
        Calls.push_back("cash " + std::to_string(a ? a->ID() : 0));
        return 2;
    }
    int TradeAccountWanted(TTrdAcc* a) override
    {
        Calls.push_back("trd " + std::to_string(a ? a->ID() : 0));
        return 2;
    }
    int PositionAccountWanted(TPosAcc* a, TTrdAcc* owner, TPosAccPreset*) override
    {
        Calls.push_back("pos " + std::to_string(a ? a->ID() : 0) + " " + std::to_string(owner ? owner->ID() : 0));
        return 2;
    }
    void PosAccChanged(TPosAcc& a) override { Calls.push_back("changed " + std::to_string(a.ID())); }
    std::vector<std::string> Calls;
};

// A firm record with its organisation.
struct TFirmRecord : TItem {
    TFirmRecord(uint32_t id, TItemGroup* group, TItem* organ) : TItem(id, group), OwnOrgan(organ) {}
    uint8_t WndType() override { return 10; }
    TItem* Organ() override { return OwnOrgan; }
    // Null for a firm without an organisation, such as 31 and 32 in the firm test. The record does
    // not delete it.
    TItem* OwnOrgan;
};
struct TOrganRecord : TItem {
    using TItem::TItem;
    uint8_t WndType() override { return 11; }
};

class Accounts : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        if (!TItemReg::Find(80)) // other tests of the program may have registered it
            RegisterItemClass<TRepoInfo>();
        SetTrdAccDeals(&dependants);
        SetTradeApiStatus(&dependants);
        SetTradeApiPublisher(&dependants);
        SetAccountHost(&windows);
        SetAccountEvents(&windows);
        // ServerTrdAcc uses the result of Find for this group without a null check, so the group
        // must exist before the first letter.
        Group(TTrdAcc::kGID, TTrdAcc::kWndType);
    }
    void TearDown() override
    {
        // The registered pointers lead to members of this fixture, so they are withdrawn before it
        // is destroyed.
        SetTrdAccDeals(nullptr);
        SetTradeApiStatus(nullptr);
        SetTradeApiPublisher(nullptr);
        SetAccountHost(nullptr);
        SetAccountEvents(nullptr);
        // The dialog test changes the user type and the language; both are put back so that they
        // do not carry over into the next test.
        Session().CurUserType = 1;
        TextSettings().LanguageRus = 1;
        RecordsTest::TearDown();
    }
    // Trade account 5 "ACC1" of organisation `organ`, market kind 1, as the
    // server creates it.
    TTrdAcc* ServerTrdAcc(uint32_t organ = 40)
    {
        // Values are told apart by position and width alone, so a field added or moved here shifts
        // the meaning of those after it. The first one names the position group that the account
        // creates and owns.
        auto frame = FrameOf(CreateHead(TTrdAcc::kGID, 5, TTrdAcc::kObjType) + L(kPosGID) + L(organ) +
                             T("ACC1") + C(1) + C(0) + C(1) + C(0) + C(1) +  // confirm, object, automatic, blocked, limits
                             L(2) + L(3) + L(1) + L(4) + L(1) + L(1) +      // kind, holder, type, sector, resident, market
                             C(1) + C(0) + C(1) + C(0));                    // show, own, check, managed
        TIncomingLetter(frame.get()).Dispatch();
        // The cast gives null both when the record is missing and when it is of another class, so
        // a test's null check covers the two.
        return dynamic_cast<TTrdAcc*>(TItemGroup::Find(TTrdAcc::kGID)->FindItem(5));
    }
    // A position account in the group: instrument code, bought 10 for 1000,
    // sold 4 for 450, the money flags.
    static void ServerPosAcc(uint32_t id, const std::string& code, uint8_t money = 0, uint8_t client = 0)
    {
        // The group kPosGID comes into being with the trade account, so ServerTrdAcc goes first.
        // Bought 10 and sold 4 give a net 6.00 in column 109; the volumes 1000 and 450 give -
        // 550.00 in column 110.
        auto frame = FrameOf(CreateHead(kPosGID, id, TPosAcc::kObjType) + T(code) + D(100) + D(106) +
                             D(1) + D(2) + D(3) + D(10) + D(1000) + D(0) + D(1010) + D(4) + D(450) + D(0) +
                             D(455) + C(money) + C(client) + T("KZ00") + D(7));
        TIncomingLetter(frame.get()).Dispatch();
    }
    // The test framework builds a new fixture for each test, so the lists of calls start empty.
    TDependants dependants;
    TAccWindows windows;
};

} // namespace

TEST_F(Accounts, ATradeAccountFromTheServerOwnsItsPositionGroupAndRepublishesItsDependants)
{
    // Obligations (by opening deal number) between accounts 5, 6 and 7.
    TItemGroup* obligations = Group(900, 22);
    // Each pair is seller and buyer. Account 5 takes part in the first three obligations, which
    // are expected to be published; the fourth, between 6 and 7, must stay out. The first has
    // account 5 on both sides and must still appear just once.
    const std::pair<uint32_t, uint32_t> sides[] = {{5, 5}, {5, 6}, {6, 5}, {6, 7}};
    for (uint32_t i = 0; i < 4; ++i) {
        // Type 80 is the one SetUp makes sure is registered; the unchecked cast relies on it
        // creating a TRepoInfo.
        auto* info = static_cast<TRepoInfo*>(TItemReg::NewItem(80, i + 1, obligations));
        info->OpenDeal = int32_t(i + 1);
        info->SetSellAcc(sides[i].first);
        info->SetBuyAcc(sides[i].second);
        obligations->Add(info);
    }
    // Account 6 lives in a second group of the same window type, so the expected "ACC1/ACC2" shows
    // that codes are looked up beyond the account's own group.
    Group(901, TTrdAcc::kWndType)->Add(new TOwnerRecord(6, TItemGroup::Find(901), 23, 7, "ACC2"));
    dependants.Deals = {5, 6};
    TItemGroup* transits = Group(902, 23);
    for (uint32_t id : {1u, 2u}) {
        auto* transit = new TTransit(id, transits);
        // Transit 2 and deal 0 belong to account 5; transit 1 and deal 1 belong to account 6 and
        // must not be published.
        transit->TrdAccID = id == 1 ? 6 : 5;
        transits->Add(transit);
    }
    // The order counts as well: obligations first, then deals, then transit orders.
    const std::vector<std::string> all = {"repo 1 ACC1/ACC1", "repo 2 ACC1/ACC2", "repo 3 ACC2/ACC1",
                                          "deal0 ACC1", "transit ACC1"};
    TTrdAcc* acc = ServerTrdAcc();
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(dependants.Calls, all);
    EXPECT_EQ(acc->AccName, "ACC1");
    EXPECT_EQ(acc->OrganID, 40u);
    EXPECT_EQ(acc->MarketType, 1u);
    EXPECT_EQ((std::vector<uint32_t>{acc->AccKind, acc->HoldType, acc->AccType, acc->Seco, acc->Resident}),
              (std::vector<uint32_t>{2, 3, 1, 4, 1}));
    ASSERT_NE(acc->PosGroup, nullptr);
    EXPECT_EQ(acc->PosGroup, TItemGroup::Find(kPosGID));
    EXPECT_EQ(acc->PosGroup->Owner(), acc);
    const std::vector<std::pair<int, std::string>> cells = {
        {190, "X"}, {191, "X"}, {58, " "}, {59, " "}, {60, "X"}, {61, "X"}, {62, " "}};
    for (const auto& [column, text] : cells)
        EXPECT_EQ(acc->FindCol(column)->Contents(), text) << column;

    // A change of one flag (field 8, blocked) publishes everything again.
    dependants.Calls.clear();
    const Bytes mask = {0x04, 0x00, 0x40, 0x80};
    auto frame = FrameOf(C(4) + L(TTrdAcc::kGID) + L(5) + L(2) + C(2) + mask + C(1));
    TIncomingLetter(frame.get()).Dispatch();
    EXPECT_EQ(acc->Blocked, 1);
    EXPECT_EQ(dependants.Calls, all);

    dependants.Calls.clear();
    dependants.Deals.clear();
    // Republish finds its dependants anew on each call: with both groups deleted and the deal list
    // empty, it has nothing to publish.
    delete obligations;
    delete transits;
    acc->Republish();
    EXPECT_TRUE(dependants.Calls.empty());
}

TEST_F(Accounts, ReportLookupsReadDealsAccountsAndObligations)
{
    TRecordReportSource source;
    SetReportRecordSource(&source);
    ASSERT_NE(ServerTrdAcc(), nullptr); // account 5 "ACC1"
    TItemGroup* deals = Group(304, 14);
    // These deals are not added to the group, so the pointers here own them, while ReportDeals
    // below holds bare pointers.
    std::unique_ptr<TDeal> lost(new TDeal(1, deals)), other(new TDeal(2, deals)), wanted(new TDeal(3, deals));
    lost->Serial = 7;
    lost->TrdAccID = 99; // no such account: never matches
    other->Serial = 8;
    other->TrdAccID = 5;
    wanted->Serial = 7;
    wanted->TrdAccID = 5;
    // The list is filled from index 1, and the lookups below pass 3 as its last index.
    Session().ReportDeals[1] = lost.get();
    Session().ReportDeals[2] = other.get();
    Session().ReportDeals[3] = wanted.get();
    // Two deals have serial 7. The first names the unknown account 99, so the search must go on to
    // the third, whose account is "ACC1".
    EXPECT_EQ(getReportTRepoDeal(7, "ACC1", 3), wanted.get());
    EXPECT_EQ(getReportTRepoDeal(8, "ACC1", 3), other.get());
    EXPECT_EQ(TrdAccName(source.DealTrdAcc(*wanted)), "ACC1");
    EXPECT_EQ(source.DealTrdAcc(*lost), nullptr);

    // Obligations are found by their opening or their closing deal.
    TItemGroup* obligations = Group(900, 22);
    TRepoInfo* legs[2] = {};
    for (int32_t i = 0; i < 2; ++i) {
        legs[i] = static_cast<TRepoInfo*>(TItemReg::NewItem(80, uint32_t(i + 1), obligations));
        // The first obligation opens with deal 10 and closes with 11, the second with 20 and 21.
        // Deal 12 belongs to neither, so its lookup gives null.
        legs[i]->OpenDeal = 10 * (i + 1);
        legs[i]->CloseDeal = 10 * (i + 1) + 1;
        obligations->Add(legs[i]);
    }
    EXPECT_EQ(FindRepoInfo(10), legs[0]);
    EXPECT_EQ(FindRepoInfo(21), legs[1]);
    EXPECT_EQ(FindRepoInfo(12), nullptr);
    // The session outlives this test, so its bare pointers are cleared before the deals are
    // deleted at the end of the scope.
    for (int i = 1; i <= 3; ++i)
        Session().ReportDeals[i] = nullptr;
    SetReportRecordSource(nullptr);
}

TEST_F(Accounts, PositionNetValuesInstrumentAndMoneyLookups)
{
    TTrdAcc* acc = ServerTrdAcc();
    EXPECT_EQ(acc->MoneyPosAcc(), nullptr) << "an empty group";
    ServerPosAcc(1, "KZ1");
    auto* pos = dynamic_cast<TPosAcc*>(acc->PosGroup->FindItem(1));
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->TrdAcc(), acc);
    EXPECT_EQ(pos->FindCol(11)->Contents(), "ACC1");
    EXPECT_EQ(pos->FindCol(109)->Contents(), "6.00") << "bought less sold, with its decimals";
    EXPECT_EQ(pos->FindCol(110)->Contents(), "- 550.00") << "sold volume less bought volume";
    EXPECT_EQ(pos->Instrument(), nullptr) << "no instrument has arrived";
    EXPECT_EQ(pos->FindCol(124)->Contents(), "100.0000");
    EXPECT_EQ(pos->Color(), 0u);
    // The arrival of the account raised one notice, and reading its columns, instrument and colour
    // added none.
    EXPECT_EQ(windows.Calls, std::vector<std::string>{"changed 1"});

    // Two instruments with the code: the later one; one of them gone, the other.
    TItemGroup* instruments = Group(700, 4);
    for (uint32_t id : {77u, 78u, 79u}) {
        auto* in = static_cast<TCurInstr*>(TItemReg::NewItem(48, id, instruments));
        // Instrument 79 has another code, so taking simply the last record of the group would give
        // the wrong answer.
        in->ExtCode = id == 79 ? "KZ2" : "KZ1";
        instruments->Add(in);
    }
    ASSERT_NE(pos->Instrument(), nullptr);
    EXPECT_EQ(pos->Instrument()->ID(), 78u);
    instruments->Remove(78, true);
    ASSERT_NE(pos->Instrument(), nullptr) << "the cache never reads a deleted instrument";
    EXPECT_EQ(pos->Instrument()->ID(), 77u);

    // Money accounts: drawn teal, no instrument, found in group order.
    ServerPosAcc(2, "500", 1, 0);
    ServerPosAcc(3, "501", 0, 1);
    ServerPosAcc(4, "500", 1, 0);
    auto* money = dynamic_cast<TPosAcc*>(acc->PosGroup->FindItem(2));
    EXPECT_EQ(money->Color(), 0x808000u);
    EXPECT_EQ(money->Instrument(), nullptr);
    // Accounts 2 and 4 both carry the money flag, so 2 shows that the first match wins. Account 3
    // has just the client flag and is found by the separate client lookup.
    EXPECT_EQ(acc->MoneyPosAcc(), money);
    EXPECT_EQ(acc->ClientMoneyPosAcc(), acc->PosGroup->FindItem(3));
}

TEST_F(Accounts, AMoneyAccountFromTheServerAndItsBuyLimitCell)
{
    TItemGroup* cash = Group(TCashAcc::kGID, TCashAcc::kWndType);
    auto frame = FrameOf(CreateHead(TCashAcc::kGID, 3, TCashAcc::kObjType) + L(30) + T("CASH") + D(10) +
                         D(20) + D(30) + D(500) + C(0) + L(7) + L(8) + C(1) + D(40) + D(1.5) + D(2.5) +
                         C(1) + C(0) + L(2));
    TIncomingLetter(frame.get()).Dispatch();
    auto* acc = dynamic_cast<TCashAcc*>(cash->FindItem(3));
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(acc->FirmID, 30u);
    EXPECT_EQ(acc->MarketKind, 2u);
    EXPECT_EQ(acc->MaxPlanOP, 7);
    EXPECT_EQ(double(acc->InsurmLim), 2.5);
    EXPECT_EQ(acc->FindCol(196)->Contents(), "40.00");
    EXPECT_EQ(acc->FindCol(29)->Contents(), "") << "the limit is not in force";
    // Setting the flag alone brings the amount 500 from the letter into view: the cell hides a
    // limit not in force, but the record keeps it.
    acc->UseBuyLimit = 1;
    EXPECT_EQ(acc->FindCol(29)->Contents(), "500.00");
}

TEST_F(Accounts, TheFirmOfATradeAccountFromItsOrganisationOrItsMoneyAccounts)
{
    TItemGroup* organs = Group(3, 11);
    TItemGroup* firms = Group(4, 10);
    TItemGroup* cash = Group(TCashAcc::kGID, TCashAcc::kWndType);
    auto* own = new TOrganRecord(40, organs);
    organs->Add(own);
    organs->Add(new TOrganRecord(41, organs));
    for (uint32_t id : {30u, 31u, 32u}) {
        // Firm 30 alone has an organisation; 31 and 32 can be found just through their money
        // accounts.
        auto* firm = new TFirmRecord(id, firms, id == 30 ? own : nullptr);
        firm->SetupColumns();
        firms->Add(firm);
    }
    // Adds a money account straight to the group without a letter, setting the two fields the firm
    // search depends on here.
    auto money = [&](uint32_t id, uint32_t firm, uint32_t market) {
        auto* acc = static_cast<TCashAcc*>(TItemReg::NewItem(TCashAcc::kObjType, id, cash));
        acc->FirmID = firm;
        acc->MarketKind = market;
        cash->Add(acc);
    };
    // Organisation 41 exists but belongs to no firm, so the search has to turn to the money
    // accounts.
    TTrdAcc* acc = ServerTrdAcc(41);  // a client's organisation, market kind 1
    ServerPosAcc(1, "KZ1");
    auto* pos = dynamic_cast<TPosAcc*>(acc->PosGroup->FindItem(1));
    EXPECT_EQ(acc->FirmID(), 0u) << "nothing tells the firm";
    money(1, 31, 1);
    // This account is of market kind 0 while the trade account is of kind 1, so it does not count
    // and firm 31 stays the single match.
    money(2, 32, 0);
    EXPECT_EQ(acc->FirmID(), 31u) << "the one firm with money accounts of the market kind";
    EXPECT_EQ(pos->Firm(), firms->FindItem(31));
    money(3, 32, 1);
    EXPECT_EQ(acc->FirmID(), 0u) << "two firms: none is guessed";
    // Firm 30 has no money accounts at all, so the organisation decides by itself, even while the
    // money accounts still point to two firms.
    acc->OrganID = 40;
    EXPECT_EQ(acc->FirmID(), 30u) << "the firm whose organisation it is";
    EXPECT_EQ(acc->Firm(), firms->FindItem(30));
}

TEST_F(Accounts, CaptionsWindowsAndDialogs)
{
    TTrdAcc* acc = ServerTrdAcc();
    TextSettings().LanguageRus = 0;
    EXPECT_EQ(acc->ChildCaption(), "Position Accounts");
    TextSettings().LanguageRus = 1;
    EXPECT_EQ(acc->ChildCaption(), W("Позиционные счета"));
    ServerPosAcc(1, "KZ1");
    auto* pos = dynamic_cast<TPosAcc*>(acc->PosGroup->FindItem(1));
    // Drops the change notice left by the position account's arrival, so that the list below
    // starts with OpenChild.
    windows.Calls.clear();
    acc->OpenChild();
    // The types 1, 2 and 6 each give one "trd 0" and one "cash 0", three pairs in all; type 3
    // leaves no trace in the list.
    for (int userType : {1, 2, 6, 3}) {  // root, operator, broker; a trader adds nothing
        Session().CurUserType = userType;
        acc->AddItem(kNoGridWindow);
        // The command goes to the registered prototype of the class, so a first money account can
        // be added while no record exists.
        TItemReg::FindProto(TCashAcc::kObjType)->AddItem(kNoGridWindow);
    }
    // The user type is still 3 from the loop. The three calls together ask for one dialog, "pos 0
    // 5": a new position account with trade account 5 as its owner.
    pos->AddItem(kNoGridWindow);
    pos->AddItem(0);            // the window over all position accounts
    pos->AddItem(kPosGID);      // the window of this account's positions
    pos->EditDlg();
    acc->EditDlg();
    // The first entry is OpenChild showing window type 8 with group 800. The last two come from
    // EditDlg, which passes the existing record and so gives its id instead of 0.
    EXPECT_EQ(windows.Calls, (std::vector<std::string>{"show 8 800", "trd 0", "cash 0", "trd 0", "cash 0",
                                                       "trd 0", "cash 0", "pos 0 5", "pos 1 5", "trd 5"}));
}

}  // namespace
}  // namespace accounts_test
