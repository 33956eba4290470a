// The main window's login and connection dialogs and its exit check.
#include "ui/main/main_form.h"

#include "core/model/common.h"
#include "core/values/fix.h"
#include "ui/common/radio_group.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "ui/common/conn_dlg.h"
#include "ui/common/password_dlg.h"
#include "core/model/session_values.h"
#include "settings/vars.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>

#include <memory>

namespace {

// Strips spaces and tabs from both ends and leaves other characters alone. For " 8080 " first is 1
// and the last match is 4, so substr(1, 4) gives "8080".
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    // A text of blanks alone ends here as empty; going on with npos as the start would make substr
    // throw.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

// Both strings go in as the proposed login and come back changed only on result 1. The program
// holds them in CP1251, while the fields work in Unicode, hence the conversion each way.
bool TMainForm::getLoginInfo(std::string& user, std::string& password)
{
    auto dlg = std::make_unique<TPasswordDlg>(this);
    // A borrowed pointer for the time the dialog is open. It is set back to null below, before dlg
    // destroys the dialog.
    PasswordDlg = dlg.get();
    dlg->UserName->setText(codepage::FromCp1251(user));
    dlg->Password->setText(codepage::FromCp1251(password));
    dlg->UserName->setFocus();
    const int result = dlg->ShowModal();
    // Result 6 leaves the login for the connection settings. Logout comes first because
    // MIConnOptClick locks the address and SSL fields while connected. The function still returns
    // false, as the new connection is started here.
    if (result == 6) {
        Logout();
        MIConnOptClick();
        MIConnectClick();
    } else if (result == 1) {
        user = codepage::ToCp1251(dlg->UserName->text());
        password = codepage::ToCp1251(dlg->Password->text());
    }
    // Read whatever the result was, so a cancelled login keeps this choice too.
    OffInstrum = dlg->OffInstrum->isChecked();
    PasswordDlg = nullptr;
    return result == 1;
}

// Fills the dialog from the settings, and writes back only when it closes with 1; any other result
// leaves every setting as it was.
void TMainForm::MIConnOptClick()
{
    TConnDlg& d = *ConnDlg;
    const bool connected = IsConnected();
    // While connected the address and SSL stay visible but locked; the interval and the reconnect
    // options can still be changed.
    d.Host->setEnabled(!connected);
    d.Port->setEnabled(!connected);
    d.SSLSession->setEnabled(!connected);

    d.Host->setText(codepage::FromCp1251(Settings.Host));
    d.Port->setText(codepage::FromCp1251(Settings.Port));
    d.Interval->setText(QString::number(Settings.UpdateTime));
    d.AutoReconnect->setChecked(Settings.AutoReconnect);
    d.WaitFirstUpd->setChecked(Settings.WaitFirstUpd);
    d.SSLSession->setChecked(Options().SSLSession);
    // Without SSL the box shows checked whatever is stored, and accepting it that way stores true.
    d.CheckBoxPasswEq->setChecked(Options().SSLSession ? Options().USBPasswdTheSame : true);
    if (TextSettings().KeysStore == 1) {
        d.CheckBoxPasswEq->setEnabled(Options().SSLSession);
    } else {
        d.CheckBoxPasswEq->setEnabled(false);
        d.CheckBoxPasswEq->setChecked(true);
    }
    d.CheckPreset(Settings.nhost);
    d.RadioGroupKeys->SetItemIndex(TextSettings().KeysStore == 1 ? 1 : 0);
    // Reads the state of the SSL box itself, so it must come after that box has been checked and
    // enabled or locked above.
    d.RadioGroupKeys->setEnabled(d.SSLSession->isChecked() && d.SSLSession->isEnabled());
    d.KeysFolder->setText(codepage::FromCp1251(Options().KeysFolder));
    d.UpdateKeysFolder();

    if (d.ShowModal() != 1)
        return;

    const int preset = d.CheckedPreset();
    const std::string address = d.PresetAddress(preset);
    Settings.nhost = preset;
    Settings.AutoReconnect = d.AutoReconnect->isChecked();
    Settings.WaitFirstUpd = d.WaitFirstUpd->isChecked();
    Options().SSLSession = d.SSLSession->isChecked();
    Options().USBPasswdTheSame = d.CheckBoxPasswEq->isChecked();
    Options().KeysFolder = codepage::ToCp1251(d.KeysFolder->text().trimmed());
    // With KeysStore 0 the running session takes the new folder at once.
    if (TextSettings().KeysStore == 0)
        Session().KeyFolder = Options().KeysFolder;

    const std::string interval = codepage::ToCp1251(d.Interval->text());
    // Compared as text: with 5 stored, "05" counts as a change and calls SetInterval.
    if (interval != std::to_string(Settings.UpdateTime)) {
        SysLog("User has changed the refresh interval from " + std::to_string(Settings.UpdateTime)
               + " to " + interval + " sec.");
        SetInterval(TextToInt(interval));
    }

    const std::string port = codepage::ToCp1251(d.Port->text());
    // Taken before the settings are overwritten; afterwards old and new could no longer be told
    // apart.
    const bool addressChanged = address != Settings.Host || port != Settings.Port;
    if (addressChanged) {
        if (address != Settings.Host) {
            SysLog("User has changed the host address from " + Settings.Host + " to " + address);
            Settings.Host = trimmed(address);
        }
        if (port != Settings.Port) {
            SysLog("User has changed the port number from " + Settings.Port + " to " + port);
            Settings.Port = trimmed(port);
        }
    }
    // Told after every accepted dialog, with the new settings already in place; the flag says
    // whether the address or port differed.
    SessionCtl->ServerChosen(addressChanged);
}

void TMainForm::SaveOptionsClick()
{
    Config->SaveSysVars();
    Config->SaveUserVars();
    MsgBox(Str(731), "", MB_OK);
}

// Returns true when the program may end. The ways out with false come first, before anything is
// closed.
bool TMainForm::exitAfterPDFExistCheck()
{
    // Shift held down turns the exit into the save command. The keyboard is asked for its present
    // state, not the state at the last event.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) {
        SaveOptionsClick();
        return false;
    }
    // Asked only of a logged-on user; any answer but yes keeps the program running.
    if (Session().IsLoggedOn && MsgBox(Str(693), "", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (Settings.SaveOptions)
        Config->SaveSysVars();
    SessionCtl->Exit();
    // Session kinds 1 and 2 are reminded to take their key out: the USB key when KeysStore is 1,
    // otherwise the key disk.
    if (Session().SessionKind == 1 || Session().SessionKind == 2) {
        const bool token = TextSettings().KeysStore == 1;
        std::string text;
        if (TextSettings().LanguageRus == 1)
            text = token ? W1251("Пожалуйста, извлеките USB-ключ.\nХраните USB-ключ в "
                                 "недоступном для посторонних лиц месте!")
                         : W1251("Пожалуйста, извлеките ключевую дискету.\nХраните ключевую "
                                 "дискету в недоступном для посторонних лиц месте!");
        else
            text = token ? "Please, remove your USB-key.\nStore USB-key in private place!"
                         : "Please, remove your key disk.\nStore key disk in private place!";
        MsgBox(text, "", MB_OK);
    }
    ClearTmpFolders();
    return true;
}
