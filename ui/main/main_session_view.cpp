/*
 * Carries out on the main window what the session reports and answers the session's questions.
 * Most handlers pass straight to the form, its menus, status bar, settings or Config, and keep
 * nothing themselves. Some work in pairs: LoginStarted turns the lock button off and SessionOpened
 * turns it on, UserLoggedOn hands the password to the screen lock and LoggingOut makes it forget
 * it. Menu updates caused by letters are gathered through two flags on the form and run from the
 * event loop. A question without an answer returns nullopt.
 */
#include "ui/main/main_session_view.h"

#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "core/values/fix.h"
#include "platform/codepage.h"
#include "security/token_password.h"
#include "session/order_repeat.h"
#include "session/program_end.h"
#include "settings/vars.h"
#include "trading/trading_commands.h"
#include "ui/common/conn_dlg.h"
#include "ui/common/status_bar.h"
#include "ui/main/main_form.h"
#include "ui/main/main_menus.h"
#include "windows/forms/screen_lock.h"

#include <QLineEdit>

namespace {
// Any value of LanguageRus other than 1 gives the English texts.
bool russian() { return TextSettings().LanguageRus == 1; }
} // namespace

// ---- the letters' events ----------------------------------------------------------

// The user picks the connection kind the server accepts.
void TMainSessionView::ConnectionKindRefused() { FForm.MIConnOptClick(); }
void TMainSessionView::InitialPasswordInUse() { FForm.CloseAllWindows(); }
void TMainSessionView::StateChanged() { FForm.SetCaption(); }
void TMainSessionView::OutdatedVersion() { FForm.ShowUpdateOpt(); }
void TMainSessionView::KeysNeeded(const std::string& nick) { FForm.CreateGenerateKeysForm(nick); }
// The keys form of a new client names the identifier the server refused.
void TMainSessionView::IdentifierInUse() { FForm.CloseGenerateKeysForm(); }
void TMainSessionView::CertificateStored() { FForm.CreateSSLSession(); }
void TMainSessionView::ServerTime(int32_t packedDate, int32_t packedTime) { FForm.SetTime(packedDate, packedTime); }
// The screen is refreshed at once (with the server's time).
void TMainSessionView::CommandAnswered() { FForm.MIRefreshClick(); }

// ---- the session's life -----------------------------------------------------------

void TMainSessionView::ConnectionOpened()
{
    FForm.UpdateMenuItems();
    // The interval is read from the connection dialog at each opening and multiplied by 1000, so
    // an entry of 5 sets 5000.
    SetOrderRepeatInterval(TextToInt(codepage::ToCp1251(FForm.ConnDlg->Interval->text())) * 1000);
}

void TMainSessionView::ConnectionClosed()
{
    // The database export stays as it was: an operator may export what
    // the workstation holds while it is disconnected.
    FForm.Menus->UpdateMenuItems(/*keepExport=*/true);
    FForm.UpdateOptionItems();
    FForm.SetCaption();
}

void TMainSessionView::ConnectionLost()
{
    // Only Yes starts a new connection; any other answer leaves things as they are.
    if (MsgBox("Connection is broken. Connect again?", "", MB_YESNO | MB_ICONERROR) == IDYES)
        FForm.MIConnectClick();
}

void TMainSessionView::ConnectFailed(const std::string& host)
{
    MsgBox(Str(692) + host, "", MB_OK);
}

void TMainSessionView::ServerRefused(TSslRefusal reason, const std::string& host)
{
    MsgBox(SslRefusalText(reason, host, russian()), russian() ? W1251("Сообщение") : std::string("Message"),
           MB_OK | MB_ICONERROR);
}

void TMainSessionView::SessionFailed(const std::string& text)
{
    MsgBox(text, russian() ? W1251("Сообщение") : std::string("Message"), MB_OK | MB_ICONERROR);
}

void TMainSessionView::RestartNeeded()
{
    MsgBox(russian() ? W1251("Необходимо перезапустить client.exe") : std::string("Necessary to restart client.exe"),
           "", MB_OK);
}

void TMainSessionView::LoginStarted()
{
    FForm.Menus->SetLockEnabled(false);
}

void TMainSessionView::UserLoggedOn()
{
    // The screen lock needs the password for as long as the user is logged on; LoggingOut takes it
    // away again.
    FSSaver()->SetLogonPassword(FForm.Password());
    FForm.Config->LoadUser(FForm.Settings.User);
    FForm.Config->SaveSysVars();
}

