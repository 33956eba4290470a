/*
 * Plays the password dialog and checks its result code, the message boxes, the change request sent
 * and what becomes of the caller's password string. ShowModal can ask for the old password, leave
 * it out, or send the given password without showing the form. Run covers these ways by setting up
 * a player, making the call and returning the frames sent. A result of 1 means a request went out,
 * 2 that the user cancelled or was refused, and 3 that there was nobody to change the password
 * for.
 */
#include "admin/admin_world.h"

#include "core/texts/texts.h"

#include <QLineEdit>
#include <QPushButton>

namespace set_pwd_dlg_test {
namespace {

using namespace admin_world;

namespace {

TSetPwdDlg& Dlg() { return AdminWorld().SetPwd; }

// Types the three entries and presses OK.
std::function<void()> Type(const std::string& old, const std::string& entered, const std::string& confirmed)
{
    // Captured by value, so the step keeps its own copies of the three strings until the player
    // runs it.
    return [=] {
        // When no old password is asked for the field is disabled, and the text passed for it is
        // ignored.
        if (Dlg().Old->isEnabled())
            Dlg().Old->setText(QString::fromLatin1(old.c_str()));
        Dlg().Enter->setText(QString::fromLatin1(entered.c_str()));
        Dlg().Confirm->setText(QString::fromLatin1(confirmed.c_str()));
        Dlg().OKBtn->click();
    };
}
void Cancel() { Dlg().CancelBtn->click(); }

class SetPwdDlgTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        trader = AddUser(7, 21, "trader1", L(77) + T("Ivan"));
        // User type 5 is the root user here, whose password this dialog does not change.
        root = AddUser(5, 1, "root");
    }

    // Runs one call as the user plays it; the frames it sent.
    std::vector<Bytes> Run(TUser* user, bool oldRequired, bool sendAtOnce, std::string& password,
                           std::vector<std::function<void()>> steps, int& result, std::vector<std::string>* boxes = nullptr)
    {
        host.Sent.clear();
        TPlayer player(&Dlg(), std::move(steps));
        // "OLd1pass" is the current password that the old entry is compared with, so the steps
        // have to type exactly that to get past the check. The last argument is both input and
        // output: it supplies the password when sending at once and can receive the new one.
        result = Dlg().ShowModal(user, oldRequired, "OLd1pass", sendAtOnce, password);
        EXPECT_TRUE(player.Done());
        if (boxes)
            *boxes = player.Boxes;
        return host.Sent;
    }

    TUser* trader = nullptr;
    TUser* root = nullptr;
};

} // namespace

TEST_F(SetPwdDlgTest, NoUserAndTheRootUserAnswerThreeWithoutShowingAnything)
{
    // The cast gives both entries the type TUser*, without which the list in the loop would not
    // compile. The player gets no steps, as no form is expected.
    for (TUser* user : {static_cast<TUser*>(nullptr), root}) {
        std::string password = "ABcdefg1";
        int result = 0;
        EXPECT_TRUE(Run(user, true, false, password, {}, result).empty());
        EXPECT_EQ(result, 3);
        EXPECT_FALSE(Dlg().Busy());
    }
}

