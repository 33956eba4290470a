// The main window's menus and tool bar through the real window: which items
// each user type sees and may use in each connection state, the actions menu
// of the current instrument, the language switch, shortcuts of hidden items,
// and the grid windows' item commands reaching the local trading server.
#include "support/fake_trading_session.h"
#include "support/kept_boxes.h"
#include "support/recorded_end.h"
#include "support/served_main_form.h"
#include "support/tagged_values.h"
#include "support/syslog_capture.h"
#include "support/wait_for.h"
#include "ui/main/main_form.h"
#include "ui/main/main_hosts.h"
#include "ui/main/main_menus.h"

#include "core/log/user_dialogs.h"
#include "core/values/exceptions.h"
#include "platform/host_slot.h"
#include "session/file_letter_host.h"
#include "session/reconnect_schedule.h"
#include "session/sock_message.h"
#include "core/model/folders.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "records/deals/deal.h"
#include "records/instrument/instr_commands.h"
#include "session/deal_report.h"
#include "settings/vars.h"
#include "ui/common/loading_dlg.h"
#include "ui/common/password_dlg.h"
#include "windows/grid_test_support.h"
#include "windows/mdi_child.h"
#include "windows/sheet_bar.h"

#include <QAbstractButton>
#include <QCursor>
#include <QDialog>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace main_menus_test {
namespace {

namespace {

// ---- the rules, as a table ---------------------------------------------------------

enum TState { Disconnected, Connected, LoggedOn };
enum TRule { Always, Never, WhileDisconnected, WhileConnected, Staff, RootOrTrader };

bool Holds(TRule rule, TState state, int userType)
{
    const bool on = state == LoggedOn;
    switch (rule) {
    case Always: return true;
    case Never: return false;
    case WhileDisconnected: return state == Disconnected;
    case WhileConnected: return state != Disconnected;
    case Staff: return on && (userType == 1 || userType == 2);
    case RootOrTrader: return on && (userType == 1 || userType == 3);
    }
    return false;
}

enum TWhat { Shown, Enabled };
struct TMenuRule {
    const char* Name;
    TWhat What;
    TRule Rule;
};

// Items whose subsystem is not in the program (messages dialog, direct
// quotes dialog, documents) stay disabled whatever the state; the screen
// lock, the about box and the instrument selection are always there.
constexpr TMenuRule kRules[] = {
    {"MIConnect", Enabled, WhileDisconnected},
    {"SBtnAf", Enabled, WhileDisconnected},
    {"MIDisconnect", Enabled, WhileConnected},
    {"MIDisconnect", Shown, Never},
    {"MILogin", Enabled, WhileConnected},
    {"MILogin", Shown, Never},
    {"MISend", Enabled, WhileConnected},
    {"MIConnOpt", Enabled, Always},
    {"MIExit", Enabled, Always},
    {"MIShutDown", Shown, Staff},
    {"MISocketLog", Shown, Staff},
    {"N15", Shown, Staff},
    {"N12", Shown, Staff},
    {"N20", Shown, Staff},
    {"MIDepoMsg", Shown, Staff},
    {"MIDirQuot", Shown, RootOrTrader},
    {"MIPosAcc", Shown, RootOrTrader},
    {"MICashAcc", Shown, Never},
    {"MIActionLog", Shown, Never},
    {"N4", Shown, Always},
    {"N7", Shown, Always},
    {"MIOrders", Enabled, Always},
    {"MISelect", Enabled, Always},
    {"MActions", Shown, Never}, // no current instrument
    {"MIPauseAll", Shown, Never},
    {"MIPauseAll", Enabled, Always},
    {"MIRepSvodMT", Shown, Never},
    {"MIContextHelp", Shown, Never},
    {"MIContextHelp", Enabled, Always},
    {"MIHelpAbout", Enabled, Always},
    {"N2", Enabled, Always},
    {"MIWExport", Enabled, Never},
    {"Fixingstep1", Enabled, Never},
};

using TSnapshot = std::map<std::string, bool>;

TSnapshot Snapshot(TMainForm& form)
{
    TSnapshot s;
    for (const TMenuRule& r : kRules) {
        const std::string key = std::string(r.Name) + (r.What == Shown ? " shown" : " enabled");
        if (QToolButton* b = form.Menus->Button(r.Name))
            s[key] = r.What == Shown ? !b->isHidden() : b->isEnabled();
        else if (QAction* a = form.Menus->Item(r.Name))
            s[key] = r.What == Shown ? a->isVisible() : TMainMenus::Enabled(a);
        else
            ADD_FAILURE() << "no item " << r.Name;
    }
    return s;
}

// Answers the login dialog (noting the menus while it is open) and every
// message box with the chosen button.
class Operator {
public:
    explicit Operator(std::function<void()> atLogin) : AtLogin(std::move(atLogin))
    {
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dlg = qobject_cast<TPasswordDlg*>(modal)) {
                if (AtLogin)
                    AtLogin();
                dlg->UserName->setText("demo");
                dlg->Password->setText("demo");
                dlg->OKBtn->click();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                Boxes.push_back(codepage::ToCp1251(box->text()));
                if (QAbstractButton* b = box->button(Answer))
                    b->click();
            }
        });
        Timer.start(2);
    }
    std::function<void()> AtLogin;
    QMessageBox::StandardButton Answer = QMessageBox::Yes;
    std::vector<std::string> Boxes;
    QTimer Timer;
};

