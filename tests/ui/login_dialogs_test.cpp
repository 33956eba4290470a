/*
 * Drives the login password dialog and the connection options dialog through their real modal
 * loops, and checks the stored token password along the way. ShowModal blocks, so a test first
 * arms whenModal with a step that looks at the widgets and clicks a button, then calls ShowModal
 * and compares its answer: 1 for OK, 2 for Cancel, 6 for Settings. The tests share process-wide
 * state in TextSettings(), Options(), Session(), the folders and the stored password, so they set
 * what they depend on before the dialog is built or shown.
 */
#include "ui/common/conn_dlg.h"
#include "support/recorded_end.h"
#include "ui/common/password_dlg.h"

#include "core/model/folders.h"
#include "ui/common/radio_group.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "session/order_repeat.h"
#include "session/program_end.h"
#include "core/model/session_values.h"
#include "security/token_password.h"
#include "settings/vars.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace login_dialogs_test {
namespace {

namespace {

// Runs the step inside the dialog's modal loop, once it is the active one.
void whenModal(QDialog* dialog, std::function<void()> step)
{
    // The timer has no owner and outlives this call; the lambda holds its own copies of the dialog
    // pointer and the step, since it runs after whenModal has returned.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (QApplication::activeModalWidget() != dialog)
            return;
        // Stopped before the step, so that an event loop run inside the step cannot start the step
        // a second time.
        timer->stop();
        // A plain delete here would destroy the timer, and this lambda with it, while its own
        // signal is still being delivered.
        timer->deleteLater();
        step();
    });
    timer->start(1);
}

// Delivers the key at once, so its effects can be checked on the next line. The event carries no
// text, so a line edit that gets Key_A runs its key handling without gaining a letter.
void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(w, &press);
}

TEST(PasswordDlg, KnownNickPutsTheCursorIntoAnEmptiedPassword)
{
    TextSettings().LanguageRus = 0;
    // One password for login and token: the dialog then hides the token's edit and label.
    Options().USBPasswdTheSame = true;
    TPasswordDlg dlg;
    dlg.UserName->setText("trader1");
    dlg.Password->setText("left over");
    bool focused = false, empty = false, tokenHidden = false;
    whenModal(&dlg, [&] {
        // Focus and visibility are read inside the loop, because they are gone once the dialog has
        // closed.
        focused = dlg.focusWidget() == dlg.Password;
        empty = dlg.Password->text().isEmpty();
        tokenHidden = !dlg.EditPasswordIKey->isVisible() && !dlg.LabelPasswordIkey->isVisible();
        dlg.CancelBtn->click();
    });
    EXPECT_EQ(dlg.ShowModal(), 2);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(empty);
    EXPECT_TRUE(tokenHidden);
    EXPECT_EQ(dlg.windowTitle(), "Authentification");
    EXPECT_EQ(dlg.L_Password->text(), "Password");
    EXPECT_EQ(dlg.LabelPasswordIkey->text(), "IKey password:");
}

