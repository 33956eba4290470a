// The calendar's dialogs: a day's kind and the report descriptions, driven
// as a user drives them, with the requests they send.
#include "admin/rep_dlg.h"
#include "admin/sched_dlg.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/model/session_values.h"
#include "core/options/op_list.h"
#include "platform/host_slot.h"
#include "records/calendar/repdesc.h"
#include "records/calendar/schedule.h"
#include "support/modal_steps.h"
#include "support/sent_frames.h"
#include "ui/common/radio_group.h"

#include <QLineEdit>
#include <QPushButton>

namespace calendar_dlg_test {
namespace {

namespace {

// Packs a date into one number, with the year from bit 16, the month in bits 8 to 15 and the day
// in the low byte. Day(2026, 3, 13) gives 0x07EA030D.
constexpr int32_t Day(int y, int m, int d) { return (y << 16) | (m << 8) | d; }
// Literals here are UTF-8 while the records hold CP1251, so non-ASCII text passes through this
// before it is stored in a record.
std::string W(const char* utf8) { return codepage::Utf8ToCp1251(utf8); }

struct TCalendarDialogs {
    TSchedDlg Sched;
    TRepDlg Rep;
};

// The classes registered, then the dialogs made, once for the run.
TCalendarDialogs& Dialogs()
{
    static TCalendarDialogs* dialogs = [] {
        if (!TItemReg::Find(TSchedule::kObjType))
            RegisterScheduleClass();
        if (!TItemReg::Find(TRepdesc::kObjType))
            RegisterRepdescClass();
        auto* d = new TCalendarDialogs;
        // Has to follow the construction of the dialogs, because options built earlier would not
        // be bound to their controls. The count check skips a class whose options another test has
        // already set up.
        for (int type : {TSchedule::kObjType, TRepdesc::kObjType})
            if (TItem* proto = TItemReg::FindProto(type); proto->OpList()->Count() == 0)
                proto->SetupOptions();
        return d;
    }();
    return *dialogs;
}

class CalendarDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetConnectionLink(&sent);
        Session().IsLoggedOn = true;
        Session().CurUserType = 1;
        MakeActList().Clear();
        TItemGroup::ResetUpdates();
    }
    void TearDown() override
    {
        // The list is read afresh on each round because deleting a group also takes it out of
        // Groups(); the loop relies on that to end.
        while (!TItemGroup::Groups().empty())
            delete TItemGroup::Groups().back();
        MakeActList().Clear();
        // The link points at this fixture's own member, so it is withdrawn before the fixture is
        // destroyed.
        SetConnectionLink(nullptr);
        Session().IsLoggedOn = false;
        Session().CurUserType = 0;
    }
    // Makes the record for the group but does not add it; the caller fills the fields and then
    // calls Add. A class mismatch fails the test and returns null.
    template <class T>
    T* New(uint32_t id, TItemGroup* group)
    {
        auto* item = dynamic_cast<T*>(TItemReg::NewItem(T::kObjType, id, group));
        EXPECT_NE(item, nullptr);
        return item;
    }
    // Declared ahead of the two installs, whose initialisers take addresses inside it; members are
    // initialised in the order of declaration.
    TCalendarDialogs& dialogs = Dialogs();
    THostInstall<TScheduleEvents> schedInstall{SetScheduleEvents, &dialogs.Sched};
    THostInstall<TRepdescEvents> repInstall{SetRepdescEvents, &dialogs.Rep};
    TSentFrames sent;
};

} // namespace

TEST_F(CalendarDlg, TheDialogChangesOnlyTheKindOfDay)
{
    auto* days = new TItemGroup(TSchedule::kGID, TSchedule::kWndType, nullptr);
    auto* day = New<TSchedule>(0x0102, days);
    day->Date = Day(2026, 3, 13);
    day->Holiday = 0;
    ASSERT_EQ(days->Add(day), 0);
    TSchedDlg& dlg = dialogs.Sched;
    bool dateLocked = false;
    // EditDlg returns only when the dialog closes, so the steps are queued beforehand and run
    // while it is up.
    TModalSteps steps({[&](QWidget*) {
        dateLocked = !dlg.Day->isEnabled() && !dlg.Month->isEnabled() && !dlg.Year->isEnabled();
        EXPECT_EQ(dlg.Year->text(), "2026");
        dlg.Holiday->SetItemIndex(1);
        Click(dlg.OKBtn);
    }});
    day->EditDlg();
    EXPECT_TRUE(dateLocked);
    ASSERT_EQ(sent.Frames.size(), 1u);
    // Operation 11 is the change request. Its record carries the ID 0x0102 low byte first, as 02
    // 01 00 00.
    EXPECT_EQ(sent.Op(0), 11);
    // The ID, a mask naming field 3 alone, the kind.
    EXPECT_EQ(sent.Record(0), (Bytes{0x00, 0x02, 0x01, 0x00, 0x00, 0x04, 0x00, 0x80, 0x10, 0x01, 0x01}));

    // OK without a change, and Cancel after one, send nothing.
    TModalSteps again({[&](QWidget*) { Click(dlg.OKBtn); },
                       [&](QWidget*) {
                           dlg.Holiday->SetItemIndex(1);
                           Click(dlg.CancelBtn);
                       }});
    day->EditDlg();
    day->EditDlg();
    // The single frame is still the one from the first run, since sent is not cleared in between.
    EXPECT_EQ(sent.Frames.size(), 1u);
}

TEST_F(CalendarDlg, AReportDescriptionIsEditedAndMade)
{
    TMainBoard board;
    board.AddGroup(TRepdesc::kGID, TRepdesc::kWndType);
    auto* desc = New<TRepdesc>(9, TItemGroup::Find(TRepdesc::kGID));
    desc->Code = "r1";
    desc->Desc = W("Отчёт");
    TItemGroup::Find(TRepdesc::kGID)->Add(desc);

    TRepDlg& dlg = dialogs.Rep;
    TModalSteps steps({
        [&](QWidget*) { Click(dlg.OKBtn); }, // existing, unchanged: nothing
        [&](QWidget*) {                      // existing, changed: a change request
            dlg.Desc->setText("x");
            Click(dlg.OKBtn);
        },
        [&](QWidget*) { // new, with the edits emptied: still a create request
            dlg.Code->clear();
            dlg.Desc->clear();
            Click(dlg.OKBtn);
        },
    });
    // Each of the three dialog runs below uses up one step, in the order of the list above.
    desc->EditDlg();
    EXPECT_TRUE(sent.Frames.empty());
    desc->EditDlg();
    desc->AddItem(kNoGridWindow);
    // Three dialogs give two frames, because the unchanged first one sent nothing.
    ASSERT_EQ(sent.Frames.size(), 2u);
    EXPECT_EQ(sent.Op(0), 11);
    EXPECT_EQ(sent.Record(0), (Bytes{0x00, 0x09, 0x00, 0x00, 0x00, 0x04, 0x00, 0x80, 0x10, 0x06, 'x', 0x00}));
    EXPECT_EQ(sent.Op(1), 10);
    // The two emptied texts end the record, each as the bytes 05 00.
    EXPECT_EQ(sent.Record(1), (Bytes{0x02, 0x5D, 0x00, 0x05, 0x00, 0x05, 0x00}));
    board.DeleteGroups();
}

}  // namespace
}  // namespace calendar_dlg_test