FakeRecord Transit(uint32_t id)
{
    FakeRecord r;
    r.Gid = 10;
    r.Id = id;
    r.Ts = id;
    r.ObjType = TTransitRec::Type;
    r.Fields.Text("T" + std::to_string(id)).Long(id);
    return r;
}

// A main window against the local trading server, for one user type.
class ServedMenusTest : public ::testing::TestWithParam<int>, protected ServedMainForm {
protected:
    void SetUp() override
    {
        RegisterGridRecords();
        Serve(uint8_t(GetParam()));
        for (uint32_t id = 1; id <= 3; ++id)
            session->AddRecord(Transit(id));
    }
    void TearDown() override { CloseForm(); }
};

TEST_P(ServedMenusTest, ItemsFollowConnectionLogonAndUserType)
{
    const int type = GetParam();
    std::map<TState, TSnapshot> seen;
    seen[Disconnected] = Snapshot(*form);
    Operator op([&] { seen[Connected] = Snapshot(*form); });
    LogOn();
    seen[LoggedOn] = Snapshot(*form);
    ASSERT_EQ(seen.size(), 3u);
    for (TState state : {Disconnected, Connected, LoggedOn})
        for (const TMenuRule& r : kRules) {
            const std::string key = std::string(r.Name) + (r.What == Shown ? " shown" : " enabled");
            EXPECT_EQ(seen[state][key], Holds(r.Rule, state, type))
                << key << ", user type " << type << ", state " << state;
        }
}

