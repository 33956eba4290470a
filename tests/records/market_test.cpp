// The market tree: markets, sectors and groups read from create updates,
// the activation that climbs and falls along the tree, the commands of
// markets and sectors, currencies and depository messages.
#include "core/columns/column.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "market_world.h"
#include "platform/exception.h"
#include "records/board_sources.h"

namespace market_test {
namespace {

using namespace world;

TEST_F(MarketWorld, CreateUpdatesBuildTheTree)
{
    BuildTree();
    // The names are read with LanguageRus at 0, which picks the Latin texts of the letters: "MKT"
    // and "Market", not the first text of the record.
    TextSettings().LanguageRus = 0;
    EXPECT_EQ(market->Name(), "MKT");
    EXPECT_EQ(market->FullName(), "Market");
    EXPECT_EQ(market->Code(), "S");
    EXPECT_EQ(market->MarketType(), 1) << "stock";
    EXPECT_EQ(market->AcntCode, "A");
    EXPECT_EQ(TRecordBoardSources().MarketCode(*market), "S");
    ASSERT_TRUE(market->ChildGroup());
    EXPECT_EQ(market->ChildGroup()->GID(), kSectors);
    EXPECT_EQ(market->ChildGroup()->Owner(), market);

    EXPECT_EQ(sector->Owner(), market);
    EXPECT_EQ(sector->FullName(), "Sector");
    EXPECT_EQ(sector->ClearingWay, 1);
    EXPECT_EQ(sector->Clearing, 1);
    EXPECT_EQ(sector->tplus_sec, 2);
    EXPECT_TRUE(sector->BLimOrders());
    EXPECT_EQ(sector->Params.ContrCurr, 810u);
    EXPECT_EQ(sector->Params.Lot, 10u);
    EXPECT_EQ(sector->Params.PriceStep, 0.5);
    EXPECT_EQ(sector->Params.CrossGroup, 1);
    ASSERT_TRUE(sector->RepoGroup);
    EXPECT_EQ(sector->RepoGroup->WndType(), 22);

    EXPECT_EQ(group->Owner(), sector);
    // BuildTree sends this as the byte 0xFD, so -3 here shows that the field is read as signed.
    EXPECT_EQ(group->SwiftCode, -3);
    EXPECT_EQ(group->MarketGroup(), 4u);
    EXPECT_TRUE(group->IndexLess1());
    EXPECT_EQ(group->ReadOnlyByte, 7);
    EXPECT_EQ(group->FindCol(4)->Contents(), "-3");
    EXPECT_EQ(group->FindCol(7)->Contents(), "SEC") << "the sector's code, linked";

    // What an instrument reads of the tree.
    TCurInstr* in = AddInstrument(10);
    EXPECT_EQ(in->Sector(), sector);
    EXPECT_EQ(in->Market(), market);
    EXPECT_TRUE(facts.SectorClearing(in->Sector()));
    EXPECT_EQ(facts.SectorTPlus(in->Sector()), 2);
    EXPECT_TRUE(facts.SectorOpening(in->Sector()));
    EXPECT_FALSE(facts.SectorIsKred(in->Sector()));
    EXPECT_EQ(facts.GroupMarketGroup(in->Owner()), 4u);
    EXPECT_TRUE(facts.GroupIndexLess1(in->Owner()));

    // InGroup: markets only for their group 2; an instrument for the GIDs of
    // its own group and of its owners' groups.
    const struct {
        TItem* record;
        uint32_t gid;
        bool in;
    } cases[] = {
        {market, 2, true},       {market, kSectors, false}, {sector, kSectors, true},
        {sector, 2, true},       {in, kInstruments, true},  {in, kGroups, true},
        {in, kSectors, true},    {in, 2, true},             {in, 5, false},
        {group, kInstruments, false},
    };
    // InGroup looks upwards only. Instrument 10 answers true for 300, 200, 100 and 2, while group
    // 3 answers false for 300, the group it owns, and market 1 false for 100.
    for (const auto& c : cases)
        EXPECT_EQ(c.record->InGroup(c.gid), c.in) << c.record->ID() << " in " << c.gid;
}

TEST_F(MarketWorld, SelectingOneInstrumentActivatesTheTreeAndDeselectingItCascadesDown)
{
    BuildTree();
    TCurInstr* in = AddInstrument(10);
    AddInstrument(11);
    EndRefreshes();
    main.Calls.clear();

    in->OpenChild(); // an inactive instrument is selected
    for (TInstrOwner* level : std::initializer_list<TInstrOwner*>{market, sector, group}) {
        EXPECT_TRUE(level->Active()) << level->ID();
        EXPECT_EQ(level->ActiveChildren(), 1) << level->ID();
    }
    // The order is part of the check: the sectors come first, then the two groups named in the
    // sector's letter, 200 before 150, and the instruments last.
    EXPECT_EQ(letters.Refreshed, (std::vector<uint32_t>{kSectors, kGroups, kRepo, kInstruments}));
    EXPECT_EQ(main.Calls, (std::vector<std::string>{"SelectionChanged"}));
    EXPECT_EQ(market->Color(), 0u);

    // Without this the refreshes asked for above would still be running, and a new one for the
    // same group would not be sent.
    EndRefreshes();
    in->DoCommand(6); // Unselect
    for (TInstrOwner* level : std::initializer_list<TInstrOwner*>{market, sector, group}) {
        EXPECT_FALSE(level->Active()) << level->ID();
        EXPECT_EQ(level->ActiveChildren(), 0) << level->ID();
    }
    EXPECT_EQ(letters.Refreshed, std::vector<uint32_t>{kSectors}) << "the inactive market's sectors alone";
    EXPECT_EQ(market->Color(), 0xC0C0C0u);
}

TEST_F(MarketWorld, SelectAndUnselectOfAGroupSwitchItsInstruments)
{
    BuildTree();
    TCurInstr* a = AddInstrument(10);
    TCurInstr* b = AddInstrument(11);
    EXPECT_EQ(group->CmdText(1), Str(142));
    EXPECT_EQ(group->CmdText(2), Str(143));
    EXPECT_EQ(group->CmdText(5), "") << "a group offers Select and Unselect only";
    EXPECT_NE(market->CmdText(5), "");

    market->DoCommand(1);
    EXPECT_TRUE(a->Active() && b->Active());
    EXPECT_EQ(group->ActiveChildren(), 2);
    // Each level counts its direct children: the two instruments make one active group, so the
    // group has 2 and the sector 1.
    EXPECT_EQ(sector->ActiveChildren(), 1);
    a->SetActive(0);
    EXPECT_TRUE(group->Active()) << "b is still selected";
    b->SetActive(0);
    EXPECT_FALSE(group->Active());
    EXPECT_FALSE(sector->Active()) << "its last active group";
    EXPECT_FALSE(market->Active());
}

// Each row holds a command with its caption, whether it asks first, and the code it sends. Command
// 5 is not in the table because it goes to the rights dialog; MarketCommandsAndCaptions covers it.
TEST_F(MarketWorld, SectorCommandsSendTheirCodes)
{
    BuildTree();
    TextSettings().LanguageRus = 0;
    const struct {
        int command;
        const char* text;
        bool confirm;
        uint8_t code;
    } table[] = {
        {3, "Pause all trades", true, 8}, {4, "Resume paused", true, 9}, {6, "Clear sector", false, 6},
        {7, "Remove orders", false, 7},   {8, "Auction", false, 18},     {9, "Open trade (secondary placing)", false, 3},
        {10, "Close trades", false, 1},   {11, "Open trade (primary placing)", false, 27},
    };
    for (const auto& c : table) {
        letters.Sent.clear();
        letters.Boxes.clear();
        EXPECT_EQ(sector->CmdText(c.command), c.text);
        sector->DoCommand(c.command);
        ASSERT_EQ(letters.Sent.size(), 1u) << c.command;
        // The code travels as field 7 of sector 2. For "Pause all trades" the request ends in the
        // mask bytes 00 80 01 and then the value 8.
        const Bytes tail = OneFieldTail(2, 7, C(c.code));
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), letters.Sent[0].end() - tail.size())) << c.command;
        EXPECT_EQ(letters.Boxes.size(), c.confirm ? 1u : 0u) << c.command;
        if (c.confirm) {
            EXPECT_EQ(letters.Boxes[0], c.text);
            EXPECT_EQ(letters.Styles[0], 0x124);
        }
        EXPECT_EQ(sector->Command, 0) << "the record waits for the server's update";
        MakeActList().Clear();
    }
    EXPECT_EQ(sector->CmdMask(), 0x0F000F05u);

    // Answering No to a pause sends nothing.
    letters.Sent.clear();
    letters.Answer = 7;
    sector->DoCommand(3);
    EXPECT_TRUE(letters.Sent.empty());
}

