#include "records_env.h"

#include "core/model/main_board.h"

#include "admin/rep_dlg.h"
#include "admin/sched_dlg.h"
#include "core/model/cur_user.h"
#include "records/accounts/accounts.h"
#include "records/board_sources.h"
#include "records/calendar/repdesc.h"
#include "records/calendar/schedule.h"
#include "records/instrument/instrument.h"
#include "records/quote/quot.h"
#include "records/schedule/command.h"
#include "records/sessions/sesn.h"
#include "core/model/session_values.h"
#include "trading/cmd_dlg.h"

#include <QAbstractButton>

TTestMsgHost::TTestMsgHost()
    : MsgType(new TRadioGroup(&Form)),
      Urgent(new QCheckBox(&Form)),
      Category(new TRadioGroup(&Form)),
      Recipient(new QLineEdit(&Form)),
      ToCertain(new QCheckBox(&Form))
{
    for (const char* t : {"U", "F", "A"})
        MsgType->AddItem(t);
    for (const char* t : {"-", "MM", "Frank"})
        Category->AddItem(t);
    for (QPlainTextEdit*& part : Parts)
        part = new QPlainTextEdit(&Form);
    // The sent message's fields.
    Binding.Bind(&TMesg::MsgType, {MsgType});
    Binding.Bind(&TMesg::IsModal, {Urgent});
    for (size_t i = 0; i < 8; ++i)
        Binding.Bind({&TMesg::Text, i}, {Parts[i]});
    Binding.Bind(&TMesg::MsgCategory, {Category});
    Binding.Bind(&TSentMsg::Recipient, {Recipient});
    Binding.Bind(&TSentMsg::ToCertain, {ToCertain});
}

void TTestMsgHost::FillHeld(TSentMsg& message)
{
    TOptionBinding::TFault unread;
    Binding.FromControls(message, unread);
}

int TTestMsgHost::ShowMessage(TRcvdMsg& message)
{
    Calls.push_back("Show " + std::to_string(message.ID()));
    Showing = &message;
    const int result = OnShow ? OnShow(message) : 1;
    Showing = nullptr;
    return result;
}

TRecordsWorld& World()
{
    static TRecordsWorld* world = [] {
        auto* w = new TRecordsWorld;
        SetMsgHost(&w->Msg);
        SetMsgMainHost(&w->Msg);
        SetRightsHost(&w->Rights);
        static TRecordBoardSources sources;
        SetBoardSources(&sources);
        RegisterScheduleClass();
        RegisterRepdescClass();
        RegisterRightClass();
        RegisterMessageClasses();
        RegisterCommandClasses();
        RegisterSessionClasses();
        RegisterQuotClass();
        RegisterAccountClasses();
        w->Sched = new TSchedDlg;
        w->Rep = new TRepDlg;
        w->Cmd = new TCmdDlg;
        SetSchedEditor(w->Sched);
        SetRepEditor(w->Rep);
        SetCmdEditor(w->Cmd);
        // Instruments too; other tests of this program may have set up some
        // prototypes already.
        if (!TItemReg::Find(48))
            RegisterItemClass<TCurInstr>();
        for (int type : {21, 23, 25, 31, 36, 39, 40, 48, 63, 64, 67, 68, 91, 93, 105})
            if (TItem* proto = TItemReg::FindProto(type); proto->OpList()->Count() == 0)
                proto->SetupOptions();
        return w;
    }();
    return *world;
}

TModalSteps::TModalSteps(std::vector<std::function<void(QWidget*)>> steps)
    : FSteps(steps.begin(), steps.end())
{
    qApp->installEventFilter(this);
}

TModalSteps::~TModalSteps() { qApp->removeEventFilter(this); }

bool TModalSteps::eventFilter(QObject* watched, QEvent* event)
{
    auto* dialog = qobject_cast<QDialog*>(watched);
    // The please-wait form of a request is no step.
    if (event->type() == QEvent::Show && dialog && dialog->isModal() && !FSteps.empty() &&
        dialog->objectName() != QLatin1String("WaitingForm")) {
        auto step = FSteps.front();
        FSteps.pop_front();
        // Once the dialog's own loop runs.
        QTimer::singleShot(0, dialog, [step, dialog] { step(dialog); });
    }
    return false;
}

std::function<void(QWidget*)> Answer(TModalSteps& steps, QMessageBox::StandardButton button)
{
    return [&steps, button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr) << "expected a message box";
        steps.Boxes.push_back(codepage::ToCp1251(box->text()));
        QTimer::singleShot(0, box, [box, button] { box->button(button)->click(); });
    };
}

void RecordsTest::SetUp()
{
    World();
    SetConnectionLink(&sent);
    SetGroupHost(&grid);
    Session().IsLoggedOn = true;
    Session().CurUserType = 1;
    MakeActList().Clear();
    // Each test starts in a first load, whatever the one before ended.
    TItemGroup::ResetUpdates();
}

void RecordsTest::TearDown()
{
    // The board's own groups first, through the board, so that it keeps no
    // pointer to a deleted group; then top groups: their records take the
    // child groups they own along.
    Board().DeleteGroups();
    auto top = [] {
        for (TItemGroup* g : TItemGroup::Groups())
            if (!g->Owner())
                return g;
        return static_cast<TItemGroup*>(nullptr);
    };
    while (TItemGroup* g = top())
        delete g;
    while (!TItemGroup::Groups().empty())
        delete TItemGroup::Groups().back();
    MakeActList().Clear();
    SetConnectionLink(nullptr);
    SetGroupHost(nullptr);
    Session().IsLoggedOn = false;
    Session().CurUserType = 0;
}

TItemGroup* RecordsTest::Group(uint32_t gid, int wndType, TItem* owner)
{
    return new TItemGroup(gid, wndType, owner);
}
