/*
 * Builds the shared dialogs of the administration tests, plays a user on them and feeds in users
 * as server updates. AdminWorld() registers the classes, makes the dialogs, installs them as hosts
 * and only then builds the option lists, once per program. A TPlayer works from a timer, so it
 * acts only while an event loop runs. AdminTest installs the message and rights hosts again before
 * each test and deletes the users after it.
 */
#include "admin/admin_world.h"

#include "platform/codepage.h"
#include "records/users/user_dlg_host.h"

TAdminWorld& AdminWorld()
{
    static TAdminWorld* world = [] {
        RegisterUserClasses();
        RegisterMessageClasses();
        RegisterRightClass();
        RegisterItemClass<TTestMarket>();
        auto* made = new TAdminWorld;
        // The dialogs as the administration dialogs install them, before the
        // option lists are built.
        SetPasswordHost(&made->SetPwd);
        SetMsgHost(&made->Msg);
        SetRightsHost(&made->Right);
        for (int type : {5, 6, 7, 9, 87, 88, 39, 40, 36})
            TItemReg::FindProto(type)->SetupOptions();
        return made;
    }();
    return *world;
}

TPlayer::TPlayer(QWidget* dialog, std::vector<std::function<void()>> steps)
    : FDialog(dialog), FSteps(std::move(steps))
{
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            Boxes.push_back(codepage::ToCp1251(box->text()));
            box->done(QMessageBox::Ok);
        } else if (modal == FDialog && !FSteps.empty()) {
            // Taken off the list first, so a step is played once even if the dialog stays up.
            auto step = FSteps.front();
            FSteps.erase(FSteps.begin());
            step();
        } else if (MakeActList().Count() > 0) {
            MakeActList().Clear();
        }
    });
    FTimer.start(2);
}

void AdminTest::SetUp()
{
    AdminWorld();
    RecordTest::SetUp();
    LogOn(2, 0);
    users = Group(5, 9);
    Group(6, 17);
    // A message the test showed must not pop up over the next test.
    SetMsgHost(&AdminWorld().Msg);
    SetRightsHost(&AdminWorld().Right);
}

void AdminTest::TearDown()
{
    delete users; // the users first: each destroys its group of rights
    RecordTest::TearDown();
    Session().IsTestSystem = false;
}

TUser* AdminTest::AddUser(uint16_t objType, uint32_t id, const std::string& nick, const Bytes& extra,
                          uint8_t sslOnly, int32_t pwdDate)
{
    using namespace admin_world;
    const Bytes common = L(1000 + id) + T(nick) + L(0) + L(0) + L(0) + C(0) + L(uint32_t(pwdDate)) + C(sslOnly)
                         + T("") + T("") + C(1) + L(0) + C(0) + D(0) + D(0) + C(0);
    Receive(Bytes{0x01, 0x04} + L(5) + L(id) + L(1) + C(1) + W(objType) + common + extra);
    // The update was addressed to group 5, which SetUp made. If no user came of it, the cast
    // yields null.
    return dynamic_cast<TUser*>(users->FindItem(id));
}
