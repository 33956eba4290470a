// The database export command: its dialog and its user check.
#include "core/log/user_dialogs.h"
#include "core/model/session_values.h"
#include "exchange/ui/bd_form.h"
#include "exchange/ui/exchange_commands.h"
#include "platform/host_slot.h"
#include "settings/config.h"
#include "support/when_shown.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace db_export_command_test {
namespace {

struct TKeptBoxes : TUserDialogs {
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        Texts.push_back(text);
        return 1;
    }
    std::vector<std::string> Texts;
};

TEST(DbExportCommand, CancelOrAnotherUserTypeTouchesNoDatabase)
{
    QTemporaryDir dir;
    setenv("LOCALAPPDATA", dir.path().toUtf8().constData(), 1);
    TConfig config(std::filesystem::path(dir.path().toStdString()));
    TExchangeCommands commands(nullptr, config);
    TKeptBoxes boxes;
    // The program's dialogs come back afterwards: the later tests ask them
    // whether a modal window is open.
    THostInstall<TUserDialogs> keptBoxes(SetUserDialogs, &boxes);
    const uint8_t was = Session().CurUserType;
    Session().CurUserType = 3; // a trader: the command does nothing
    commands.N15Click();
    EXPECT_FALSE(commands.BDForm()->isVisible());
    Session().CurUserType = 1;
    bool shown = false;
    WhenShown(*commands.BDForm(), [&] {
        shown = true;
        // VELT_SHOTS names a folder for a picture of the dialog.
        if (const char* shots = std::getenv("VELT_SHOTS"))
            commands.BDForm()->grab().save(QString(shots) + "/bd_form.png");
        QTest::keyClick(commands.BDForm(), Qt::Key_Escape);
    });
    commands.N15Click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.Texts.empty());
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.db"}, QDir::Files).isEmpty());
    // The edits keep what was typed for the next run.
    commands.BDForm()->Ts->setText("MYTS");
    WhenShown(*commands.BDForm(), [&] { commands.BDForm()->Button2->click(); });
    commands.N15Click();
    EXPECT_EQ(commands.BDForm()->Ts->text(), "MYTS");
    Session().CurUserType = was;
}

}  // namespace
}  // namespace db_export_command_test
