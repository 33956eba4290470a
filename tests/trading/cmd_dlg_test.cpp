// The schedule commands' dialog: the controls each action shows, the
// request a new or changed command sends, and the checks before it goes.
#include "core/columns/column.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/options/op_list.h"
#include "core/texts/texts.h"
#include "records/command_market.h"
#include "records/schedule/command.h"
#include "support/all_groups.h"
#include "support/modal_steps.h"
#include "support/sent_frames.h"
#include "trading/cmd_dlg.h"
#include "ui/common/radio_group.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace cmd_dlg_test {
namespace {

namespace {

// Packs a time as the records hold it, hour in the third byte and minute in the second: At(7, 5)
// is 0x070500.
constexpr int32_t At(int h, int m) { return (h << 16) | (m << 8); }

// The command classes registered, then the dialog made, once for the run.
TCmdDlg& Dialog()
{
    // One dialog serves all the tests here and is not deleted, so what a test leaves in its
    // controls is still there for the next one.
    static TCmdDlg* dialog = [] {
        // Another test in the same program may have registered the classes already.
        if (!TItemReg::Find(TInstrCmd::kObjType))
            RegisterCommandClasses();
        auto* d = new TCmdDlg;
        // New commands take their option lists from the prototypes; a list that is already filled
        // is left alone.
        for (int type : {TInstrCmd::kObjType, TSectorCmd::kObjType, TMarketCmd::kObjType})
            if (TItem* proto = TItemReg::FindProto(type); proto->OpList()->Count() == 0)
                proto->SetupOptions();
        return d;
    }();
    return *dialog;
}

// Gives each test a logged-on user of type 1, a fixed trading day, an empty action list and a new
// schedule, and catches the outgoing requests in sent instead of a real connection. TearDown
// resets the session values, because they are global and would leak into other tests.
class CmdDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetConnectionLink(&sent);
        Session().IsLoggedOn = true;
        Session().CurUserType = 1;
        MakeActList().Clear();
        TItemGroup::ResetUpdates();
        // 13 March 2026, packed as year, month and day. The dialog shows its day as "13", and a
        // new command carries the same date as its payment day.
        Session().PackedTradeDate = (2026 << 16) | (3 << 8) | 13;
        schedule = MakeCommandMarket();
    }
    void TearDown() override
    {
        Session().PackedTradeDate = 0;
        DeleteAllGroups();
        MakeActList().Clear();
        // The link points at the member sent, so it must be cleared before the fixture is
        // destroyed.
        SetConnectionLink(nullptr);
        Session().IsLoggedOn = false;
        Session().CurUserType = 0;
    }
    // Makes an item through the registry, as the program does. An item of another class becomes
    // null in the dynamic_cast, which the check reports. The item still has to be added to its
    // group.
    template <class T>
    T* New(uint32_t id, TItemGroup* group)
    {
        auto* item = dynamic_cast<T*>(TItemReg::NewItem(T::kObjType, id, group));
        EXPECT_NE(item, nullptr);
        return item;
    }
    // Puts an existing command into the schedule, for the tests that edit one or enter its double.
    // The fields are filled before the group's Add, which must answer 0.
    template <class T>
    T* Add(uint32_t id, uint32_t object, uint8_t action, int32_t time, uint8_t disabled = 0)
    {
        auto* c = New<T>(id, schedule);
        c->ObjID = object;
        c->Action = action;
        c->Time = time;
        c->DisabledFlag = disabled;
        EXPECT_EQ(schedule->Add(c), 0);
        return c;
    }
    // A new command: the kind, the first object node that can be chosen,
    // the action at the list position, the time.
    void Enter(int kind, int action, const char* hours, const char* minutes)
    {
        // The order matters: the kind decides what the tree and the action list offer. Row 0 is
        // action 3 for a sector but 15 for a common command, so a row means nothing until the kind
        // is set. Each handler is called by hand after its control is set.
        dlg.ObjType->SetItemIndex(kind);
        dlg.ObjTypeClick();
        for (QTreeWidgetItemIterator it(dlg.TreeView1); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).isValid()) {
                // Nodes without user data are skipped, since they stand for no object.
                dlg.TreeView1->setCurrentItem(*it);
                break;
            }
        dlg.TreeView1Click();
        dlg.Action->setCurrentRow(action);
        dlg.ActionClick();
        dlg.Hours->setText(hours);
        dlg.Minutes->setText(minutes);
    }
    TCmdDlg& dlg = Dialog();
    TSentFrames sent;
    TItemGroup* schedule = nullptr;
};

} // namespace

