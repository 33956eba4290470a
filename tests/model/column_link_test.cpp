#include "group_test_support.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/columns/column_link.h"
#include "platform/exception.h"
#include "core/model/item.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"

namespace column_link_test {
namespace {

namespace {

// The records' groups: one per window type, numbered after it, made by the
// first record of the type.  The records stay out of their groups; the tests
// file them in their own window-type lists.
TItemGroup* GroupOf(uint8_t wndType)
{
    const uint32_t gid = 1000 + wndType;
    TItemGroup* group = TItemGroup::Find(gid);
    return group ? group : new TItemGroup(gid, wndType, nullptr);
}

// A record of some window type with a name (column 2).
class TNamed : public TItem {
public:
    TNamed(uint32_t id, uint8_t wndType, std::string name)
        : TItem(id, GroupOf(wndType)), Name_(std::move(name)), FWndType(wndType)
    {
        AddColumn(new TStrColumn(2, 0xFFFFFFFF, &Name_, 20));
    }
    uint8_t WndType() override { return FWndType; }

    std::string Name_;

private:
    uint8_t FWndType;
};

// A record that refers to a firm (window type 10) by ID, optionally through
// a second ID chosen by a selector.
class TReferrer : public TItem {
public:
    explicit TReferrer(uint32_t id, uint32_t firmId = 0) : TItem(id, GroupOf(kType)), FirmID(firmId)
    {
        AddColumn(new TAltLinkColumn(14, 20, kFirms, &FirmID, 2, 0xFFFFFFFF, &OtherFirmID,
                                  &Selector));
    }
    uint8_t WndType() override { return kType; }
    TColumnRef Link() { return FindCol(14); }
    const TLinkColumn* Column() { return static_cast<const TLinkColumn*>(Link().Column()); }
    TItem* Linked() { return Column()->Linked(this); }
    TColumnRef Shown() { return Column()->Shown(this); }
    TLinkValue* Value() { return &LinkValue(Column()->Place()); }

    static constexpr uint8_t kType = 7;
    static constexpr uint8_t kFirms = 10;
    uint32_t FirmID;
    uint32_t OtherFirmID = 0;
    uint32_t Selector = 0;
};

// A right over some object, owned by a user of the given object type.
class TTestRight : public TItem, public TRtObjSource {
public:
    TTestRight(uint32_t id, uint32_t objectId, uint8_t objWndType, int ownerType)
        : TItem(id, GroupOf(kType)), ObjectID(objectId), FObjWndType(objWndType), FOwnerType(ownerType)
    {
        AddColumn(new TRtObjColumn(&ObjectID, this, 0xFFFFFFFF));
    }
    uint8_t WndType() override { return kType; }
    uint8_t ObjWndType() override { return FObjWndType; }
    TItem* Object() override { return LinkServices().FindItem(FObjWndType, ObjectID); }
    int OwnerType() override { return FOwnerType; }

    static constexpr uint8_t kType = 12;
    uint32_t ObjectID;

private:
    uint8_t FObjWndType;
    int FOwnerType;
};

class LinkColumnTest : public GroupTest {
protected:
    void SetUp() override
    {
        GroupTest::SetUp();
        savedLanguage = TextSettings().LanguageRus;
        TextSettings().LanguageRus = 0;
        savedServices = SetLinkServices(&services);
    }
    void TearDown() override
    {
        SetLinkServices(savedServices);
        TextSettings().LanguageRus = savedLanguage;
        EXPECT_EQ(TFastList::Index(), nullptr) << "a link column outlived its test";
        GroupTest::TearDown();
    }

    // The window-type lists: a record arrives, or leaves.
    TNamed* Arrive(uint32_t id, uint8_t wndType, const std::string& name)
    {
        auto* record = new TNamed(id, wndType, name);
        lists[{wndType, id}] = record;
        return record;
    }
    void Leave(TItem* record, uint32_t id)
    {
        lists.erase({record->WndType(), id});
        delete record;
    }
    // The group's removal of a record: unlink, then leave the lists.
    void Remove(TItem* record, uint32_t id)
    {
        TLinkColumn::Unlink(id);
        Leave(record, id);
    }

