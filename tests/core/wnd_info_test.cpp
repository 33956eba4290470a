/*
 * Tests TWndInfo, an ordered list of records for one window type, from two sides: its static texts
 * and rights, and the way it files records of item groups. The filing tests create groups, add
 * test records through them and read the list back by index, ID and group, comparing it with what
 * the groups show. Removal is also checked through the TTestRecord::Alive counter, so a record
 * left behind counts as a failure. Text language and user type are process-wide, so the tests that
 * change them put the old value back.
 */
#include "model/group_test_support.h"

#include "core/model/cur_user.h"
#include "core/values/exceptions.h"
#include "core/log/msgbox.h"
#include "core/texts/texts.h"
#include "core/model/wnd_info.h"
#include "platform/codepage.h"
#include "core/model/session_values.h"

#include "support/test_dialogs.h"

#include <algorithm>
#include <random>

namespace wnd_info_test {
namespace {

namespace {

// Turns a throw into a comparable text. Without a throw the fallback text fails the comparison,
// and an exception not derived from Exception passes through to the test framework.
std::string MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message;
    }
    return "no exception";
}

TEST(WndInfo, TypesOneToThirtyFourOnly)
{
    EXPECT_EQ(MessageOf([] { TWndInfo list(0, false); }), "Wrong WndType in TWndInfo constructor");
    EXPECT_EQ(MessageOf([] { TWndInfo list(35, false); }), "Wrong WndType in TWndInfo constructor");
    EXPECT_EQ(MessageOf([] { TWndInfo::Get(35, true); }), "Wrong WndType in TWndInfo constructor");
    // With false, Get only looks the type up, so a bad type gives null; with true, as above, it
    // reaches the constructor and its range check.
    EXPECT_EQ(TWndInfo::Get(0, false), nullptr);
    // The false keeps these two lists out of the table. That is why Get below finds the filed list
    // of type 34 and not this one, and finds nothing once the filed one is gone.
    TWndInfo first(1, false), last(34, false);
    EXPECT_EQ(last.WndType(), 34);

    // A filed list stands in the table until it goes.
    {
        TWndInfo filed(34);
        EXPECT_EQ(TWndInfo::Get(34, false), &filed);
    }
    EXPECT_EQ(TWndInfo::Get(34, false), nullptr);
}

TEST(WndInfo, TitlesShortTitlesAndElementNames)
{
    const uint8_t saved = TextSettings().LanguageRus;
    TextSettings().LanguageRus = 0;
    EXPECT_EQ(TWndInfo::Title(27), Str(40));
    EXPECT_EQ(TWndInfo::Title(4), "Instruments");
    EXPECT_EQ(TWndInfo::ShortTitle(16), "Inactive Orders");
    EXPECT_EQ(TWndInfo::ElementName(10), "Firm");
    EXPECT_EQ(TWndInfo::ShortTitle(12), "Rights");
    EXPECT_EQ(TWndInfo::ElementName(20), "Depository");
    EXPECT_EQ(TWndInfo::Title(31), "Graf");
    EXPECT_EQ(TWndInfo::ShortTitle(32), "GrafHist");
    EXPECT_EQ(TWndInfo::ShortTitle(34), "Repo Payments");
    EXPECT_EQ(TWndInfo::Title(33), "Favourite instruments");
    TextSettings().LanguageRus = 1;
    EXPECT_EQ(TWndInfo::Title(1), W1251("Рынки"));
    EXPECT_EQ(TWndInfo::ShortTitle(5), W1251("Валюты"));
    EXPECT_EQ(TWndInfo::ElementName(10), W1251("Контрагент"));
    EXPECT_EQ(TWndInfo::ElementName(31), W1251("Данные для графиков"));
    EXPECT_EQ(TWndInfo::ElementName(32), W1251("Данные для истории графиков"));
    // Types 32 and 34 keep these English texts in both languages, though the element name of 32 is
    // translated.
    EXPECT_EQ(TWndInfo::Title(32), "GrafHist");
    EXPECT_EQ(TWndInfo::ShortTitle(34), "Repo Payments");
    TextSettings().LanguageRus = saved;

    // Type 27 has a title but no short title, so each lookup has its own set of valid types. Only
    // the ShortTitle message carries the number.
    EXPECT_EQ(MessageOf([] { TWndInfo::ShortTitle(27); }), "ShortTitle not defined for this type: 27");
    EXPECT_EQ(MessageOf([] { TWndInfo::ShortTitle(28); }), "ShortTitle not defined for this type: 28");
    EXPECT_EQ(MessageOf([] { TWndInfo::ShortTitle(0); }), "ShortTitle not defined for this type: 0");
    EXPECT_EQ(MessageOf([] { TWndInfo::Title(35); }), "Title not defined for this type");
    EXPECT_EQ(MessageOf([] { TWndInfo::ElementName(0); }), "ElementName not defined for this type");
}

class WndInfoRights : public GroupTest {};

// Adding depends on user type, list type and window, deleting only on the first two. In the row
// {3, 4, 0}, for example, user type 3 may add instruments over all groups, while the same request
// from user type 1 is refused.
TEST_F(WndInfoRights, AddAndDeleteByUserTypeAndWindow)
{
    struct Case {
        int user, type;
        int64_t windowGID; // -1 no grid window, 0 a window over all groups
        bool add, del;
    };
    const Case cases[] = {
        {2, 15, 5, false, true},  // operator, orders
        {2, 12, 5, true, true},
        {3, 4, 0, true, false},   // trader over all groups: instruments yes
        {3, 2, 0, false, false},  // ... sectors no
        {1, 4, 0, false, true},   // only a trader adds instruments over all groups
        {1, 4, 5, true, true},
        {1, 17, 5, false, true},  // messages: never added
        {1, 8, 5, true, false},   // position accounts: never deleted
        {1, 5, -1, false, true},  // no active grid window
        {3, 13, 5, true, true},
        {3, 9, 5, true, false},
        {3, 17, 5, false, true},
        {6, 10, 5, true, true},
        {6, 11, 5, false, false},
        {6, 23, 5, false, true},
        {4, 26, 5, false, true},  // non-active transits: anyone deletes
        {7, 26, 5, false, true},
        {4, 12, 5, false, false}, // confirming user
        {7, 12, 5, false, false}, // i-trader
        {2, 34, 5, true, false},
    };
    const uint8_t saved = Session().CurUserType;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "user " << c.user << " type " << c.type);
        Session().CurUserType = static_cast<uint8_t>(c.user);
        // Unfiled, so asking about rights leaves the table of lists as it was.
        TWndInfo list(c.type, false);
        EXPECT_EQ(TWndInfo::CanAdd(&list, c.windowGID), c.add);
        EXPECT_EQ(TWndInfo::CanDelete(&list), c.del);
    }
    Session().CurUserType = saved;
    TWndInfo instruments(4, false), users(9, false);
    EXPECT_EQ(TWndInfo::HelpContext(&instruments), 130);
    EXPECT_EQ(TWndInfo::HelpContext(&users), 120);
}

