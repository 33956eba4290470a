// The main window's grid windows: opening and reusing them, routing the
// groups' notices, filtered lists, closing; and grid windows against the
// local trading server.
#include "named_instrument.h"
#include "support/all_groups.h"
#include "support/recorded_desktop.h"
#include "support/served_main_form.h"
#include "support/wait_for.h"
#include "ui/main/main_form.h"

#include "core/model/common.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/columns/column.h"
#include "core/model/wnd_info.h"
#include "windows/grid_sort.h"
#include "platform/exception.h"
#include "platform/codepage.h"
#include "platform/host_slot.h"
#include "session/sock.h"
#include "support/fake_trading_session.h"
#include "records/dirquot/dir_quot.h"
#include "records/firm/firm.h"
#include "records/orders/order_hosts.h"
#include "session/action.h"
#include "core/texts/texts.h"
#include "records/instrument/instrument.h"
#include "records/messages/mesg.h"
#include "records/ntrade/ntrade.h"
#include "records/quote/quot.h"
#include "ui/common/password_dlg.h"
#include "ui/main/main_hosts.h"
#include "ui/main/main_instr_host.h"
#include "ui/main/main_menus.h"
#include "ui/main/main_record_windows.h"
#include "windows/grid_test_support.h"
#include "windows/mdi_child.h"
#include "settings/vars.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace grid_windows_test {
namespace {

namespace {

// A market-maker obligation of the workstation's class, named in column 2
// and sorted by the same name as its instrument column 9; the firm record
// it gives, when loaded, is the one its arrival reopens the table for.
class TNamedObligation : public TNtrade {
public:
    using TNtrade::TNtrade;
    // A type no other record of the test program takes (241 to 248 are the
    // grid records', 249 the menus tests' market).
    static constexpr int Type = 239;
    int16_t ObjType() override { return Type; }
    void SetupColumns() override
    {
        AddColumn(new TStrColumn(2, kAllUsers, &Title, 10));
        AddColumn(new TStrColumn(9, kAllUsers, &Title, 10));
    }
    TItem* Firm() override { return FirmRecord; }
    std::string Title;
    TItem* FirmRecord = nullptr;
};

std::vector<std::string> Titles(const TMDIChild* w)
{
    std::vector<std::string> titles;
    for (int r = 0; r < w->Model->Records(); ++r)
        titles.push_back(w->Model->CellText(r, w->Model->ColumnOfID(2)));
    return titles;
}

// A main window over a data folder of its own, with groups the test makes.
class WindowManagementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterGridRecords();
        if (!TItemReg::Find(TNamedObligation::Type))
            RegisterItemClass<TNamedObligation>();
        setenv("LOCALAPPDATA", dir.path().toUtf8().constData(), 1);
        InitFolders();
        config = std::make_unique<TConfig>(std::filesystem::path(DataFolder()));
        form = std::make_unique<TMainForm>(*config, clock);
        mainHosts = std::make_unique<TMainHosts>(*form, *config);
        Session().IsLoggedOn = true;
        Session().CurUserType = 3;
        Session().CurUserNick = "demo";
        Session().InitialPasswordChanged = 1;
        Session().SessionKind = 0;
        TItemGroup::ResetUpdates();
    }
    void TearDown() override
    {
        mainHosts.reset();
        form.reset();
        while (!TItemGroup::Groups().empty())
            delete TItemGroup::Groups().back();
        TItemGroup::ResetUpdates();
        Session().IsLoggedOn = false;
        Session().CurUserType = 0;
        Session().CurUserNick.clear();
    }

    TItemGroup* Group(uint32_t gid, int type, TItem* owner = nullptr)
    {
        auto* group = new TItemGroup(gid, type, owner);
        group->EndRefresh();
        return group;
    }
    template <class R>
    R* Add(TItemGroup* group, uint32_t id, const std::string& title, TItem* firm = nullptr)
    {
        auto* r = static_cast<R*>(TItemReg::NewItem(R::Type, id, group));
        r->Title = title;
        r->FirmRecord = firm;
        EXPECT_EQ(group->Add(r), 0);
        return r;
    }
    int SubWindows() const { return int(form->MdiArea->subWindowList().size()); }

    QTemporaryDir dir;
    std::unique_ptr<TConfig> config;
    TManualClock clock{EncodeDate(2026, 3, 2) + 10.0 / 24};
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TMainHosts> mainHosts; // the window's hosts, gone before it
};

TEST_F(WindowManagementTest, ShowChildReusesOneWindowPerTypeAndGroup)
{
    TMDIChild* deals = form->ShowChild(14, nullptr, 0, 0);
    ASSERT_NE(deals, nullptr);
    EXPECT_EQ(form->ShowChild(14, nullptr, 0, 0), deals);
    EXPECT_EQ(SubWindows(), 1);
    EXPECT_EQ(form->Child(14, 0), deals);
    EXPECT_EQ(form->Child(0), deals);
    EXPECT_EQ(form->Child(1), nullptr);

    // Before logon's groups exist the favourites are the instruments window.
    TMDIChild* instruments = form->ShowChild(4, nullptr, 0, 0);
    EXPECT_EQ(form->ShowChild(33, nullptr, 0, 0), instruments);
    Group(FavouritesGID, 33);
    TMDIChild* favourites = form->ShowChild(33, nullptr, 0, 0);
    EXPECT_NE(favourites, instruments);
    EXPECT_EQ(favourites->GID(), FavouritesGID);
    EXPECT_EQ(favourites->Type(), 4);

    // A reused window keeps its owner filter.
    TMDIChild* users = form->ShowChild(9, nullptr, 0, 0);
    EXPECT_EQ(form->ShowChild(9, nullptr, 77, 0), users);
    EXPECT_EQ(users->RowFilter(), 0u);

    // A session that may not show windows opens none.
    for (int kind : {2, 10}) {
        Session().SessionKind = kind;
        EXPECT_EQ(form->ShowChild(15, nullptr, 0, 0), nullptr);
    }
    Session().SessionKind = 0;
    Session().InitialPasswordChanged = 0;
    EXPECT_EQ(form->ShowChild(15, nullptr, 0, 0), nullptr);
}