// A connection that ends, dropped by the server, by a socket error or by a
// letter that fails, keeps the database export as it was, so that an
// operator may export what is held; the screen lock is off from each login
// request until its logon and on otherwise, across the automatic
// reconnections.  The boxes are kept rather than shown, and any other
// dialog that comes up (but the login and the loading dialog) is closed and
// named: nothing waits on a window left open.
TEST_P(ServedMenusTest, AnEndedConnectionKeepsTheExportAndTheLockFollowsEachLogin)
{
    const int type = GetParam();
    const bool staff = type == 1 || type == 2;
    TKeptBoxes boxes;
    THostInstall<TUserDialogs> keptBoxes(SetUserDialogs, &boxes);
    RecordedEnd ended;
    QAction* exportItem = form->Menus->Item("N15");
    QToolButton* lock = form->Menus->Button("SpeedButton2");
    EXPECT_FALSE(lock->isEnabled()) << "at start-up";
    std::vector<bool> lockAtLogin;
    Operator op([&] { lockAtLogin.push_back(lock->isEnabled()); });
    std::vector<std::string> closed;
    QTimer others;
    QObject::connect(&others, &QTimer::timeout, [&closed] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dlg && !qobject_cast<TPasswordDlg*>(dlg) && !qobject_cast<TLoadingDlg*>(dlg)) {
            closed.push_back(dlg->metaObject()->className());
            dlg->reject();
        }
    });
    others.start(5);
    LogOn();
    clock.Advance(1000);  // the first load ends
    ASSERT_TRUE(form->SessionCtl->FirstLoadDone());
    EXPECT_EQ(lockAtLogin, std::vector<bool>{false});

    struct Refusing : TFileLetterHost {
        void InFileSection(TPacket&) override { throw IOFileException("section refused"); }
    } refusing;
    THostInstall<TFileLetterHost> files(SetFileLetterHost, &refusing);
    const struct {
        const char* what;
        std::function<void()> end;
    } cases[] = {
        {"dropped by the server", [&] { server.DropClient(); }},
        {"a socket error",
         [&] {
             TSockMessage m(SO_DLL_ERROR);
             QCoreApplication::sendEvent(&form->SessionCtl->Connection(), &m);
         }},
        {"a letter that fails", [&] { ASSERT_TRUE(server.Send(FakeFrame().Char(23).Char(15))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(exportItem->isVisible(), staff);
        EXPECT_TRUE(lock->isEnabled());
        c.end();
        ASSERT_TRUE(WaitFor([&] { return !form->IsConnected() && form->SessionCtl->Reconnect().Planned(); }, 10000));
        EXPECT_TRUE(TMainMenus::Enabled(form->Menus->Item("MIConnect"))) << "the connection's items follow it";
        EXPECT_EQ(exportItem->isVisible(), staff);
        EXPECT_TRUE(lock->isEnabled());

        // The automatic reconnection: the lock is off at its login request.
        lockAtLogin.clear();
        clock.Advance(TReconnectSchedule::FirstPauseMs + 300);
        ASSERT_TRUE(WaitFor([&] {
            Tick();
            return form->SessionCtl->State() == TConnection::csLoggedOn && !TItemGroup::InFirstUpdate();
        }, 10000));
        EXPECT_EQ(lockAtLogin, std::vector<bool>{false});
        EXPECT_TRUE(lock->isEnabled());
        EXPECT_EQ(exportItem->isVisible(), staff);
    }
    EXPECT_TRUE(ended.codes.empty());
    EXPECT_EQ(closed, std::vector<std::string>{});
}

// Delete from the transit window's item menu and by its key: the question,
// then the delete request at the server; "No" sends nothing.
// Root may delete transit orders.
class ServedRootTest : public ServedMenusTest {};

TEST_P(ServedRootTest, DeleteFromTheItemMenuAndByItsKeyReachesTheServer)
{
    Operator op(nullptr);
    LogOn();
    TMDIChild* w = form->ShowChild(23, TItemGroup::Find(10), 0, 0);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return w->ItemCount() == 3; }));
    w->SetCurRow(0);
    auto deletes = [&] {
        const auto events = session->Events();
        return std::count_if(events.begin(), events.end(),
                             [](const std::string& e) { return e.rfind("action ", 0) == 0; });
    };

    // The window's menu is merged into the main menu while it is active.
    const QList<QAction*> bar = form->menuBar()->actions();
    EXPECT_TRUE(bar.contains(w->ItemMenu()->menuAction()));
    w->SetupItemMenu(w->ItemMenu());
    QAction* del = w->ItemMenu()->findChild<QAction*>("MM1Del");
    ASSERT_NE(del, nullptr);
    ASSERT_TRUE(del->isVisible() && del->isEnabled());
    del->trigger();
    ASSERT_TRUE(WaitFor([&] { return deletes() == 1; }));
    EXPECT_EQ(op.Boxes.back(), Str(730));

    op.Answer = QMessageBox::No;
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    w->sgList->setFocus();
    QTest::keyClick(w->sgList, Qt::Key_Delete);
    ASSERT_TRUE(WaitFor([&] { return op.Boxes.size() == 2; }));
    op.Answer = QMessageBox::Yes;
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    w->sgList->setFocus();
    QTest::keyClick(w->sgList, Qt::Key_Delete);
    ASSERT_TRUE(WaitFor([&] { return deletes() == 2; }));
    EXPECT_EQ(op.Boxes.size(), 3u);
}

// The clock tick's share of the menus: the SSL menu (where the key store is
// chosen) serves while connecting and logging in, and closes once the
// logged-on user is known.
TEST_P(ServedRootTest, ClockTickClosesTheSslMenuOnceTheUserIsKnown)
{
    QAction* ssl = form->Menus->Item("MISSL");
    ASSERT_NE(ssl, nullptr);
    EXPECT_TRUE(TMainMenus::Enabled(ssl));
    bool atLogin = false;
    Operator op([&] {
        form->ClockTimerEvent();
        atLogin = TMainMenus::Enabled(ssl);
    });
    LogOn();
    EXPECT_TRUE(atLogin);
    form->ClockTimerEvent();
    EXPECT_FALSE(TMainMenus::Enabled(ssl));
}

// ---- the deals window's signed deal reports -------------------------------------------

