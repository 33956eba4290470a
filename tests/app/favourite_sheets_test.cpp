// The favourites window's sheets through the main window and the settings
// store: instruments filed from another window, the rows of the active
// sheet, renaming, moving and deleting sheets, per-sheet layouts, and all of
// it again after a restart.
#include "named_instrument.h"
#include "ui/main/main_form.h"
#include "ui/main/main_hosts.h"

#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/model/common.h"
#include "core/model/folders.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "session/form_timer.h"
#include "windows/mdi_child.h"
#include "windows/sheet_bar.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace favourite_sheets_test {
namespace {

namespace {

using Ids = std::vector<uint32_t>;

// Answers every message box with Yes and keeps the texts.
class TBoxes : public TUserDialogs {
public:
    TBoxes() : FBefore(&UserDialogs()) { SetUserDialogs(this); }
    ~TBoxes() override { SetUserDialogs(FBefore); }
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        Texts.push_back(text);
        return IDYES;
    }
    std::vector<std::string> Texts;

private:
    TUserDialogs* FBefore;
};

class FavouriteSheetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TNamedInstr::Register();
        setenv("LOCALAPPDATA", dir.path().toUtf8().constData(), 1);
        InitFolders();
        Session().IsLoggedOn = true;
        Session().CurUserType = 3;
        Session().CurUserNick = "demo";
        Session().InitialPasswordChanged = 1;
        Session().SessionKind = 0;
        Start();
    }
    void TearDown() override
    {
        Stop();
        Session().IsLoggedOn = false;
        Session().CurUserType = 0;
        Session().CurUserNick.clear();
    }

    // The program starts over the data folder: the settings, the main
    // window, and the instruments as the server sends them, which find
    // their favourites in the settings.
    void Start()
    {
        config = std::make_unique<TConfig>(std::filesystem::path(DataFolder()));
        form = std::make_unique<TMainForm>(*config, clock);
        mainHosts = std::make_unique<TMainHosts>(*form, *config);
        TItemGroup::ResetUpdates();
        (new TItemGroup(FavouritesGID, 33, nullptr))->EndRefresh();
        instruments = new TItemGroup(700, 4, nullptr);
        instruments->EndRefresh();
        const char* names[] = {"ALFA", "BETA", "CORE", "DELTA", "ECHO"};
        for (uint32_t id = 1; id <= 5; ++id)
            instruments->Add(TNamedInstr::Make(instruments, id, names[id - 1]));
    }
    void Stop()
    {
        mainHosts.reset();
        form.reset();
        while (!TItemGroup::Groups().empty())
            delete TItemGroup::Groups().back();
        TItemGroup::ResetUpdates();
        config.reset();
    }

    TMDIChild* Favourites() { return form->ShowChild(33, nullptr, 0, 0); }
    TInstrument* Instr(uint32_t id) { return static_cast<TInstrument*>(instruments->FindItem(id)); }
    static Ids Rows(const TMDIChild* window)
    {
        Ids ids;
        for (int r = 0; r < window->Model->Records(); ++r)
            ids.push_back(window->Model->ItemAt(r)->ID());
        return ids;
    }
    static std::vector<std::string> Sheets(const TSheetBar* bar)
    {
        std::vector<std::string> names;
        for (int i = 0; i < bar->count(); ++i)
            names.push_back(bar->SheetName(i));
        return names;
    }
    static std::string List(int n) { return Str(752) + " " + std::to_string(n); }
    // The user clicks the sheet's tab.
    static void Click(TSheetBar* bar, int index)
    {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    // Command 18 of the instrument's row in the window, as its context menu
    // offers it.
    QAction* Command18(TMDIChild* window, uint32_t id)
    {
        window->sgList->setCurrentIndex(window->Model->index(window->Model->RowOf(Instr(id)), 1));
        window->SetupItemMenu(window->PopupMenu());
        return window->PopupMenu()->findChild<QAction*>("PM1Other18");
    }
    // Files the instrument on the sheet at that index from the window.
    void File(TMDIChild* window, uint32_t id, int sheet)
    {
        QAction* command = Command18(window, id);
        ASSERT_TRUE(command && command->isVisible() && command->menu()) << id;
        ASSERT_LT(sheet, command->menu()->actions().size());
        command->menu()->actions().at(sheet)->trigger();
    }

    QTemporaryDir dir;
    TManualClock clock{EncodeDate(2026, 3, 2) + 10.0 / 24};
    std::unique_ptr<TConfig> config;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TMainHosts> mainHosts; // the window's hosts, gone before it
    TItemGroup* instruments = nullptr;
    TBoxes boxes;
};