TEST_F(WindowManagementTest, AFirmRowOpensItsUsersAndComposesAMessageToTheFirm)
{
    struct TRecordingMessages : TMsgHost {
        TRcvdMsg* Shown() override { return nullptr; }
        int MessageToRead(TRcvdMsg&) override { return 1; }
        void ComposeWanted(int8_t type, const std::string& recipient) override
        {
            Composed.push_back(std::to_string(type) + " " + recipient);
        }
        std::vector<std::string> Composed;
    } messages;
    THostInstall<TMsgHost> install(SetMsgHost, &messages);
    if (!TItemReg::Find(34))
        RegisterItemClass<TFirm>();
    TItemGroup* firms = Group(884, 10);
    auto* firm = static_cast<TFirm*>(TItemReg::NewItem(34, 500, firms));
    firm->Nick = "DEMO";
    ASSERT_EQ(firms->Add(firm), 0);

    firm->OpenChild();
    TMDIChild* users = form->Child(9, 0);
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->RowFilter(), 500u);
    firm->DoCommand(1);
    EXPECT_EQ(messages.Composed, std::vector<std::string>{"1 DEMO"}); // to a firm, addressed to it
}

TEST_F(WindowManagementTest, NoticesReachTheWindowsThatShowTheGroup)
{
    TNamedInstr::Register();
    TItemGroup* instruments = Group(903, 4);
    Group(FavouritesGID, 33);
    TItemGroup* orders = Group(904, 15);
    form->SaveTab("Main", 0); // the favourites window shows the sheet's instruments
    TMDIChild* all = form->ShowChild(4, nullptr, 0, 0);
    TMDIChild* favourites = form->ShowChild(33, nullptr, 0, 0);
    TMDIChild* orderWindow = form->ShowChild(15, nullptr, 0, 0);
    TMDIChild* periodic = form->ShowChild(30, nullptr, 0, 0);

    TNamedInstr* instr = TNamedInstr::Make(instruments, 1, "I1");
    instr->TabName = "Main";
    instr->SetFavourite(1); // reported as the group's record and as a favourite
    ASSERT_EQ(instruments->Add(instr), 0);
    EXPECT_EQ(Titles(all), std::vector<std::string>{"I1"});
    EXPECT_EQ(Titles(favourites), std::vector<std::string>{"I1"});

    // One change reaches each window once.
    int repaintsAll = 0, repaintsFavourites = 0;
    QObject::connect(all->Model, &QAbstractItemModel::dataChanged, all, [&] { ++repaintsAll; });
    QObject::connect(favourites->Model, &QAbstractItemModel::dataChanged, favourites,
                     [&] { ++repaintsFavourites; });
    instr->SetName("I1*");
    TItemGroup::RecordChanged(instr);
    EXPECT_EQ(repaintsAll, repaintsFavourites);
    EXPECT_GT(repaintsAll, 0);
    EXPECT_EQ(Titles(favourites), std::vector<std::string>{"I1*"});

    // A preliminary periodic order goes to the type-30 windows only.
    Add<TPeriodicRec>(orders, 7, "P");
    EXPECT_EQ(Titles(periodic), std::vector<std::string>{"P"});
    EXPECT_EQ(orderWindow->Model->Records(), 0);

}

TEST_F(WindowManagementTest, AGroupGoneClosesItsWindowsAndReloadsTheOthers)
{
    TItemGroup* deals = Group(905, 14);
    Add<TDealRec>(deals, 1, "D1");
    Add<TDealRec>(Group(906, 14), 2, "D2");
    TMDIChild* all = form->ShowChild(14, nullptr, 0, 0);
    QPointer<TMDIChild> one = form->ShowChild(14, deals, 0, 0);
    EXPECT_EQ(SubWindows(), 2);
    delete deals;
    EXPECT_TRUE(one.isNull() || one->Closing());
    EXPECT_EQ(Titles(all), std::vector<std::string>{"D2"});
    EXPECT_EQ(form->GridChildren().size(), 1u);
    // Closed without recording itself in the user's desktop.
    EXPECT_FALSE(config->IsWindowOpen("14|905") || config->IsWindowOpen(std::to_string(905)));

    // Close (Esc) leaves a window over all groups open.
    form->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(all->Frame()));
    form->MIWCloseClick();
    EXPECT_FALSE(all->Closing());
}

// A desk made smaller keeps every window whole inside it: a window in the
// far corner of the larger desk, one as large as that desk; a window
// already inside stays where it is, and a desk made larger moves nothing.
TEST_F(WindowManagementTest, AShrunkDeskKeepsEveryWindowWhole)
{
    form->resize(1200, 900);
    form->show();
    QWidget* viewport = form->MdiArea->viewport();
    ASSERT_TRUE(WaitFor([&] { return viewport->width() > 1000; }));
    const QSize large = viewport->size();
    auto frame = [](TMDIChild* child) { return qobject_cast<QMdiSubWindow*>(child->Frame()); };
    QMdiSubWindow* corner = frame(form->ShowChild(14, nullptr, 0, 0));
    QMdiSubWindow* whole = frame(form->ShowChild(15, nullptr, 0, 0));
    QMdiSubWindow* inside = frame(form->ShowChild(4, nullptr, 0, 0));
    QApplication::processEvents();
    corner->setGeometry(large.width() - 400, large.height() - 300, 400, 300);
    whole->setGeometry(0, 0, large.width(), large.height());
    inside->setGeometry(20, 20, 300, 200);

    form->resize(900, 650);
    ASSERT_TRUE(WaitFor([&] {
        return viewport->width() < large.width() - 200 && viewport->height() < large.height() - 200;
    }));
    const QRect desk = viewport->rect();
    for (QMdiSubWindow* sub : {corner, whole, inside})
        EXPECT_TRUE(desk.contains(sub->geometry())) << sub->windowTitle().toStdString() << " at "
            << sub->x() << "," << sub->y() << " " << sub->width() << "x" << sub->height() << " on a desk of "
            << desk.width() << "x" << desk.height();
    EXPECT_EQ(inside->geometry(), QRect(20, 20, 300, 200));

    const QRect shrunk = corner->geometry();
    form->resize(1200, 900);
    ASSERT_TRUE(WaitFor([&] { return viewport->width() > 1000; }));
    EXPECT_EQ(corner->geometry(), shrunk);
}

