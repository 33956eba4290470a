// The user, rights and message dialogs fit a 1024 x 768 screen in both
// languages; with VELT_SCREENSHOTS naming a folder (docs/ for the project's
// pictures) their Russian forms are saved there.
#include "admin/admin_world.h"

#include "records/firm/firm.h"
#include "ui/common/radio_group.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace pictures_test {
namespace {

using namespace admin_world;

namespace {

// Gives the three dialogs enough records to show realistic content, and measures each dialog from
// inside a player step, while it is open.
class DialogPictures : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        // The records refer to one another by ID: the firm's OrganID 21 is this record's ID, and
        // the 11 ahead of the trader's name is the firm's.
        auto* organ = Add<TOrgan>(44, 21, Group(3, 11));
        organ->OrgName = "Demo Broker JSC";
        auto* firm = Add<TFirm>(34, 11, Group(4, 10));
        firm->Nick = "DEMO";
        firm->OrganID = 21;
        market = Add<TTestMarket>(244, 1, Group(1, 1));
        market->Text = "STOCK";
        trader = AddUser(7, 21, "ivan", L(11) + T("Ivan Petrov"));
    }
    void TearDown() override
    {
        // The language is a global setting. Putting it back here, not at the end of the test, also
        // covers a test that stops early.
        TextSettings().LanguageRus = 0;
        AdminTest::TearDown();
    }

    // Checks the dialog fits the screen, and saves its picture.
    void Look(QWidget& dialog, const std::string& name)
    {
        // The size is brought to what the content needs first, so the limits are checked against
        // the current texts and not an earlier layout.
        dialog.adjustSize();
        EXPECT_LE(dialog.width(), 1024) << name;
        EXPECT_LE(dialog.height(), 768) << name;
        const QByteArray folder = qgetenv("VELT_SCREENSHOTS");
        // Both languages use the same file names, so the picture is saved in the Russian pass
        // only. An unset variable reads as empty and saves nothing.
        if (!folder.isEmpty() && TextSettings().LanguageRus) {
            EXPECT_TRUE(dialog.grab().save(QString::fromLocal8Bit(folder) + "/" + QString::fromStdString(name)));
        }
    }

    TTestMarket* market = nullptr;
    TUser* trader = nullptr;
};

} // namespace

TEST_F(DialogPictures, TheDialogsFitTheScreenInBothLanguages)
{
    for (uint8_t russian : {0, 1}) {
        // The language is switched before the dialogs open, so each one is measured with the texts
        // of this pass.
        TextSettings().LanguageRus = russian;
        SCOPED_TRACE(int(russian));
        auto& world = AdminWorld();
        {
            // Each player lives in its own block and is gone before the next dialog is played.
            TPlayer user(&world.User, {[&] {
                             world.User.UserType->Buttons()->button(4)->click();
                             world.User.NickName->setText("broker1");
                             world.User.Firm->setCurrentIndex(0);
                             world.User.UserName->setText(QString::fromUtf8("Иван Петров"));
                             Look(world.User, "user_dialog.png");
                             // The dialog is left through its second button, so the entries made
                             // for the picture are not confirmed as a new user.
                             world.User.Button2->click();
                         }});
            world.User.ShowModal(nullptr);
            // Look runs only inside the step. Without this check a dialog that did not open would
            // pass with nothing measured.
            EXPECT_TRUE(user.Done()) << "the user dialog never opened";
        }
        {
            TPlayer rights(&world.Right, {[&] {
                               world.Right.View->SetItemIndex(1);
                               world.Right.Modify->SetItemIndex(1);
                               // These are the Managing and transit orders boxes, ticked so that
                               // the picture shows them in use.
                               world.Right.Bit5->setChecked(true);
                               world.Right.Bit7->setChecked(true);
                               Look(world.Right, "rights_dialog.png");
                               world.Right.Button2->click();
                           }});
            world.Right.NewRightOn(*trader, market, 0, 0);
            EXPECT_TRUE(rights.Done()) << "the rights dialog never opened";
        }
        {
            TPlayer message(&world.Msg, {[&] {
                                world.Msg.Text->setPlainText(QString::fromUtf8(
                                    "Вниманию членов биржи! В торговой системе биржи объявляется технический "
                                    "перерыв с 13:00 до 13:30."));
                                Look(world.Msg, "message_dialog.png");
                                world.Msg.Button2->click();
                            }});
            // A recipient is given, so the form opens as a message to that user.
            world.Msg.ComposeWanted(0, "ivan");
            EXPECT_TRUE(message.Done()) << "the message dialog never opened";
        }
    }
}

}  // namespace
}  // namespace pictures_test