TEST_F(CmdDlgTest, ActionsShowTheirControlsAndStoreTheAuctionType)
{
    struct Case { int kind; int row; bool auction; bool frMin; uint8_t aucType; };
    // Kind and row pick the action; auction and frMin tell which controls must show; aucType is
    // the byte that must be sent, with 255 for no auction. In the auction cases 18 comes from
    // choosing the first Type entry.
    const Case cases[] = {
        {TCmdDlg::kSector, 3, true, false, 18},   // code 13, Type Frankfurt chosen below
        {TCmdDlg::kInstrument, 2, true, false, 18}, // code 18
        {TCmdDlg::kSector, 10, false, true, 18},  // code 32: Type hidden, yet Frankfurt
        {TCmdDlg::kSector, 0, false, false, 255}, // code 3
        {TCmdDlg::kCommon, 0, false, false, 255}, // code 15
    };
    for (const Case& c : cases) {
        // Each case looks at frame 0, so the frames of the case before must be gone.
        sent.Frames.clear();
        // Run blocks while the dialog is open, so the step is prepared first and is carried out
        // once the dialog shows.
        TModalSteps steps({[&](QWidget*) {
            Enter(c.kind, c.row, "10", "30");
            EXPECT_EQ(!dlg.Type->isHidden(), c.auction);
            EXPECT_EQ(!dlg.CD->isHidden(), c.auction);
            // The dialog grows from 488 to 798 to make room for the auction controls.
            EXPECT_EQ(dlg.width(), c.auction ? 798 : 488);
            EXPECT_EQ(!dlg.frMin_Edit->isHidden(), c.frMin);
            if (c.auction)
                dlg.Type->SetItemIndex(0);
            Click(dlg.Button1);
        }});
        dlg.Run(nullptr);
        // Byte 20 below is the auction type's value: 3 bytes of type, 5 of object ID, 5 of time
        // and 2 each for vis, action and disabled make 19, and byte 19 is the type's own lead
        // byte.
        ASSERT_EQ(sent.Frames.size(), 1u) << c.row;
        // Object type word, object ID, time, vis, action, disabled, then the
        // auction type.
        EXPECT_EQ(sent.Record(0).at(20), c.aucType) << c.row;
    }

    // Coupon trades lock the type on the cut-off price.
    TModalSteps steps({[&](QWidget*) {
        Enter(TCmdDlg::kSector, 2, "10", "30");
        dlg.CupTrade->setChecked(true);
        dlg.CupTradeClick();
        // Checking the coupon box must both move the choice to entry 1 and lock it; unchecking has
        // to unlock it again.
        EXPECT_EQ(dlg.Type->ItemIndex(), 1);
        EXPECT_FALSE(dlg.Type->isEnabled());
        dlg.CupTrade->setChecked(false);
        dlg.CupTradeClick();
        EXPECT_TRUE(dlg.Type->isEnabled());
        Click(dlg.Button2);
    }});
    dlg.Run(nullptr);
}

TEST_F(CmdDlgTest, ANewCommandIsSentWithItsFieldsInOptionOrder)
{
    TModalSteps steps({[&](QWidget*) {
        // Both languages name the kinds 2 and 3 in Russian.
        const auto kinds = dlg.ObjType->findChildren<QAbstractButton*>();
        EXPECT_EQ(kinds[2]->text(), QString::fromUtf8("Общие"));
        EXPECT_EQ(kinds[3]->text(), QString::fromUtf8("Рынок"));
        EXPECT_EQ(dlg.DayP->text(), "13");
        Enter(TCmdDlg::kSector, 0, "10", "30");
        Click(dlg.Button1);
    }});
    dlg.Run(nullptr);
    ASSERT_EQ(sent.Frames.size(), 1u);
    // A new command goes out as operation 10, while an edit goes as 11.
    EXPECT_EQ(sent.Op(0), 10);
    // Each value follows a lead byte: 0x01 before one byte, 0x02 before two, 0x00 before four.
    // Numbers are little-endian, so 10:30 is 00 1E 0A 00 and the year 2026 is EA 07. A change in
    // the option order moves every byte after it.
    EXPECT_EQ(sent.Record(0), (Bytes{
                                  0x02, 0x40, 0x00,             // sector command
                                  0x00, 0x02, 0x00, 0x00, 0x00, // the sector
                                  0x00, 0x00, 0x1E, 0x0A, 0x00, // 10:30
                                  0x01, 0x00,                   // vis
                                  0x01, 0x03,                   // open trade
                                  0x01, 0x00,                   // enabled
                                  0x01, 0xFF,                   // no auction
                                  0x01, 0x00,                   // coupon trades
                                  0x00, 0x0D, 0x03, 0xEA, 0x07, // paid on the trading day
                                  0x00, 0x00, 0x00, 0x00, 0x00, // percent
                                  0x01, 0x00,                   // orders confirm
                                  0x00, 0x00, 0x00, 0x00, 0x00, // minutes to confirm
                                  0x01, 0x00,                   // depository
                                  0x01, 0x00,                   // market-order pricing
                                  0x01, 0x00,                   // negative prices
                                  0x00, 0x00, 0x00, 0x00, 0x00, // random close interval
                              }));
}