// A window opened without a place of its own takes one where it covers no
// other window while the desk has room, and never another window's title;
// it stays whole on the desk.  A place kept in the settings stays as it was
// left, covering what it covered.
TEST_F(WindowManagementTest, AWindowWithoutAPlaceCoversNoOtherWindowsTitle)
{
    form->resize(1200, 900);
    form->show();
    QWidget* viewport = form->MdiArea->viewport();
    ASSERT_TRUE(WaitFor([&] { return viewport->width() > 1000; }));
    auto frame = [](TMDIChild* child) { return qobject_cast<QMdiSubWindow*>(child->Frame()); };
    // The standard rows of the desk, and a window the user put in the
    // second row, where the market makers' obligations have their default
    // place.
    for (int type : {4, 15, 14})
        form->ShowChild(type, nullptr, 0, 0);
    QMdiSubWindow* book = frame(form->ShowChild(17, nullptr, 0, 0));
    QApplication::processEvents();
    const int row = viewport->height() / 4;
    book->setGeometry(viewport->width() / 2, row, viewport->width() / 2 - 10, row - 5);

    const QRect desk = viewport->rect();
    auto title = [](QMdiSubWindow* sub) {
        return QRect(sub->x(), sub->y(), sub->width(), sub->widget()->y());
    };
    QMdiSubWindow* makers = frame(form->ShowChild(29, nullptr, 0, 0));
    QApplication::processEvents();
    for (QMdiSubWindow* other : form->MdiArea->subWindowList()) {
        if (other != makers) {
            EXPECT_FALSE(makers->geometry().intersects(other->geometry()))
                << "the obligations at " << makers->x() << "," << makers->y() << " cover "
                << other->windowTitle().toStdString() << " with room left on the desk";
        }
    }

    // More windows than the desk holds side by side: each new one goes
    // between the others' title bars, hiding none, and none leaves the desk.
    for (int type : {5, 6, 10, 11}) {
        form->ShowChild(type, nullptr, 0, 0);
        QApplication::processEvents();
    }
    const QList<QMdiSubWindow*> stacked = form->MdiArea->subWindowList(QMdiArea::StackingOrder);
    for (qsizetype i = 0; i < stacked.size(); ++i) {
        EXPECT_TRUE(desk.contains(stacked[i]->geometry())) << stacked[i]->windowTitle().toStdString();
        for (qsizetype above = i + 1; above < stacked.size(); ++above)
            EXPECT_FALSE(stacked[above]->geometry().intersects(title(stacked[i])))
                << stacked[above]->windowTitle().toStdString() << " hides the title of "
                << stacked[i]->windowTitle().toStdString();
    }

    // A kept place: left over the book, it opens over the book again.
    const QRect over(viewport->width() / 2, row, viewport->width() / 2 - 10, 150);
    makers->setGeometry(over);
    TMDIChild* kept = form->Child(29, 0);
    kept->CloseWindow(true);
    QApplication::processEvents();
    ASSERT_EQ(form->Child(29, 0), nullptr);
    makers = frame(form->ShowChild(29, nullptr, 0, 0));
    QApplication::processEvents();
    EXPECT_EQ(makers->geometry(), over);
}

// The first desk (no window with a kept place) starts in the instruments
// window, whose row the buy and sell commands take, not in the favourites
// window the default desk opens last; a desk left by the user keeps its top
// window.
TEST_F(WindowManagementTest, TheFirstDeskStartsInTheInstrumentsWindow)
{
    form->resize(1200, 900);
    form->show();
    ASSERT_TRUE(WaitFor([&] { return form->MdiArea->viewport()->width() > 1000; }));
    Group(FavouritesGID, 4);
    config->LoadUser("");
    QApplication::processEvents();
    TMDIChild* favourites = form->Child(4, FavouritesGID);
    ASSERT_NE(favourites, nullptr);
    ASSERT_NE(form->Child(4, 0), nullptr);
    form->RestoreStacking();
    ASSERT_NE(form->ActiveChild(), nullptr);
    EXPECT_EQ(form->ActiveChild(), form->Child(4, 0));

    // Left with the deals on top, the next desk starts there.
    TMDIChild* deals = form->Child(14, 0);
    ASSERT_NE(deals, nullptr);
    form->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(deals->Frame()));
    config->SaveDesktop();
    form->CloseAllWindows();
    QApplication::processEvents();
    ASSERT_EQ(form->Child(14, 0), nullptr);
    config->RestoreDesktop();
    QApplication::processEvents();
    form->RestoreStacking();
    ASSERT_NE(form->ActiveChild(), nullptr);
    EXPECT_EQ(form->ActiveChild(), form->Child(14, 0));
}

// Alt+X, the exit item's key, asks whether to leave whichever window is
// active: the deals, the market makers' obligations, and the obligations
// rebuilt under the user's hands when their records are replaced.
TEST_F(WindowManagementTest, AltXAsksToLeaveFromTheActiveWindow)
{
    TRecordedDesktop desktop;  // answers No: the program goes on
    THostInstall<TUserDialogs> install{SetUserDialogs, &desktop};
    TItemGroup* obligations = Group(908, 29);
    Add<TObligationRec>(obligations, 1, "o1");
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"deals", [&] { form->Menus->Item("MIDeals")->trigger(); }},
        {"obligations", [&] { form->Menus->Item("N51")->trigger(); }},
        {"obligations rebuilt", [&] { form->TypeRecordsReplaced(29); }},
    };
    for (const auto& [name, open] : cases) {
        open();
        QApplication::processEvents();
        ASSERT_NE(form->ActiveChild(), nullptr) << name;
        desktop.texts.clear();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_X,
                        Qt::AltModifier);
        EXPECT_EQ(desktop.texts, std::vector<std::string>{Str(693)}) << name;
    }
}