class WndInfoTest : public GroupTest {};

TEST_F(WndInfoTest, AListKnowsItsGroupsThroughAddsRemovesAndGroupRemoval)
{
    auto* a = new TItemGroup(310, 14, nullptr);
    auto* b = new TItemGroup(311, 14, nullptr);
    AddRecord(a, 1);
    AddRecord(a, 2);
    AddRecord(b, 3);
    TWndInfo* list = TWndInfo::Get(14, false);
    // Asks the list afresh at each call, so the same lambda shows the state after every step.
    const auto groups = [&] { return std::vector<bool>{list->HasGID(310), list->HasGID(311)}; };
    EXPECT_EQ(groups(), (std::vector<bool>{true, true}));
    // Record 2 still belongs to group 310, so the list goes on naming the group; only removing its
    // last record drops it.
    a->Remove(1, true);
    EXPECT_EQ(groups(), (std::vector<bool>{true, true}));
    a->Remove(2, true);
    EXPECT_EQ(groups(), (std::vector<bool>{false, true}));
    AddRecord(a, 4);
    // Deleting a group takes its remaining records out of the list, here record 3.
    delete b;
    EXPECT_EQ(groups(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(list->HasGID(312));
}

TEST_F(WndInfoTest, PreliminaryPeriodicOrdersOfAnOrdersGroupLiveInTheirOwnList)
{
    auto* orders = new TItemGroup(300, 15, nullptr);
    TTestRecord* plain = AddRecord(orders, 1);
    // The third argument files the record under type 30 although its group is of type 15.
    TTestRecord* periodic = AddRecord(orders, 2, 30);
    TWndInfo* list15 = TWndInfo::Get(15, false);
    TWndInfo* list30 = TWndInfo::Get(30, false);
    EXPECT_EQ(list15->IndexOf(plain), 0);
    EXPECT_EQ(list15->IndexOf(periodic), -1);
    EXPECT_EQ(list30->IndexOf(periodic), 0);
    // The group counts its records across both lists.
    EXPECT_EQ(orders->GetCount(), 2);
    EXPECT_EQ(FindItem(30, 2), periodic);
    EXPECT_TRUE(list30->HasGID(300));

    orders->Remove(2, true); // found through the type-15 list in the type-30 list
    EXPECT_EQ(list30->Count(), 0);
    EXPECT_FALSE(list30->HasGID(300));
    EXPECT_TRUE(list15->HasGID(300));
    EXPECT_EQ(orders->GetCount(), 1);
    EXPECT_EQ(TTestRecord::Alive, 1);

    // A failed Remove changes nothing, so the same call can be repeated below to read its message.
    EXPECT_THROW(list15->Remove(99, true), EWndInfoWrongItem);
    EXPECT_EQ(MessageOf([&] { list15->Remove(99, true); }), "Wrong item for this window");
    // Only the plain order is left in this list, so index 1 is the first one past the end.
    EXPECT_THROW(list15->Item(1), EWndInfoWrongIndex);
    EXPECT_THROW(list15->Item(-1), EWndInfoWrongIndex);
    EXPECT_EQ(list15->FindItem(1), plain);

    // Gone with its group: no periodic order stays filed, none is leaked.
    AddRecord(orders, 3, 30);
    delete orders;
    EXPECT_EQ(list30->Count(), 0);
    EXPECT_EQ(list15->Count(), 0);
    EXPECT_EQ(TTestRecord::Alive, 0);
    EXPECT_EQ(FindItem(30, 3), nullptr);
}

TEST_F(WndInfoTest, RecordsAreKeptInOrderAndARecordComparingEqualIsRefused)
{
    struct TTwin : TTestRecord {
        using TTestRecord::TTestRecord;
        // Two records with IDs from 100 up compare equal: 101 against 100 gives 0, while 100
        // against 9 falls back to the normal order.
        int Compare(TItem* other, int column) override
        {
            return other->ID() >= 100 && ID() >= 100 ? 0 : TTestRecord::Compare(other, column);
        }
    };
    auto* group = new TItemGroup(310, 9, nullptr);
    for (uint32_t id : {5, 1, 9, 3})
        AddRecord(group, id);
    TWndInfo* list = TWndInfo::Get(9, false);
    std::vector<uint32_t> ids;
    for (int i = 0; i < list->Count(); ++i)
        ids.push_back(list->Item(i)->ID());
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 3, 5, 9}));

    // The first twin meets only the plain records 1 to 9, so it is accepted with 0.
    ASSERT_EQ(group->Add(new TTwin(100, group, 9)), 0);
    auto* twin = new TTwin(101, group, 9);
    TBoxAnswers boxes({IDOK});
    {
        // Filing runs while a letter is handled: nobody is asked meanwhile.
        TNoQuestions noQuestions;
        EXPECT_EQ(group->Add(twin), -1);
    }
    // A refused record stays with the caller, who has to free it. The box shown later must
    // therefore not need the record.
    delete twin;
    // The message waits in the handed-over work, and no box appears until RunHandedOver runs it.
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_TRUE(RunHandedOver());
    EXPECT_EQ(boxes.Boxes(), std::vector<std::string>{"Compare == 0 in TWndInfo::Add() - look on the system log"});
    EXPECT_EQ(LogCount("Compare == 0 in TItemGroup::Add()"), 1);
    EXPECT_EQ(LogCount(" - Inserting item: id 101, ObjType 1"), 1);
    EXPECT_EQ(LogCount(" - Comparing item: id 100, ObjType 1"), 1);
    // The four plain records and the first twin.
    EXPECT_EQ(group->GetCount(), 5);
    // The refused ID left nothing behind in the list's index.
    EXPECT_EQ(list->FindItem(101), nullptr);
    EXPECT_EQ(list->IndexOfID(101), -1);
    EXPECT_EQ(list->FindItem(100)->ID(), 100u);
}