using TMarketRec = TGridRecord<249, 1>;
constexpr uint32_t kMarketsGID = 2;
constexpr uint32_t kAutoRepo = 1354624;

FakeRecord Market(uint32_t id)
{
    FakeRecord r;
    r.Gid = kMarketsGID;
    r.Id = id;
    r.Ts = id; // the server serves a group's records in stamp order
    r.ObjType = TMarketRec::Type;
    r.Fields.Text("M" + std::to_string(id)).Long(0);
    return r;
}

// A trader's deals window over deals of three markets and of the auto-repo
// market; the server serves the markets, the deals are made here in groups
// the markets own.  The report requests that reach the server are kept.
class ServedDealReportsTest : public ServedMenusTest {
protected:
    void SetUp() override
    {
        ServedMenusTest::SetUp();
        static const bool registered = [] {
            RegisterItemClass<TMarketRec>();
            TItemReg::FindProto(TMarketRec::Type)->SetupOptions();
            RegisterDealClasses();
            return true;
        }();
        (void)registered;
        for (uint32_t id : {7001u, 7002u, 7003u, kAutoRepo})
            session->AddRecord(Market(id));
        server.OnFrame([this](const FakeBytes& body) {
            if (body.size() > 3 && body[0] == 1 && body[1] == 23) {
                std::lock_guard<std::mutex> lock(mutex);
                Requests.push_back(body);
            }
            return std::vector<FakeFrame>{};
        });
    }
    void TearDown() override
    {
        Session().SessionKind = 0;
        ServedMenusTest::TearDown();
    }
    // The deals group of the market (made at the first call).
    TItemGroup* Deals(uint32_t market, uint32_t gid)
    {
        if (TItemGroup* group = TItemGroup::Find(gid))
            return group;
        TItem* owner = TItemGroup::Find(kMarketsGID)->FindItem(market);
        auto* group = new TItemGroup(gid, 14, owner);
        owner->AddChildGroup(group);
        EXPECT_TRUE(WaitFor([&] { return !group->Running() && !group->Queued(); }));
        return group;
    }
    TItem* Deal(uint32_t market, uint32_t gid, uint32_t id, int16_t objType = TDeal::kObjType)
    {
        TItemGroup* group = Deals(market, gid);
        TItem* deal = TItemReg::NewItem(objType, id, group);
        EXPECT_EQ(group->Add(deal), 0);
        return deal;
    }
    size_t RequestCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return Requests.size();
    }
    FakeBytes Request(size_t i)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return Requests.at(i);
    }
    // Makes the deal the window's current record and opens its menu.
    QAction* Command(TMDIChild* w, TItem* deal, int c)
    {
        w->sgList->setCurrentIndex(w->Model->index(w->Model->RowOf(deal), 1));
        EXPECT_EQ(w->CurItem(), deal);
        w->SetupItemMenu(w->ItemMenu());
        return w->ItemMenu()->findChild<QAction*>("MM1Other" + QString::number(c));
    }

    std::mutex mutex;
    std::vector<FakeBytes> Requests;
};