TEST_F(WindowManagementTest, FilteredObligationsListsLiveAsLongAsTheirWindow)
{
    TItemGroup* firms = Group(907, 14);
    TItem* firmA = Add<TDealRec>(firms, 100, "A");
    TItem* firmB = Add<TDealRec>(firms, 101, "B");
    TItemGroup* obligations = Group(908, 29);
    // An obligation names its firm by ID; o3's firm record is not loaded.
    const auto obligation = [&](uint32_t id, const char* title, TItem* firm, TItem* loaded) {
        auto* o = static_cast<TNamedObligation*>(TItemReg::NewItem(TNamedObligation::Type, id, obligations));
        o->Title = title;
        o->FFirmID = firm->ID();
        o->FirmRecord = loaded;
        EXPECT_EQ(obligations->Add(o), 0);
    };
    obligation(1, "o1", firmA, firmA);
    obligation(2, "o2", firmB, firmB);
    obligation(3, "o3", firmA, nullptr);

    TMDIChild* filtered = form->ShowChild(29, nullptr, 0, firmA->ID());
    EXPECT_EQ(Titles(filtered), (std::vector<std::string>{"o1", "o3"}));
    EXPECT_EQ(GetFilterWndInfo(), filtered->List());

    // An obligation of firm B arrives: the table is rebuilt for firm B.
    obligation(4, "o4", firmB, firmB);
    TMDIChild* forB = form->Child(29, 0);
    ASSERT_NE(forB, nullptr);
    EXPECT_EQ(Titles(forB), (std::vector<std::string>{"o2", "o4"}));

    // Another window gives the list up; its window keeps showing it, and
    // records destroyed meanwhile leave it.
    form->ShowChild(14, nullptr, 0, 0);
    EXPECT_EQ(GetFilterWndInfo(), nullptr);
    obligations->Remove(2, true);
    EXPECT_EQ(Titles(forB), std::vector<std::string>{"o4"});
    delete obligations; // every record goes without a notice of its own
    EXPECT_EQ(forB->Model->Records(), 0);
    forB->FormPaint();

    // All firms again.
    TMDIChild* every = form->ShowChild(29, nullptr, 0, 1);
    EXPECT_EQ(GetFilterWndInfo(), nullptr);
    EXPECT_EQ(form->Child(29, 0), every);
}

TEST_F(WindowManagementTest, ClosingWhileRecordsArrive)
{
    TItemGroup* deals = Group(909, 14);
    TMDIChild* all = form->ShowChild(14, nullptr, 0, 0);
    form->ShowChild(14, deals, 0, 0);
    all->CloseWindow(true);
    for (uint32_t id = 1; id <= 50; ++id) {
        Add<TDealRec>(deals, id, "D");
        if (id == 10)
            form->CloseAllWindows(); // the closes come later, from the event loop
        QApplication::processEvents();
    }
    EXPECT_TRUE(WaitFor([&] { return SubWindows() == 0; }));
    deals->Remove(5, true);
}

TEST_F(WindowManagementTest, TransitWindowJoinsThreeStandardWindows)
{
    const struct {
        std::vector<int> open;
        bool transit;
    } cases[] = {{{4, 14, 15}, true}, {{4, 14, 17}, false}, {{4, 14}, false}};
    for (const auto& c : cases) {
        for (int type : c.open)
            form->ShowChild(type, nullptr, 0, 0);
        form->TransitUserSettingsLoaded();
        EXPECT_EQ(form->Child(23, 0) != nullptr, c.transit) << c.open.size();
        for (QMdiSubWindow* sub : form->MdiArea->subWindowList())
            delete sub;
    }
}

// The instruments and the transit orders reach the main window through its
// hosts: the loading dialog of a selection change, the buy and sell commands
// on a direct quote, the deviation texts of the current instrument and a new
// transit order's alert, sound and window.
TEST_F(WindowManagementTest, RecordsReachTheMainWindowThroughItsHosts)
{
    struct TSounds : TMainInstrHost {
        using TMainInstrHost::TMainInstrHost;
        void PlayEventSound(int n) override { played.push_back(n); }
        std::vector<int> played;
    } instruments(*config, *form);
    THostInstall<TInstrMainHost> instrumentsInstall(SetInstrMainHost, &instruments);
    TMainRecordWindows windows(*form);
    THostInstall<TOrderSources> windowsInstall(SetOrderSources, &windows);

    form->LoadDialogRequest = false;
    instruments.SelectionChanged();
    EXPECT_TRUE(form->LoadDialogRequest);

    if (!TItemReg::Find(TFirmDirQuot::kObjType))
        RegisterDirQuotClasses();
    TItemGroup* quotes = Group(906, TDirQuot::kWndType);
    EXPECT_EQ(instruments.SelectedDirectQuote(), nullptr);
    TMDIChild* quoteWindow = form->ShowChild(TDirQuot::kWndType, quotes, 0, 0);
    TItem* quote = TItemReg::NewItem(TFirmDirQuot::kObjType, 1, quotes);
    ASSERT_EQ(quotes->Add(quote), 0);
    ASSERT_EQ(quoteWindow->Model->Records(), 1);
    form->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(quoteWindow->parentWidget()));
    ASSERT_EQ(form->ActiveChild(), quoteWindow);
    EXPECT_EQ(instruments.SelectedDirectQuote(), quote);
    form->ShowChild(4, nullptr, 0, 0);
    EXPECT_EQ(instruments.SelectedDirectQuote(), nullptr);

    TNamedInstr::Register();
    TNamedInstr* instrument = TNamedInstr::Make(Group(907, 4), 1, "I1");
    ASSERT_EQ(instrument->Group()->Add(instrument), 0);
    instrument->Params.CalcPriceDispPerc = 2.5;
    instrument->Params.LastDealPriceDispPerc = 7;
    const uint8_t language = TextSettings().LanguageRus;
    TextSettings().LanguageRus = 0;
    form->SetCurInstr(nullptr);
    EXPECT_EQ(TAction1::ErrText(1405).find("2.5"), std::string::npos);
    form->SetCurInstr(instrument);
    EXPECT_NE(TAction1::ErrText(1405).find("by 2.5 or more percent"), std::string::npos);
    EXPECT_NE(TAction1::ErrText(1406).find("by 7 or more percent"), std::string::npos);
    TextSettings().LanguageRus = language;
    form->SetCurInstr(nullptr);

    ASSERT_EQ(&OrderSources(), static_cast<TOrderSources*>(&windows));
    OrderSources().TransitArrived();
    EXPECT_TRUE(form->TranTimer.Enabled());
    EXPECT_TRUE(form->Timer2.Enabled());
    EXPECT_EQ(instruments.played, std::vector<int>{7});
    EXPECT_EQ(form->Child(23, 0), nullptr);
    OrderSources().TransitOrdersWanted();
    EXPECT_NE(form->Child(23, 0), nullptr);
}