TEST_F(WndInfoTest, RecordsOfGroupsFilledTogetherLandInOrderHoweverTheyArrive)
{
    // More groups than the list keeps places for, taking turns at random;
    // within a group the IDs come ascending, descending or shuffled.
    std::mt19937 random(7);
    std::vector<TItemGroup*> groups;
    std::vector<std::vector<uint32_t>> arrivals;
    std::vector<uint32_t> expected;
    for (uint32_t g = 0; g < 20; ++g) {
        groups.push_back(new TItemGroup(320 + g, 14, nullptr));
        std::vector<uint32_t> ids;
        // Group 0 gets 1001 to 1030 and group 19 gets 20001 to 20030. Group IDs rise in the same
        // direction, so the groups' blocks one after another are the order expected of the list.
        for (uint32_t k = 1; k <= 30; ++k)
            ids.push_back(1000 * (g + 1) + k);
        expected.insert(expected.end(), ids.begin(), ids.end());
        if (g % 3 == 1)
            std::reverse(ids.begin(), ids.end());
        else if (g % 3 == 2)
            std::shuffle(ids.begin(), ids.end(), random);
        arrivals.push_back(ids);
    }
    std::vector<size_t> next(groups.size(), 0);
    // Draws again while the chosen group has nothing left. The inner loop ends because, as long as
    // left is above 0, some group still has a record to give.
    for (size_t left = expected.size(); left > 0; --left) {
        size_t g;
        do
            g = random() % groups.size();
        while (next[g] == arrivals[g].size());
        AddRecord(groups[g], arrivals[g][next[g]++]);
    }
    TWndInfo* list = TWndInfo::Get(14, false);
    std::vector<uint32_t> ids;
    for (int i = 0; i < list->Count(); ++i)
        ids.push_back(list->Item(i)->ID());
    EXPECT_EQ(ids, expected);
    // Each group in the same order: it places a record by the neighbours
    // the list filed it between.
    for (size_t g = 0; g < groups.size(); ++g) {
        std::vector<uint32_t> own;
        for (int i = 0; i < groups[g]->GetCount(); ++i)
            own.push_back(groups[g]->Item(i)->ID());
        EXPECT_TRUE(std::is_sorted(own.begin(), own.end())) << "group " << g;
        // A group that lost records would still pass as sorted, so the size is checked too.
        EXPECT_EQ(own.size(), arrivals[g].size());
    }
}

