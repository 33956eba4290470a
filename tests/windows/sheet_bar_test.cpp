/*
 * Checks the strip of named sheets against real settings storage. The tests drive a TSheetBar,
 * alone or inside a TMDIChild, through a host that keeps the sheets in an ini file in a temporary
 * folder. What was stored is judged by building a second host and strip over the same file, so a
 * test sees what a restart would show and not the state of the live widget. Message boxes go to a
 * recorder that answers at once, which lets the tests count questions and refusals.
 */
#include "windows/sheet_bar.h"

#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "grid_test_support.h"
#include "windows/mdi_child.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace sheet_bar_test {
namespace {

namespace {

// Keeps the sheets in the window host's ini file the way the settings do:
// one key per sheet, its value the position.
class TSheetHost : public TFakeChildHost {
public:
    using TFakeChildHost::TFakeChildHost;
    void LoadTabs(std::vector<std::string>& tabs) override
    {
        // ReadSection gives the names in its own order, so the stored position decides: Bonds=1
        // and Shares=0 load as Shares, Bonds. Sheets with equal positions keep the section's
        // order, because the sort is stable and compares positions alone.
        std::vector<std::pair<int, std::string>> byPos;
        for (const std::string& n : Ini.ReadSection("Tabs"))
            byPos.emplace_back(Ini.ReadInteger("Tabs", n, 0), n);
        std::stable_sort(byPos.begin(), byPos.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        tabs.clear();
        for (auto& p : byPos)
            tabs.push_back(p.second);
    }
    void SaveTab(const std::string& name, int position) override
    {
        Ini.WriteInteger("Tabs", name, position);
    }
    void RenameTab(const std::string& oldName, const std::string& newName) override
    {
        // The position must be read before the old key goes; afterwards the read would give the
        // default 0 and the renamed sheet would jump to the front.
        const int pos = Ini.ReadInteger("Tabs", oldName, 0);
        Ini.DeleteKey("Tabs", oldName);
        Ini.WriteInteger("Tabs", newName, pos);
    }
    void RemoveTab(const std::string& name) override { Ini.DeleteKey("Tabs", name); }
    // Erases the whole section, so the sheets' names go together with their positions.
    void CleanTabPos() override { Ini.EraseSection("Tabs"); }
};

// Answers every message box with Answer and keeps the texts.
class TBoxes : public TUserDialogs {
public:
    // The recorder is registered for as long as it lives. As a member of the fixture it covers the
    // whole test body and is taken out again before the next test.
    TBoxes() { SetUserDialogs(this); }
    ~TBoxes() override { SetUserDialogs(nullptr); }
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        Texts.push_back(text);
        return Answer;
    }
    // Questions are confirmed unless a test sets IDNO first.
    int Answer = IDYES;
    std::vector<std::string> Texts;
};

class SheetBar : public ::testing::Test {
protected:
    std::string ini() const { return Dir.filePath("user.ini").toStdString(); }
    // A window started afresh: a new host over the same settings file.
    std::vector<std::string> restarted() const
    {
        // Some tests call this while their own host still exists, so a change has to be visible to
        // a second host by then and not only once the first is destroyed.
        TSheetHost host(ini());
        TSheetBar bar(host);
        bar.LoadSheets();
        std::vector<std::string> names;
        for (int i = 0; i < bar.count(); ++i)
            names.push_back(bar.SheetName(i));
        return names;
    }
    // The name a new sheet gets by itself: text 752, a space and the number.
    static std::string list(int n) { return Str(752) + " " + std::to_string(n); }
    // A press of that mouse button on the tab.
    static void press(TSheetBar* bar, int index, Qt::MouseButton button)
    {
        // sendEvent delivers both events before it returns, so a test can check the result on its
        // next line. The release passes NoButton as the held buttons, since that argument is the
        // state after the event.
        const QPoint at = bar->tabRect(index).center();
        QMouseEvent e(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
        QMouseEvent up(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), button, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(bar, &up);
    }

    QTemporaryDir Dir;
    TBoxes Boxes;
};

TEST_F(SheetBar, AddRenameDeleteAndMoveSurviveARestart)
{
    {
        TSheetHost host(ini());
        TSheetBar bar(host);
        bar.LoadSheets();
        // "0" is the answer while no sheet is chosen.
        EXPECT_EQ(bar.Current(), "0");
        bar.add_tabClick();
        bar.add_tabClick();
        bar.add_tabClick();
        EXPECT_EQ(bar.Current(), "0");  // adding does not choose a sheet
        bar.setCurrentIndex(1);
        EXPECT_TRUE(bar.RenameCurrent("Bonds"));
        EXPECT_EQ(bar.Current(), "Bonds");
        // The strip holds list(1), Bonds, list(3) here; moving index 2 to the front gives list(3),
        // list(1), Bonds. The choice has to follow the sheet, whose index changes from 1 to 2.
        bar.moveTab(2, 0);
        EXPECT_EQ(bar.Current(), "Bonds");
    }
    EXPECT_EQ(restarted(), (std::vector<std::string>{list(3), list(1), "Bonds"}));

    {
        TSheetHost host(ini());
        TSheetBar bar(host);
        bar.LoadSheets();
        // Index 1 is now list(1). The first try is answered No and keeps it, the second removes
        // it; each asks once, hence text 751 twice.
        bar.setCurrentIndex(1);
        Boxes.Answer = IDNO;
        EXPECT_FALSE(bar.del_tabClick());
        Boxes.Answer = IDYES;
        EXPECT_TRUE(bar.del_tabClick());
        EXPECT_EQ(Boxes.Texts, (std::vector<std::string>{Str(751), Str(751)}));
    }
    EXPECT_EQ(restarted(), (std::vector<std::string>{list(3), "Bonds"}));
}

TEST_F(SheetBar, ANameInUseInAnyLetterCaseIsRefused)
{
    TSheetHost host(ini());
    TSheetBar bar(host);
    bar.add_tabClick();
    bar.add_tabClick();
    bar.setCurrentIndex(1);
    ASSERT_TRUE(bar.RenameCurrent("Bonds"));
    // Its own name in other case, another sheet's name in other case, and a
    // cancelled dialog change nothing; only the refusals show the message.
    std::string firstUpper = list(1);
    // toupper is undefined for negative values, so each char goes through unsigned char; letters
    // outside ASCII may be negative as plain char.
    std::transform(firstUpper.begin(), firstUpper.end(), firstUpper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const std::string& name : {std::string("BONDS"), std::string("bonds"), firstUpper,
                                    std::string("0")})
        EXPECT_FALSE(bar.RenameCurrent(name)) << name;
    // Four names were tried but three messages are expected: "0" stands for the cancelled dialog
    // and is refused silently.
    EXPECT_EQ(Boxes.Texts, std::vector<std::string>(3, Str(758)));
    EXPECT_EQ(restarted(), (std::vector<std::string>{list(1), "Bonds"}));
}

// The search begins at the number of sheets plus one. With sheets 1 and 3 stored it tries 3 and
// then 4, and passes over 2 although that is free.
TEST_F(SheetBar, ANewSheetTakesTheFirstFreeNumberFromTheCountOn)
{
    TSheetHost host(ini());
    host.SaveTab(list(1), 0);
    host.SaveTab(list(3), 1);
    TSheetBar bar(host);
    bar.LoadSheets();
    bar.add_tabClick();  // 3 is taken: 4
    EXPECT_EQ(bar.SheetName(2), list(4));
    bar.setCurrentIndex(1);
    ASSERT_TRUE(bar.del_tabClick());
    bar.add_tabClick();  // two sheets: 3 is free again
    EXPECT_EQ(restarted(), (std::vector<std::string>{list(1), list(4), list(3)}));
}

TEST_F(SheetBar, OnlyTheFavouritesWindowShowsTheStoredSheets)
{
    RegisterGridRecords();
    Session().IsLoggedOn = true;
    Session().CurUserType = 3;
    TSheetHost host(ini());
    // The positions run against the alphabet, so the check below fails if the sheets come in name
    // order.
    host.SaveTab("Bonds", 1);
    host.SaveTab("Shares", 0);
    auto* favourites = new TItemGroup(FavouritesGID, 4, nullptr);
    auto* deals = new TItemGroup(900, 14, nullptr);
    favourites->EndRefresh();  // the first full update is over
    deals->EndRefresh();
    for (uint32_t id : {1u, 2u}) {
        // The cast is unchecked: 246 has to be a type for which NewItem builds a TInstrRec.
        auto* r = static_cast<TInstrRec*>(TItemReg::NewItem(246, id, favourites));
        r->Title = "I" + std::to_string(id);
        favourites->Add(r);
    }
    {
        // The inner block destroys the window before the groups it was given are deleted.
        TMDIChild window(host, 0, favourites, favourites->WndInfo());
        ASSERT_NE(window.tab_panel, nullptr);
        // A strip filled from storage starts with its first sheet chosen, unlike one whose first
        // sheet is added by hand.
        EXPECT_EQ(window.tab_panel->Current(), "Shares");
        EXPECT_EQ(window.tab_panel->SheetName(1), "Bonds");
        EXPECT_EQ(TMDIChild(host, 0, deals, deals->WndInfo()).tab_panel, nullptr);
        window.Fill(2);
    }
    delete deals;
    delete favourites;
    // The session is shared by the whole process, so its values are put back for the tests that
    // follow.
    Session().IsLoggedOn = false;
    Session().CurUserType = 0;
}

// The first sheet of an empty strip is not chosen by being added: the window
// keeps showing no sheet, the strip has no active sheet to rename or delete,
// and a click on the tab (either button) chooses it.
TEST_F(SheetBar, ASheetAddedToAnEmptyStripWaitsForAClick)
{
    RegisterGridRecords();
    Session().IsLoggedOn = true;
    Session().CurUserType = 3;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        TSheetHost host(ini());
        // Both rounds use the same ini file; without this the second would start with the sheets
        // added in the first.
        host.CleanTabPos();
        auto* favourites = new TItemGroup(FavouritesGID, 4, nullptr);
        favourites->EndRefresh();
        {
            TMDIChild window(host, 0, favourites, favourites->WndInfo());
            window.show();
            TSheetBar* bar = window.tab_panel;
            ASSERT_NE(bar, nullptr);
            ASSERT_EQ(bar->count(), 0);
            bar->add_tabClick();
            EXPECT_EQ(window.Sheet(), "0") << "the new sheet does not become active";
            EXPECT_EQ(bar->Current(), "0");
            EXPECT_EQ(bar->ActiveIndex(), -1);
            window.Reload();
            EXPECT_EQ(window.Sheet(), "0") << "a reload finds no active sheet either";
            EXPECT_FALSE(bar->RenameCurrent("Bonds"));
            EXPECT_FALSE(bar->del_tabClick());
            EXPECT_TRUE(Boxes.Texts.empty()) << "nothing to delete: nothing asked";
            bar->add_tabClick();
            EXPECT_EQ(window.Sheet(), "0");

            // The strip holds two sheets by now with neither chosen, so it is this press that
            // makes list(1) active.
            press(bar, 0, button);
            EXPECT_EQ(window.Sheet(), list(1)) << button;
            EXPECT_EQ(bar->ActiveIndex(), 0);
            bar->add_tabClick();
            EXPECT_EQ(window.Sheet(), list(1)) << "adding to a strip with sheets keeps the active one";
            press(bar, 1, Qt::LeftButton);
            EXPECT_EQ(window.Sheet(), list(2));
        }
        delete favourites;
    }
    Session().IsLoggedOn = false;
    Session().CurUserType = 0;
}

} // namespace

}  // namespace
}  // namespace sheet_bar_test
