#include "group_test_support.h"

#include "core/values/date_time.h"
#include "core/model/item.h"
#include "core/model/main_board.h"
#include "core/model/wnd_info.h"
#include "platform/codepage.h"
#include "core/model/session_values.h"

#include <algorithm>
#include <functional>
#include <map>

namespace main_board_test {
namespace {

namespace {

using Ids = std::vector<uint32_t>;

int32_t Packed(int year, int month, int day) { return (year << 16) | (month << 8) | day; }

// A valuation row of the tests' own, made through the registry.
class TTestMtable : public TItem {
public:
    explicit TTestMtable(TOpList* list) : TItem(list) {}
    TTestMtable(uint32_t id, TItemGroup* group) : TItem(id, group) {}
    int16_t ObjType() override { return 86; }
    uint8_t WndType() override { return 25; }
};

// Record sources whose answers each test sets.
struct FakeSources : TBoardSources {
    std::string MarketCode(TItem& item) override { return marketCode ? marketCode(item) : ""; }
    std::string RepdescCode(TItem& item) override { return repdescCode ? repdescCode(item) : ""; }
    std::string RepdescText(TItem& item) override { return repdescText ? repdescText(item) : ""; }
    void SortCalendar() override
    {
        std::sort(calendar.begin(), calendar.end(),
                  [](const TCalendarDay& a, const TCalendarDay& b) { return a.Date < b.Date; });
    }
    std::vector<TCalendarDay> Calendar() override { return calendar; }
    std::vector<TItem*> Instruments() override { return instruments; }
    bool HasValuationPrice(TItem& item) override { return hasPrice && hasPrice(item); }
    void SetFirstMtableRow(TItem& row) override { firstRow = &row; }

    std::function<std::string(TItem&)> marketCode, repdescCode, repdescText;
    std::vector<TCalendarDay> calendar;
    std::vector<TItem*> instruments;
    std::function<bool(TItem&)> hasPrice;
    TItem* firstRow = nullptr;
};

class MainBoardTest : public GroupTest {
protected:
    void SetUp() override
    {
        GroupTest::SetUp();
        SetBoardSources(&sources);
    }
    void TearDown() override
    {
        board.DeleteGroups();
        SetBoardSources(nullptr);
        Session().PackedTradeDate = 0;
        GroupTest::TearDown();
    }

    // The calendar as the schedule unit keeps it: unsorted until asked.
    void UseCalendar(std::vector<TCalendarDay> days) { sources.calendar = std::move(days); }