// The password "abc" on a test system, whose policy lets it pass: the two
// digest values of "abc" are F5 49 B6 C2 and 87 3C 7C 52.
TEST_F(SetPwdDlgTest, TheOwnChangeSendsTheTwoDigestsAndGivesTheNewPasswordBack)
{
    Session().IsTestSystem = true;
    std::string password;
    int result = 0;
    bool busyWhileShown = false;
    const auto sent = Run(trader, true, false, password,
                          {[&] {
                              // Busy is read inside the step because it is true only while the
                              // form is open, and the check after the call expects it to be false
                              // again.
                              busyWhileShown = Dlg().Busy();
                              EXPECT_TRUE(Dlg().Old->isEnabled());
                              Type("OLd1pass", "abc", "abc")();
                          }},
                          result);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(busyWhileShown);
    EXPECT_FALSE(Dlg().Busy());
    EXPECT_EQ(password, "abc");
    ASSERT_EQ(sent.size(), 1u);
    const Bytes want = {
        0x01, 0x0B,                   // change request
        0x00, 0x00, 0x00, 0x00, 0x00, // the user
        0x02, 0x01, 0x00,             // the first action waiting
        0x02, 0x01, 0x00,             // this action
        0x00, 0x05, 0x00, 0x00, 0x00, // the users' group
        0x00, 0x15, 0x00, 0x00, 0x00, // the user's ID 21
        0x04, 0x00, 0x80, 0x0C,       // mask: fields 4 and 5
        0x00, 0xF5, 0x49, 0xB6, 0xC2, // first digest
        0x00, 0x87, 0x3C, 0x7C, 0x52, // second digest
    };
    // The comparison leaves out the first two bytes of the frame and starts at the change request
    // itself.
    EXPECT_EQ(Bytes(sent[0].begin() + 2, sent[0].end()), want);
    // The dialog object outlives the call, so entries left in it would still be there at the next
    // opening.
    for (QLineEdit* edit : {Dlg().Old, Dlg().Enter, Dlg().Confirm})
        EXPECT_TRUE(edit->text().isEmpty()) << "no password stays in the form";
    EXPECT_EQ(Dlg().windowTitle(), "New password for User trader1");
}

TEST_F(SetPwdDlgTest, RefusedEntries)
{
    const struct {
        const char* name;
        std::vector<std::function<void()>> steps;
        int result;
        std::vector<std::string> boxes;
    } cases[] = {
        {"entries differ: shown again", {Type("OLd1pass", "ABcdefg1", "ABcdefg2"), Cancel}, 2,
         {"Entered passwords are not identical"}},
        {"policy: shown again", {Type("OLd1pass", "abcdefgh", "abcdefgh"), Cancel}, 2,
         {"Password must content at least one non-alphabetical symbol"}},
        {"old password wrong: ends", {Type("Wrong1pass", "ABcdefg1", "ABcdefg1")}, 2, {"Old password wrong"}},
        {"old equals new: ends", {Type("OLd1pass", "OLd1pass", "OLd1pass")}, 2, {"Old and new passwords are equal!"}},
        {"cancel", {Cancel}, 2, {}},
    };
    // Differing entries and a policy refusal bring the form back, so those cases need Cancel as a
    // second step. A wrong old password, or a new one equal to the old, ends the dialog with 2
    // after a single step.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string password = "given";
        int result = 0;
        std::vector<std::string> boxes;
        EXPECT_TRUE(Run(trader, true, false, password, c.steps, result, &boxes).empty());
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(boxes, c.boxes);
        // The caller's string changes only on success, so after a refusal or a cancel it still
        // holds what was passed in.
        EXPECT_EQ(password, "given");
    }
}

TEST_F(SetPwdDlgTest, AnAdministratorSetsAnotherUsersPasswordWithoutTheOldOne)
{
    std::string password = "given";
    int result = 0;
    // The first false turns off the old password, which disables its field, and the dialog then
    // accepts the change without it.
    const auto sent = Run(trader, false, false, password,
                          {[] {
                              EXPECT_FALSE(Dlg().Old->isEnabled());
                              Type("", "ABcdefg1", "ABcdefg1")();
                          }},
                          result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(sent.size(), 1u);
    // Only a user's own change, where the old password was asked for, writes the new one into the
    // caller's string.
    EXPECT_EQ(password, "given") << "the new password is not given back";
}

// The send-at-once path sends what it is given: the key password was already
// checked where it was typed, so even a text the policy refuses goes out.
TEST_F(SetPwdDlgTest, SendAtOnceSendsWithoutThePolicyAndShowsNoForm)
{
    const struct {
        std::string password;
        int result;
        size_t frames;
        std::vector<std::string> boxes;
    } cases[] = {
        {"ABcdefg1", 1, 1, {}},
        {"short", 1, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        // ShowModal takes the password by non-const reference, so it gets a copy and the case
        // table stays as it is.
        std::string password = c.password;
        int result = 0;
        std::vector<std::string> boxes;
        // The empty step list goes with no form being shown. The one frame expected comes from the
        // password passed in, and the empty box list shows that "short" is not refused.
        EXPECT_EQ(Run(trader, true, true, password, {}, result, &boxes).size(), c.frames);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(boxes, c.boxes);
    }
}

}  // namespace
}  // namespace set_pwd_dlg_test