// ---- against the local trading server -------------------------------------------------

struct TServedUser {
    uint8_t type;
    std::vector<int> globalColumns, groupColumns;
};

// The create-update fields of an instrument (object type 48), in option order.
FakeFrame InstrumentFields(uint32_t childBase, const std::string& name, const std::string& extCode)
{
    const auto P = [](int y, int m, int d) { return uint32_t(y << 16 | m << 8 | d); };
    FakeFrame f;
    f.Long(childBase + 0)
        .Long(childBase + 1)
        .Long(childBase + 2)
        .Long(childBase + 3)
        .Long(childBase + 4)
        .Long(childBase + 5)
        .Text("\xCE\xC1\xCB")
        .Text("Bond 2034")
        .Text(name)
        .Text(extCode)
        .Char(3)
        .Double(7.5)
        .Double(99.5)
        .Long(P(2034, 1, 15))
        .Long(P(2024, 1, 15))
        .Long(0)
        .Double(1)
        .Long(2)
        .Double(100.25)
        .Long(10)
        .Double(1002.5)
        .Double(99)
        .Long(5)
        .Double(101)
        .Long(7)
        .Double(100.5)
        .Double(100)
        .Double(0)
        .Double(0)
        .Long(150)
        .Double(15000)
        .Double(0)
        .Double(100.1)
        .Double(0)
        .Double(99.9)
        .Long(0)
        .Double(0)
        .Long(12)
        .Long(9)
        .Long(0)
        .Long(0)
        .Long(4)
        .Long(3)
        .Long(1000)
        .Double(7)
        .Double(2)
        .Long(P(2024, 1, 15))
        .Long(P(2024, 7, 10))
        .Long(P(2024, 7, 15))
        .Double(1.25)
        .Double(1)
        .Double(0)
        .Double(1)
        .Double(1)
        .Long(181)
        .Long(35)
        .Char(1)
        .Long(P(2024, 3, 1))
        .Double(0)
        .Double(1000)
        .Char(0)
        .Double(0)
        .Long(0)
        .Long(0)
        .Double(0)
        .Long(0)
        .Long(0)
        .Double(99.8)
        .Long(0)
        .Text("F1O")
        .Double(0)
        .Double(0)
        .Double(99.7)
        .Long(P(2024, 2, 29))
        .Char(0)
        .Char(2)
        .Char(0)
        .Char(1)
        .Char(1)
        .Char(0)
        .Char(0)
        .Char(0)
        .Double(0)
        .Double(0)
        .Double(0)
        .Double(0)
        .Text("123")
        .Text("")
        .Text("")
        .Long(810)
        .Long(10)
        .Long(1)
        .Long(1)
        .Long(100)
        .Char(1)
        .Char(0)
        .Char(5)
        .Char(6)
        .Long(0)
        .Long(0)
        .Char(0)
        .Char(1)
        .Char(1)
        .Char(0)
        .Char(0)
        .Char(0)
        .Char(0)
        .Char(0)
        .Long(0)
        .Char(0)
        .Char(0)
        .Char(0)
        .Char(0)
        .Char(0)
        .Char(0)
        .Char(2)
        .Double(0.01)
        .Double(5)
        .Double(10)
        .Char(0)
        .Long(0)
        .Double(0)
        .Double(0)
        .Double(0)
        .Double(0)
        .Double(0)
        .Double(0)
        .Double(0)
        .Char(0)
        .Long(810)
        .Char(1)
        .Char(0)
        .Char(1)
        .Char(0)
        .Char(0)
        .Long(5)
        .Long((11 << 16) | (30 << 8));
    return f;
}

void PrintTo(const TServedUser& user, std::ostream* os) { *os << "user type " << int(user.type); }

class ServedGridTest : public ::testing::TestWithParam<TServedUser>, protected ServedMainForm {
protected:
    void SetUp() override
    {
        RegisterGridRecords();
        Serve(GetParam().type);
        for (uint32_t id = 1; id <= 1100; ++id)
            session->AddRecord(Transit(id, "T" + std::to_string(10000 + id), int32_t(id)));
        AnswerLogins();
    }
    void TearDown() override
    {
        CloseForm();
        // The groups the session filled go with it: the next test's session
        // starts from none, whatever hosts this one's records met.
        DeleteAllGroups();
        TItemGroup::ResetUpdates();
    }