TEST_F(CmdDlgTest, TimesOutsideADayAreRefused)
{
    struct Case { const char* hours; const char* minutes; int text; };
    // The hours are judged before the minutes, and for both an empty edit has a text of its own:
    // 734 and 735 for the hours, 736 and 737 for the minutes. "5x" shows that a number with a tail
    // is refused too.
    const Case cases[] = {
        {"", "5", 734}, {"-1", "5", 735}, {"24", "5", 735}, {"ab", "5", 735},
        {"7", "", 736}, {"7", "75", 737}, {"7", "5x", 737},
    };
    std::vector<std::function<void(QWidget*)>> list;
    // The answers need the TModalSteps object, which can only be built from the finished list. The
    // pointer is filled in after that and is read only when a step runs.
    TModalSteps* self = nullptr;
    list.push_back([&](QWidget*) {
        Enter(TCmdDlg::kSector, 0, "", "");
        for (const Case& c : cases) {
            dlg.Hours->setText(c.hours);
            dlg.Minutes->setText(c.minutes);
            // Each call opens one message box and returns once a later step has answered it; the
            // dialog must then still be open for the next case.
            dlg.OKClick();
            EXPECT_TRUE(dlg.isVisible()) << c.hours << ":" << c.minutes;
        }
        Click(dlg.Button2);
    });
    // One answer for each bad time, so the seven boxes use up exactly these seven steps.
    for (size_t i = 0; i < std::size(cases); ++i)
        list.push_back([&](QWidget* w) { Answer(*self, QMessageBox::Ok)(w); });
    TModalSteps steps(list);
    self = &steps;
    dlg.Run(nullptr);
    std::vector<std::string> expected;
    for (const Case& c : cases)
        expected.push_back(Str(c.text));
    EXPECT_EQ(steps.Boxes, expected);
    EXPECT_TRUE(sent.Frames.empty());
}

TEST_F(CmdDlgTest, TheSameCommandAtAnotherTimeAsksFirst)
{
    // The same sector and action as Enter chooses below, differing only in the time, 9:00 against
    // 10:30.
    Add<TSectorCmd>(1, 2, 3, At(9, 0));
    // Four steps serve two runs of the dialog. The first pair answers No and must send nothing;
    // the second answers Yes and must send the command. Both answers end the dialog, as no step
    // has to cancel it.
    TModalSteps steps({[&](QWidget*) {
                           Enter(TCmdDlg::kSector, 0, "10", "30");
                           Click(dlg.Button1);
                       },
                       Answer(steps, QMessageBox::No),
                       [&](QWidget*) {
                           Enter(TCmdDlg::kSector, 0, "10", "30");
                           Click(dlg.Button1);
                       },
                       Answer(steps, QMessageBox::Yes)});
    dlg.Run(nullptr);
    EXPECT_TRUE(sent.Frames.empty());
    dlg.Run(nullptr);
    EXPECT_EQ(steps.Boxes, (std::vector<std::string>{Str(738), Str(738)}));
    EXPECT_EQ(sent.Frames.size(), 1u);
}

TEST_F(CmdDlgTest, AnEditAsksOnlyWhenItMatchesExactlyOneOtherCommand)
{
    // Two pairs for the two edits. Commands 10 and 11 already agree in all but the time, while 12
    // and 13 also differ in the disabled flag, so 12 becomes a double of 13 only when it is
    // enabled.
    auto* a = Add<TSectorCmd>(10, 2, 5, At(7, 5));
    Add<TSectorCmd>(11, 2, 5, At(8, 0)); // a's twin
    auto* e = Add<TSectorCmd>(12, 2, 1, At(9, 0), 1);
    Add<TSectorCmd>(13, 2, 1, At(9, 30));
    TModalSteps steps({
        [&](QWidget*) { // only a's time: no question
            EXPECT_EQ(dlg.Hours->text(), "07");
            EXPECT_EQ(dlg.Minutes->text(), "05");
            // An edit cannot move a command to another object.
            EXPECT_FALSE(dlg.TreeView1->isEnabled());
            // Only the hour changes; the minutes keep "05", which gives the 06:05 checked below.
            dlg.Hours->setText("6");
            Click(dlg.Button1);
        },
        [&](QWidget*) { // e enabled: now equal to 13 alone
            dlg.Disabled->setChecked(false);
            Click(dlg.Button1);
        },
        Answer(steps, QMessageBox::No),
    });
    dlg.Run(a);
    ASSERT_EQ(sent.Frames.size(), 1u);
    // An edit sends just the ID, a mask of the changed options and their values, not the full
    // record of a new command.
    EXPECT_EQ(sent.Op(0), 11);
    // The ID, the mask naming the time alone, 06:05.
    EXPECT_EQ(sent.Record(0), (Bytes{0x00, 0x0A, 0, 0, 0, 0x04, 0x00, 0x80, 0x10, 0x00, 0x00, 0x05, 0x06, 0x00}));
    dlg.Run(e);
    EXPECT_EQ(steps.Boxes, std::vector<std::string>{Str(738)});
    // Still the one frame from the first edit: after No, the change to 12 is not sent.
    EXPECT_EQ(sent.Frames.size(), 1u);
}

}  // namespace
}  // namespace cmd_dlg_test
