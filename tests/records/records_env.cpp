/*
 * Sets up one process-wide set of hosts and registered record classes on the first World() call,
 * then wraps every test in a logged-on session. SetUp() asks for that world before it touches the
 * session, so a test can create records at once. TearDown() deletes the groups while the capturing
 * link is still installed and clears the link afterwards. The world is allocated once and not
 * deleted, so the host pointers handed out while it is built stay valid for the whole run.
 */
#include "records_env.h"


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
#include "support/all_groups.h"

void TTestMsgHost::FillHeld(TSentMsg& message)
{
    message.MsgType = Held.MsgType;
    message.IsModal = Held.Urgent;
    for (int i = 0; i < 8; ++i)
        message.Text[i] = Held.Parts[i];
    message.MsgCategory = Held.Category;
    message.Recipient = Held.Recipient;
    message.ToCertain = Held.ToCertain;
}

int TTestMsgHost::MessageToRead(TRcvdMsg& message)
{
    Calls.push_back("Show " + std::to_string(message.ID()));
    // Shown() answers with this message only while OnShow runs, so code called from OnShow can
    // find the message on display. With no OnShow set, the result is 1.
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
        // Instruments too; other tests of this program may have set up some
        // prototypes already.
        if (!TItemReg::Find(48))
            RegisterItemClass<TCurInstr>();
        // Every number listed must be registered by now, because the prototype is used straight
        // away. A list that already has options is left alone, so nothing is set up twice.
        for (int type : {21, 23, 25, 31, 36, 39, 40, 48, 63, 64, 67, 68, 91, 93, 105})
            if (TItem* proto = TItemReg::FindProto(type); proto->OpList()->Count() == 0)
                proto->SetupOptions();
        return w;
    }();
    return *world;
}

void RecordsTest::SetUp()
{
    World();
    SetConnectionLink(&sent);
    Session().IsLoggedOn = true;
    Session().CurUserType = 1;
    MakeActList().Clear();
    // Each test starts in a first load, whatever the one before ended.
    TItemGroup::ResetUpdates();
}

void RecordsTest::TearDown()
{
    DeleteAllGroups();
    MakeActList().Clear();
    // The link points at a member of this fixture, so it has to go before the fixture does.
    SetConnectionLink(nullptr);
    Session().IsLoggedOn = false;
    Session().CurUserType = 0;
}

TItemGroup* RecordsTest::Group(uint32_t gid, int wndType, TItem* owner)
{
    return new TItemGroup(gid, wndType, owner);
}
