/*
 * Tables of plain numbers drive the rules that turn an owner type, an object and the editing user
 * into the layout of a rights dialog, and the rules that turn its controls into a rights byte. The
 * first two tests call RightsFormFor and compare either the returned form or the message of the
 * exception. The last one passes such forms to RightsByteOf together with a choice and the byte
 * shown before, then takes a byte apart again with RightsChoiceOf.
 */
#include "core/texts/texts.h"
#include "platform/exception.h"
#include "records/rights/rights_form.h"

#include <gtest/gtest.h>

namespace rights_form_test {
namespace {

namespace {

constexpr uint8_t kRoot = 1, kOperator = 2, kTrader = 3, kBroker = 6;
constexpr uint8_t kMarket = 1, kSector = 2, kInstrument = 4, kTradeAccount = 7, kFirm = 10;

} // namespace

TEST(RightsForm, TheOwnerAndTheObjectDecideTheEntriesAndBoxes)
{
    // Rows without an object pass window type 0 and leave the decision to the ID: for owner type
    // 6, IDs 5 and 1 give different forms. Shown and enabled are separate answers: the Main Board
    // row expects bits 5 and 6 enabled though hidden, and the last row expects bit 5 shown but
    // disabled.
    const struct {
        const char* name;
        int owner;
        bool hasObject;
        uint8_t wnd;
        uint32_t id;
        uint8_t user;
        int entries;
        bool view, viewModify, bit5Shown, bit5On, bit6Shown, bit6On, bit7Shown, bit7On;
        int bit5Caption;
    } cases[] = {
        {"trader on a market, operator edits", 7, true, kMarket, 9, kOperator, 3, true, true, true, true, false, false, true, true, 427},
        {"trader on a sector", 7, true, kSector, 9, kOperator, 3, true, true, false, false, false, false, false, false, 0},
        {"trader on a firm: no View", 87, true, kFirm, 9, kOperator, 3, false, true, false, false, false, false, false, false, 0},
        {"confirming user on a trade account", 9, true, kTradeAccount, 9, kOperator, 2, true, true, false, false, false, false, false, false, 0},
        {"firm on an instrument", 34, true, kInstrument, 9, kOperator, 3, true, true, true, true, true, true, false, false, 426},
        {"firm on an instrument, broker edits", 34, true, kInstrument, 9, kBroker, 3, true, true, true, true, true, true, false, false, 426},
        {"operator on Users, root edits", 6, false, 0, 5, kRoot, 2, true, true, true, true, false, false, true, true, 425},
        {"operator on a market, operator edits", 6, true, kMarket, 9, kOperator, 2, true, false, false, false, false, false, false, false, 0},
        {"operator on Main Board", 6, false, 0, 1, kRoot, 2, true, true, false, true, false, true, false, false, 0},
        {"trader on a market, trader edits", 7, true, kMarket, 9, kTrader, 3, true, false, true, false, false, false, true, true, 427},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRightsForm f = RightsFormFor(c.owner, c.hasObject, c.wnd, c.id, c.user);
        EXPECT_EQ(f.Entries, c.entries);
        EXPECT_EQ(f.ViewVisible, c.view);
        EXPECT_EQ(f.ViewModifyEnabled, c.viewModify);
        EXPECT_EQ(f.Bit5.Visible, c.bit5Shown);
        EXPECT_EQ(f.Bit5.Enabled, c.bit5On);
        EXPECT_EQ(f.Bit6.Visible, c.bit6Shown);
        EXPECT_EQ(f.Bit6.Enabled, c.bit6On);
        EXPECT_EQ(f.Bit7.Visible, c.bit7Shown);
        EXPECT_EQ(f.Bit7.Enabled, c.bit7On);
        EXPECT_FALSE(f.Bit4.Visible || f.Bit4.Enabled);
        // The caption is a text number, and it is 0 in the rows where the box is hidden.
        EXPECT_EQ(f.Bit5Caption, c.bit5Caption);
    }
}

TEST(RightsForm, NoRightOnSuchObjects)
{
    // The message depends on the owner too: without an object, type 34 reports a NULL object while
    // types 6 and 7 report a wrong window type.
    const struct {
        int owner;
        bool hasObject;
        uint8_t wnd;
        uint32_t id;
        const char* fault;
    } cases[] = {
        {7, false, 0, 5, "Wrong pObj->WndType in TRightDlg::SetupDialog()"},
        {6, true, kSector, 1, "Wrong pObj->WndType in TRightDlg::SetupDialog()"},
        {6, false, 0, 2, "Wrong pObj->WndType in TRightDlg::SetupDialog()"},
        {34, false, 0, 5, "NULL pObj in TRightDlg::SetupDialog()"},
        {34, true, kTradeAccount, 1, "Wrong pObj->WndType in TRightDlg::SetupDialog()"},
        {5, true, kMarket, 1, "Wrong OwnerType in TRightDlg::SetupDialog()"},
    };
    for (const auto& c : cases) {
        try {
            RightsFormFor(c.owner, c.hasObject, c.wnd, c.id, kRoot);
            // Reached only when nothing was thrown; without it a call that returns normally would
            // pass unnoticed.
            ADD_FAILURE() << c.fault;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, c.fault);
        }
    }
}

TEST(RightsForm, TheByteOfTheControls)
{
    const TRightsForm market = RightsFormFor(7, true, kMarket, 9, kOperator);
    const TRightsForm instrument = RightsFormFor(34, true, kInstrument, 9, kOperator);
    const TRightsForm locked = RightsFormFor(7, true, kMarket, 9, kTrader); // Bit5 disabled
    // View counts in steps of 1 and Modify in steps of 4, so entries 2 and 2 give 2 + 8 = 0x0A.
    // The Bit6 and Bit7 boxes both write 0x40, and each form here shows only one of them: the
    // first row is 1 + 4 + 0x20 + 0x40 = 0x65.
    const struct {
        const char* name;
        TRightsChoice choice;
        const TRightsForm& form;
        uint8_t shown;
        uint8_t want;
    } cases[] = {
        {"Managing, transit orders, Visible, Enabled", {1, 1, false, true, false, true}, market, 0, 0x65},
        {"market maker of a firm is bit 6", {0, 0, false, false, true, false}, instrument, 0, 0x40},
        {"Not Visible, Disabled", {2, 2, false, false, false, false}, market, 0, 0x0A},
        {"a hidden Bit6 does not count", {0, 0, false, false, true, false}, market, 0, 0x00},
        {"a disabled box keeps the shown bit", {1, 1, false, false, false, false}, locked, 0x25, 0x25},
        {"and adds none", {1, 1, false, true, false, false}, locked, 0x05, 0x05},
        {"no choice counts as not defined", {-1, -1, false, false, false, false}, market, 0, 0x00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RightsByteOf(c.choice, c.form, c.shown), c.want) << c.name;
    // In 0x7F both two-bit pairs hold 3, which folds to entry 0, and the single bit 0x40 ticks
    // both Bit6 and Bit7.
    const TRightsChoice shown = RightsChoiceOf(0x7F);
    EXPECT_EQ(shown.View, 0) << "3 is no entry: (3 mod 3)";
    EXPECT_EQ(shown.Modify, 0);
    EXPECT_TRUE(shown.Bit4 && shown.Bit5 && shown.Bit6 && shown.Bit7);
}

}  // namespace
}  // namespace rights_form_test