    static FakeRecord Transit(uint32_t id, const std::string& title, int32_t value)
    {
        FakeRecord r;
        r.Gid = 10; // transit orders
        r.Id = id;
        r.Ts = id;
        r.ObjType = 245;
        r.Fields.Text(title).Long(uint32_t(value));
        return r;
    }
    bool Update(uint32_t id, uint8_t code, const FakeFrame& rest, uint32_t gid = 10)
    {
        FakeFrame f;
        f.Char(4).Long(gid).Long(id).Long(5000 + id).Char(code).Raw(rest.Body());
        return server.Send(f);
    }
    static std::vector<int> Ids(const TMDIChild* w)
    {
        std::vector<int> ids;
        for (int c = 0; c < w->Columns().Count(); ++c)
            ids.push_back(w->Columns().ColID(c));
        return ids;
    }

};

TEST_P(ServedGridTest, WindowsFollowTheServer)
{
    ASSERT_NO_FATAL_FAILURE(LogOn());
    TItemGroup* transits = TItemGroup::Find(10);
    ASSERT_NE(transits, nullptr);
    ASSERT_EQ(transits->GetCount(), 1100);

    TMDIChild* all = form->ShowChild(23, nullptr, 0, 0);
    TMDIChild* group = form->ShowChild(23, transits, 0, 0);
    ASSERT_TRUE(all && group);
    EXPECT_EQ(Ids(all), GetParam().globalColumns);
    EXPECT_EQ(Ids(group), GetParam().groupColumns);
    // More than a page.
    EXPECT_EQ(all->PageCount(), 2);
    EXPECT_EQ(all->Model->Records(), 1000);
    all->NextBtn->click();
    EXPECT_EQ(all->Model->Records(), 100);
    EXPECT_EQ(all->Model->CellText(99, 0), "1100");
    all->FirstBtn->click();

    // Create, change and delete updates.
    FakeFrame created;
    created.Word(245).Text("T00000").Long(5);
    ASSERT_TRUE(Update(2000, 1, created));
    ASSERT_TRUE(WaitFor([&] { return FindItem(23, 2000) != nullptr; }));
    EXPECT_EQ(group->Caption(), TWndInfo::Title(23) + ": 1101");
    all->LastBtn->click(); // the new record is the last one
    EXPECT_EQ(all->Model->CellText(all->Model->Records() - 1, 1), "T00000");
    all->FirstBtn->click();
    const uint8_t titleOnly[16] = {0x20};
    ASSERT_TRUE(Update(3, 2, FakeFrame().Mask(titleOnly).Text("CHANGED")));
    ASSERT_TRUE(WaitFor([&] { return group->Model->CellText(group->Model->RowOf(FindItem(23, 3)), 1) == "CHANGED"; }));
    EXPECT_EQ(all->Model->CellText(all->Model->RowOf(FindItem(23, 3)), 1), "CHANGED");
    ASSERT_TRUE(Update(4, 3, FakeFrame()));
    ASSERT_TRUE(WaitFor([&] { return FindItem(23, 4) == nullptr; }));
    EXPECT_EQ(all->Caption(), TWndInfo::Title(23) + ": 1100");

    // Sorting by a header click keeps the current record.
    group->sgList->setCurrentIndex(group->Model->index(5, 1));
    TItem* current = group->CurItem();
    const int titleColumn = group->Model->ColumnOfID(2);
    emit group->sgList->horizontalHeader()->sectionClicked(titleColumn);
    emit group->sgList->horizontalHeader()->sectionClicked(titleColumn); // descending
    EXPECT_EQ(group->CurItem(), current);
    for (int r = 1; r < group->Model->Records(); ++r)
        ASSERT_GE(CompareCells(ckText, group->Model->CellText(r - 1, titleColumn),
                               group->Model->CellText(r, titleColumn)), 0) << r;
    // The layout stays for the next time the window opens.
    QHeaderView* header = group->sgList->horizontalHeader();
    header->moveSection(1, 2);
    header->resizeSection(header->logicalIndex(2), 150);
    group->CloseWindow(true);
    ASSERT_TRUE(WaitFor([&] { return form->Child(23, 10) == nullptr; }));
    TIniFile stored(config->IniFile()->FileName()); // as a restarted program reads it
    EXPECT_EQ(stored.ReadInteger("demo23", "Col2", 0), 150);
    TMDIChild* again = form->ShowChild(23, transits, 0, 0);
    EXPECT_EQ(again->sgList->horizontalHeader()->logicalIndex(2), 1);
    EXPECT_EQ(again->sgList->horizontalHeader()->sectionSize(1), 150);
}