TEST_F(MarketWorld, BlockedSectorsAndTradersGetNoSectorCommands)
{
    const struct {
        uint8_t userType;
        uint8_t blocked;
        bool offered;
    } cases[] = {{2, 0, true}, {1, 0, true}, {2, 1, false}, {3, 0, false}, {7, 0, false}};
    for (const auto& c : cases) {
        BuildTree(c.blocked);
        Session().CurUserType = c.userType;
        for (int command = 3; command <= 11; ++command) {
            if (command == 5)
                continue;
            EXPECT_EQ(!sector->CmdText(command).empty(), c.offered) << int(c.userType) << " " << command;
            // The command is given even where no caption is offered, so a refusal has to come from
            // DoCommand itself and not just from the empty caption.
            sector->DoCommand(command);
        }
        // One check covers the whole row: a refused row must have sent nothing at all, an offered
        // one at least one request.
        EXPECT_EQ(letters.Sent.empty(), !c.offered) << int(c.userType);
        MakeActList().Clear();
        letters.Sent.clear();
        // The next BuildTree makes group 2 afresh, so the old groups have to go first. Until it
        // sets them again, market, sector and group must not be used.
        DeleteAllGroups();
    }
}

TEST_F(MarketWorld, MarketCommandsAndCaptions)
{
    BuildTree();
    TextSettings().LanguageRus = 0;
    EXPECT_EQ(market->CmdText(3), "Clear market");
    market->DoCommand(3);
    ASSERT_EQ(letters.Sent.size(), 1u);
    // Field 10 falls in the second eight fields, so the mask bytes are 00 40 20. The code 6 is the
    // one a sector sends in its field 7 for "Clear sector".
    const Bytes tail = OneFieldTail(1, 10, C(6));

    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), letters.Sent[0].end() - tail.size()));
    EXPECT_EQ(market->CmdMask(), 0x0F003F05u);
    EXPECT_EQ(market->ChildCaption(), TWndInfo::ShortTitle(2));
    market->OpenChild();
    EXPECT_EQ(main.Calls.back(), "GroupOpened 2 100");
    // Editing passes the record itself; adding passes none, which the log shows as id 0 followed
    // by the GID of the window the command came from. 17 is the object type under which SetUp
    // registers TMarket.
    market->EditDlg();
    market->AddItem(market->GID()); // from the markets window
    sector->DoCommand(5);
    EXPECT_EQ(dialogs.Calls, (std::vector<std::string>{"ParamsWanted 1 17",
                                                       "ParamsWanted 0 17 in " + std::to_string(market->GID()),
                                                       "RightsWanted 2 0"}));

    Session().CurUserType = 3;
    EXPECT_EQ(market->CmdText(3), "");
    EXPECT_EQ(market->CmdText(5), "");
    letters.Sent.clear();
    market->DoCommand(3);
    EXPECT_TRUE(letters.Sent.empty());

    // A market whose group of sectors has GID 0 offers no open command.
    Create(kMarkets, 5, 17, L(0) + T("") + T("") + T("F") + C(0) + T("") + T("") + C(0) + C(0) + C(1) + C(0));
    auto* futures = static_cast<TMarket*>(TItemGroup::Find(kMarkets)->FindItem(5));
    ASSERT_TRUE(futures);
    EXPECT_EQ(futures->ChildCaption(), "");
    EXPECT_EQ(futures->MarketType(), 2);
}

