// The records of a class share its columns: each reads its own fields.
#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/texts/texts.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace column_table_test {
namespace {

namespace {

// A name, a quantity, a constant text, a link to another record, and a note
// that only records with an odd ID show.
class TShared : public TItem {
public:
    explicit TShared(TOpList* list) : TItem(list) {}
    TShared(uint32_t id, TItemGroup* group)
        : TItem(id, group), Name("record " + std::to_string(id)), Qty(id * 10), FirmID(id)
    {
    }
    int16_t ObjType() override { return 90; }
    uint8_t WndType() override { return 9; }
    void SetupColumns() override
    {
        AddColumn(new TStrColumn(2, 0xFF, &Name, 10));
        AddColumn(new TUINTColumn(4, 0xFF, &Qty, 8, false));
        AddColumn(new TStrColumn(14, 0xFF, &kConstant, 6));
        AddColumn(new TLinkColumn(11, 10, 7, &FirmID, 2, 0xFF));
        if (ID() % 2)
            AddColumn(new TStrColumn(40, 0xFF, &Note, 6));
    }
    std::string Name;
    uint32_t Qty;
    uint32_t FirmID;
    std::string Note = "odd";
    static const std::string kConstant;
};
const std::string TShared::kConstant = "fixed";

class ColumnTable : public ::testing::Test {
protected:
    void SetUp() override { RegisterItemClass<TShared>(); }
    void TearDown() override { TItemReg::DestroyAll(); }
};

const TLinkColumn* LinkOf(TItem* record)
{
    return dynamic_cast<const TLinkColumn*>(record->FindCol(11).Column());
}

// Records of one layout share one column and show their own values; a record
// of another layout gets a table of that layout; the link column is shared
// too, every record keeping its own link value.
TEST_F(ColumnTable, RecordsShowTheirOwnValuesThroughSharedColumns)
{
    TItemGroup group(77, 9, nullptr);
    std::unique_ptr<TItem> records[4];
    const uint32_t ids[] = {2, 4, 1, 3};
    for (int i = 0; i < 4; ++i)
        records[i].reset(TItemReg::NewItem(90, ids[i], &group));
    TItem *two = records[0].get(), *four = records[1].get(), *one = records[2].get(), *three = records[3].get();
    static_cast<TShared*>(two)->Name = "changed";

    EXPECT_EQ(two->FindCol(2).Contents(), "changed");
    EXPECT_EQ(four->FindCol(2).Contents(), "record 4");
    EXPECT_EQ(four->FindCol(4).Contents(), "40");
    EXPECT_EQ(one->FindCol(4).Contents(), "10");
    EXPECT_FALSE(one->FindCol(4 + 256)) << "an id wider than a byte names no column";
    for (auto& r : records)
        EXPECT_EQ(r->FindCol(14).Contents(), "fixed");
    EXPECT_EQ(two->FindCol(2).Column(), four->FindCol(2).Column()) << "one layout, one column";
    EXPECT_EQ(one->FindCol(2).Column(), three->FindCol(2).Column());
    EXPECT_NE(two->FindCol(2).Column(), one->FindCol(2).Column()) << "another layout";
    EXPECT_FALSE(two->FindCol(40));
    EXPECT_EQ(three->FindCol(40).Contents(), "odd");
    EXPECT_EQ(three->ColCount(), 5);
    EXPECT_EQ(three->Col(4).ColID(), 40);
    EXPECT_EQ(three->Col(3).ColID(), 11);

    const TLinkColumn* link = LinkOf(two);
    ASSERT_TRUE(link);
    EXPECT_EQ(LinkOf(four), link);
    EXPECT_EQ(two->LinkValue(link->Place()).Owner(), two);
    EXPECT_EQ(TFastList::Index()->ValuesOf(4), std::vector<TLinkValue*>{&four->LinkValue(link->Place())});

    // Sorting reads both records.
    EXPECT_EQ(four->Compare(two, 4), 1);
    EXPECT_EQ(two->Compare(four, 4), -1);
    EXPECT_EQ(four->Compare(three, 4), 1);

    // The first records of each layout go; the others still read their own.
    records[0].reset();
    records[2].reset();
    EXPECT_EQ(four->FindCol(2).Contents(), "record 4");
    EXPECT_EQ(three->FindCol(2).Contents(), "record 3");
    EXPECT_EQ(three->FindCol(4).Contents(), "30");
    records[1].reset();
    records[3].reset();
    EXPECT_EQ(TFastList::Index(), nullptr);
}

TEST_F(ColumnTable, ARecordOfASharedLayoutTakesNoColumnsOfItsOwn)
{
    TItemGroup group(78, 9, nullptr);
    std::unique_ptr<TItem> record(TItemReg::NewItem(90, 6, &group));
    try {
        record->AddColumn(new TStrColumn(41, 0xFF, &TShared::kConstant, 6));
        ADD_FAILURE() << "a column was added to a shared layout";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Adding Column to a record of a shared layout");
    }
    EXPECT_FALSE(record->FindCol(41));
}

// A class that knows its layout before making columns: odd and even IDs, as
// TShared.  What SetupColumns sets besides the columns (the firm the link
// shows) every record sets.
class TKeyed : public TShared {
public:
    using TShared::TShared;
    int16_t ObjType() override { return 91; }
    int LayoutKey() override { return int(ID() % 2); }
    void SetupShared() override { FirmID = ID() + 100; }
    void SetupColumns() override
    {
        ++built;
        SetupShared();
        TShared::SetupColumns();
    }
    static int built;
};
int TKeyed::built = 0;

// A firm: a record of its own columns, with a name.
class TFirm : public TItem {
public:
    TFirm(uint32_t id, TItemGroup* group) : TItem(id, group), Name("firm " + std::to_string(id))
    {
        AddColumn(new TStrColumn(2, 0xFF, &Name, 10));
    }
    uint8_t WndType() override { return 7; }
    std::string Name;
};

// The firms' window-type list.
struct TFirms : TLinkServices {
    TItem* FindItem(uint8_t wndType, uint32_t id) override
    {
        for (auto& firm : firms)
            if (wndType == 7 && firm && firm->ID() == id)
                return firm.get();
        return nullptr;
    }
    void RowChanged(TItem* owner) override { redrawn.push_back(owner); }
    std::vector<std::unique_ptr<TItem>> firms;
    std::vector<TItem*> redrawn;
};

// Only the first record of each layout key makes columns; the others read its
// table, link columns included, and keep only their link values, which
// resolve, sort, refresh and forget a firm that goes as those of a record that
// made its columns.  A record of ID 0 before them, which keeps plain columns
// and no link values, gives them none.
TEST_F(ColumnTable, RecordsOfAKnownLayoutReadItWithoutMakingColumns)
{
    RegisterItemClass<TKeyed>();
    TFirms services;
    TLinkServices* saved = SetLinkServices(&services);
    TItemGroup firmGroup(79, 7, nullptr);
    for (uint32_t id = 101; id <= 104; ++id)
        services.firms.push_back(std::make_unique<TFirm>(id, &firmGroup));
    TItemGroup group(80, 9, nullptr);
    TKeyed::built = 0;
    std::unique_ptr<TItem> blank(TItemReg::NewItem(91, 0, &group));
    EXPECT_EQ(TFastList::Index(), nullptr) << "a blank record files no link";
    std::unique_ptr<TItem> records[4];
    for (uint32_t id = 1; id <= 4; ++id)
        records[id - 1].reset(TItemReg::NewItem(91, id, &group));
    EXPECT_EQ(TKeyed::built, 3) << "one record of each key made columns";
    ASSERT_NE(TFastList::Index(), nullptr);
    EXPECT_EQ(TFastList::Index()->Count(), 4) << "one link value a record";

    // The blank record still shows its columns' header data.
    EXPECT_EQ(blank->ColCount(), 4);
    EXPECT_EQ(blank->FindCol(11).Width(), 10);

    const TLinkColumn* link = LinkOf(records[0].get());
    ASSERT_TRUE(link);
    for (uint32_t id = 1; id <= 4; ++id) {
        TItem* record = records[id - 1].get();
        SCOPED_TRACE(id);
        EXPECT_EQ(record->ColCount(), id % 2 ? 5 : 4);
        EXPECT_EQ(bool(record->FindCol(40)), id % 2 == 1);
        EXPECT_EQ(record->FindCol(2).Contents(), "record " + std::to_string(id));
        EXPECT_EQ(record->FindCol(11).Contents(), "firm " + std::to_string(id + 100));
        if (id % 2) {
            EXPECT_EQ(LinkOf(record), link) << "the layout's one link column";
        }
        const TLinkValue& value = record->LinkValue(LinkOf(record)->Place());
        EXPECT_EQ(value.Owner(), record);
        EXPECT_EQ(value.Linked(), services.firms[id - 1].get());
        EXPECT_EQ(TFastList::Index()->ValuesOf(id + 100), std::vector<TLinkValue*>{const_cast<TLinkValue*>(&value)});
    }
    EXPECT_EQ(records[0]->FindCol(2).Column(), records[2]->FindCol(2).Column());
    // Sorting by the link reads each record's own firm.
    EXPECT_EQ(records[2]->Compare(records[0].get(), 11), 1);
    EXPECT_EQ(records[0]->Compare(records[2].get(), 11), -1);

    // A firm that goes is forgotten and its viewer's row redrawn; the others
    // keep theirs.
    TLinkColumn::Unlink(103);
    EXPECT_EQ(services.redrawn, std::vector<TItem*>{records[2].get()});
    EXPECT_EQ(LinkOf(records[2].get())->Linked(records[2].get()), nullptr);
    EXPECT_EQ(records[2]->Compare(records[0].get(), 11), -1) << "a link without a target sorts first";
    EXPECT_EQ(LinkOf(records[0].get())->Linked(records[0].get()), services.firms[0].get());
    // One destroyed without the group's notice is forgotten all the same.
    services.firms[3].reset();
    EXPECT_EQ(LinkOf(records[3].get())->Linked(records[3].get()), nullptr);
    EXPECT_EQ(records[3]->FindCol(11).Contents(), Str(0));
    EXPECT_EQ(records[1]->FindCol(11).Contents(), "firm 102");

    // The first record of a layout goes; the others still read its table.
    records[0].reset();
    EXPECT_EQ(records[2]->FindCol(11).Contents(), "firm 103") << "resolved again when shown";
    static_cast<TKeyed*>(records[2].get())->FirmID = 101;
    EXPECT_EQ(records[2]->FindCol(11).Contents(), "firm 101");
    TLinkColumn::ReindexAll();
    EXPECT_EQ(TFastList::Index()->ValuesOf(101).size(), 1u);

    for (auto& r : records)
        r.reset();
    blank.reset();
    services.firms.clear();
    SetLinkServices(saved);
    EXPECT_EQ(TFastList::Index(), nullptr);
}

} // namespace

}  // namespace
}  // namespace column_table_test
