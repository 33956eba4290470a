/*
 * Plays the rights dialog and the pickers for owner and object, and checks the create request that
 * results. The central rule is that a right is one byte, placed in a 32-bit value according to the
 * kind of its owner. NewRight sets up a player, opens the dialog for an owner and an object, and
 * returns the frames sent. The type of user logged on matters as well: it decides what a new right
 * starts with and whether an existing one can be changed.
 */
#include "admin/admin_world.h"

#include "records/firm/firm.h"
#include "records/rights/right.h"
#include "ui/common/radio_group.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include <QCheckBox>
#include <QListWidget>

namespace right_dlg_test {
namespace {

using namespace admin_world;

namespace {

TRightDlg& Dlg() { return AdminWorld().Right; }
void Ok() { Dlg().Button1->click(); }

class RightDlgTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        // The ID 500 and the last argument 1 come back in the frames as the object's ID and window
        // type.
        market = Add<TTestMarket>(244, 500, Group(1, 1));
        market->Text = "Stocks";
        firm = Add<TFirm>(34, 3, Group(4, 10));
        firm->Nick = "FIRM3";
        // The firm's own group of rights.
        firm->Rights = Group(3000, 12, firm);
        // A user's rights go to the group numbered 1000 plus the user's ID, so ID 21 gives 1021.
        // The firm has group 3000 instead.
        trader = AddUser(7, 21, "ivan", L(3) + T("Ivan"));
        itrader = AddUser(87, 22, "ilya", L(3) + T("Ilya"));
        confirmer = AddUser(9, 23, "olga", L(10) + T("Olga"));
        oper = AddUser(6, 24, "oper");
    }

    // A new right of the owner on the object, the dialog played by steps.
    std::vector<Bytes> NewRight(TItem& owner, TItem* object, uint32_t id, uint8_t wnd,
                                std::vector<std::function<void()>> steps)
    {
        // The record set-up may come before this call, so the list is emptied to return only what
        // the dialog sends.
        host.Sent.clear();
        TPlayer player(&Dlg(), std::move(steps));
        Dlg().NewRightOn(owner, object, id, wnd);
        EXPECT_TRUE(player.Done());
        return host.Sent;
    }

    TTestMarket* market = nullptr;
    TFirm* firm = nullptr;
    TUser *trader = nullptr, *itrader = nullptr, *confirmer = nullptr, *oper = nullptr;
};

// Visible, Enabled and, where they show, Managing and transit orders.
void VisibleEnabledManagingTransit()
{
    // View and Modify at index 1 make 0x05, and the two boxes together add 0x60, which gives 0x65.
    // The box names are not plain bit numbers: with Bit7 ticked, the top bit of the byte stays
    // clear.
    Dlg().View->SetItemIndex(1);
    Dlg().Modify->SetItemIndex(1);
    // Which boxes show depends on the owner and the object. A hidden box is left alone, so a
    // firm's right on the market stays at 0x05.
    if (Dlg().Bit5->isVisibleTo(&Dlg()))
        Dlg().Bit5->setChecked(true);
    if (Dlg().Bit7->isVisibleTo(&Dlg()))
        Dlg().Bit7->setChecked(true);
    Ok();
}

} // namespace

// The byte stands in the long at the place of the owner's kind.
TEST_F(RightDlgTest, TheRightsByteTravelsAtTheOwnersPlace)
{
    LogOn(1, 0);
    // The byte is shifted by 0 for an operator, 8 for a trader or i-trader, 16 for a confirming
    // user and 24 for a firm. So 0x65 becomes 0x00006500 for the trader and 0x00650000 for the
    // confirming user, and 0x05 becomes 0x05000000 for the firm.
    const struct {
        const char* name;
        TItem* owner;
        uint32_t group; // the owner's group of rights
        uint32_t wire;
    } cases[] = {
        {"trader", trader, 1021, 0x00006500},
        {"i-trader", itrader, 1022, 0x00006500},
        {"confirming user", confirmer, 1023, 0x00650000},
        {"operator", oper, 1024, 0x00000005},
        {"firm", firm, 3000, 0x05000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sent = NewRight(*c.owner, market, 0, 0, {VisibleEnabledManagingTransit});
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0][3], 10);
        // The run is the owner's group, the record type 36, the shifted rights, the object's ID
        // 500 and its window type 1.
        EXPECT_TRUE(Holds(sent[0], L(c.group) + W(36) + L(c.wire) + L(500) + C(1)));
    }
}

TEST_F(RightDlgTest, AFirmsMarketMakerIsBitSix)
{
    auto* instrument = Add<TInstr>(241, 600, Group(77, 4));
    instrument->Text = "BOND1";
    const auto sent = NewRight(*firm, instrument, 0, 0, {[] {
                                   EXPECT_TRUE(Dlg().Bit6->isVisibleTo(&Dlg()));
                                   EXPECT_EQ(Dlg().ObjName->text(), "BOND1");
                                   // This box alone is 0x40, and the firm's shift of 24 makes it
                                   // 0x40000000. View and Modify are not touched and add nothing.
                                   Dlg().Bit6->setChecked(true);
                                   Ok();
                               }});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(Holds(sent[0], W(36) + L(0x40000000) + L(600) + C(4)));
}

TEST_F(RightDlgTest, ABrokersNewRightStartsVisibleEnabledManagingAndTransit)
{
    // The 3 is the ID of the firm set up above, the same one the trader's record carries.
    LogOn(6, 3);
    auto* sector = Add<TTestSector>(240, 700, Group(78, 2));
    sector->Text = "Main";
    const struct {
        TItem* object;
        uint8_t wnd;
        uint32_t wire;
    } cases[] = {{market, 1, 0x6500}, {sector, 2, 0x0500}};
    for (const auto& c : cases) {
        // The step only presses OK, so the frame shows the values the dialog starts with: 0x65 on
        // the market, but 0x05 on the sector. The window type passed in is 0, and the one in the
        // frame comes from the object.
        const auto sent = NewRight(*trader, c.object, 0, 0, {Ok});
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(Holds(sent[0], W(36) + L(c.wire) + L(c.object->ID()) + C(c.wnd))) << int(c.wnd);
    }
}

