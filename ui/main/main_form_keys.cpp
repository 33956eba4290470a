// The main window's commands around keys and passwords: making keys, the
// certificate request, and the password change that follows new keys.
#include "ui/main/main_form.h"

#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/log/user_dialogs.h"
#include "core/model/cur_user.h"
#include "core/model/main_board.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "security/file_image.h"
#include "security/file_letters.h"
#include "security/key_state.h"
#include "security/password_host.h"
#include "security/ui/generate_keys.h"
#include "ui/main/main_menus.h"

namespace {
bool russian()
{
    return TextSettings().LanguageRus == 1;
}
} // namespace

// The flags in KeyGen outlive the form and steer what follows, so they are set before it opens.
// KeysFromMenu makes AfterFirstPasswordChange leave the program running.
void TMainForm::MIGenOwnKeysClick()
{
    SetFirmFizik();
    KeyGen().KeysForNewClient = false;
    KeyGen().KeysFromMenu = true;
    openGenerateKeys(Settings.User);
}

// KeysForNewClient keeps GetCertificate from changing the password of the current session. The
// empty nick means that no owner is proposed.
void TMainForm::MIGenKeysFNCClick()
{
    SetFirmFizik();
    KeyGen().KeysForNewClient = true;
    openGenerateKeys("");
}

// The same as the menu command for a new client, but with the owner's nick already known.
void TMainForm::GenerateKeysForUser(const std::string& nick)
{
    SetFirmFizik();
    KeyGen().KeysForNewClient = true;
    openGenerateKeys(nick);
}

// The first SSL login of a user without keys: own keys, not from the menu.
void TMainForm::CreateGenerateKeysForm(const std::string& nick)
{
    // With KeysFromMenu false, the password change that follows these keys ends in the exit
    // command.
    KeyGen().KeysForNewClient = false;
    KeyGen().KeysFromMenu = false;
    openGenerateKeys(nick);
}

// Rejects the form rather than deleting it, since it lives on the stack of openGenerateKeys. With
// no form open nothing happens.
void TMainForm::CloseGenerateKeysForm()
{
    if (GenerateKeysForm)
        GenerateKeysForm->reject();
}

void TMainForm::openGenerateKeys(const std::string& nick)
{
    TGenerateKeys form(this);
    // The choice of store goes through the same handlers as the menu commands, and the menus are
    // refreshed once the handler is done.
    form.KeysStoreChosen = [this](int store) {
        if (store == 1)
            MISSLIKEYClick();
        else
            MISSLDisketteClick();
        Menus->UpdateMenuItems();
    };
    form.GetCertificate = [this](const std::string& path, const std::string& password) {
        GetCertificate(path, password);
    };
    // Set for the duration of Execute, so that AfterChangeKeys and CloseGenerateKeysForm can reach
    // the open form. It must be null again before the form goes out of scope.
    GenerateKeysForm = &form;
    form.Execute(nick);
    GenerateKeysForm = nullptr;
}

// Sends the request file and notes the keys' password. For own keys the session takes the password
// at once and a pending step is left for SetPendingKeysPassword; for a new client neither happens.
void TMainForm::GetCertificate(const std::string& requestPath, const std::string& password)
{
    TKeyGenState& state = KeyGen();
    state.PendingPassword = password;
    state.OwnKeysPasswordPending = !state.KeysForNewClient;
    if (!state.KeysForNewClient)
        SessionCtl->SetPassword(password);
    UserDialogs().SetWaitCursor();
    outgoingfile request(requestPath);
    FileRequests::ProcSendFile(request, 6);
    // The file is removed only after ProcSendFile has returned, as the request is read from it.
    request.remove();
}

// Despite its name it sets nothing: it checks that the nick stored in KeyGen is known to the
// board, and throws if not.
void TMainForm::SetPwdDlgUser()
{
    if (!Board().FindUser(KeyGen().sNewKeysOwnerNick))
        throw Exception("Change passw: sNewKeysOwnerNick == NULL");
}