    TMainBoard board;
    FakeSources sources;
};

TEST_F(MainBoardTest, TheStandardGroupsComeAtLogonInOrderAndGoInReverseAtLogout)
{
    board.CreateGroups();
    const std::vector<std::pair<uint32_t, int>> expected = {
        {19, 7},  {3, 11},  {4, 10},  {5, 9},   {6, 17},  {8, 5},   {2, 1},
        {7, 18},  {9, 20},  {11, 24}, {12, 26}, {10, 23}, {21, 25}, {13, 27},
        {14, 28}, {15, 29}, {16, 31}, {17, 32}, {22, 33}, {20, 6}};
    ASSERT_EQ(board.Groups().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        TItemGroup* group = board.Groups()[i].get();
        EXPECT_EQ(group->GID(), expected[i].first);
        EXPECT_EQ(group->WndType(), expected[i].second);
        EXPECT_EQ(group->Owner(), nullptr);
        EXPECT_EQ(board.IndexOfGroup(group->GID()), static_cast<int>(i));
    }
    Ids programWide;
    for (TItemGroup* group : TItemGroup::Groups())
        programWide.push_back(group->GID());
    EXPECT_EQ(programWide, (Ids{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22}));
    // The first eight refreshes go out in creation order, the rest wait.
    EXPECT_EQ(host.RefreshedGIDs(), (Ids{19, 3, 4, 5, 6, 8, 2, 7}));
    EXPECT_EQ(TMainBoard::TrdAccGroup(), TItemGroup::Find(19));
    EXPECT_EQ(TMainBoard::CashAccGroup(), TItemGroup::Find(20));

    board.CreateGroups();
    EXPECT_EQ(board.Groups().size(), 20u);
    EXPECT_EQ(TItemGroup::Groups().size(), 20u);

    AddRecord(TItemGroup::Find(4), 40);
    host.Actions.clear();
    board.DeleteGroups();
    const Ids gone = host.Noticed(caGroupGone);
    ASSERT_EQ(gone.size(), 20u);
    EXPECT_EQ(gone.front(), 20u);
    EXPECT_EQ(gone.back(), 19u);
    EXPECT_TRUE(board.Groups().empty());
    EXPECT_TRUE(TItemGroup::Groups().empty());
    EXPECT_EQ(TTestRecord::Alive, 0);
    EXPECT_EQ(board.IndexOfGroup(19), -1);
}

TEST_F(MainBoardTest, LookupsAskTheBoardsGroups)
{
    board.CreateGroups();
    TItem* organ = AddRecord(TItemGroup::Find(3), 31);
    TItem* firm = AddRecord(TItemGroup::Find(4), 41);
    TItem* market = AddRecord(TItemGroup::Find(2), 21);
    TItem* repdesc = AddRecord(TItemGroup::Find(14), 141);
    EXPECT_EQ(board.FindOrgan(31), organ);
    EXPECT_EQ(board.FindFirm(41), firm);
    EXPECT_EQ(board.FindFirm(31), nullptr);
    EXPECT_EQ(board.FindMarket(21), market);

    // Until the record units tell the codes, nothing matches.
    EXPECT_EQ(board.FindMarketByCode("A"), nullptr);
    EXPECT_EQ(board.RepdescText("r1"), "- unknown -");
    std::map<TItem*, std::string> codes{{market, W1251("Ав")}, {repdesc, "R1"}};
    sources.marketCode = [&](TItem& item) { return codes[&item]; };
    sources.repdescCode = [&](TItem& item) { return codes[&item]; };
    sources.repdescText = [](TItem&) { return std::string("Deals of the day"); };
    EXPECT_EQ(board.FindMarketByCode(W1251("аВ")), market);
    EXPECT_EQ(board.FindMarketByCode("B"), nullptr);
    EXPECT_EQ(board.FindRepdesc("r1"), repdesc);
    EXPECT_EQ(board.RepdescText("r1"), "Deals of the day");
    EXPECT_EQ(board.RepdescText("r2"), "- unknown -");

    // Users by their login name, exactly; only user records count.
    TItemGroup* users = TItemGroup::Find(5);
    auto* firmLike = (new TTestRecord(50, users, 9, 34))->WithText(3, "ivanov");
    ASSERT_EQ(users->Add(firmLike), 0);
    auto* trader = (new TTestRecord(51, users, 9, 7))->WithText(3, "ivanov");
    ASSERT_EQ(users->Add(trader), 0);
    EXPECT_EQ(board.FindUser("ivanov"), trader);
    EXPECT_EQ(board.FindUser("Ivanov"), nullptr);

    // A group the board does not hold is not looked in.
    board.DeleteGroups();
    auto* firms = new TItemGroup(4, 10, nullptr);
    AddRecord(firms, 41);
    EXPECT_EQ(board.FindFirm(41), nullptr);
}

TEST_F(MainBoardTest, AddWorkDaysCountsWorkingDaysAfterTheDate)
{
    const int32_t d = Packed(2024, 3, 4);
    UseCalendar({{Packed(2024, 3, 7), 0},
                 {Packed(2024, 3, 5), 1},
                 {d, 0},
                 {Packed(2024, 3, 6), 0},
                 {Packed(2024, 3, 8), 1}});
    struct Case {
        int32_t date;
        int n;
        int32_t answer;
    };
    const Case cases[] = {
        {d, 0, d},
        {d, 1, Packed(2024, 3, 6)}, // the day off is skipped
        {d, 2, Packed(2024, 3, 7)},
        {d, 3, d},                  // the calendar ends first
        {Packed(2024, 3, 5), 1, Packed(2024, 3, 6)}, // from a day off
        {Packed(2024, 3, 9), 1, Packed(2024, 3, 9)}, // not in the calendar
        {Packed(2024, 3, 9), 0, Packed(2024, 3, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.date << " + " << c.n);
        EXPECT_EQ(TMainBoard::AddWorkDays(c.date, c.n), c.answer);
    }
    EXPECT_EQ(sources.calendar.front().Date, d); // the calendar list itself was sorted
}

TEST_F(MainBoardTest, NextWorkDayFollowsTheCalendarThenSkipsWeekends)
{
    // Friday 8 March 2024 is a day off; the calendar ends on Friday 15 March.
    UseCalendar({{Packed(2024, 3, 7), 0},
                 {Packed(2024, 3, 8), 1},
                 {Packed(2024, 3, 9), 1},
                 {Packed(2024, 3, 10), 1},
                 {Packed(2024, 3, 11), 0},
                 {Packed(2024, 3, 15), 1}});
    struct Case {
        int32_t trade;
        int n;
        int32_t answer;
    };
    const Case cases[] = {
        {Packed(2024, 3, 7), 0, Packed(2024, 3, 7)},   // a working day itself
        {Packed(2024, 3, 8), 0, Packed(2024, 3, 11)},  // a day off: the calendar's next working day
        {Packed(2024, 3, 7), 1, Packed(2024, 3, 11)},
        {Packed(2024, 3, 15), 0, Packed(2024, 3, 15)}, // no working day follows: Friday itself
        {Packed(2024, 3, 16), 0, Packed(2024, 3, 18)}, // Saturday past the end: Monday
        {Packed(2024, 3, 15), 2, Packed(2024, 3, 18)}, // Sunday past the end
        {Packed(2024, 3, 12), 0, Packed(2024, 3, 12)}, // a gap in the calendar, a Tuesday
        {Packed(2024, 8, 31), 0, Packed(2024, 9, 2)},   // a Saturday at the turn of the month
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.trade << " + " << c.n);
        Session().PackedTradeDate = c.trade;
        int year = 0, month = 0, day = 0;
        TMainBoard::NextWorkDay(c.n, year, month, day);
        EXPECT_EQ(Packed(year, month, day), c.answer);
    }
}

TEST_F(MainBoardTest, RebuildsReplaceTheirGroup)
{
    board.CreateGroups();
    TItemGroup* graf = TItemGroup::Find(16);
    AddRecord(graf, 1);
    board.ResetGraf();
    EXPECT_NE(TItemGroup::Find(16), nullptr);
    EXPECT_EQ(TItemGroup::Find(16)->GetCount(), 0);
    EXPECT_EQ(board.Groups().back()->GID(), 16u);
    EXPECT_EQ(host.ResetTypes, (std::vector<uint8_t>{31}));
    EXPECT_EQ(TTestRecord::Alive, 0);

    board.ResetGrafHist();
    EXPECT_EQ(board.Groups().back()->GID(), 17u);
    EXPECT_EQ(host.ResetTypes, (std::vector<uint8_t>{31, 32}));

    // The valuation table is not rebuilt during the first load.
    TItemGroup* table = TItemGroup::Find(21);
    ASSERT_TRUE(TItemGroup::InFirstUpdate());
    board.RebuildMtable();
    EXPECT_EQ(TItemGroup::Find(21), table);

    // Once the first load is over, the table is made again from the
    // instruments that have a valuation price.
    while (TItemGroup::RefreshesInFlight() > 0)
        for (TItemGroup* group : TItemGroup::Groups())
            group->EndRefresh();
    ASSERT_FALSE(TItemGroup::InFirstUpdate());
    if (!TItemReg::Find(86))
        RegisterItemClass<TTestMtable>();
    auto* instruments = new TItemGroup(100, 4, nullptr);
    std::vector<TItem*> all = {AddRecord(instruments, 7), AddRecord(instruments, 5),
                               AddRecord(instruments, 6)};
    sources.instruments = all;
    sources.hasPrice = [](TItem& instrument) { return instrument.ID() != 6; };
    host.ResetTypes.clear();
    host.Refreshes.clear();
    board.RebuildMtable();
    table = TItemGroup::Find(21);
    EXPECT_EQ(host.RefreshedGIDs(), (Ids{21})); // a new group asks at once
    EXPECT_EQ(IDs(table), (Ids{5, 7}));
    EXPECT_EQ(sources.firstRow, table->Item(0));
    EXPECT_EQ(host.ResetTypes, (std::vector<uint8_t>{25}));
    board.RebuildMtable(); // the old rows go with their group
    EXPECT_EQ(IDs(TItemGroup::Find(21)), (Ids{5, 7}));

    // The super update goes out only connected and logged on.
    board.SuperUpdate();
    host.Connected = false;
    board.SuperUpdate();
    host.Connected = true;
    Session().IsLoggedOn = false;
    board.SuperUpdate();
    EXPECT_EQ(host.SuperUpdates, 1);
}

} // namespace

}  // namespace
}  // namespace main_board_test
