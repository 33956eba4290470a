/*
 * Checks the registry of item classes and the defaults of TItem, using small classes whose object
 * type is a template argument. Registering a class gives it a prototype and an option list, both
 * found by object type. The lists stay empty until SetupAllOptions runs, and setupOrder records
 * the order in which it visits the classes. The registry is global, so its fixture empties it
 * after each test; the Item tests use lists of their own instead.
 */
#include "core/values/exceptions.h"
#include "core/model/item.h"
#include "core/options/op_list.h"
#include "core/options/option_kinds.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace item_test {
namespace {

namespace {

std::vector<int> setupOrder;

// A concrete class whose object type the test chooses.
template <int Type>
class TTyped : public TItem {
public:
    explicit TTyped(TOpList* list) : TItem(list) {}
    TTyped(uint32_t id, TItemGroup* group) : TItem(id, group) {}
    // An int16_t holds 256 unchanged, so the registry gets to see a type past its limit and not a
    // wrapped one.
    int16_t ObjType() override { return static_cast<int16_t>(Type); }
    uint8_t WndType() override { return 9; }
    void SetupOptions() override
    {
        // The base call adds the two reserved options at positions 0 and 1; without it a class's
        // own options would start too early.
        TItem::SetupOptions();
        setupOrder.push_back(Type);
    }
};

// Answers -1 to reach the lower limit of the registry's range check.
class TAbstract : public TTyped<0> {
public:
    using TTyped<0>::TTyped;
    int16_t ObjType() override { return -1; }
};

// Takes a plain function pointer, so the lambdas given to it cannot capture and must build what
// they need inside. When no fault comes, the returned text makes the caller's comparison fail.
std::string FaultOf(void (*action)())
{
    try {
        action();
    } catch (const Exception& e) {
        return e.Message;
    }
    return "nothing raised";
}

class Registry : public ::testing::Test {
protected:
    void SetUp() override { setupOrder.clear(); }
    void TearDown() override { TItemReg::DestroyAll(); }
};

} // namespace

TEST_F(Registry, ObjectTypeLimitsAndDuplicates)
{
    RegisterItemClass<TTyped<255>>();
    EXPECT_NE(TItemReg::Find(255), nullptr);
    EXPECT_EQ(TItemReg::FindProto(255)->ObjType(), 255);
    EXPECT_EQ(FaultOf([] { RegisterItemClass<TTyped<256>>(); }), "Wrong ObjType in TItemReg::Register()");
    EXPECT_EQ(FaultOf([] { RegisterItemClass<TAbstract>(); }), "Wrong ObjType in TItemReg::Register()");
    EXPECT_EQ(FaultOf([] { RegisterItemClass<TTyped<255>>(); }), "Duplicate ObjType in TItemReg::Register()");
    EXPECT_EQ(TItemReg::Find(256), nullptr);
    EXPECT_EQ(TItemReg::Find(-1), nullptr);
}

TEST_F(Registry, UnregisteredTypesBuildNothing)
{
    // Type 17 is in range but not registered and 300 is past the limit of 255. Both give null
    // without a fault, and the null group does not matter because no record is built.
    EXPECT_EQ(TItemReg::NewItem(17, 5, nullptr), nullptr);
    EXPECT_EQ(TItemReg::NewItem(300, 5, nullptr), nullptr);
    EXPECT_EQ(TItemReg::FindProto(17), nullptr);
}

TEST_F(Registry, OptionsAreSetUpOnceForEveryClassInObjectTypeOrder)
{
    RegisterItemClass<TTyped<40>>();
    RegisterItemClass<TTyped<7>>();
    RegisterItemClass<TTyped<200>>();
    EXPECT_EQ(TItemReg::Find(7)->OpList()->Count(), 0); // no options before the dialogs exist
    TItemReg::SetupAllOptions();
    EXPECT_EQ(setupOrder, (std::vector<int>{7, 40, 200}));
    TOpList* list = TItemReg::Find(40)->OpList();
    ASSERT_EQ(list->Count(), 2); // the two reserved positions
    EXPECT_FALSE(list->Option(0)->HasValue());
    EXPECT_EQ(list->Option(1)->Flags(), 0u);
    EXPECT_EQ(TItemReg::FindProto(40)->OpList(), list);
}

TEST(Item, PrototypeDefaults)
{
    TOpList list;
    TTyped<3> proto(&list);
    EXPECT_EQ(proto.ID(), 0u);
    EXPECT_EQ(proto.GID(), 0u);
    EXPECT_EQ(proto.Group(), nullptr);
    EXPECT_EQ(proto.GetTS(), 0u);
    EXPECT_EQ(proto.Name(), "0");
    EXPECT_EQ(proto.ColCount(), 0);
    EXPECT_FALSE(proto.FindCol(2));
    EXPECT_EQ(proto.ChildGroupCount(), 0);
    EXPECT_EQ(proto.Instrument(), nullptr);
    // The class answers 9 as its window type, so the item is its own owner for 9; with no group
    // above it, 4 finds nothing.
    EXPECT_EQ(proto.FindOwner(9), &proto);
    EXPECT_EQ(proto.FindOwner(4), nullptr);
    EXPECT_EQ(proto.CmdText(1), "");
    EXPECT_EQ(proto.Resort(), -1);
    EXPECT_TRUE(proto.InGroup(0));

    EXPECT_FALSE(proto.Active());
    proto.SetActive(1);
    EXPECT_TRUE(proto.Active());
    EXPECT_TRUE(proto.Ready());
    EXPECT_EQ(proto.Color(), 0u);
    // Disabling outweighs the active flag set just before, and turns the colour from 0 to grey.
    proto.SetDisabled(1);
    EXPECT_FALSE(proto.Active());
    EXPECT_EQ(proto.Color(), 0xC0C0C0u);
}

TEST(Item, RecordNeedsAGroup)
{
    EXPECT_EQ(FaultOf([] { TTyped<3> record(5, nullptr); }), "NULL pGrp in TItem::TItem()");
}

TEST(Item, SortColumnRange)
{
    TOpList list;
    TTyped<3> proto(&list);
    // Column 223 is the highest accepted. The refused 0 and 224 leave the stored column as it was.
    proto.SetSortCol(223);
    EXPECT_EQ(proto.SortCol(), 223);
    EXPECT_THROW(proto.SetSortCol(0), EColumnUnknown);
    EXPECT_THROW(proto.SetSortCol(224), EColumnUnknown);
    EXPECT_EQ(proto.SortCol(), 223);
    try {
        proto.SetSortCol(0);
    } catch (const EColumnUnknown& e) {
        EXPECT_EQ(e.Message, "Unknown column index");
    }
    // A prototype of this class has no columns, so even index 0 is out of bounds.
    EXPECT_EQ(FaultOf([] {
                  TOpList l;
                  TTyped<3>(&l).Col(0);
              }),
              "Column index out of bounds in TItem::Col()");
}

TEST(Item, CompareNeverAnswersEqual)
{
    TOpList list;
    TTyped<3> proto(&list);
    // An item compared with itself still gets 1, while CompareText gives 0 for the same pair, so
    // equality cannot be read from Compare.
    EXPECT_EQ(proto.Compare(&proto, 0), 1);
    EXPECT_EQ(proto.CompareText(&proto, 2), 0);
}

}  // namespace
}  // namespace item_test