void TMainForm::MIChangepasswordClick()
{
    const std::string question =
        russian() ? W1251("После смены пароля будет необходимо выйти из программы.\nМенять пароль?")
                  : std::string("You must restart program after changing password\nChange password?");
    if (MsgBox(question, "", MB_YESNO) != IDYES)
        return;
    try {
        // The nick is stored first because SetPwdDlgUser looks it up there. An unknown user
        // throws, so the password host is not asked.
        KeyGen().sNewKeysOwnerNick = Settings.User;
        SetPwdDlgUser();
        PasswordHost().SetUserPassword(KeyGen().sNewKeysOwnerNick, true, SessionCtl->Password(), false,
                                       KeyGen().PendingPassword);
    } catch (...) {
        // The command ends quietly, as the user asked nothing more of it.
    }
}

// The clock's step for own keys: the keys' password becomes the user's.
void TMainForm::SetPendingKeysPassword()
{
    // Until the user is logged on and known to the board the flag stays set, and a later call
    // tries again.
    TKeyGenState& state = KeyGen();
    if (!state.OwnKeysPasswordPending || !Session().IsLoggedOn || !Board().FindUser(Settings.User))
        return;
    state.sNewKeysOwnerNick = Settings.User;
    // Cleared before the call, so a clock step during it finds nothing pending, and a failed
    // attempt is not repeated.
    state.OwnKeysPasswordPending = false;
    std::string password = state.PendingPassword;
    const int result = PasswordHost().SetUserPassword(Settings.User, false, "", true, password);
    std::fill(password.begin(), password.end(), '\0');
    // Only a password that was sent changes the login.
    if (result == 1)
        AfterChangeKeys();
}

void TMainForm::ChangeInitialPassword()
{
    // Asks only in a session of kind 0 whose initial password is still unchanged, and not while
    // the password host is busy with another request. After a change AfterFirstPasswordChange sets
    // kind 10, which closes this gate.
    if (!InitialPasswordPrompt || !Session().IsLoggedOn || Session().InitialPasswordChanged != 0
        || Session().SessionKind != 0 || PasswordHost().Busy() || !Board().FindUser(Settings.User))
        return;
    KeyGen().sNewKeysOwnerNick = Settings.User;
    UserDialogs().RestoreCursor();
    std::string password;
    const int result = PasswordHost().SetUserPassword(Settings.User, true, SessionCtl->Password(), false, password);
    std::fill(password.begin(), password.end(), '\0');
    // Any other result leaves InitialPasswordPrompt set, so the next call asks again.
    if (result != 1)
        return;
    // The new password counts from the next login, which the change ends.
    InitialPasswordPrompt = false;
    AfterChangeKeys();
}

// Both callers come here only after result 1. With the key form open the change always ends the
// session's use; without it, only when it replaced the initial password.
void TMainForm::AfterChangeKeys()
{
    if (!Session().IsLoggedOn)
        return;
    if (GenerateKeysForm) {
        if (!KeyGen().KeysForNewClient)
            GenerateKeysForm->AddToProtocol(russian() ? W1251("Операция завершена.") : std::string("Operation done."));
        // Runs for own keys and for a new client alike; only the protocol line above is limited to
        // own keys.
        AfterFirstPasswordChange();
    } else if (Session().SessionKind == 0 && Session().InitialPasswordChanged == 0) {
        AfterFirstPasswordChange();
    }
}

void TMainForm::AfterFirstPasswordChange()
{
    // Set before the message box, whose event loop lets the clock go on: kind 10 stops
    // ChangeInitialPassword from asking again and ShowChild from opening windows.
    Session().SessionKind = 10;
    UserDialogs().RestoreCursor();
    MsgBox(russian() ? W1251("Вы изменили пароль входа в торговую систему.\nВам необходимо зайти в систему с новым паролем.")
                     : std::string("You changed your password. You must login into system again."),
           "", MB_OK);
    // Keys made from the menu leave the exit to the user; otherwise it follows straight after the
    // message.
    if (!KeyGen().KeysFromMenu)
        MIExitClick();
}