// The picture for the documentation: VELT_GRID_SCREENSHOT names the file.
// Instruments and orders are the tests' own records, filed locally; the
// transit orders come from the server.
TEST_P(ServedGridTest, InstrumentsFollowTheServer)
{
    if (!TItemReg::Find(48))
        RegisterItemClass<TCurInstr>();
    if (TItemReg::FindProto(48)->OpList()->Count() == 0)
        TItemReg::FindProto(48)->SetupOptions();
    TMainInstrHost instruments(*config, *form);
    THostInstall<TInstrMainHost> instrumentsInstall(SetInstrMainHost, &instruments);
    const struct {
        uint32_t id;
        const char* name;
        const char* code;
    } served[] = {{77, "KZTK", "KZ0001"}, {78, "HSBK", "KZ0002"}, {79, "KEGC", "KZ0003"}};
    for (const auto& s : served) {
        FakeRecord r;
        r.Gid = 700;
        r.Id = s.id;
        r.Ts = s.id;
        r.ObjType = 48;
        r.Fields = InstrumentFields(2000 + 10 * s.id, s.name, s.code);
        session->AddRecord(r);
    }
    ASSERT_NO_FATAL_FAILURE(LogOn());
    delete TItemGroup::Find(700);
    auto* group = new TItemGroup(700, 4, nullptr); // a group of instruments, asked for at once
    ASSERT_TRUE(WaitFor([&] { return group->GetCount() == 3; }));
    // The instruments refresh the groups that depend on them; windows fill
    // once the clock sees the refreshes end.
    ASSERT_TRUE(WaitFor([&] {
        Tick();
        return !form->LoadingShown();
    }));

    TMDIChild* all = form->ShowChild(4, nullptr, 0, 0);
    TMDIChild* one = form->ShowChild(4, group, 0, 0);
    ASSERT_TRUE(WaitFor([&] {
        Tick();
        return all->Model->Records() == 3 && one->Model->Records() == 3;
    }));
    // The external code (column 4) of a record's row, "" when not shown.
    const auto code = [](const TMDIChild* w, uint32_t id) {
        const int row = w->Model->RowOf(FindItem(4, id));
        return row < 0 ? std::string() : w->Model->CellText(row, w->Model->ColumnOfID(4));
    };
    for (const auto& s : served) {
        EXPECT_EQ(code(all, s.id), s.code);
        EXPECT_EQ(code(one, s.id), s.code);
    }
    // The columns the user type may see, over all groups and in a group.
    const uint32_t allSet = ColumnViewSet(GetParam().type, false);
    TItem* proto = TItemReg::FindProto(48);
    for (int i = 0; i < proto->ColCount(); ++i)
        EXPECT_EQ(all->Model->ColumnOfID(proto->Col(i)->ColID()) > 0, proto->Col(i)->Visible(allSet))
            << int(proto->Col(i)->ColID());

    // The active window's current row is the current instrument.
    form->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(all->Frame()));
    all->sgList->setCurrentIndex(all->Model->index(all->Model->RowOf(FindItem(4, 79)), 1));
    EXPECT_EQ(form->CurInstr(), FindItem(4, 79));

    uint8_t extCode[16] = {};
    extCode[1] = 0x10; // field 11, the external code
    ASSERT_TRUE(Update(78, 2, FakeFrame().Mask(extCode).Text("KZ0002X"), 700));
    ASSERT_TRUE(WaitFor([&] { return code(all, 78) == "KZ0002X"; }));
    EXPECT_EQ(code(one, 78), "KZ0002X");
    ASSERT_TRUE(Update(79, 3, FakeFrame(), 700)); // the current instrument goes
    ASSERT_TRUE(WaitFor([&] { return all->Model->Records() == 2; }));
    EXPECT_EQ(form->CurInstr(), FindItem(4, all->CurItem()->ID()));
    FakeFrame created;
    created.Word(48).Raw(InstrumentFields(2900, "CCBN", "KZ0009").Body());
    ASSERT_TRUE(Update(90, 1, created, 700));
    // A new instrument refreshes the groups that depend on it; the windows
    // catch up when the clock sees the refreshes end.
    ASSERT_TRUE(WaitFor([&] {
        Tick();
        return one->Model->Records() == 3;
    }));
    EXPECT_EQ(code(one, 90), "KZ0009");

    // The main window's one-second instrument tick recolours the rows: a
    // coupon instrument past its no-accrual date turns magenta.
    auto* coupon = dynamic_cast<TInstrument*>(group->FindItem(77));
    ASSERT_NE(coupon, nullptr);
    coupon->Params.CuponBox = 1;
    coupon->BondBlock.Make().NoAccrualDate = 2000 << 16 | 1 << 8 | 1;
    coupon->RowColor = 0;
    clock.Advance(1000);
    EXPECT_EQ(coupon->RowColor, 0xFF00FFu);

    delete group; // its window closes; the window over all groups empties
    EXPECT_EQ(all->Model->Records(), 0);
    EXPECT_EQ(form->CurInstr(), nullptr);
}

// The picture for the documentation: VELT_GRID_SCREENSHOT names the file.
// Instruments and transit orders come from the server; the orders are the
// tests' own records, filed locally.
TEST_P(ServedGridTest, PictureOfTheMainWindow)
{
    const char* path = getenv("VELT_GRID_SCREENSHOT");
    if (!path || GetParam().type != 3)
        GTEST_SKIP() << "VELT_GRID_SCREENSHOT not set";
    if (!TItemReg::Find(48))
        RegisterItemClass<TCurInstr>();
    if (TItemReg::FindProto(48)->OpList()->Count() == 0)
        TItemReg::FindProto(48)->SetupOptions();
    // The user has switched every instrument on but one.
    struct TSelected : TInstrMainHost {
        bool InstrSelected(uint32_t id) override { return id != 305; }
    } selected;
    THostInstall<TInstrMainHost> selectedInstall(SetInstrMainHost, &selected);
    const char* names[] = {"KZTK", "HSBK", "KEGC", "KZAP", "CCBN", "KCEL", "NAC_KAP", "KMGZ"};
    for (uint32_t i = 0; i < 8; ++i) {
        FakeRecord r;
        r.Gid = 700;
        r.Id = 300 + i;
        r.Ts = i + 1;
        r.ObjType = 48;
        r.Fields = InstrumentFields(3000 + 10 * i, names[i], "KZ000" + std::to_string(i + 1));
        session->AddRecord(r);
    }
    form->resize(1200, 760);
    form->show();
    ASSERT_NO_FATAL_FAILURE(LogOn());
    delete TItemGroup::Find(700);
    auto* instruments = new TItemGroup(700, 4, nullptr);
    ASSERT_TRUE(WaitFor([&] { return instruments->GetCount() == 8; }));
    auto* orders = new TItemGroup(951, 15, nullptr);
    orders->EndRefresh();
    for (uint32_t i = 0; i < 12; ++i) {
        auto* r = static_cast<TOrderRec*>(TItemReg::NewItem(TOrderRec::Type, 800 + i, orders));
        r->Title = std::string(names[i % 8]) + (i % 2 ? " B" : " S");
        r->Value = int32_t(50 * (i + 1));
        r->Colour = i % 2 ? 0x008000 : 0x0000FF;
        r->IsReady = i % 5 == 0;
        orders->Add(r);
    }
    form->ShowChild(23, nullptr, 0, 0);
    form->ShowChild(15, nullptr, 0, 0);
    form->ShowChild(4, nullptr, 0, 0);
    form->MIWTileClick();
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(path)));
    delete orders;
    delete instruments;
}