TEST_P(ServedDealReportsTest, ReportCommandsFromTheMenuAndByKeySendTheChosenDeals)
{
    using namespace tagged;
    Operator op(nullptr);
    LogOn();
    for (uint32_t id : {7001u, 7002u, 7003u, kAutoRepo})
        ASSERT_TRUE(WaitFor([&] { return TItemGroup::Find(kMarketsGID)->FindItem(id) != nullptr; }));
    TItem* plain1 = Deal(7001, 600, 1);
    TItem* repo = Deal(7001, 600, 2, TRepoDeal::kObjType);
    Deal(7001, 600, 3);
    Deal(7001, 600, 4, TDirDeal::kObjType);
    TItem* other = Deal(7002, 601, 5);
    Deal(kAutoRepo, 602, 6);
    TItem* autoRepo = Deal(kAutoRepo, 602, 7, TRepoDeal::kObjType);
    TItem* crowded = nullptr;
    for (uint32_t id = 100; id < 201; ++id)
        crowded = Deal(7003, 603, id);
    // The logon's loading dialog ends on a clock tick.
    ASSERT_TRUE(WaitFor([&] {
        Tick();
        return form->findChild<TLoadingDlg*>() == nullptr;
    }));
    TMDIChild* w = form->ShowChild(14, nullptr, 0, 0);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return w->ItemCount() == 108; }));

    // Shown, but usable only by a participant in an SSL session.
    struct TRule {
        int Kind, UserType;
        bool Enabled;
    } rules[] = {{0, 3, false}, {1, 1, false}, {1, 2, false}, {1, 3, true}};
    for (const TRule& r : rules) {
        Session().SessionKind = r.Kind;
        Session().CurUserType = r.UserType;
        for (int c : {3, 4}) {
            QAction* a = Command(w, plain1, c);
            ASSERT_NE(a, nullptr);
            EXPECT_TRUE(a->isVisible());
            EXPECT_EQ(a->isEnabled(), r.Enabled) << "command " << c << ", kind " << r.Kind << ", user type " << r.UserType;
        }
    }
    // The served connection is plain TCP, whose letters an SSL session
    // refuses: the SSL kind holds only while a command is given.
    Session().SessionKind = 0;
    auto asSslParticipant = [](const std::function<void()>& give) {
        Session().SessionKind = 1;
        give();
        Session().SessionKind = 0;
    };

    // One repo deal from the menu: market, count 1, repo flag 1, the deal.
    asSslParticipant([&] { Command(w, repo, 3)->trigger(); });
    ASSERT_TRUE(WaitFor([&] { return RequestCount() == 1; }));
    EXPECT_EQ(Request(0), C(23) + C(5) + L(7001) + L(1) + L(1) + L(600) + L(2));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // The report arrives: it is not shown here, but the wait ends.
    ASSERT_TRUE(server.Send(FakeFrame().Char(23).Char(5).Text("deal.txt").Long(3).Raw({0x08, 'a', 'b', 'c'})
                                .Long(7001).Long(1)));
    ASSERT_TRUE(WaitFor([] { return QApplication::overrideCursor() == nullptr; }));

    // Every plain deal of the market by Ctrl+4, in the window's order; the
    // repo deal and the other market's deal stay out.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Command(w, plain1, 4);
    w->sgList->setFocus();
    asSslParticipant([&] { QTest::keyClick(w->sgList, Qt::Key_4, Qt::ControlModifier); });
    ASSERT_TRUE(WaitFor([&] { return RequestCount() == 2; }));
    std::vector<uint32_t> order;
    w->ForEachItem([&](TItem* d) {
        if (d->ID() == 1 || d->ID() == 3 || d->ID() == 4)
            order.push_back(d->ID());
    });
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(Request(1), C(23) + C(5) + L(7001) + L(3) + L(0) + L(600) + L(order[0]) + L(600) + L(order[1])
                              + L(600) + L(order[2]));
    const TReportDeals& kept = ReportDeals();
    ASSERT_EQ(kept.Count, 3);
    EXPECT_EQ(kept.Deals[2].Id, order[2]);

    // In the auto-repo market both kinds go together.
    asSslParticipant([&] { Command(w, autoRepo, 4)->trigger(); });
    ASSERT_TRUE(WaitFor([&] { return RequestCount() == 3; }));
    const FakeBytes both = Request(2);
    EXPECT_EQ(FakeBytes(both.begin(), both.begin() + 19), C(23) + C(5) + L(kAutoRepo) + L(2) + L(1));

    // 101 deals of one market: nothing goes out; the next request does.
    asSslParticipant([&] { Command(w, crowded, 4)->trigger(); });
    EXPECT_EQ(ReportDeals().Count, 101);
    asSslParticipant([&] { Command(w, other, 3)->trigger(); });
    ASSERT_TRUE(WaitFor([&] { return RequestCount() == 4; }));
    EXPECT_EQ(Request(3), C(23) + C(5) + L(7002) + L(1) + L(0) + L(601) + L(5));
    UserDialogs().RestoreCursor();
}

INSTANTIATE_TEST_SUITE_P(Trader, ServedDealReportsTest, ::testing::Values(3));