TEST_F(WndInfoTest, AnOrdersGroupKeepsItsOrderWithItsPeriodicOrdersFiledApart)
{
    // The periodic orders' neighbours in their own list are not neighbours
    // in the group, where plain orders lie between them.
    std::mt19937 random(3);
    auto* orders = new TItemGroup(330, 15, nullptr);
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= 60; ++id)
        ids.push_back(id);
    for (int round = 0; round < 3; ++round) {
        std::vector<uint32_t> arrival = ids;
        if (round == 1)
            std::reverse(arrival.begin(), arrival.end());
        else if (round == 2)
            std::shuffle(arrival.begin(), arrival.end(), random);
        // Every third ID goes to the type 30 list: 20 of the 60, leaving 40 in the type 15 list.
        for (uint32_t id : arrival)
            AddRecord(orders, id, id % 3 == 0 ? 30 : 15);
        std::vector<uint32_t> own;
        for (int i = 0; i < orders->GetCount(); ++i)
            own.push_back(orders->Item(i)->ID());
        EXPECT_EQ(own, ids) << "round " << round;
        EXPECT_EQ(TWndInfo::Get(30, false)->Count(), 20);
        EXPECT_EQ(TWndInfo::Get(15, false)->Count(), 40);
        // Empties both lists through the group, which is used again in the next round with another
        // order of arrival.
        for (uint32_t id : ids)
            orders->Remove(id, true);
        ASSERT_EQ(orders->GetCount(), 0);
    }
}