    // The test's window-type lists and redraws.
    struct Services : TLinkServices {
        explicit Services(LinkColumnTest& t) : test(t) {}
        TItem* FindItem(uint8_t wndType, uint32_t id) override
        {
            auto it = test.lists.find({wndType, id});
            return it == test.lists.end() ? nullptr : it->second;
        }
        void RowChanged(TItem* owner) override
        {
            test.redrawn.push_back(owner);
            if (test.onRedraw)
                test.onRedraw(owner);
        }
        LinkColumnTest& test;
    };

    std::map<std::pair<uint8_t, uint32_t>, TItem*> lists;
    std::vector<TItem*> redrawn;
    std::function<void(TItem*)> onRedraw;
    Services services{*this};
    TLinkServices* savedServices = nullptr;
    uint8_t savedLanguage = 1;
};

TEST_F(LinkColumnTest, LateTargetShowsWithoutReindex)
{
    TReferrer order(1, 7);
    const TColumnRef link = order.Link();
    EXPECT_EQ(link->Kind(), ckCode);
    EXPECT_EQ(link->Width(), 20);
    EXPECT_EQ(link->Contents(), "???");
    EXPECT_EQ(link->Text(), "???");
    EXPECT_EQ(link->Align(), caCenter);

    TNamed* firm = Arrive(7, TReferrer::kFirms, "Alpha Bank");
    EXPECT_EQ(link->Contents(), "Alpha Bank");
    EXPECT_EQ(link->Align(), caLeft);
    EXPECT_EQ(order.Linked(), firm);
    Remove(firm, 7);
}

TEST_F(LinkColumnTest, SpecialIDs)
{
    TReferrer none(1, 0);
    EXPECT_EQ(none.Link()->Contents(), "");
    ASSERT_EQ(TFastList::Index()->ValuesOf(0).size(), 1u);

    // Money positions are no records: no lookup.
    TNamed* record500 = Arrive(500, TReferrer::kFirms, "a record with ID 500");
    TReferrer money(2, 500), clientMoney(3, 501);
    EXPECT_EQ(money.Link()->Contents(), "KZT");
    EXPECT_EQ(clientMoney.Link()->Contents(), W1251("KZT (клиентский счет)"));
    // The primary ID decides that, whatever the selection.
    money.OtherFirmID = 9;
    money.Selector = 1;
    EXPECT_EQ(money.Link()->Contents(), "KZT");
    Leave(record500, 500);
}

TEST_F(LinkColumnTest, SelectorPicksTheAlternative)
{
    TNamed* alpha = Arrive(7, TReferrer::kFirms, "Alpha");
    TNamed* beta = Arrive(8, TReferrer::kFirms, "Beta");
    TReferrer repo(1, 7);
    repo.OtherFirmID = 8;
    EXPECT_EQ(repo.Link()->Contents(), "Alpha");
    repo.Selector = 5;
    EXPECT_EQ(repo.Link()->Contents(), "Beta");
    repo.OtherFirmID = 0;
    EXPECT_EQ(repo.Link()->Contents(), "");
    Remove(alpha, 7);
    Remove(beta, 8);
}

TEST_F(LinkColumnTest, RemovedTargetShowsUnknownAndRedraws)
{
    TNamed* firm = Arrive(7, TReferrer::kFirms, "Alpha");
    TReferrer a(1, 7), b(2, 7), other(3, 8);
    EXPECT_EQ(a.Link()->Contents(), "Alpha");
    EXPECT_EQ(b.Link()->Contents(), "Alpha");

    Remove(firm, 7);
    // Both referring rows, in index order; nothing else.
    std::sort(redrawn.begin(), redrawn.end());
    std::vector<TItem*> expected{&a, &b};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(redrawn, expected);
    for (TReferrer* r : {&a, &b}) {
        EXPECT_EQ(r->Shown().Column(), nullptr);
        EXPECT_EQ(r->Linked(), nullptr);
        EXPECT_EQ(r->Link()->Contents(), "???");
        EXPECT_EQ(r->Link()->Align(), caCenter);
    }
}

// A grid redraws the referring rows at once, while the removed record is still
// in its list: the links find it again, and must let go when it is destroyed.
TEST_F(LinkColumnTest, RedrawDuringRemovalDoesNotKeepTheRecord)
{
    TNamed* firm = Arrive(7, TReferrer::kFirms, "Alpha");
    TReferrer a(1, 7), b(2, 7);
    onRedraw = [](TItem* owner) { static_cast<TReferrer*>(owner)->Link()->Contents(); };
    Remove(firm, 7);
    EXPECT_EQ(redrawn.size(), 2u);
    EXPECT_EQ(a.Shown().Column(), nullptr);
    EXPECT_EQ(a.Link()->Align(), caCenter);
    EXPECT_EQ(a.Link().CompareTo(b.Link()), -1);
    EXPECT_EQ(a.Link()->Contents(), "???");
}

// A reference that changed since the last re-index is filed under its old ID:
// removing the new target does not reach the column, which still must not
// read the destroyed record.
TEST_F(LinkColumnTest, ChangedReferenceBetweenReindexes)
{
    TNamed* alpha = Arrive(7, TReferrer::kFirms, "Alpha");
    TNamed* beta = Arrive(8, TReferrer::kFirms, "Beta");
    TReferrer order(1, 7), sorted(2, 7);
    EXPECT_EQ(order.Link()->Contents(), "Alpha");

    order.FirmID = 8;
    EXPECT_EQ(order.Link()->Contents(), "Beta");
    EXPECT_EQ(TFastList::Index()->ValuesOf(7).size(), 2u);
    EXPECT_TRUE(TFastList::Index()->ValuesOf(8).empty());

    Remove(beta, 8);
    EXPECT_TRUE(redrawn.empty());
    EXPECT_EQ(order.Shown().Column(), nullptr);
    EXPECT_EQ(order.Link().CompareTo(sorted.Link()), -1);
    EXPECT_EQ(order.Link()->Align(), caCenter);
    EXPECT_EQ(order.Link()->Contents(), "???");

    TLinkColumn::ReindexAll();
    EXPECT_EQ(TFastList::Index()->ValuesOf(7), std::vector<TLinkValue*>{sorted.Value()});
    EXPECT_EQ(TFastList::Index()->ValuesOf(8), std::vector<TLinkValue*>{order.Value()});
    Remove(alpha, 7);
}

TEST_F(LinkColumnTest, SortsUnresolvedFirst)
{
    TNamed* alpha = Arrive(7, TReferrer::kFirms, "Alpha");
    TNamed* beta = Arrive(8, TReferrer::kFirms, "Beta");
    TReferrer toAlpha(1, 7), toBeta(2, 8), toNone(3, 9), toNone2(4, 10);
    const TColumnRef a = toAlpha.Link();
    const TColumnRef b = toBeta.Link();
    const TColumnRef n = toNone.Link();
    EXPECT_EQ(a.CompareTo(b), -1);
    EXPECT_EQ(b.CompareTo(a), 1);
    EXPECT_EQ(a.CompareTo(a), 0);
    EXPECT_EQ(n.CompareTo(a), -1);
    EXPECT_EQ(a.CompareTo(n), 1);
    EXPECT_EQ(n.CompareTo(toNone2.Link()), -1);
    // Against another kind of column a link sorts after.
    std::string text = "Zzz";
    TStrColumn plain(14, 0, &text, 10);
    EXPECT_EQ(a.CompareTo(TColumnRef(&plain, nullptr)), 1);
    Remove(alpha, 7);
    Remove(beta, 8);
}

// Targets, referring records and the index go in any order; AddressSanitizer
// builds check that nothing freed is touched.
TEST_F(LinkColumnTest, DestructionInAnyOrder)
{
    for (int order = 0; order < 4; ++order) {
        TNamed* firm = Arrive(7, TReferrer::kFirms, "Alpha");
        auto* a = new TReferrer(1, 7);
        auto* b = new TReferrer(2, 7);
        EXPECT_EQ(a->Link()->Contents(), "Alpha");
        EXPECT_EQ(b->Link()->Contents(), "Alpha");
        switch (order) {
        case 0: // target without unlink, then the columns
            Leave(firm, 7);
            EXPECT_EQ(a->Link()->Align(), caCenter);
            EXPECT_EQ(a->Link().CompareTo(b->Link()), -1);
            delete a;
            delete b;
            break;
        case 1: // columns first, then the target
            delete b;
            delete a;
            Leave(firm, 7);
            break;
        case 2: // interleaved
            delete a;
            Leave(firm, 7);
            EXPECT_EQ(b->Link()->Contents(), "???");
            delete b;
            break;
        case 3: // unlinked target, columns in creation order
            Remove(firm, 7);
            delete a;
            delete b;
            break;
        }
        EXPECT_EQ(TFastList::Index(), nullptr) << order;
    }
    // A new link column makes a new index.
    TReferrer again(1, 7);
    ASSERT_NE(TFastList::Index(), nullptr);
    EXPECT_EQ(TFastList::Index()->Count(), 1);
}

// A link can show a link column of its target; destroying the middle record
// clears the outer link too.
TEST_F(LinkColumnTest, ChainedLinks)
{
    TNamed* firm = Arrive(7, TReferrer::kFirms, "Alpha");
    auto* account = new TReferrer(20, 7);
    lists[{7, 20}] = account;
    uint32_t accountId = 20;
    TNamed holder(30, 15, "order");
    holder.AddColumn(new TLinkColumn(11, 20, 7, &accountId, 14, 0xFFFFFFFF));
    const TColumnRef outer = holder.FindCol(11);
    EXPECT_EQ(outer.Contents(), "Alpha");
    lists.erase({7, 20});
    delete account;
    EXPECT_EQ(static_cast<const TLinkColumn*>(outer.Column())->Linked(&holder), nullptr);
    EXPECT_EQ(outer.Contents(), "???");
    Leave(firm, 7);
}

// A record that makes its own link columns one by one: its earlier values
// move to a larger block and stay filed, each under its own ID, with their
// owner.
TEST_F(LinkColumnTest, ValuesMovedByALaterLinkStayFiled)
{
    TNamed* alpha = Arrive(7, TReferrer::kFirms, "Alpha");
    TNamed* beta = Arrive(8, TReferrer::kFirms, "Beta");
    TReferrer first(1, 7);
    TReferrer holder(2, 7);
    const uint32_t ids[] = {8, 7, 8};
    for (uint8_t n = 0; n < 3; ++n)
        holder.AddColumn(new TLinkColumn(uint8_t(20 + n), 10, TReferrer::kFirms, &ids[n], 2, 0xFFFFFFFF));
    EXPECT_EQ(TFastList::Index()->Count(), 5);
    const auto valueOf = [&holder](int columnId) {
        return &holder.LinkValue(static_cast<const TLinkColumn*>(holder.FindCol(columnId).Column())->Place());
    };
    EXPECT_EQ(TFastList::Index()->ValuesOf(7), (std::vector<TLinkValue*>{first.Value(), holder.Value(), valueOf(21)}));
    EXPECT_EQ(TFastList::Index()->ValuesOf(8), (std::vector<TLinkValue*>{valueOf(20), valueOf(22)}));
    for (TLinkValue* value : TFastList::Index()->ValuesOf(8))
        EXPECT_EQ(value->Owner(), &holder);
    EXPECT_EQ(holder.FindCol(14).Contents(), "Alpha");
    EXPECT_EQ(holder.FindCol(20).Contents(), "Beta");
    EXPECT_EQ(holder.FindCol(21).Contents(), "Alpha");

    Remove(beta, 8);
    EXPECT_EQ(redrawn, (std::vector<TItem*>{&holder, &holder}));
    EXPECT_EQ(holder.FindCol(22).Contents(), "???");
    Remove(alpha, 7);
}

TEST_F(LinkColumnTest, RightObjectTexts)
{
    TNamed* market = Arrive(8, 1, "Stock market");
    // Records whose IDs are those of the system's objects.
    TNamed* stock = Arrive(1, 1, "STOCK");
    TNamed* firm = Arrive(4, 6, "DEMO");
    struct Case {
        uint32_t objectId;
        uint8_t objWndType;
        int ownerType;
        const char* text;
    };
    const Case cases[] = {
        {1, 0, 7, "Main Board"},
        {3, 0, 6, "Organizations"},
        {4, 0, 6, "Firms"},
        {5, 0, 7, "Users"},
        {8, 1, 7, "M> Stock market"}, // a trader's right over a market
        {8, 1, 6, "Stock market"},    // the same right of an operator
        {9, 1, 7, "M> ???"},          // no such market
        {1, 1, 7, "M> STOCK"},        // a market whose ID is that of all data types
        {1, 1, 6, "STOCK"},
        {4, 6, 7, "C> DEMO"},         // a firm whose ID is that of the firms
    };
    for (const Case& c : cases) {
        TTestRight right(40, c.objectId, c.objWndType, c.ownerType);
        const TColumnRef column = right.FindCol(27);
        ASSERT_TRUE(column);
        EXPECT_EQ(column.Contents(), c.text) << c.objectId << " " << c.ownerType;
        EXPECT_EQ(column.Align(), caLeft);
        EXPECT_EQ(column->Width(), 20);
    }
    TextSettings().LanguageRus = 1;
    TTestRight all(41, 1, 0, 6);
    EXPECT_EQ(all.FindCol(27).Contents(), W1251("Все типы данных"));
    Remove(firm, 4);
    Remove(stock, 1);
    Remove(market, 8);
}

TEST_F(LinkColumnTest, RightColumnNeedsARight)
{
    TNamed notARight(1, 9, "user");
    uint32_t objectId = 4;
    try {
        TRtObjColumn column(&objectId, &notARight, 0xFFFFFFFF);
        ADD_FAILURE() << "built over a record that is no right";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Wrong Owner type in TRtObjColumn ructor");
    }
    // The partly built column left the index.
    EXPECT_EQ(TFastList::Index(), nullptr);
}

TEST_F(LinkColumnTest, DefaultRedrawGoesToTheMainWindow)
{
    // The main window's change notice has nothing to redraw without grid
    // windows; the default must reach it without failing.
    SetLinkServices(nullptr);
    TNamed* firm = Arrive(7, TReferrer::kFirms, "Alpha");
    {
        TReferrer order(1, 7);
        EXPECT_EQ(order.Link()->Contents(), "???"); // the firm is in no window-type list
        TLinkColumn::Unlink(7);
    }
    Leave(firm, 7);
}

// ---- the index ------------------------------------------------------------------

// The program-wide index of the link values, through records that refer to
// firms: each record's link value is filed under its firm's ID.
class FastListTest : public LinkColumnTest {
protected:
    void TearDown() override
    {
        records.clear();
        LinkColumnTest::TearDown();
    }
    void Referrers(std::initializer_list<uint32_t> firms)
    {
        for (uint32_t firm : firms)
            records.push_back(std::make_unique<TReferrer>(uint32_t(records.size() + 1), firm));
    }
    TLinkValue* Col(size_t n) const { return records[n]->Value(); }
    static TFastList& Index() { return *TFastList::Index(); }
    // The columns under the key, in address order.
    static std::vector<TLinkValue*> Filed(uint32_t key)
    {
        std::vector<TLinkValue*> columns = Index().ValuesOf(key);
        std::sort(columns.begin(), columns.end());
        return columns;
    }
    std::vector<TLinkValue*> Cols(std::initializer_list<size_t> ns) const
    {
        std::vector<TLinkValue*> columns;
        for (size_t n : ns)
            columns.push_back(Col(n));
        std::sort(columns.begin(), columns.end());
        return columns;
    }