// The menus of the logged-on user side by side, below the main window, in
// the folder VELT_MENU_SCREENSHOT names.
TEST_P(ServedMenusTest, PictureOfTheMenus)
{
    const char* folder = std::getenv("VELT_MENU_SCREENSHOT");
    if (!folder)
        GTEST_SKIP() << "VELT_MENU_SCREENSHOT not set";
    Operator op(nullptr);
    LogOn();
    form->resize(1100, 420);
    form->show();
    ASSERT_NE(form->ShowChild(23, TItemGroup::Find(10), 0, 0), nullptr);
    QApplication::processEvents();
    std::vector<QPixmap> menus;
    int width = 0, height = 0;
    for (QAction* top : form->menuBar()->actions()) {
        if (!top->isVisible() || !top->menu())
            continue;
        QMenu* menu = top->menu();
        menu->popup(QPoint(0, 0));
        QApplication::processEvents();
        menus.push_back(menu->grab());
        menu->hide();
        width += menus.back().width() + 6;
        height = std::max(height, menus.back().height());
    }
    const QPixmap window = form->grab();
    QPixmap picture(std::max(width, window.width()), window.height() + height + 6);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.drawPixmap(0, 0, window);
    int x = 0;
    for (const QPixmap& m : menus) {
        p.drawPixmap(x, window.height() + 6, m);
        x += m.width() + 6;
    }
    p.end();
    const std::string file = std::string(folder) + "/menus-user-type-" + std::to_string(GetParam()) + ".png";
    ASSERT_TRUE(picture.save(QString::fromStdString(file)));
}

INSTANTIATE_TEST_SUITE_P(UserTypes, ServedMenusTest, ::testing::Values(1, 2, 3, 6));
INSTANTIATE_TEST_SUITE_P(Root, ServedRootTest, ::testing::Values(1));

// ---- without a server ---------------------------------------------------------------

// The instrument's predicates, as a test chooses them.
class TChosenCommands : public TInstrCommands {
public:
    bool Can(TItem&, TInstrCommand c) override { return Allowed.count(c) != 0; }
    void Run(TItem&, TInstrCommand c) override { Ran.push_back(c); }
    std::set<TInstrCommand> Allowed;
    std::vector<TInstrCommand> Ran;
};

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterGridRecords();
        setenv("LOCALAPPDATA", dir.path().toUtf8().constData(), 1);
        InitFolders();
        config = std::make_unique<TConfig>(std::filesystem::path(DataFolder()));
        form = std::make_unique<TMainForm>(*config, clock);
        mainHosts = std::make_unique<TMainHosts>(*form, *config);
        SetInstrCommands(&commands);
    }
    void TearDown() override
    {
        mainHosts.reset();
        form.reset();
        while (!TItemGroup::Groups().empty())
            delete TItemGroup::Groups().back();
        SetInstrCommands(nullptr);
        Session().IsLoggedOn = false;
        Session().CurUserType = 0;
        TextSettings().LanguageRus = 0;
    }
    QString Text(const char* name) { return form->Menus->Item(name)->text().section('\t', 0, 0); }
    bool Shown(const char* name) { return form->Menus->Item(name)->isVisible(); }

    QTemporaryDir dir;
    std::unique_ptr<TConfig> config;
    TManualClock clock{EncodeDate(2026, 3, 2) + 10.0 / 24};
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TMainHosts> mainHosts; // the window's hosts, gone before it
    TChosenCommands commands;
};

TEST_F(MenusTest, ActionsMenuFollowsTheCurrentInstrument)
{
    Session().IsLoggedOn = true;
    auto* group = new TItemGroup(40, 4, nullptr);
    group->EndRefresh();
    auto* instrument = static_cast<TInstrRec*>(TItemReg::NewItem(TInstrRec::Type, 1, group));
    ASSERT_EQ(group->Add(instrument), 0);
    TMDIChild* w = form->ShowChild(4, group, 0, 0);
    ASSERT_NE(w, nullptr);

    using C = TInstrCommand;
    const char* const items[] = {"MIBuy", "MISell", "MIABreak1", "MIDirOrder", "MIRepoOrder",
                                 "MIRemoveAll", "MIABreak2", "MIOpenTrade", "MIOpenSpecTrade",
                                 "MIPauseSession", "N11"};
    struct TCase {
        int UserType;
        std::set<C> Allowed;
        std::set<std::string> Expected; // empty: no actions menu
    } cases[] = {
        {3, {C::Buy, C::Sell}, {"MIBuy", "MISell", "N11"}},
        {2, {C::Buy, C::Sell, C::SetState3}, {"MIBuy", "MISell", "MIABreak1", "MIOpenTrade", "MIOpenSpecTrade", "N11"}},
        {3, {C::Buy, C::SetState3}, {"MIBuy", "N11"}},
        {1, {C::Buy, C::DirOrder, C::Pause}, {"MIBuy", "MIABreak1", "MIDirOrder", "MIABreak2", "MIPauseSession", "N11"}},
        {3, {}, {}},
    };
    for (const TCase& c : cases) {
        Session().CurUserType = c.UserType;
        commands.Allowed = c.Allowed;
        form->SetCurInstr(nullptr);
        form->SetCurInstr(instrument);
        ASSERT_EQ(form->CurInstr(), instrument);
        EXPECT_EQ(Shown("MActions"), !c.Expected.empty()) << "user type " << c.UserType;
        if (c.Expected.empty())
            continue;
        for (const char* item : items)
            EXPECT_EQ(Shown(item), c.Expected.count(item) != 0) << item << ", user type " << c.UserType;
        EXPECT_EQ(form->Menus->Button("BuyBtn")->isEnabled(), c.Allowed.count(C::Buy) != 0);
    }
    // The grid's numeric-pad keys run the commands whose buttons are enabled.
    commands.Allowed = {C::Buy};
    form->SetCurInstr(nullptr);
    form->SetCurInstr(instrument);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    w->sgList->setFocus();
    QTest::keyClick(w->sgList, Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(w->sgList, Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(commands.Ran, std::vector<C>{C::Buy});
    // Window > Export asks where the active grid goes.
    bool asked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&asked] {
        if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            files->reject();
        }
    });
    poll.start(2);
    form->Menus->Item("MIWExport")->trigger();
    poll.stop();
    EXPECT_TRUE(asked);
    // No grid window active: no current instrument, no actions menu.
    form->CloseAllWindows();
    ASSERT_TRUE(WaitFor([&] { return form->MdiArea->subWindowList().isEmpty(); }));
    form->UpdateMenuItems();
    EXPECT_EQ(form->CurInstr(), nullptr);
    EXPECT_FALSE(Shown("MActions"));
    EXPECT_FALSE(form->Menus->Item("MIWExport")->isEnabled());
}