TEST_F(WndInfoTest, GroupsRemovedInARowLeaveTheRestInOrderAndFoundByID)
{
    auto* a = new TItemGroup(310, 14, nullptr);
    auto* b = new TItemGroup(311, 14, nullptr);
    auto* c = new TItemGroup(312, 14, nullptr);
    auto* d = new TItemGroup(313, 14, nullptr);
    for (uint32_t id : {1, 5})
        AddRecord(a, id);
    for (uint32_t id : {2, 6})
        AddRecord(b, id);
    TTestRecord* three = AddRecord(c, 3);
    TTestRecord* twin = AddRecord(c, 5); // the same ID as a record of group a
    for (uint32_t id : {4, 8})
        AddRecord(d, id);
    TWndInfo* list = TWndInfo::Get(14, false);
    // A record filed in the list under group b that b itself does not list.
    auto* stray = new TTestRecord(7, b, 14);
    ASSERT_EQ(list->Add(stray), 0);
    const auto ids = [&] {
        std::vector<uint32_t> shown;
        for (int i = 0; i < list->Count(); ++i)
            shown.push_back(list->Item(i)->ID());
        return shown;
    };
    // Sorted by group ID first and record ID second: 1, 5 of group 310, then 2, 6, 7 of 311, 3, 5
    // of 312 and 4, 8 of 313.
    ASSERT_EQ(ids(), (std::vector<uint32_t>{1, 5, 2, 6, 7, 3, 5, 4, 8}));
    EXPECT_NE(list->FindItem(5), twin) << "an ID held twice is the first in the list's order";
    EXPECT_EQ(list->IndexOfID(5), 1);

    // Nothing reads the list between the removals.
    delete b;
    delete a;
    // Nine records less 1 and 5 of group a and 2, 6 and 7 under b. The stray goes with its group
    // although the group did not list it.
    EXPECT_EQ(TTestRecord::Alive, 4);
    EXPECT_EQ(ids(), (std::vector<uint32_t>{3, 5, 4, 8}));
    EXPECT_EQ(list->FindItem(5), twin);
    // The index is 1 as before, but it now belongs to the record of group c; only the pointer
    // check above tells the two apart.
    EXPECT_EQ(list->IndexOfID(5), 1);
    EXPECT_EQ(list->IndexOf(three), 0);
    for (uint32_t gone : {1, 2, 6, 7})
        EXPECT_EQ(list->FindItem(gone), nullptr) << gone;
    EXPECT_EQ(list->IndexOfID(7), -1);
    EXPECT_FALSE(list->HasGID(310));
    EXPECT_FALSE(list->HasGID(311));

    // The list takes new records in order after the removals.
    auto* e = new TItemGroup(309, 14, nullptr);
    AddRecord(e, 2);
    delete d;
    EXPECT_EQ(ids(), (std::vector<uint32_t>{2, 3, 5}));
    EXPECT_EQ(list->FindItem(2)->GID(), 309u);
    delete c;
    delete e;
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(TTestRecord::Alive, 0);
}

} // namespace

}  // namespace
}  // namespace wnd_info_test