TEST_F(FavouriteSheetsTest, SheetsAndTheirInstrumentsSurviveARestart)
{
    TMDIChild* favourites = Favourites();
    TSheetBar* bar = favourites->tab_panel;
    ASSERT_NE(bar, nullptr);
    TMDIChild* all = form->ShowChild(4, instruments, 0, 0);
    EXPECT_FALSE(Command18(all, 1)->isVisible()); // no sheets: nothing to file on
    for (int i = 0; i < 3; ++i)
        bar->add_tabClick();

    // Filed from the instruments window: 1 and 3 on the first sheet, 2 on
    // the second, 4 on the third; 5 stays out.
    QAction* offer = Command18(all, 5);
    ASSERT_TRUE(offer->menu());
    std::vector<QString> offered;
    for (QAction* a : offer->menu()->actions())
        offered.push_back(a->text());
    EXPECT_EQ(offered, (std::vector<QString>{codepage::FromCp1251(List(1)), codepage::FromCp1251(List(2)),
                                             codepage::FromCp1251(List(3))}));
    for (auto [id, sheet] : {std::pair{1u, 0}, {2u, 1}, {3u, 0}, {4u, 2}})
        File(all, id, sheet);
    // Sheets added to the empty strip wait to be chosen: the window shows
    // none of them and takes none of their instruments' notices.
    EXPECT_EQ(favourites->Sheet(), "0");
    EXPECT_EQ(Rows(favourites), Ids{});
    Click(bar, 0);
    EXPECT_EQ(favourites->Sheet(), List(1));
    EXPECT_EQ(Rows(favourites), (Ids{1, 3}));
    EXPECT_EQ(Instr(2)->TabName, List(2));
    // A favourite's command 18 takes it out, with no sheets offered.
    EXPECT_EQ(Command18(all, 1)->menu(), nullptr);

    bar->setCurrentIndex(1);
    EXPECT_EQ(Rows(favourites), Ids{2});
    EXPECT_TRUE(bar->RenameCurrent("Bonds"));
    EXPECT_FALSE(bar->RenameCurrent("BONDS")); // its own name in other case
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{Str(758)});
    EXPECT_EQ(Instr(2)->TabName, "Bonds");
    EXPECT_EQ(favourites->Sheet(), "Bonds");
    EXPECT_EQ(Rows(favourites), Ids{2});

    bar->moveTab(2, 0);
    EXPECT_EQ(Sheets(bar), (std::vector<std::string>{List(3), List(1), "Bonds"}));
    bar->setCurrentIndex(0);
    EXPECT_EQ(Rows(favourites), Ids{4});
    ASSERT_TRUE(bar->del_tabClick());
    EXPECT_EQ(Instr(4)->Favourite(), 0);
    EXPECT_EQ(Instr(4)->TabName, "0");
    EXPECT_EQ(all->Model->Records(), 5); // the instruments window keeps every row
    for (uint32_t id : {1u, 2u, 3u})
        EXPECT_EQ(Instr(id)->Favourite(), 1) << id;
    EXPECT_EQ(favourites->Sheet(), List(1));
    EXPECT_EQ(Rows(favourites), (Ids{1, 3}));

    Stop();
    Start();
    favourites = Favourites();
    bar = favourites->tab_panel;
    EXPECT_EQ(Sheets(bar), (std::vector<std::string>{List(1), "Bonds"}));
    EXPECT_EQ(TItemGroup::Find(FavouritesGID)->GetCount(), 3);
    EXPECT_EQ(Instr(4)->Favourite(), 0);
    EXPECT_EQ(Rows(favourites), (Ids{1, 3}));
    bar->setCurrentIndex(1);
    EXPECT_EQ(Rows(favourites), Ids{2});
}