TEST_F(MenusTest, EachWayOfUpdatingSetsWhatTheOtherChangedSince)
{
    // The whole update and the actions menu's own (as it opens) set the same
    // items; neither may take an item for unchanged that the other changed.
    Session().IsLoggedOn = true;
    Session().CurUserType = 3;
    auto* group = new TItemGroup(40, 4, nullptr);
    group->EndRefresh();
    auto* instrument = static_cast<TInstrRec*>(TItemReg::NewItem(TInstrRec::Type, 1, group));
    ASSERT_EQ(group->Add(instrument), 0);
    ASSERT_NE(form->ShowChild(4, group, 0, 0), nullptr);
    form->SetCurInstr(instrument);
    using C = TInstrCommand;
    const struct {
        const char* step;
        std::set<C> allowed;
        bool whole; // the whole update, else the actions menu's
    } steps[] = {
        {"buying allowed", {C::Buy}, true},
        {"no longer, as the menu opens", {}, false},
        {"allowed again", {C::Buy}, true},
        {"selling instead, as the menu opens", {C::Sell}, false},
        {"buying again", {C::Buy}, true},
    };
    for (const auto& s : steps) {
        commands.Allowed = s.allowed;
        if (s.whole)
            form->UpdateMenuItems();
        else
            form->Menus->MenuActionsSetup();
        const bool buy = s.allowed.count(C::Buy) != 0, sell = s.allowed.count(C::Sell) != 0;
        EXPECT_EQ(Shown("MIBuy"), buy) << s.step;
        EXPECT_EQ(form->Menus->Button("BuyBtn")->isEnabled(), buy) << s.step;
        EXPECT_EQ(Shown("MISell"), sell) << s.step;
        EXPECT_EQ(form->Menus->Button("SellBtn")->isEnabled(), sell) << s.step;
        EXPECT_FALSE(Shown("MIRepBreak9")) << s.step;
    }
}

TEST_F(MenusTest, DocumentCommandsFollowTheSessionKind)
{
    for (int kind : {0, 10, 1, 2, 0}) {
        Session().SessionKind = kind;
        form->UpdateMenuItems();
        for (const char* item : {"N16", "N17"})
            EXPECT_EQ(form->Menus->Item(item)->isEnabled(), kind != 0) << item << ", kind " << kind;
        for (const char* button : {"SpeedButtonGetDocsFromServer", "SpeedButtonViewDocsLocal"})
            EXPECT_EQ(form->Menus->Button(button)->isEnabled(), kind != 0) << button << ", kind " << kind;
    }
}

