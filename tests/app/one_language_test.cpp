// The main window speaks one language at a time: in its menus, its tool bar,
// its status bar and the favourites window's sheet tabs no text of the other
// language shows, in either language.  A few names exist in one language
// only; they are listed here with the language they have.
#include "ui/main/main_form.h"
#include "ui/main/main_hosts.h"
#include "ui/main/main_menus.h"

#include "core/model/folders.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/tdatetime.h"
#include "exchange/ui/bd_form.h"
#include "session/form_timer.h"
#include "settings/vars.h"
#include "ui/common/status_bar.h"
#include "windows/grid_test_support.h"
#include "windows/mdi_child.h"
#include "windows/sheet_bar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace one_language_test {
namespace {

namespace {

// Names the exchange gives in one language only, kept in both modes.
const std::set<QString>& OneLanguageNames()
{
    static const std::set<QString> names = {
        // Tool bar captions and menu items named in one language.
        "B", "S", "Direct", "Repo", "Remove All", "Fixing step", "System log", "Action log", "Shut down",
        "SSL", "iKey", "Отправить файл на сервер", "Экспорт в БД", "Отключить градацию цвета",
        // The favourites window's first sheets, which the user may rename.
        "Equities", "Forex", "Futures", "TBills",
    };
    return names;
}

bool HasCyrillic(const QString& text)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return text.contains(cyrillic);
}

bool HasLatin(const QString& text)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    return text.contains(latin);
}

// A text of the other language: Cyrillic in English mode, a text of Latin
// letters only in Russian mode.
bool OtherLanguage(const QString& text, bool russian)
{
    if (OneLanguageNames().count(text))
        return false;
    return russian ? HasLatin(text) && !HasCyrillic(text) : HasCyrillic(text);
}

void MenuTexts(const QList<QAction*>& actions, std::vector<QString>& texts)
{
    for (QAction* a : actions) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        texts.push_back(a->text().section('\t', 0, 0).remove('&'));
        if (QMenu* menu = a->menu())
            MenuTexts(menu->actions(), texts);
    }
}

class OneLanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterGridRecords();
        setenv("LOCALAPPDATA", dir.path().toUtf8().constData(), 1);
        InitFolders();
        config = std::make_unique<TConfig>(std::filesystem::path(DataFolder()));
        form = std::make_unique<TMainForm>(*config, clock);
        mainHosts = std::make_unique<TMainHosts>(*form, *config);
    }
    void TearDown() override
    {
        mainHosts.reset();
        form.reset();
        while (!TItemGroup::Groups().empty())
            delete TItemGroup::Groups().back();
        Session().IsLoggedOn = false;
        Session().CurUserType = 0;
        TextSettings().LanguageRus = 0;
    }

    QTemporaryDir dir;
    std::unique_ptr<TConfig> config;
    TManualClock clock{EncodeDate(2026, 3, 2) + 10.0 / 24};
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TMainHosts> mainHosts; // the window's hosts, gone before it
};

TEST_F(OneLanguageTest, MenusToolBarStatusBarAndTabsShowNoTextOfTheOtherLanguage)
{
    Session().IsLoggedOn = true;
    Session().CurUserType = 1; // root sees the most items
    auto* favourites = new TItemGroup(FavouritesGID, 4, nullptr);
    favourites->EndRefresh();
    TMDIChild* sheets = form->ShowChild(4, favourites, 0, 0);
    ASSERT_NE(sheets, nullptr);
    auto* sheetBar = sheets->findChild<TSheetBar*>();
    ASSERT_NE(sheetBar, nullptr);
    if (sheetBar->count() == 0)
        for (const char* name : {"Equities", "Forex"})
            sheetBar->addTab(QString::fromLatin1(name));

    for (int rus : {1, 0, 1}) {
        TextSettings().LanguageRus = uint8_t(rus);
        form->SetText();
        form->UpdateMenuItems();
        std::vector<QString> texts;
        MenuTexts(form->menuBar()->actions(), texts);
        const size_t menuTexts = texts.size();
        for (QToolButton* b : form->findChild<QToolBar*>("SpeedPanel")->findChildren<QToolButton*>())
            if (!b->isHidden())
                texts.push_back(b->text());
        for (TStatusPanel* panel : form->StatusBar->Panels)
            texts.push_back(panel->Text().trimmed());
        for (int i = 0; i < sheetBar->count(); ++i)
            texts.push_back(sheetBar->tabText(i));
        for (QAction* a : {sheetBar->add_tab, sheetBar->change_tab, sheetBar->del_tab})
            texts.push_back(a->text());
        EXPECT_GT(menuTexts, 40u);
        for (const QString& text : texts)
            EXPECT_FALSE(OtherLanguage(text, rus == 1))
                << (rus ? "Russian" : "English") << " mode shows \"" << text.toStdString() << "\"";
    }
}

// The toolbar's own captions are the text table's, not fixed words.
TEST_F(OneLanguageTest, ToolBarCaptionsFollowTheLanguage)
{
    const char* const buttons[] = {"SelectBtn", "SpeedButton1", "SpeedButton5", "SpeedButtonGetDocsFromServer",
                                   "SpeedButtonViewDocsLocal", "SendBtn", "SpeedButton2"};
    std::set<QString> seen[2];
    for (int rus : {0, 1}) {
        TextSettings().LanguageRus = uint8_t(rus);
        form->SetText();
        for (const char* name : buttons) {
            const QString caption = form->Menus->Button(name)->text();
            EXPECT_FALSE(caption.isEmpty()) << name;
            EXPECT_EQ(HasCyrillic(caption), rus == 1) << name << " \"" << caption.toStdString() << "\"";
            seen[rus].insert(caption);
        }
    }
    EXPECT_EQ(seen[0].size(), std::size(buttons));
    EXPECT_EQ(seen[1].size(), std::size(buttons));
}

// The export dialog, made once at start, says Cancel in the language of the
// moment it opens; its fields are the exchange's Russian names.
TEST_F(OneLanguageTest, TheExportDialogsCancelFollowsTheLanguage)
{
    TBDForm dialog;
    for (const auto& [rus, cancel] : {std::pair{uint8_t(1), "Отмена"}, std::pair{uint8_t(0), "Cancel"}}) {
        TextSettings().LanguageRus = rus;
        QString shown;
        QTimer::singleShot(0, &dialog, [&] {
            shown = dialog.Button2->text();
            dialog.reject();
        });
        dialog.exec();
        EXPECT_EQ(shown, QString::fromUtf8(cancel)) << int(rus);
    }
}

} // namespace

}  // namespace
}  // namespace one_language_test