TEST_F(MarketWorld, CurrenciesAndDepositoryMessages)
{
    // The group must exist before the letter naming it by GID 8 is dispatched. Its constructor is
    // enough to make TItemGroup::Find see it, and TearDown removes it with the others.
    new TItemGroup(8, 5, nullptr);
    Create(8, 40, 50, T("USD") + T("\xC4") + T("Dollar") + D(92.5));
    auto* currency = static_cast<TCurr*>(TItemGroup::Find(8)->FindItem(40));
    ASSERT_TRUE(currency);
    TextSettings().LanguageRus = 0;
    EXPECT_EQ(currency->Name(), "USD");
    EXPECT_EQ(currency->FindCol(13)->Contents(), "Dollar");
    EXPECT_EQ(currency->UstKurs, 92.5);
    currency->EditDlg();
    currency->AddItem(kNoGridWindow);
    EXPECT_EQ(dialogs.Calls, (std::vector<std::string>{"CurrencyWanted 40 0", "CurrencyWanted 0 0"}));

    new TItemGroup(60, 20, nullptr);
    // Dates and times are three parts packed into one number with the largest on top: 10 hours and
    // 5 minutes give 0x0A0500, the low byte being the seconds, 0.
    const int32_t date = (2024 << 16) | (3 << 8) | 1, time = (10 << 16) | (5 << 8);
    // The codes are picked around the changes of colour: 0 gives 0, 1 and 3 give 0x0000FF, 4 and 5
    // give 0x008000, 6 and 15 are back at 0x0000FF, 16 is 0x008000 again, and 999 and 1000 differ
    // once more.
    const struct {
        int16_t code;
        uint32_t colour;
    } cases[] = {{-1, 0}, {0, 0}, {1, 0x0000FF}, {3, 0x0000FF}, {4, 0x008000}, {5, 0x008000},
                 {6, 0x0000FF}, {15, 0x0000FF}, {16, 0x008000}, {999, 0x0000FF}, {1000, 0x008000}};
    uint32_t id = 1;
    for (const auto& c : cases) {
        // The code goes out as an unsigned 16-bit value: -1 is sent as 65535 and has to come back
        // as -1 in the signed Code field.
        Create(60, id, 70, L(77) + L(id * 10) + L(date) + L(time) + L(date) + L(time) + L(5) +
                               W(uint16_t(c.code)) + T("REF"));
        auto* message = static_cast<TDepoMsg*>(TItemGroup::Find(60)->FindItem(id));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->Code, c.code);
        EXPECT_EQ(message->Color(), c.colour) << c.code;
        ++id;
    }
    auto* first = static_cast<TDepoMsg*>(TItemGroup::Find(60)->FindItem(1));
    EXPECT_EQ(first->InstrID, 77u);
    EXPECT_EQ(first->Number, 10u);
    EXPECT_EQ(first->RecvTime, time);
    EXPECT_EQ(first->Reference, "REF");
    EXPECT_EQ(first->CmdText(1), "");
}