TEST_F(MenusTest, AClosedWindowIsKeptOnlyWhileOptionsAreSaved)
{
    Session().IsLoggedOn = true;
    for (bool save : {false, true}) {
        form->Settings.SaveOptions = save;
        auto* group = new TItemGroup(save ? 41 : 40, 4, nullptr);
        group->EndRefresh();
        TMDIChild* w = form->ShowChild(4, group, 0, 0);
        ASSERT_NE(w, nullptr);
        const std::string key = w->SettingsKey();
        w->CloseWindow(true);
        ASSERT_TRUE(WaitFor([&] { return form->MdiArea->subWindowList().isEmpty(); }));
        EXPECT_EQ(config->IsWindowOpen(key), save) << "options saved: " << save;
    }
}

TEST_F(MenusTest, LanguageSwitchRecaptionsMenusWindowsAndQtButtons)
{
    Session().IsLoggedOn = true;
    Session().CurUserType = 1;
    auto* group = new TItemGroup(40, 4, nullptr);
    group->EndRefresh();
    TMDIChild* w = form->ShowChild(4, group, 0, 0);
    ASSERT_NE(w, nullptr);
    QAction* add = w->ItemMenu()->findChild<QAction*>("MM1Add");
    ASSERT_NE(add, nullptr);
    // The favourites window, whose sheets have a menu of their own.
    auto* favourites = new TItemGroup(FavouritesGID, 4, nullptr);
    favourites->EndRefresh();
    TMDIChild* sheets = form->ShowChild(4, favourites, 0, 0);
    ASSERT_NE(sheets, nullptr);
    auto* sheetBar = sheets->findChild<TSheetBar*>();
    ASSERT_NE(sheetBar, nullptr);

    struct TCaption {
        const char* Item;
        int TextNo;
    } captions[] = {
        {"MConnection", 71}, {"MIConnect", 77}, {"MView", 72}, {"MIOrders", 103}, {"MActions", 73},
        {"MReports", 22}, {"MWindow", 75}, {"MIWCascade", 132}, {"MHelp", 76}, {"MIHelpAbout", 138},
        {"MISSL", 534}, {"N4", 171}, {"N12", 20}, {"MIDepoMsg", 109},
    };
    for (int rus : {0, 1, 0}) {
        TextSettings().LanguageRus = rus;
        form->SetText();
        for (const TCaption& c : captions) {
            if (c.TextNo) {
                EXPECT_EQ(Text(c.Item), codepage::FromCp1251(Str(c.TextNo))) << c.Item << " " << rus;
            }
        }
        // The tool bar's captions and hint follow as well.
        const std::pair<const char*, int> buttons[] = {{"InstrBtn", 94}, {"OrderBtn", 103}, {"DealBtn", 104}};
        for (const auto& [button, textNo] : buttons)
            EXPECT_EQ(form->Menus->Button(button)->text(), codepage::FromCp1251(Str(textNo))) << button << " " << rus;
        EXPECT_EQ(form->Menus->Button("FavouriteInstrBtn")->toolTip(), codepage::FromCp1251(Str(604)));
        // Texts of one language stay.
        EXPECT_EQ(Text("MIShutDown"), "Shut down");
        EXPECT_EQ(Text("MISystemLog"), "System log");
        EXPECT_EQ(add->text().section('\t', 0, 0), codepage::FromCp1251(Str(148)));
        EXPECT_EQ(sheetBar->add_tab->text(), codepage::FromCp1251(Str(755))) << rus;
        EXPECT_EQ(sheetBar->del_tab->text(), codepage::FromCp1251(Str(756))) << rus;
        EXPECT_EQ(sheetBar->change_tab->text(), codepage::FromCp1251(Str(757))) << rus;
        EXPECT_EQ(w->ItemMenu()->title(), codepage::FromCp1251(TWndInfo::ElementName(4)));
        EXPECT_EQ(form->windowTitle().startsWith(codepage::FromCp1251(Str(1))), true);
        // Qt's own buttons speak the same language.
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        const QString yes = box.button(QMessageBox::Yes)->text().remove('&');
        EXPECT_EQ(yes, rus ? QString::fromUtf8("Да") : QString("Yes"));
    }
    // The caption shows the shortcut after a tab.
    EXPECT_TRUE(form->Menus->Item("MIOrders")->text().endsWith("\tCtrl+Q"));
}

TEST_F(MenusTest, ShortcutRunsAHiddenItem)
{
    SysLogCapture log;
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_FALSE(form->Menus->Item("MIContextHelp")->isVisible());
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
        return l.find("Help context 20") != std::string::npos;
    }));
}

} // namespace

}  // namespace
}  // namespace main_menus_test