TEST_F(FavouriteSheetsTest, OnlyTheActiveSheetsInstrumentsTakeNotices)
{
    TMDIChild* favourites = Favourites();
    TSheetBar* bar = favourites->tab_panel;
    bar->add_tabClick();
    bar->add_tabClick();
    Click(bar, 0);
    TMDIChild* all = form->ShowChild(4, instruments, 0, 0);
    File(all, 1, 0);
    File(all, 3, 0);
    File(all, 2, 1);
    for (uint32_t id : {4u, 5u})
        Instr(id)->SetFavouriteInstr(true); // favourites on no sheet
    EXPECT_EQ(Rows(favourites), (Ids{1, 3}));
    favourites->Reload();
    EXPECT_EQ(Rows(favourites), (Ids{1, 3}));

    int repaints = 0;
    QObject::connect(favourites->Model, &QAbstractItemModel::dataChanged, favourites, [&] { ++repaints; });
    for (uint32_t id : {2u, 5u})
        TItemGroup::RecordChanged(Instr(id));
    EXPECT_EQ(repaints, 0);
    TItemGroup::RecordChanged(Instr(1));
    EXPECT_GT(repaints, 0);
    // An instrument on no sheet leaving the program moves no row.
    favourites->sgList->setCurrentIndex(favourites->Model->index(1, 1));
    ASSERT_EQ(favourites->CurIndex(), 1);
    instruments->RemoveAt(instruments->IndexOf(Instr(5)), true);
    EXPECT_EQ(favourites->CurIndex(), 1);
    EXPECT_EQ(Rows(favourites), (Ids{1, 3}));
    // Un-filed from the other sheet and filed again, the instrument shows
    // when its sheet is selected.
    Instr(2)->SetFavouriteInstr(false);
    EXPECT_EQ(Rows(favourites), (Ids{1, 3}));
    File(all, 2, 1);
    bar->setCurrentIndex(1);
    EXPECT_EQ(Rows(favourites), Ids{2});

    // Deleting every sheet un-favourites only each sheet's instruments and
    // leaves a window without rows that ignores every notice.
    ASSERT_TRUE(bar->del_tabClick());
    EXPECT_EQ(Instr(2)->Favourite(), 0);
    EXPECT_EQ(Instr(1)->Favourite(), 1);
    EXPECT_EQ(Rows(favourites), (Ids{1, 3}));
    ASSERT_TRUE(bar->del_tabClick());
    EXPECT_EQ(bar->count(), 0);
    EXPECT_EQ(favourites->Sheet(), "0");
    EXPECT_EQ(Rows(favourites), Ids{});
    EXPECT_EQ(Instr(4)->Favourite(), 1); // it was on no sheet
    Instr(2)->TabName = List(1);
    Instr(2)->SetFavouriteInstr(true);
    EXPECT_EQ(Rows(favourites), Ids{});
    EXPECT_FALSE(Command18(all, 3)->isVisible());
    // ... until a sheet is added and chosen.
    bar->add_tabClick();
    File(all, 3, 0);
    EXPECT_EQ(Rows(favourites), Ids{});
    Click(bar, 0);
    EXPECT_EQ(Rows(favourites), Ids{3});
}

TEST_F(FavouriteSheetsTest, EachSheetKeepsItsOwnColumns)
{
    TMDIChild* favourites = Favourites();
    TSheetBar* bar = favourites->tab_panel;
    bar->add_tabClick();
    bar->add_tabClick();
    const int column = 2; // the second grid column of data
    const int entry = column - 1;
    ASSERT_TRUE(favourites->Columns().At(entry).Visible);
    bar->setCurrentIndex(1);
    favourites->PM2ColHideClick(column);
    bar->setCurrentIndex(0);
    EXPECT_TRUE(favourites->Columns().At(entry).Visible);
    bar->setCurrentIndex(1);
    EXPECT_FALSE(favourites->Columns().At(entry).Visible);

    Stop();
    Start();
    favourites = Favourites();
    bar = favourites->tab_panel;
    EXPECT_TRUE(favourites->Columns().At(entry).Visible);
    bar->setCurrentIndex(1);
    EXPECT_FALSE(favourites->Columns().At(entry).Visible);
    // A deleted sheet's layout goes back to the default columns, so a new
    // sheet of the same name starts afresh.
    ASSERT_TRUE(bar->del_tabClick());
    EXPECT_TRUE(favourites->Columns().At(entry).Visible);
    bar->add_tabClick();
    bar->setCurrentIndex(1);
    EXPECT_EQ(favourites->Sheet(), List(2));
    EXPECT_TRUE(favourites->Columns().At(entry).Visible);
}