TEST_F(RightDlgTest, TheSystemObjectUsersIsWindowTypeZeroIdFive)
{
    LogOn(1, 0);
    host.Sent.clear();
    // NewRight opens the object picker and then the rights dialog before it returns, so both
    // players must be waiting beforehand.
    TPlayer picker(&AdminWorld().RtObject, {[] {
                       auto& objects = AdminWorld().RtObject;
                       objects.ObjType->Buttons()->button(1)->click(); // System
                       EXPECT_EQ(objects.ObjList->count(), 4);
                       objects.ObjList->setCurrentRow(3);              // Users
                       objects.Button1->click();
                   }});
    TPlayer rights(&Dlg(), {[] {
                       EXPECT_EQ(Dlg().ObjName->text(), "Users");
                       VisibleEnabledManagingTransit();
                   }});
    Dlg().NewRight(*oper);
    EXPECT_TRUE(picker.Done());
    EXPECT_TRUE(rights.Done());
    ASSERT_EQ(host.Sent.size(), 1u);
    // The operator's byte is not shifted, so 0x65 travels as it is. The four rights are offered
    // here, unlike the operator's right on the market, which gave 0x05.
    EXPECT_TRUE(Holds(host.Sent[0], W(36) + L(0x65) + L(5) + C(0)));
}

TEST_F(RightDlgTest, ThePickersList)
{
    std::vector<std::string> operators, traders, firms;
    auto listed = [](QListWidget* list) {
        std::vector<std::string> names;
        for (int i = 0; i < list->count(); ++i)
            names.push_back(list->item(i)->text().toStdString());
        return names;
    };
    TPlayer owners(&AdminWorld().RtSelect, {[&] {
                       auto& select = AdminWorld().RtSelect;
                       // Changing the owner type refills the list, so it is read after each click,
                       // before the next one replaces the names.
                       select.RtOwnerType->Buttons()->button(2)->click();
                       operators = listed(select.List);
                       select.RtOwnerType->Buttons()->button(1)->click();
                       traders = listed(select.List);
                       select.Button2->click();
                   }});
    AdminWorld().RtSelect.ShowModal(*market);
    EXPECT_EQ(operators, std::vector<std::string>{"oper"});
    // The i-trader "ilya" and the confirming user "olga" belong to the same set-up and must not
    // appear here.
    EXPECT_EQ(traders, std::vector<std::string>{"ivan"}) << "traders only, no i-traders or brokers";
    TPlayer objects(&AdminWorld().RtObject, {[&] {
                        auto& picker = AdminWorld().RtObject;
                        picker.ObjType->Buttons()->button(4)->click(); // "Фирмы"
                        firms = listed(picker.ObjList);
                        picker.Button2->click();
                    }});
    AdminWorld().RtObject.ShowModal(*trader);
    EXPECT_EQ(firms, std::vector<std::string>{"FIRM3"});
}

TEST_F(RightDlgTest, AfterARightOnAFirmViewShowsAgain)
{
    // Both flags start opposite to the expected result, so a step that does not run cannot make
    // the checks pass.
    bool viewOnFirm = true, viewNext = false;
    NewRight(*trader, firm, 0, 0, {[&] {
                 viewOnFirm = Dlg().View->isVisibleTo(&Dlg());
                 Dlg().Button2->click();
             }});
    // The same dialog object is opened a second time, so this shows that the hiding done for the
    // firm is undone.
    NewRight(*trader, market, 0, 0, {[&] {
                 viewNext = Dlg().View->isVisibleTo(&Dlg());
                 Dlg().Button2->click();
             }});
    EXPECT_FALSE(viewOnFirm);
    EXPECT_TRUE(viewNext);
}

// An operator's right edited by an operator who is not the root user: every
// control is locked, and OK sends nothing, the bits the locked boxes hold
// included.
TEST_F(RightDlgTest, ALockedRightSendsNothing)
{
    LogOn(2, 0);
    // The right arrives as a server record in the operator's group 1024. Its value 0x25 is 0x05
    // plus 0x20, so the locked dialog has bits set that it could send by mistake.
    Receive(Bytes{0x01, 0x04} + L(1024) + L(77) + L(1) + C(1) + W(36) + L(0x25) + L(500) + C(1));
    auto* right = dynamic_cast<TRight*>(TItemGroup::Find(1024)->FindItem(77));
    ASSERT_NE(right, nullptr);
    // Cleared after the record has arrived, so the check at the end sees only what the edit sends.
    host.Sent.clear();
    TPlayer player(&Dlg(), {[] {
                       EXPECT_FALSE(Dlg().View->isEnabled());
                       EXPECT_FALSE(Dlg().Modify->isEnabled());
                       // A box counts as locked when it is disabled or hidden, since the user
                       // cannot reach a hidden one even if it is enabled.
                       for (QCheckBox* box : {Dlg().Bit4, Dlg().Bit5, Dlg().Bit6, Dlg().Bit7})
                           EXPECT_FALSE(box->isEnabled() && box->isVisibleTo(&Dlg()));
                       Ok();
                   }});
    right->EditDlg();
    EXPECT_TRUE(player.Done());
    EXPECT_TRUE(host.Sent.empty());
}

}  // namespace
}  // namespace right_dlg_test