namespace {

// A trade account of the tests' own: its firm is the record it names.
class TTestAccount : public TItem {
public:
    TTestAccount(uint32_t id, TItemGroup* group, TItem* firm) : TItem(id, group), FFirm(firm) {}
    uint8_t WndType() override { return 7; }
    TItem* Firm() override { return FFirm; }

private:
    TItem* FFirm;
};

} // namespace

TEST_F(MarketWorld, NextFirmAccWalksTheSectorsAccounts)
{
    BuildTree();
    // index and current carry the walk from call to call; -1 and null mean that nothing has been
    // visited. They are not set again after the throw, so the walk below also needs the failed
    // call to leave them as they were.
    int index = -1;
    TItem* current = nullptr;
    EXPECT_THROW(sector->NextFirmAcc(index, current, *market), Exception) << "no account group";

    TItemGroup* accounts = new TItemGroup(19, 7, nullptr);
    sector->AccGroup = accounts;
    TTestAccount firmA(500, accounts, nullptr), firmB(501, accounts, nullptr);
    // Accounts 1 and 3 belong to firmA and 2 to firmB, so a walk for firmA has to step over the
    // one in the middle.
    for (auto [id, firm] : {std::pair{1u, &firmA}, {2u, &firmB}, {3u, &firmA}})
        ASSERT_EQ(accounts->Add(new TTestAccount(id, accounts, firm)), 0);
    std::vector<uint32_t> found;
    while (sector->NextFirmAcc(index, current, firmA))
        found.push_back(current->ID());
    EXPECT_EQ(found, (std::vector<uint32_t>{1, 3}));
    // One past the last: the accounts sit at 0, 1 and 2, and the call that finds no more leaves
    // index at 3.
    EXPECT_EQ(index, 3);
}

}  // namespace
}  // namespace market_test