    std::vector<std::unique_ptr<TReferrer>> records;
};

TEST_F(FastListTest, KeepsBothOrders)
{
    Referrers({5, 3, 5, 9, 0xFFFFFFFF});
    EXPECT_EQ(Index().Count(), 5);
    EXPECT_EQ(Index().ValuesOf(0xFFFFFFFF), std::vector<TLinkValue*>{Col(4)});
    EXPECT_TRUE(Index().ValuesOf(4).empty());
    EXPECT_EQ(Index().ValuesOf(5), (std::vector<TLinkValue*>{Col(0), Col(2)}));
    EXPECT_TRUE(Index().Contains(Col(3)));

    Index().Remove(Col(0));
    EXPECT_EQ(Index().ValuesOf(5), std::vector<TLinkValue*>{Col(2)});
    Index().Remove(Col(0)); // not filed: nothing
    EXPECT_EQ(Index().Count(), 4);
    EXPECT_FALSE(Index().Contains(Col(0)));

    // Re-index: entries follow their key sources.
    records[1]->FirmID = 9;
    records[3]->FirmID = 1;
    TLinkColumn::ReindexAll();
    EXPECT_EQ(Index().ValuesOf(1), std::vector<TLinkValue*>{Col(3)});
    EXPECT_EQ(Index().ValuesOf(9), std::vector<TLinkValue*>{Col(1)});
    EXPECT_TRUE(Index().ValuesOf(3).empty());
    EXPECT_EQ(Index().Count(), 4);
}

TEST_F(FastListTest, EntriesPassedOverAreRefiledByTheNextPass)
{
    Referrers({1, 2, 3});
    records[0]->FirmID = 5;
    records[1]->FirmID = 6;
    TLinkColumn::ReindexAll();
    TLinkColumn::ReindexAll();
    EXPECT_EQ(Index().ValuesOf(5), std::vector<TLinkValue*>{Col(0)});
    EXPECT_EQ(Index().ValuesOf(6), std::vector<TLinkValue*>{Col(1)});
    EXPECT_EQ(Index().ValuesOf(3), std::vector<TLinkValue*>{Col(2)});
    EXPECT_TRUE(Index().ValuesOf(1).empty());
    EXPECT_TRUE(Index().ValuesOf(2).empty());
}

// Values leave their rings from the front, the middle and the end; those that
// stay keep their order, and the moved ones follow a key's own values in the
// order they were filed.  A key left empty (0 among them) is gone.
TEST_F(FastListTest, RefiledValuesKeepTheirOrder)
{
    Referrers({1, 1, 1, 1, 1, 5, 0, 0});
    for (size_t n : {0, 2, 4})
        records[n]->FirmID = 5;
    records[6]->FirmID = records[7]->FirmID = 7;
    TLinkColumn::ReindexAll();
    EXPECT_EQ(Index().ValuesOf(1), (std::vector<TLinkValue*>{Col(1), Col(3)}));
    EXPECT_EQ(Index().ValuesOf(5), (std::vector<TLinkValue*>{Col(5), Col(0), Col(2), Col(4)}));
    EXPECT_EQ(Index().ValuesOf(7), (std::vector<TLinkValue*>{Col(6), Col(7)}));
    EXPECT_TRUE(Index().ValuesOf(0).empty());
    EXPECT_EQ(Index().Count(), 8);
    for (size_t n = 0; n < records.size(); ++n)
        EXPECT_TRUE(Index().Contains(Col(n))) << n;
    // The rings stay whole: every value leaves again without trouble.
    for (size_t n : {1, 5, 0, 3, 7, 2, 6, 4})
        Index().Remove(Col(n));
    EXPECT_EQ(Index().Count(), 0);
}

TEST_F(FastListTest, SingleEntryRefiled)
{
    Referrers({7});
    records[0]->FirmID = 8;
    TLinkColumn::ReindexAll();
    EXPECT_EQ(Index().ValuesOf(8), std::vector<TLinkValue*>{Col(0)});
    EXPECT_TRUE(Index().ValuesOf(7).empty());
    Index().Remove(Col(0));
    EXPECT_EQ(Index().Count(), 0);
}

TEST_F(FastListTest, EntriesKeepTheirKeysWhateverLeavesBeforeThem)
{
    Referrers({1, 2, 1, 3, 2, 1});
    // The first, a middle and the last entry go; the rest stay under their keys.
    for (size_t n : {0, 3, 5})
        Index().Remove(Col(n));
    EXPECT_EQ(Index().Count(), 3);
    EXPECT_EQ(Filed(1), Cols({2}));
    EXPECT_EQ(Filed(2), Cols({1, 4}));
    EXPECT_TRUE(Filed(3).empty());
    for (size_t n : {1, 2, 4})
        EXPECT_TRUE(Index().Contains(Col(n))) << n;

    // The entries that moved are refiled by their own key sources.
    records[2]->FirmID = 3;
    records[4]->FirmID = 1;
    TLinkColumn::ReindexAll();
    EXPECT_EQ(Filed(1), Cols({4}));
    EXPECT_EQ(Filed(2), Cols({1}));
    EXPECT_EQ(Filed(3), Cols({2}));
    Index().Remove(Col(4));
    Index().Remove(Col(1));
    EXPECT_EQ(Filed(3), Cols({2}));
    EXPECT_TRUE(Filed(1).empty());
    EXPECT_EQ(Index().Count(), 1);
    // A record whose column left the index still goes without trouble.
    records.erase(records.begin() + 4);
    EXPECT_EQ(Index().Count(), 1);
}

} // namespace

}  // namespace
}  // namespace column_link_test
