#include "group_test_support.h"

#include "platform/exception.h"
#include "core/model/wnd_info.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace item_group_test {
namespace {

namespace {

using Ids = std::vector<uint32_t>;

TEST(Deadline, ExpiresAtItsTickOnEitherSideOfTheWrap)
{
    struct Case {
        uint32_t start;
        const char* where;
    };
    const Case cases[] = {
        {1000, "far from the wrap"},
        {0x7FFFFFF0u, "at the sign change"},
        {0xFFFFFFFFu - 30000, "deadline past the wrap"},
        {0xFFFFFFFFu, "the last tick before the wrap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        testTick = c.start;
        SetTickSource([] { return testTick; });
        TDeadline deadline;
        EXPECT_TRUE(deadline.Expired()); // none
        deadline.Set(75);
        EXPECT_FALSE(deadline.Expired());
        testTick = c.start + 74999;
        EXPECT_FALSE(deadline.Expired());
        testTick = c.start + 75000;
        EXPECT_TRUE(deadline.Expired());
        testTick = c.start + 75000 + 0x10000000u;
        EXPECT_TRUE(deadline.Expired());
        deadline.Clear();
        EXPECT_TRUE(deadline.Expired());
    }
    // A deadline that lands exactly on tick 0 is still a deadline.
    testTick = 0u - 5000;
    TDeadline deadline;
    deadline.Set(5);
    testTick = 0;
    EXPECT_FALSE(deadline.Expired());
    testTick = 1;
    EXPECT_TRUE(deadline.Expired());
    SetTickSource(nullptr);
}

TEST_F(GroupTest, TheNinthRefreshWaitsForAFreePlaceFirstComeFirstServed)
{
    std::vector<TItemGroup*> groups;
    for (uint32_t gid = 101; gid <= 110; ++gid)
        groups.push_back(new TItemGroup(gid, 9, nullptr));
    EXPECT_EQ(TItemGroup::RefreshesInFlight(), 8);
    EXPECT_EQ(host.RefreshedGIDs(), (Ids{101, 102, 103, 104, 105, 106, 107, 108}));
    EXPECT_TRUE(groups[8]->Queued());
    EXPECT_TRUE(groups[9]->Queued());
    EXPECT_FALSE(groups[8]->Running());

    // Asking again does not move a waiting group or send anything.
    groups[8]->Refresh();
    EXPECT_EQ(host.Refreshes.size(), 8u);

    groups[4]->EndRefresh();
    EXPECT_EQ(host.RefreshedGIDs().back(), 109u);
    EXPECT_TRUE(groups[8]->Running());
    EXPECT_FALSE(groups[8]->Queued());
    EXPECT_TRUE(groups[9]->Queued());
    EXPECT_EQ(TItemGroup::RefreshesInFlight(), 8);

    groups[0]->EndRefresh();
    EXPECT_EQ(host.RefreshedGIDs().back(), 110u);
    EXPECT_EQ(TItemGroup::RefreshesInFlight(), 8);

    // Each refresh took the next number of the run.
    for (size_t i = 1; i < host.Refreshes.size(); ++i)
        EXPECT_EQ(host.Refreshes[i].Number, host.Refreshes[i - 1].Number + 1);
}

TEST_F(GroupTest, ARefreshNotEndedInTimeIsEndedAsBrokenAtTheNextRefresh)
{
    host.UpdateSeconds = 4; // 60 seconds
    auto* group = new TItemGroup(120, 9, nullptr);
    const uint32_t first = group->RefreshNumber();
    ASSERT_NE(first, 0u);

    testTick += 59999;
    group->Refresh();
    EXPECT_EQ(host.Refreshes.size(), 1u);
    EXPECT_EQ(LogCount("Broken refresh: Group 120 of type " + TWndInfo::Title(9)), 0);

    testTick += 1;
    group->Refresh();
    EXPECT_EQ(LogCount("Broken refresh: Group 120 of type " + TWndInfo::Title(9)), 1);
    ASSERT_EQ(host.Refreshes.size(), 2u);
    const uint32_t second = group->RefreshNumber();
    EXPECT_EQ(host.Refreshes[1].Number, second);
    EXPECT_EQ(TItemGroup::RefreshesInFlight(), 1);

    // Answers of the broken refresh still arriving are not this refresh's.
    EXPECT_FALSE(group->IsCurrentRefresh(first));
    EXPECT_TRUE(group->IsCurrentRefresh(second));
    group->EndRefresh();
    EXPECT_FALSE(group->IsCurrentRefresh(second));
    EXPECT_FALSE(group->IsCurrentRefresh(0));
}

TEST_F(GroupTest, TheBrokenRefreshTimeOutWorksAcrossTheTickWrap)
{
    testTick = 0xFFFFFFFFu - 10000;
    auto* group = new TItemGroup(121, 9, nullptr);
    testTick += 30000; // wrapped, 30 s of 75 gone
    const std::string broken = "Broken refresh: Group 121 of type " + TWndInfo::Title(9);
    group->Refresh();
    EXPECT_EQ(host.Refreshes.size(), 1u);
    EXPECT_EQ(LogCount(broken), 0);
    testTick += 45000;
    group->Refresh();
    EXPECT_EQ(host.Refreshes.size(), 2u);
    EXPECT_EQ(LogCount(broken), 1);
}

TEST_F(GroupTest, AFullUpdateDropsExactlyTheRecordsTheServerDidNotResend)
{
    auto* group = new TItemGroup(130, 9, nullptr);
    for (uint32_t id : {1, 2, 3, 4, 5})
        AddRecord(group, id);
    EXPECT_EQ(group->LastMessageTime(), 0);
    group->SetLastTS(777);
    EXPECT_NEAR(group->LastMessageTime(), Now(), 2.0 / 86400); // within two seconds
    host.Actions.clear();

    group->BeginFullUpdate(777); // the server's order to resend everything
    EXPECT_FALSE(group->Running());
    EXPECT_EQ(group->LastTS(), 0u);
    group->Refresh();
    ASSERT_EQ(host.Refreshes.size(), 2u);
    EXPECT_EQ(host.Refreshes[1].LastTS, 0u); // asks for everything

    for (uint32_t id : {2, 4}) { // the letter layer clears the mark of each resent record
        group->FindItem(id)->ClearMark();
        group->SetLastTS(800 + id);
    }
    group->EndRefresh();

    EXPECT_EQ(IDs(group), (Ids{2, 4}));
    EXPECT_EQ(host.Noticed(caRemove), (Ids{1, 3, 5}));
    EXPECT_EQ(TTestRecord::Alive, 2);
    TWndInfo* users = TWndInfo::Get(9, false);
    EXPECT_EQ(users->IndexOfID(1), -1);
    EXPECT_NE(users->IndexOfID(2), -1);

    // The next refresh keeps what it is not told about.
    group->Refresh();
    group->EndRefresh();
    EXPECT_EQ(IDs(group), (Ids{2, 4}));
}

TEST_F(GroupTest, FirstFullUpdateFinishIsLoggedOncePerLogon)
{
    for (int logon = 0; logon < 2; ++logon) {
        SCOPED_TRACE(logon);
        log.clear();
        TItemGroup::ResetUpdates();
        EXPECT_TRUE(TItemGroup::InFirstUpdate());
        auto* a = new TItemGroup(141, 9, nullptr);
        auto* b = new TItemGroup(142, 9, nullptr);
        EXPECT_TRUE(TItemGroup::InFullUpdate());
        a->EndRefresh();
        EXPECT_EQ(LogCount("First Full Update Finish"), 0);
        b->EndRefresh();
        EXPECT_EQ(LogCount("First Full Update Finish"), 1);
        EXPECT_FALSE(TItemGroup::InFirstUpdate());
        EXPECT_FALSE(TItemGroup::InFullUpdate());

        a->Refresh();
        EXPECT_TRUE(TItemGroup::InFullUpdate());
        a->EndRefresh();
        EXPECT_EQ(LogCount("First Full Update Finish"), 1);
        delete a;
        delete b;
    }
}

// The connection drops while refreshes are open; the next logon resets the
// refreshes and its super update names the groups again.
TEST_F(GroupTest, ARefreshOpenAtADropEndsAtTheNextLogon)
{
    auto* open = new TItemGroup(151, 9, nullptr);
    auto* full = new TItemGroup(152, 9, nullptr);
    AddRecord(full, 1);
    full->EndRefresh();
    full->SetLastTS(40);
    full->BeginFullUpdate(40);
    full->Refresh();
    ASSERT_TRUE(open->Running());
    ASSERT_TRUE(full->Running());
    const uint32_t oldNumber = open->RefreshNumber();
    const size_t sent = host.Refreshes.size();

    TItemGroup::ResetUpdates();
    EXPECT_FALSE(open->Running());
    EXPECT_FALSE(full->Running());
    EXPECT_EQ(TItemGroup::RefreshesInFlight(), 0);
    EXPECT_FALSE(open->IsCurrentRefresh(oldNumber));
    // A late answer of the dropped refresh counts nothing off.
    open->EndRefresh();
    EXPECT_EQ(TItemGroup::RefreshesInFlight(), 0);

    // Asked at once, not after the broken-refresh time-out; the full
    // update cut short asks for everything again.
    open->Refresh();
    full->Refresh();
    ASSERT_EQ(host.Refreshes.size(), sent + 2);
    EXPECT_EQ(host.Refreshes[sent].GID, 151u);
    EXPECT_EQ(host.Refreshes[sent + 1].GID, 152u);
    EXPECT_EQ(host.Refreshes[sent + 1].LastTS, 0u);
    EXPECT_EQ(TItemGroup::RefreshesInFlight(), 2);
    full->FindItem(1)->ClearMark();  // resent
    open->EndRefresh();
    full->EndRefresh();
    EXPECT_EQ(TItemGroup::RefreshesInFlight(), 0);
    EXPECT_EQ(IDs(full), (Ids{1}));
    EXPECT_FALSE(TItemGroup::InFullUpdate());
    EXPECT_FALSE(TItemGroup::InFirstUpdate());
}

TEST_F(GroupTest, GroupsAreFiledByNumberOnceAndAnInactiveOwnerHoldsBackTheirRefresh)
{
    new TItemGroup(30, 9, nullptr);
    new TItemGroup(10, 9, nullptr);
    new TItemGroup(20, 9, nullptr);
    try {
        new TItemGroup(20, 10, nullptr);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Item Group 20 already exists!");
    }
    Ids gids;
    for (TItemGroup* g : TItemGroup::Groups())
        gids.push_back(g->GID());
    EXPECT_EQ(gids, (Ids{10, 20, 30}));
    EXPECT_EQ(TItemGroup::Find(20)->WndType(), 9);
    EXPECT_EQ(TItemGroup::Find(25), nullptr);
    EXPECT_THROW(TItemGroup::GetCount(nullptr), Exception);

    // An inactive instrument's orders are not refreshed; an inactive
    // sector's groups of instruments are.
    auto* instruments = new TItemGroup(40, 4, nullptr);
    auto* sectors = new TItemGroup(41, 2, nullptr);
    TItem* instr = AddRecord(instruments, 7);
    TItem* sector = AddRecord(sectors, 8);
    host.Refreshes.clear();
    new TItemGroup(50, 15, instr);
    new TItemGroup(51, 3, sector);
    new TItemGroup(52, 22, sector);
    EXPECT_EQ(host.RefreshedGIDs(), (Ids{51}));
    instr->SetActive(1);
    TItemGroup::Find(50)->Refresh();
    EXPECT_EQ(host.RefreshedGIDs(), (Ids{51, 50}));
    // Owned groups go before their owners' groups so the owners stay valid.
    for (uint32_t gid : {50, 51, 52})
        delete TItemGroup::Find(gid);
}

// Destroyed groups leave holes in the list of groups until half of it is
// holes: the list, the search by number and the refusal of a number in use
// must not see them, whether a number comes back into its hole or not.
TEST_F(GroupTest, DestroyedGroupsLeaveNoTraceInTheListOfGroups)
{
    auto gidsOf = [] {
        Ids gids;
        for (TItemGroup* g : TItemGroup::Groups())
            gids.push_back(g->GID());
        return gids;
    };
    for (uint32_t gid = 10; gid <= 100; gid += 10)
        new TItemGroup(gid, 9, nullptr);
    for (uint32_t gid : {20, 50, 90})
        delete TItemGroup::Find(gid);
    EXPECT_EQ(gidsOf(), (Ids{10, 30, 40, 60, 70, 80, 100}));
    EXPECT_EQ(TItemGroup::Find(50), nullptr);
    EXPECT_EQ(TItemGroup::FindByKey("9"), TItemGroup::Find(10));

    // Back into its hole, beside a hole, and refused while in use.
    new TItemGroup(50, 10, nullptr);
    new TItemGroup(55, 9, nullptr);
    EXPECT_THROW(new TItemGroup(50, 9, nullptr), Exception);
    EXPECT_EQ(TItemGroup::Find(50)->WndType(), 10);
    EXPECT_EQ(gidsOf(), (Ids{10, 30, 40, 50, 55, 60, 70, 80, 100}));

    // Past half of the list in holes, and the last group.
    for (uint32_t gid : {10, 30, 40, 55, 60, 70})
        delete TItemGroup::Find(gid);
    EXPECT_EQ(gidsOf(), (Ids{50, 80, 100}));
    new TItemGroup(20, 9, nullptr);
    new TItemGroup(90, 9, nullptr);
    EXPECT_EQ(gidsOf(), (Ids{20, 50, 80, 90, 100}));
    for (uint32_t gid : {20, 50, 80, 90, 100})
        delete TItemGroup::Find(gid);
    EXPECT_TRUE(TItemGroup::Groups().empty());
    EXPECT_EQ(TItemGroup::Find(100), nullptr);
}

// Numbers apart by a power of two, found in turn before and after one of
// them goes and comes back as another group: each search answers the group
// alive under that number, never the one destroyed.
TEST_F(GroupTest, ANumberFindsTheGroupAliveUnderItWhateverWasFoundBefore)
{
    const Ids gids{7, 7 + 32, 7 + 64, 7 + 1024};
    for (uint32_t gid : gids)
        new TItemGroup(gid, 9, nullptr);
    for (int round = 0; round < 2; ++round)
        for (uint32_t gid : gids)
            ASSERT_EQ(TItemGroup::Find(gid)->GID(), gid);
    delete TItemGroup::Find(7 + 32);
    EXPECT_EQ(TItemGroup::Find(7 + 32), nullptr);
    EXPECT_EQ(TItemGroup::Find(7)->GID(), 7u);
    auto* again = new TItemGroup(7 + 32, 10, nullptr);
    EXPECT_EQ(TItemGroup::Find(7 + 32), again);
    for (uint32_t gid : gids)
        delete TItemGroup::Find(gid);
    for (uint32_t gid : gids)
        EXPECT_EQ(TItemGroup::Find(gid), nullptr);
}

TEST_F(GroupTest, KeyIsTheWindowTypeAndTheOwnersPath)
{
    auto* markets = new TItemGroup(2, 1, nullptr);
    TItem* market = AddRecord(markets, 11);
    auto* sectors = new TItemGroup(60, 2, market);
    TItem* sector = AddRecord(sectors, 12);
    auto* orders = new TItemGroup(61, 15, sector);
    EXPECT_EQ(markets->Key(), "1");
    EXPECT_EQ(orders->Key(), "15|1:11|2:12");
    EXPECT_EQ(TItemGroup::FindByKey("15|1:11|2:12"), orders);
    EXPECT_EQ(TItemGroup::FindByKey("15|1:11"), nullptr);
    delete orders;
    delete sectors;
}

// The favourites group only refers to instruments of other groups, and the
// type-30 list holds records of the orders groups: whatever order groups go
// in, no list may keep a record that is gone.  Run under AddressSanitizer.
TEST_F(GroupTest, DestroyingGroupsInAnyOrderLeavesNoListWithADestroyedRecord)
{
    auto walk = [] {
        int seen = 0;
        for (int type : {4, 15, 30})
            if (TWndInfo* list = TWndInfo::Get(type, false))
                for (int i = 0; i < list->Count(); ++i)
                    seen += list->Item(i)->ID() != 0;
        for (TItemGroup* group : TItemGroup::Groups())
            for (int i = 0; i < group->GetCount(); ++i)
                seen += group->Item(i)->ID() != 0;
        return seen;
    };

    std::array<uint32_t, 4> order{22, 100, 200, 201};
    int rounds = 0;
    do {
        SCOPED_TRACE(::testing::PrintToString(order));
        new TItemGroup(22, 33, nullptr);
        auto* instruments = new TItemGroup(100, 4, nullptr);
        auto* ordersA = new TItemGroup(200, 15, nullptr);
        auto* ordersB = new TItemGroup(201, 15, nullptr);
        for (uint32_t id : {1, 2, 3}) {
            auto* item = new TTestRecord(id, instruments, 4);
            item->SetFavourite(id != 2);
            ASSERT_EQ(instruments->Add(item), 0);
        }
        AddRecord(ordersA, 10);
        AddRecord(ordersA, 11, 30);
        AddRecord(ordersB, 12, 30);
        EXPECT_EQ(TItemGroup::Find(22)->GetCount(), 2);
        EXPECT_EQ(TWndInfo::Get(30, false)->Count(), 2);
        EXPECT_EQ(TWndInfo::Get(15, false)->Count(), 1);

        for (uint32_t gid : order) {
            delete TItemGroup::Find(gid);
            walk();
        }
        EXPECT_EQ(TTestRecord::Alive, 0);
        for (int type : {4, 15, 30})
            EXPECT_EQ(TWndInfo::Get(type, false)->Count(), 0);
        ++rounds;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(rounds, 24);
}

TEST_F(GroupTest, ARecordTheListRefusesIsNotLeftInTheFavourites)
{
    new TItemGroup(22, 33, nullptr);
    auto* instruments = new TItemGroup(100, 4, nullptr);
    auto* first = new TTestRecord(5, instruments, 4);
    first->SetFavourite(1);
    ASSERT_EQ(instruments->Add(first), 0);

    auto* twin = new TTestRecord(5, instruments, 4); // the same ID again
    twin->SetFavourite(1);
    EXPECT_EQ(instruments->Add(twin), -1);
    delete twin; // as the letter layer does with a refused record
    EXPECT_EQ(IDs(TItemGroup::Find(22)), (Ids{5}));
    EXPECT_EQ(TItemGroup::Find(22)->Item(0), first);
    EXPECT_EQ(LogCount("The same ID in TWndInfo::Add()"), 1);

    // Removing it from its own group takes it out of the favourites too.
    host.Actions.clear();
    instruments->Remove(5, true);
    EXPECT_EQ(TItemGroup::Find(22)->GetCount(), 0);
    EXPECT_EQ(host.Noticed(caRemove), (Ids{5, 5}));
}

TEST_F(GroupTest, FavouritesArriveByCodeWhenIdleAtTheEndWhileLoadingAndSortOnOpening)
{
    auto* favourites = new TItemGroup(22, 33, nullptr);
    auto* instruments = new TItemGroup(100, 4, nullptr);
    favourites->EndRefresh();
    instruments->EndRefresh();
    ASSERT_FALSE(TItemGroup::InFullUpdate());
    auto mark = [&](uint32_t id, const char* code, uint8_t favourite = 1) {
        auto* item = (new TTestRecord(id, instruments, 4))->WithText(2, code);
        item->SetFavourite(favourite);
        ASSERT_EQ(instruments->Add(item), 0);
    };
    mark(1, "BB");
    mark(2, "AA");
    mark(3, "ZZ", 0); // not marked
    mark(4, "CC");
    EXPECT_EQ(IDs(favourites), (Ids{2, 1, 4}));

    host.Idle = false; // the loading dialog is up
    mark(5, "AB");
    mark(6, "AA");
    EXPECT_EQ(IDs(favourites), (Ids{2, 1, 4, 5, 6}));
    TItemGroup::SortFavourites();
    EXPECT_EQ(IDs(favourites), (Ids{6, 2, 5, 1, 4}));
    EXPECT_EQ(IDs(instruments), (Ids{1, 2, 3, 4, 5, 6}));
}

TEST_F(GroupTest, FindByIDFollowsRemovalsAndAnswersTheFirstOfTwinsInOrder)
{
    auto* favourites = new TItemGroup(22, 33, nullptr);
    auto* first = new TItemGroup(100, 4, nullptr);
    auto* second = new TItemGroup(101, 4, nullptr);
    auto mark = [](TItemGroup* group, uint32_t id) {
        auto* item = new TTestRecord(id, group, 4);
        item->SetFavourite(1);
        EXPECT_EQ(group->Add(item), 0);
        return item;
    };
    TTestRecord* older = mark(first, 5);
    for (uint32_t id : {1, 2, 3})
        mark(second, id);
    // The type's list never meets the other 5 on its way to the end of
    // group 101, so the favourites come to hold the ID twice.
    TTestRecord* younger = mark(second, 5);
    EXPECT_EQ(IDs(favourites), (Ids{5, 1, 2, 3, 5}));
    EXPECT_EQ(favourites->FindItem(5), older);
    EXPECT_EQ(favourites->IndexOfID(5), 0);

    first->Remove(5, true);
    EXPECT_EQ(favourites->FindItem(5), younger);
    EXPECT_EQ(favourites->IndexOfID(5), 3);
    EXPECT_EQ(first->FindItem(5), nullptr);

    second->Remove(2, true);
    EXPECT_EQ(second->FindItem(2), nullptr);
    EXPECT_EQ(second->IndexOfID(2), -1);
    EXPECT_EQ(favourites->FindItem(2), nullptr);
    EXPECT_EQ(second->IndexOfID(3), 1);
    EXPECT_EQ(second->FindItem(5), younger);

    // A record that leaves with its group leaves the favourites' index too.
    delete second;
    EXPECT_EQ(favourites->GetCount(), 0);
    for (uint32_t id : {1, 3, 5})
        EXPECT_EQ(favourites->FindItem(id), nullptr);
    EXPECT_EQ(TTestRecord::Alive, 0);
}

// A small group scans its list for an ID and a large one asks its index,
// which it makes on growing and drops on shrinking: the answers (the first
// record of an ID in the list's order, twins included) stay those of a scan
// at every size on the way up and back down.
TEST_F(GroupTest, FindByIDAnswersAsAScanWhileGroupsGrowPastTheirIndexAndShrinkBack)
{
    auto* favourites = new TItemGroup(22, 33, nullptr);
    auto* first = new TItemGroup(100, 4, nullptr);
    auto* second = new TItemGroup(101, 4, nullptr);
    auto check = [](TItemGroup* group) {
        SCOPED_TRACE("group " + std::to_string(group->GID()) + " of " + std::to_string(group->GetCount()));
        for (uint32_t id = 0; id <= 41; ++id) {
            int expected = -1;
            for (int i = 0; i < group->GetCount() && expected < 0; ++i)
                if (group->Item(i)->ID() == id)
                    expected = i;
            ASSERT_EQ(group->IndexOfID(id), expected) << "ID " << id;
            ASSERT_EQ(group->FindItem(id), expected < 0 ? nullptr : group->Item(expected)) << "ID " << id;
        }
    };
    auto checkAll = [&] {
        for (TItemGroup* group : {favourites, first, second})
            check(group);
    };
    // Both groups hold IDs 1 to 40 in the end, so the favourites hold each
    // twice.
    struct Step {
        TItemGroup* group;
        uint32_t from, to; // IDs added in this order, or removed when from > to
    };
    const Step steps[] = {
        {first, 1, 40}, {second, 1, 20}, {second, 40, 21},
    };
    for (const Step& step : steps)
        for (uint32_t id = step.from;; id += step.from <= step.to ? 1 : -1) {
            auto* item = new TTestRecord(id, step.group, 4);
            item->SetFavourite(1);
            ASSERT_EQ(step.group->Add(item), 0);
            checkAll();
            if (id == step.to)
                break;
        }
    EXPECT_EQ(favourites->GetCount(), 80);
    auto remove = [&](TItemGroup* group, uint32_t id) {
        group->Remove(id, true);
        checkAll();
    };
    for (uint32_t id = 1; id <= 40; id += 2)
        remove(first, id);
    for (uint32_t id = 2; id <= 40; id += 2)
        remove(first, id);
    for (uint32_t id = 40; id >= 1; --id)
        remove(second, id);
    EXPECT_EQ(favourites->GetCount(), 0);
    EXPECT_EQ(TTestRecord::Alive, 0);
    // Grown again after shrinking to nothing.
    for (uint32_t id = 1; id <= 20; ++id) {
        auto* item = new TTestRecord(id, second, 4);
        ASSERT_EQ(second->Add(item), 0);
    }
    check(second);
}

// A record that counts the comparisons that file records.
class TCountingRecord : public TTestRecord {
public:
    using TTestRecord::TTestRecord;
    int Compare(TItem* other, int columnId) override
    {
        ++Compares;
        return TTestRecord::Compare(other, columnId);
    }
    static inline long Compares = 0;
};

// A load refreshes groups in the order they were made, each group's records
// in order, and the groups of several kinds of owner may take turns (bonds
// and shares): a group's first record goes after the group of its kind
// filed before it without a search of the whole type's list, so a record
// costs the same few comparisons however long the list is and however many
// kinds take turns.  Records that arrive in any other order still end in
// order.
TEST_F(GroupTest, ATypesListFilesALoadWithAFewComparisonsPerRecordAndAnyArrivalInOrder)
{
    enum TArrival { InOrder, KindsInTurn, Shuffled };
    const struct {
        uint32_t firstGid;
        int groups;
        TArrival arrival;
        int kinds; // taking turns
        long comparesPerRecord; // at most; none for shuffled arrivals
    } cases[] = {{1000, 16, InOrder, 1, 1},       {2000, 512, InOrder, 1, 1},
                 {3000, 512, KindsInTurn, 2, 2},  {4000, 600, KindsInTurn, 6, 2},
                 {5000, 64, Shuffled, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.groups << " groups, arrival " << int(c.arrival) << ", kinds " << c.kinds);
        constexpr uint32_t perGroup = 4;
        std::vector<TItemGroup*> groups;
        for (int g = 0; g < c.groups; ++g)
            groups.push_back(new TItemGroup(c.firstGid + uint32_t(g), 15, nullptr));
        std::vector<int> groupOrder(size_t(c.groups));
        std::iota(groupOrder.begin(), groupOrder.end(), 0);
        // Each kind's groups sort together, kind after kind.
        if (c.arrival == KindsInTurn)
            for (int g = 0; g < c.groups; ++g)
                groupOrder[size_t(g)] = g % c.kinds * (c.groups / c.kinds) + g / c.kinds;
        std::vector<std::pair<int, uint32_t>> arrivals; // group, record ID
        for (int g : groupOrder)
            for (uint32_t r = 0; r < perGroup; ++r)
                arrivals.emplace_back(g, uint32_t(g) * perGroup + r + 1);
        if (c.arrival == Shuffled)
            for (size_t i = arrivals.size() - 1; i > 0; --i)
                std::swap(arrivals[i], arrivals[(i * 7919) % (i + 1)]);

        TCountingRecord::Compares = 0;
        for (const auto& [g, id] : arrivals)
            ASSERT_EQ(groups[size_t(g)]->Add(new TCountingRecord(id, groups[size_t(g)], 15)), 0);
        if (c.comparesPerRecord) {
            EXPECT_LE(TCountingRecord::Compares, c.comparesPerRecord * long(arrivals.size()));
        }

        TWndInfo* list = TWndInfo::Get(15, false);
        ASSERT_EQ(list->Count(), int(arrivals.size()));
        for (int i = 0; i < list->Count(); ++i)
            ASSERT_EQ(list->Item(i)->ID(), uint32_t(i + 1)) << "at " << i;
        for (TItemGroup* group : groups) {
            const Ids ids = IDs(group);
            EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
            delete group;
        }
    }
}

} // namespace

}  // namespace
}  // namespace item_group_test

// Two groups of one type may each hold a record of the same ID (the type's
// list refuses a twin only where its search meets it): a group that lets go
// of its records takes those very ones out of the type's list, and the other
// group's stay, alive and listed, whichever group lets go first.
TEST_F(GroupTest, AGroupRemovesItsOwnRecordsOfIDsAnotherGroupHoldsToo)
{
    for (const bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst ? "the first group lets go first" : "the second group lets go first");
        auto* first = new TItemGroup(100, 4, nullptr);
        auto* second = new TItemGroup(101, 4, nullptr);
        for (TItemGroup* group : {first, second})
            for (uint32_t id = 1; id <= 40; ++id)
                if (auto* item = new TTestRecord(id, group, 4); group->Add(item) != 0)
                    delete item;
        TWndInfo* list = TWndInfo::Get(4, false);
        ASSERT_NE(list, nullptr);
        int twins = 0;
        for (uint32_t id = 1; id <= 40; ++id)
            twins += first->FindItem(id) && second->FindItem(id) ? 1 : 0;
        ASSERT_GT(twins, 0) << "no ID is held by both groups";
        TItemGroup* goes = firstGoesFirst ? first : second;
        TItemGroup* stays = firstGoesFirst ? second : first;
        const int kept = stays->GetCount();
        for (uint32_t id = 1; id <= 40; ++id)
            goes->Remove(id, true);
        EXPECT_EQ(TTestRecord::Alive, kept);
        EXPECT_EQ(list->Count(), kept);
        for (int i = 0; i < kept; ++i)
            EXPECT_GE(list->IndexOf(stays->Item(i)), 0) << "ID " << stays->Item(i)->ID();
        for (uint32_t id = 1; id <= 40; ++id)
            stays->Remove(id, true);
        EXPECT_EQ(TTestRecord::Alive, 0);
        EXPECT_EQ(list->Count(), 0);
        delete first;
        delete second;
    }
}