INSTANTIATE_TEST_SUITE_P(UserTypes, ServedGridTest,
                         ::testing::Values(TServedUser{3, {2, 4}, {2, 4, 41}},
                                           TServedUser{1, {2, 4, 40}, {2, 4, 40, 41}}),
                         [](const auto& info) { return info.param.type == 1 ? "Root" : "Trader"; });

} // namespace

namespace {

// The quote book of a served instrument follows the server while its window
// is open; VELT_QUOTE_SCREENSHOT names a picture of it for the documentation.
TEST_P(ServedGridTest, QuoteBookFollowsTheServer)
{
    for (int type : {48, 31})
        if (!TItemReg::Find(type))
            type == 48 ? RegisterItemClass<TCurInstr>() : RegisterQuotClass();
    for (int type : {48, 31})
        if (TItemReg::FindProto(type)->OpList()->Count() == 0)
            TItemReg::FindProto(type)->SetupOptions();
    FakeRecord r;
    r.Gid = 700;
    r.Id = 77;
    r.Ts = 1;
    r.ObjType = 48;
    r.Fields = InstrumentFields(2770, "KZTK", "KZ0001");
    session->AddRecord(r);
    form->resize(900, 560);
    form->show();
    ASSERT_NO_FATAL_FAILURE(LogOn());
    delete TItemGroup::Find(700);
    auto* group = new TItemGroup(700, 4, nullptr);
    ASSERT_TRUE(WaitFor([&] { return group->GetCount() == 1; }));
    auto* instrument = static_cast<TCurInstr*>(group->Item(0));
    TItemGroup* book = instrument->QuoteGroup;
    ASSERT_EQ(book, TItemGroup::Find(2772));

    // Lines (price, sell, buy, kind, mark) as the server creates them.
    const auto line = [&](uint32_t id, uint8_t code, double price, uint32_t sell, uint32_t buy,
                          uint8_t kind, uint8_t mark) {
        FakeFrame f;
        f.Word(31).Double(price).Long(sell).Long(buy).Char(kind).Char(mark);
        return Update(id, code, f, 2772);
    };
    TMDIChild* window = form->ShowChild(13, book, 0, 0);
    ASSERT_NE(window, nullptr);
    const struct { uint32_t id; double price; uint32_t sell, buy; uint8_t kind, mark; } lines[] = {
        {1, 1002.5, 300, 0, 1, 0}, {2, 1001, 1500, 0, 1, 0}, {3, 1000.5, 0, 250, 2, 0},
        {4, 999, 0, 820, 2, 0},    {5, 0, 0, 40, 3, 1},
    };
    for (const auto& l : lines)
        ASSERT_TRUE(line(l.id, 1, l.price, l.sell, l.buy, l.kind, l.mark));
    ASSERT_TRUE(WaitFor([&] { return window->Model->Records() == 5; }));
    const auto cell = [&](uint32_t id, int column) {
        const int row = window->Model->RowOf(book->FindItem(id));
        return row < 0 ? std::string() : window->Model->CellText(row, window->Model->ColumnOfID(column));
    };
    EXPECT_EQ(window->Model->RowOf(book->FindItem(5)), 0) << "market orders first";
    EXPECT_EQ(window->Model->RowOf(book->FindItem(1)), 1) << "then the highest price";
    EXPECT_EQ(cell(2, 48), "1 500");

    // The server changes a quantity and removes a line; the instrument
    // enters fixing and the caption shows the first line's difference.
    uint8_t sellOnly[16] = {0x10}; // field 3, the sell quantity
    ASSERT_TRUE(Update(2, 2, FakeFrame().Mask(sellOnly).Long(1750), 2772));
    ASSERT_TRUE(WaitFor([&] { return cell(2, 48) == "1 750"; }));
    ASSERT_TRUE(Update(4, 3, FakeFrame(), 2772));
    ASSERT_TRUE(WaitFor([&] { return window->Model->Records() == 4; }));
    uint8_t status[16] = {};
    status[1] = 0x08; // field 12, the trading state
    ASSERT_TRUE(Update(77, 2, FakeFrame().Mask(status).Char(12), 700));
    ASSERT_TRUE(WaitFor([&] { return instrument->Status == 12; }));
    ASSERT_TRUE(Update(5, 3, FakeFrame(), 2772)); // the market line goes: line 1 is first
    ASSERT_TRUE(WaitFor([&] { return window->Model->Records() == 3; }));
    uint8_t buyOnly[16] = {0x08}; // field 4, the buy quantity
    ASSERT_TRUE(Update(1, 2, FakeFrame().Mask(buyOnly).Long(50), 2772));
    ASSERT_TRUE(WaitFor([&] { return window->Caption().find(W1251("разница: ")) != std::string::npos; }));
    EXPECT_NE(window->Caption().find(W1251("разница: 250, шаг: ")), std::string::npos) << window->Caption();

    if (const char* path = getenv("VELT_QUOTE_SCREENSHOT"); path && GetParam().type == 3) {
        form->MIWTileClick();
        QApplication::processEvents();
        EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(path)));
    }
    // Trading opens again: the caption forgets the fixing.
    ASSERT_TRUE(Update(77, 2, FakeFrame().Mask(status).Char(3), 700));
    ASSERT_TRUE(WaitFor([&] { return instrument->Status == 3; }));
    EXPECT_EQ(window->Caption().find(W1251("Фиксинг")), std::string::npos) << window->Caption();
    EXPECT_EQ(window->windowTitle().indexOf(QString::fromUtf8("Фиксинг")), -1);
    delete group;
}

} // namespace

}  // namespace
}  // namespace grid_windows_test