TEST_F(FavouriteSheetsTest, F4SwitchesOnTheSheetsInstrumentsAndMenusOpenBelowTheTabs)
{
    TMDIChild* favourites = Favourites();
    TSheetBar* bar = favourites->tab_panel;
    bar->add_tabClick();
    bar->add_tabClick();
    Click(bar, 0);
    TMDIChild* all = form->ShowChild(4, instruments, 0, 0);
    for (auto [id, sheet] : {std::pair{1u, 0}, {2u, 1}, {3u, 0}})
        File(all, id, sheet);
    for (uint32_t id : {1u, 2u, 3u})
        ASSERT_EQ(Instr(id)->ActiveFlag(), 0) << id;

    form->resize(900, 500);
    form->show();
    favourites->Frame()->move(0, 0);
    form->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(favourites->Frame()));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    favourites->sgList->setFocus();
    QTest::keyClick(favourites->sgList, Qt::Key_F4);
    EXPECT_EQ(Instr(1)->ActiveFlag(), 1);
    EXPECT_EQ(Instr(3)->ActiveFlag(), 1);
    EXPECT_EQ(Instr(2)->ActiveFlag(), 0);

    // The row and header menus open 26 pixels below the mouse in the
    // favourites window, at the mouse elsewhere.
    for (auto [window, drop] : {std::pair{favourites, 26}, {all, 0}}) {
        QWidget* viewport = window->sgList->viewport();
        const QPoint at(20, window->sgList->rowViewportPosition(0) + 2);
        emit window->sgList->customContextMenuRequested(at);
        ASSERT_TRUE(window->PopupMenu()->isVisible());
        EXPECT_EQ(window->PopupMenu()->pos(), viewport->mapToGlobal(at) + QPoint(0, drop));
        window->PopupMenu()->hide();
        QHeaderView* header = window->sgList->horizontalHeader();
        emit header->customContextMenuRequested(QPoint(20, 5));
        ASSERT_TRUE(window->PopupMenu2->isVisible());
        EXPECT_EQ(window->PopupMenu2->pos(), header->mapToGlobal(QPoint(20, 5)) + QPoint(0, drop));
        window->PopupMenu2->hide();
    }
}

// Two sheets, the rows of the active one; VELT_SHOTS names the folder of the
// picture for the documentation.
TEST_F(FavouriteSheetsTest, PictureOfTwoSheets)
{
    const char* shots = std::getenv("VELT_SHOTS");
    if (!shots)
        GTEST_SKIP() << "VELT_SHOTS not set";
    // Switched on, as the user trades them; the first switch loads the
    // user's settings, with the sheets a new user starts with.
    for (uint32_t id = 1; id <= 5; ++id)
        Instr(id)->SetActive(1);
    TMDIChild* favourites = Favourites();
    TSheetBar* bar = favourites->tab_panel;
    while (bar->count() > 2) {
        bar->setCurrentIndex(2);
        ASSERT_TRUE(bar->del_tabClick());
    }
    bar->setCurrentIndex(0);
    TMDIChild* all = form->ShowChild(4, instruments, 0, 0);
    for (auto [id, sheet] : {std::pair{1u, 0}, {2u, 1}, {3u, 0}, {4u, 0}, {5u, 1}})
        File(all, id, sheet);
    all->CloseWindow(false);
    QApplication::processEvents();
    ASSERT_EQ(Rows(favourites), (Ids{1, 3, 4}));
    favourites->Frame()->resize(720, 260);
    favourites->Frame()->show();
    QApplication::processEvents();
    EXPECT_TRUE(favourites->Frame()->grab().save(QString(shots) + "/favourites_sheets.png"));
}

} // namespace

}  // namespace
}  // namespace favourite_sheets_test
