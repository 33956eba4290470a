// The key-generation form's checks before it starts, and the pictures of
// the form and of the login dialog with the token's password.
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "security/key_state.h"
#include "security/ui/generate_keys.h"
#include "settings/vars.h"
#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "support/syslog_capture.h"
#include "support/when_shown.h"
#include "ui/common/password_dlg.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>

namespace generate_keys_dlg_test {
namespace {

namespace {

// Answers every message box with OK while it lives; the checks read the
// boxes from the system log.
class TOkBoxes : public TUserDialogs {
public:
    // SetUserDialogs hands back the handler it replaces, and the destructor puts that one in
    // again. Instances must therefore end in the reverse order of their creation, as block scope
    // ensures.
    TOkBoxes() : FBefore(SetUserDialogs(this)) {}
    ~TOkBoxes() override { SetUserDialogs(FBefore); }
    int ShowMessageBox(const std::string&, const std::string&, int) override { return IDOK; }
    void SetWaitCursor() override {}
    void RestoreCursor() override {}

private:
    TUserDialogs* FBefore;
};

// Matches a whole log line, prefix included, so a message that merely contains the expected text
// does not count.
bool logged(const SysLogCapture& log, const std::string& line)
{
    return std::find(log.lines.begin(), log.lines.end(), "MsgBox: " + line) != log.lines.end();
}

// Each row fills the form so that one expected message must turn up in the log, and then checks
// that generation has not begun. The key store, the client kind and the language are set first
// because the outcome depends on these shared settings.
TEST(GenerateKeysForm, RefusesToStartOnAFaultyField)
{
    // The language has to be set before the table, since the Str() calls run while the table is
    // built and the last two rows expect English literals.
    TextSettings().LanguageRus = 0;
    TextSettings().KeysStore = 1;
    KeyGen().KeysForNewClient = false;
    // The rows show which complaint goes with which input. In the third, "a" and "b" are too short
    // as well as different, yet the mismatch message Str(531) is expected. The fourth makes them
    // equal, which leaves the length at fault. The last has a good pair and lacks only the token
    // password.
    struct Case {
        const char *old, *new1, *new2, *token;
        std::string message;
    } cases[] = {
        {"", "", "", "pin", Str(532)},
        {"wrong", "a", "a", "pin", Str(530)},
        {"", "a", "b", "pin", Str(531)},
        {"", "a", "a", "pin", "Entered password is too short"},
        {"", "GoodPw1x", "GoodPw1x", "", "You must enter the user password to access IKey"},
    };
    for (const Case& c : cases) {
        // A new form for each row keeps text and button states from leaking into the next case.
        TGenerateKeys form;
        form.RadioGroupKeysStores->SetItemIndex(1);
        form.FormShow();
        // QCheckBox::setChecked does not emit clicked(), so the click handler is called by hand to
        // make the form follow the new state.
        form.CheckBoxFillPassword->setChecked(false);
        form.CheckBoxFillPasswordClick();
        form.EditOldPassword->setText(c.old);
        form.EditNewPassword1->setText(c.new1);
        form.EditNewPassword2->setText(c.new2);
        form.EditPasswordUSB->setText(c.token);
        // The capture begins only after the fields are filled, so the message looked for comes
        // from the start attempt and not from setting up the form.
        SysLogCapture log;
        TOkBoxes answers;
        form.ButtonStartGenerationClick();
        EXPECT_TRUE(logged(log, c.message)) << c.message;
        // Nothing started: the form still takes its input.
        EXPECT_TRUE(form.ButtonStartGeneration->isEnabled());
        EXPECT_EQ(form.ProgressBarUserData->value(), 0);
    }
}

// For a new client the form opens with the fill box ticked and the token field empty and disabled,
// so nothing of the password can be read there. Clearing the box hands the field over for typing.
TEST(GenerateKeysForm, NeverShowsTheAdministratorsPassword)
{
    TextSettings().LanguageRus = 1;
    KeyGen().KeysForNewClient = true;
    TGenerateKeys form;
    form.RadioGroupKeysStores->SetItemIndex(1);
    form.FormShow();
    EXPECT_TRUE(form.CheckBoxFillPassword->isChecked());
    EXPECT_TRUE(form.EditPasswordUSB->text().isEmpty());
    EXPECT_FALSE(form.EditPasswordUSB->isEnabled());
    // isVisibleTo() asks whether the field would show along with the form. isVisible() would also
    // be false just because the form is not on screen, and would prove nothing.
    EXPECT_FALSE(form.EditOldPassword->isVisibleTo(&form));
    form.CheckBoxFillPassword->setChecked(false);
    form.CheckBoxFillPasswordClick();
    EXPECT_TRUE(form.EditPasswordUSB->isEnabled());
    // The flag is shared by the whole program, so it is put back for the tests that follow. The
    // EXPECT checks above do not return early, so this line is reached even when one fails.
    KeyGen().KeysForNewClient = false;
}

// The e-mail label, without a mark after it, in both languages.
TEST(GenerateKeysForm, TheEmailLabelInBothLanguages)
{
    KeyGen().KeysForNewClient = false;
    const uint8_t was = TextSettings().LanguageRus;
    for (const uint8_t rus : {uint8_t(0), uint8_t(1)}) {
        TextSettings().LanguageRus = rus;
        TGenerateKeys form;
        form.FormShow();
        EXPECT_EQ(form.LabelEmail->text(), rus ? QString::fromUtf8("Адрес электронной почты:") : QString("Email:"));
    }
    TextSettings().LanguageRus = was;
}

// A picture for the documentation, taken by scripts/pictures.sh only (it
// checks nothing; VELT_SCREENSHOTS names the folder).
TEST(GenerateKeysForm, DISABLED_Pictures)
{
    const QByteArray folder = qgetenv("VELT_SCREENSHOTS");
    // qgetenv gives an empty array for an unset variable as well as an empty one, so both cases
    // skip.
    if (folder.isEmpty())
        GTEST_SKIP() << "no screenshot folder";
    TextSettings().LanguageRus = 1;
    TextSettings().KeysStore = 1;
    KeyGen().KeysForNewClient = false;
    Options().USBPasswdTheSame = false;
    {
        TGenerateKeys form;
        // The callback has to be registered before Execute, which returns only once the form is
        // closed. It fills the fields, saves the picture and then rejects the form, and that lets
        // Execute return.
        WhenShown(form, [&] {
            form.EditOldPassword->setText("secret");
            form.EditNewPassword1->setText("new secret");
            form.EditNewPassword2->setText("new secret");
            form.EditEmail->setText("trader@example.org");
            form.grab().save(QString::fromLocal8Bit(folder) + "/generate_keys_dlg.png");
            form.reject();
        });
        form.Execute("demo");
    }
    TPasswordDlg login;
    WhenShown(login, [&] {
        login.UserName->setText("demo");
        login.Password->setText("secret");
        login.EditPasswordIKey->setText("1234");
        login.grab().save(QString::fromLocal8Bit(folder) + "/token_password_dlg.png");
        login.CancelBtn->click();
    });
    login.ShowModal();
    Options().USBPasswdTheSame = true;
}

} // namespace

}  // namespace
}  // namespace generate_keys_dlg_test