void TMainSessionView::SessionOpened(bool relogin)
{
    FForm.SetCaption();
    FForm.UpdateMenuItems();
    FForm.Menus->SetLockEnabled(true);
    if (FForm.OffInstrum)
        FForm.Config->ClearSelected();
    // Both conditions are needed: a session opened outside the first update, or after the first
    // load is done, gets no loading dialog.
    if (TItemGroup::InFirstUpdate() && !FForm.SessionCtl->FirstLoadDone())
        FForm.startLoadingDialog();
    if (!relogin)
        FForm.SetText();  // the user's language may have changed
}

void TMainSessionView::LoggingOut()
{
    USBWipePasswords();
    FSSaver()->ForgetLogonPassword();
    // The user's settings are written here under the user's own SaveOptions choice, which
    // SessionEnding switches off for a time.
    if (FForm.Settings.SaveOptions)
        FForm.Config->SaveUserVars();
}

void TMainSessionView::SessionEnding()
{
    // The windows that close with the session keep their last saved settings.
    const bool saveOptions = FForm.Settings.SaveOptions;
    // CloseAllWindows must run between these two assignments: it sees SaveOptions as false, and
    // the user's choice is put back for later checks, such as those in LoggingOut.
    FForm.Settings.SaveOptions = false;
    FForm.CloseAllWindows();
    FForm.Settings.SaveOptions = saveOptions;
}

void TMainSessionView::LoggedOut()
{
    FForm.Trading->Logout();
    FForm.SetCaption();
}

void TMainSessionView::NoAnswer()
{
    // Owner drawing goes off first, so that the panel shows the text set next.
    FForm.StatusBar->Panels[4]->SetOwnerDraw(false);
    FForm.StatusBar->Panels[4]->SetText(" NO ANSWER !!!");
}

void TMainSessionView::FirstLoadEnded()
{
    FForm.Config->LoadUser("");
    FForm.RestoreStacking();
    FForm.LoadingText = Str(749);
}

void TMainSessionView::LoadSpeedReported()
{
    FForm.Timer1.SetEnabled(true);
}

void TMainSessionView::SecondPassed()
{
    FForm.ClockTimerEvent(true);
}

void TMainSessionView::LettersRead()
{
    // Letters that changed what the menus offer (a load brings thousands)
    // update them once, when the event loop comes round.
    if (!FForm.FMenusDue || FForm.FMenusPosted)
        return;
    // Set before the call is queued, so further letters return early above: a thousand letters
    // read before the event loop comes round queue one update, not a thousand.
    FForm.FMenusPosted = true;
    TMainForm* form = &FForm;
    // The form is the call's context object, so Qt drops the queued call if the form is destroyed
    // first. The lambda holds the form and not this view.
    QMetaObject::invokeMethod(form, [form] {
        // Cleared first, so that later letters can queue again. If a letter is still being
        // handled, FMenusDue stays set and the next LettersRead queues another try.
        form->FMenusPosted = false;
        if (form->FMenusDue && !form->conn().InLetter()) {
            form->FMenusDue = false;
            form->UpdateMenuItems();
        }
    }, Qt::QueuedConnection);
}

// The poll waits until the box is closed.
void TMainSessionView::TradeApiRefused(const std::string& text) { MsgBox(text, "", MB_OK); }

// ---- questions ------------------------------------------------------------------

std::optional<TSessionObserver::TCredentials> TMainSessionView::Credentials(const TCredentials& last)
{
    // The dialog call works on a copy of the last credentials; when it returns false the copy is
    // dropped and the session gets nullopt.
    TCredentials given = last;
    if (!FForm.getLoginInfo(given.User, given.Password))
        return std::nullopt;
    return given;
}

std::optional<std::string> TMainSessionView::CryptoLibraryVersion() { return FForm.SslVersionText(); }

std::optional<TSessionObserver::TDeviation> TMainSessionView::CurrentInstrumentDeviation()
{
    TDeviation d;
    // The two prices count only when the form returns true; otherwise the session is told there is
    // no deviation.
    if (!FForm.CurInstrDispPerc(d.CalcPrice, d.LastDealPrice))
        return std::nullopt;
    return d;
}