// OK and Cancel read as Qt's standard buttons do in the language of the
// workstation.
TEST(PasswordDlg, TheButtonsFollowTheLanguage)
{
    QTranslator russian;
    // Without Qt's own Russian catalogue the second pass would compare against English captions,
    // so the test stops here if it does not load.
    ASSERT_TRUE(russian.load(QLocale(QLocale::Russian), "qtbase", "_",
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    for (const bool rus : {false, true}) {
        SCOPED_TRACE(rus);
        if (rus)
            QCoreApplication::installTranslator(&russian);
        // Both the translator and the flag are set before the dialog is built, so the captions are
        // right whether they are taken at construction or at show.
        TextSettings().LanguageRus = rus;
        TPasswordDlg dlg;
        whenModal(&dlg, [&] { dlg.CancelBtn->click(); });
        EXPECT_EQ(dlg.ShowModal(), 2);
        EXPECT_EQ(dlg.CancelBtn->text(), rus ? QString::fromUtf8("Отмена") : QString("Cancel"));
        EXPECT_EQ(dlg.OKBtn->text().isEmpty(), false);
    }
    // The translator is global to the application; left in place it would turn the buttons of
    // later tests Russian.
    QCoreApplication::removeTranslator(&russian);
    TextSettings().LanguageRus = 0;
}

TEST(PasswordDlg, OkHandsTheRightPasswordToTheToken)
{
    TextSettings().LanguageRus = 1;
    TextSettings().KeysStore = 1;
    // With one shared password the token gets the login text, otherwise the text of its own edit.
    // The two edits hold different texts, so a mix-up shows.
    struct Case {
        bool same;
        const char* expected;
    } cases[] = {{true, "login-pw"}, {false, "token-pw"}};
    for (const Case& c : cases) {
        Options().USBPasswdTheSame = c.same;
        TPasswordDlg dlg;
        bool tokenShown = false;
        whenModal(&dlg, [&] {
            tokenShown = dlg.EditPasswordIKey->isVisible();
            dlg.Password->setText("login-pw");
            dlg.EditPasswordIKey->setText("token-pw");
            key(dlg.Password, Qt::Key_A);  // typing makes OK the default button
            EXPECT_TRUE(dlg.OKBtn->isDefault());
            dlg.OKBtn->click();
        });
        EXPECT_EQ(dlg.ShowModal(), 1);
        EXPECT_EQ(tokenShown, !c.same);
        EXPECT_EQ(USBStoredPassword(), c.expected);
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Регистрация"));
    }

    // With the key diskette nothing goes to the token; Settings answers 6.
    TextSettings().KeysStore = 0;
    // Clears the "token-pw" left by the last case, so the empty password checked below shows that
    // the dialog stored nothing.
    USBSetPassword("", false);
    TPasswordDlg dlg;
    whenModal(&dlg, [&] { dlg.ButtonSettings->click(); });
    EXPECT_EQ(dlg.ShowModal(), 6);
    EXPECT_EQ(USBStoredPassword(), "");
    TextSettings().KeysStore = 1;
    Options().USBPasswdTheSame = true;
}

TEST(TokenPassword, WipedWhereItLayAtTheProgramsEnd)
{
    RecordedEnd end;
    // At 40 characters the PIN is too long for the string's built-in buffer, so its bytes lie in
    // allocated storage that can be looked at afterwards.
    const std::string pin = "a PIN long enough for storage of its own";
    USBSetPassword(pin, false);
    USBSetPassword(pin, true);
    const char* kept = USBStoredPassword().data();
    // RecordedEnd notes the exit code and lets the call return, so the memory can be examined
    // after the program's end has run.
    EndProgram(0);
    EXPECT_EQ(end.codes, std::vector<int>{0});
    EXPECT_EQ(USBStoredPassword(), "");
    // The string keeps its storage: the PIN's bytes there are zeros now.
    EXPECT_EQ(USBStoredPassword().data(), kept);
    // The length is given explicitly: built from the pointer alone, the string would end at the
    // first zero and show nothing about the other bytes.
    EXPECT_EQ(std::string(kept, pin.size()), std::string(pin.size(), '\0'));
}

TEST(PasswordDlg, NotShownWhileTheDuplicateLoginNoticeIsUp)
{
    // ShowModal must answer 2 without entering a loop; no step is armed here, so a dialog that did
    // open would wait with nobody to close it.
    Session().DuplicateLoginPause = true;
    TPasswordDlg dlg;
    EXPECT_EQ(dlg.ShowModal(), 2);
    EXPECT_FALSE(dlg.isVisible());
    Session().DuplicateLoginPause = false;
}

TEST(PasswordDlg, AltXWipesTheTemporaryAndKeyFoldersAndEndsAtOnce)
{
    QTemporaryDir dir;
    const char* old = std::getenv("LOCALAPPDATA");
    // Copied at once, because the pointer from getenv may no longer hold the old value after
    // setenv.
    const std::string saved = old ? old : "";
    setenv("LOCALAPPDATA", dir.path().toUtf8().constData(), 1);
    // Works the folder paths out again, now under the temporary directory, so the wipe below
    // touches the test's own files.
    InitFolders();
    const std::string files[] = {Folders().TmpFolder + "copied.key", Folders().SslFolder + "user.p8",
                                 Folders().SslFolder + CaSubFolder + "ca.cer"};
    for (const std::string& f : files)
        std::ofstream(f) << "secret";
    // The incoming folder is outside the wipe: this file has to survive.
    const std::string kept = Folders().IncomingFolder + "report.txt";
    std::ofstream(kept) << "kept";

    RecordedEnd ended;
    TPasswordDlg dlg;
    whenModal(&dlg, [&] {
        key(dlg.EditPasswordIKey, Qt::Key_X, Qt::AltModifier);
        // Checked while the dialog is still open: the end comes from the key itself and does not
        // wait for the dialog to close. Since the recorded end returns, Cancel is still needed to
        // leave the loop.
        EXPECT_EQ(ended.codes, std::vector<int>{0});
        dlg.CancelBtn->click();
    });
    dlg.ShowModal();

    EXPECT_EQ(ended.codes, std::vector<int>{0});
    for (const std::string& f : files)
        EXPECT_FALSE(std::filesystem::exists(f)) << f;
    EXPECT_TRUE(std::filesystem::exists(kept));
    if (old)
        setenv("LOCALAPPDATA", saved.c_str(), 1);
    else
        unsetenv("LOCALAPPDATA");
}

QRadioButton* keyItem(TConnDlg& dlg, int index)
{
    // Item 0 is the diskette and item 1 the token. The index is not checked, so it must be below
    // the number of buttons.
    return dlg.RadioGroupKeys->findChildren<QRadioButton*>()[index];
}

TEST(ConnDlg, KeyStoreChoiceDrivesTheSameTokenBox)
{
    TConnDlg dlg;
    int store = -1;
    dlg.KeysStoreChosen = [&](int s) { store = s; };

    // SSL on, token chosen: the box is free and keeps its state.
    dlg.SSLSession->setChecked(true);
    dlg.RadioGroupKeys->SetItemIndex(1);
    dlg.CheckBoxPasswEq->setChecked(false);
    // setChecked does not emit clicked, so the click handler is called by hand to bring the
    // controls in line with the state set above.
    dlg.SSLSessionClick();
    EXPECT_TRUE(dlg.RadioGroupKeys->isEnabled());
    EXPECT_TRUE(dlg.CheckBoxPasswEq->isEnabled());
    EXPECT_FALSE(dlg.CheckBoxPasswEq->isChecked());

    // The diskette forces it on and disabled, and changes the store at once.
    // The diskette's folder is chosen only while the diskette is.
    EXPECT_FALSE(dlg.KeysFolder->isEnabled());
    keyItem(dlg, 0)->click();
    EXPECT_EQ(store, 0);
    EXPECT_FALSE(dlg.CheckBoxPasswEq->isEnabled());
    EXPECT_TRUE(dlg.CheckBoxPasswEq->isChecked());
    EXPECT_TRUE(dlg.KeysFolder->isEnabled());
    EXPECT_TRUE(dlg.KeysFolderBtn->isEnabled());
    keyItem(dlg, 1)->click();
    EXPECT_EQ(store, 1);
    EXPECT_TRUE(dlg.CheckBoxPasswEq->isEnabled());
    EXPECT_FALSE(dlg.KeysFolder->isEnabled());

    // SSL off: key store and box disabled, the box checked.
    dlg.CheckBoxPasswEq->setChecked(false);
    // The box was unchecked just before, so the tick found below comes from switching SSL off.
    dlg.SSLSession->click();
    EXPECT_FALSE(dlg.SSLSession->isChecked());
    EXPECT_FALSE(dlg.RadioGroupKeys->isEnabled());
    EXPECT_FALSE(dlg.CheckBoxPasswEq->isEnabled());
    EXPECT_TRUE(dlg.CheckBoxPasswEq->isChecked());
    EXPECT_FALSE(dlg.KeysFolder->isEnabled());
}

TEST(ConnDlg, PresetsIntervalAndHostClick)
{
    TConnDlg dlg;
    // Presets 1 to 6 are kept as they are; a number outside that range, such as 0, 7 or -3, falls
    // back to 1.
    const struct {
        int nhost, checked;
    } presets[] = {{0, 1}, {1, 1}, {2, 2}, {5, 5}, {6, 6}, {7, 1}, {-3, 1}};
    for (const auto& p : presets) {
        dlg.CheckPreset(p.nhost);
        EXPECT_EQ(dlg.CheckedPreset(), p.checked) << p.nhost;
    }
    EXPECT_EQ(dlg.PresetAddress(1), DefaultHost);
    dlg.Host->setText("10.1.2.3");
    EXPECT_EQ(dlg.PresetAddress(6), "10.1.2.3");

    // Starts from another preset, so that the move to 6, the preset for a typed address, is
    // visibly the work of the mouse press.
    dlg.CheckPreset(2);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.Host, &click);
    EXPECT_EQ(dlg.CheckedPreset(), 6);

    // The edit takes effect while typing, with no OK: 7 seconds become 7000 ms, and a text that is
    // no number gives 0.
    dlg.Interval->setText("7");
    EXPECT_EQ(OrderRepeatInterval(), 7000);
    dlg.Interval->setText("x");
    EXPECT_EQ(OrderRepeatInterval(), 0);
}

TEST(ConnDlg, ShowModalSetsTheCaptionsAndAlwaysChecksWaitFirstUpd)
{
    TextSettings().LanguageRus = 0;
    TConnDlg dlg;
    // Unchecked beforehand, so the tick seen in the loop must have been set by ShowModal.
    dlg.WaitFirstUpd->setChecked(false);
    bool checked = false;
    whenModal(&dlg, [&] {
        checked = dlg.WaitFirstUpd->isChecked();
        dlg.CancelBtn->click();
    });
    EXPECT_EQ(dlg.ShowModal(), 2);
    EXPECT_TRUE(checked);
    EXPECT_EQ(dlg.windowTitle(), "Connection options");
    EXPECT_EQ(dlg.L_Server->text(), "Server:");
    EXPECT_EQ(dlg.SSLSession->text(), "Use SSL");
    EXPECT_EQ(dlg.CheckBoxPasswEq->text(), "Token for one ID");
    EXPECT_EQ(keyItem(dlg, 0)->text(), "Diskette");
    TextSettings().LanguageRus = 1;
}

} // namespace

}  // namespace
}  // namespace login_dialogs_test
