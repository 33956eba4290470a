// The session's steps: connecting, the login, the logon and the logout, and
// what the connection tells of them.
#include "session/session_controller.h"

#include "core/columns/column_link.h"
#include "core/log/syslog.h"
#include "core/log/user_dialogs.h"
#include "core/model/first_load.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "session/command_line.h"
#include "session/program_end.h"
#include "session/request.h"
#include "session/session_failure.h"
#include "session/sock.h"
#include "settings/vars.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>

namespace {

// Runs with a flag set and clears it again, also when an exception passes.
class Guard {
public:
    explicit Guard(bool& flag) : flag(flag) { flag = true; }
    ~Guard() { flag = false; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    bool& flag;
};

// A whole decimal number, else 0.
int numberOrZero(const char* text)
{
    int value = 0;
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && p == end ? value : 0;
}

TSessionObservers& views() { return SessionObservers(); }

} // namespace

// The letters' events of the login, which the controller answers itself.
class TSessionController::TLetterEvents : public TSessionObserver {
public:
    explicit TLetterEvents(TSessionController& c) : C(c) {}
    void ReconnectNeeded() override { C.post(&TSessionController::connectStep); }
    void DisconnectNeeded() override { C.post(&TSessionController::disconnectStep); }
    void CertificateNotFound() override { C.Connect(); }
    void CredentialsNeeded() override { C.post(&TSessionController::loginStep); }
    void LoggedOn() override { C.post(&TSessionController::logonStep); }
    std::optional<std::string> LoginPassword() override { return C.FPassword; }

private:
    TSessionController& C;
};

TSessionController::TSessionController(TMainSettings& settings, TFormClock& clock,
                                       std::filesystem::path dataFolder)
    : FSettings(settings),
      FClock(clock),
      FConn(std::make_unique<TConnection>(settings, clock, std::move(dataFolder))),
      FLetterEvents(std::make_unique<TLetterEvents>(*this)),
      FResyncTimer(clock, "UpdErrTimer", 500, [this] { resyncTick(); }),
      FReindexTimer(clock, "RCLinkList", 60000, [this] { ReindexLinks(); }),
      FPollTimer(clock, "DllTimer", 200, [this] { pollTick(); }),
      FHighlightTimer(clock, "InstrTimer", 1000, [this] {
          if (FHighlights)
              FHighlights->Tick();
      })
{
    FConn->SetObserver(this);
    FLinkBefore = SetConnectionLink(FConn.get());
    SetFirstLoadDone(false);
    FResyncTimer.SetEnabled(true);
    FReindexTimer.SetEnabled(true);
}

TSessionController::~TSessionController()
{
    FConn->SetObserver(nullptr);
    SetConnectionLink(FLinkBefore);
    SetFirstLoadDone(false);
    std::fill(FPassword.begin(), FPassword.end(), '\0');
}

TSessionObserver* TSessionController::LetterEvents() { return FLetterEvents.get(); }

void TSessionController::SetInterval(TMainSettings& settings, int seconds)
{
    settings.UpdateTime = std::clamp(seconds, 1, 600);
}

// ---- the user's commands --------------------------------------------------------

void TSessionController::Connect()
{
    if (IsConnected())
        return;
    post(&TSessionController::connectStep);
}

void TSessionController::Disconnect()
{
    if (IsConnected())
        post(&TSessionController::disconnectStep);
}

void TSessionController::ServerChosen(bool addressChanged)
{
    if (addressChanged)
        FConn->Connect();
    FReconnectWanted = true;
}

void TSessionController::Exit()
{
    FConn->Exiting();
    logout(false);
}

void TSessionController::ReindexLinks()
{
    TLinkColumn::ReindexAll();
}

// ---- the work of the libraries above ------------------------------------------------

void TSessionController::SetTradeApiPoll(TScheduledWork* poll)
{
    FPoll = poll;
    FPollTimer.SetEnabled(poll != nullptr);
}

void TSessionController::SetHighlights(TScheduledWork* highlights)
{
    FHighlights = highlights;
    FHighlightTimer.SetEnabled(highlights != nullptr);
}

void TSessionController::pollTick()
{
    // One poll at a time is the poll's own rule (a window it opens runs a
    // loop where this timer fires again); here only the refusal shown.
    if (!FPoll || FPollRefusalShown)
        return;
    try {
        if (!FPoll->Tick())
            FPollTimer.SetEnabled(false);
    } catch (const std::exception& e) {
        Guard shown(FPollRefusalShown);
        views().Notify(&TSessionObserver::TradeApiRefused, std::string(e.what()));
    }
}

// ---- the steps ----------------------------------------------------------------------

void TSessionController::post(void (TSessionController::*step)())
{
    if (step == &TSessionController::connectStep)
        FConnectPosted = true;
    QMetaObject::invokeMethod(this, [this, step] {
        try {
            (this->*step)();
        } catch (const ZEQ_Exception& x) {
            SysLog(x.Text());
            LetterFailed(x);
        } catch (const std::exception& x) {
            SysLog(x.what());
        }
    }, Qt::QueuedConnection);
}

void TSessionController::connectStep()
{
    FConnectPosted = false;
    if (Session().DuplicateLoginPause)
        return;
    SysLog("Connection request");
    if (TItemGroup::InFirstUpdate() && FWasLoggedOn) {
        // The connection broke during the first full update.
        views().Notify(&TSessionObserver::RestartNeeded);
        EndProgram(-1);
        return;
    }
    FConn->Connect();
}

void TSessionController::disconnectStep()
{
    SysLog("Disconnection request");
    logout(false);
}

void TSessionController::failedDisconnectStep()
{
    SysLog("Disconnection request");
    // A session that failed is no session the user ended: with the
    // automatic reconnection it is opened again after the pause, as after a
    // broken connection, and the desk stays as the user left it: its
    // windows and their groups wait for the next logon, which refreshes
    // them.  Ended here, the windows would close and the groups go, and
    // only those windows a record's arrival reopens would come back.  As
    // after a socket error, nobody is logged on meanwhile: nothing asks the
    // server for the groups before the next login.
    if (FSettings.AutoReconnect && FWasLoggedOn && Session().IsLoggedOn) {
        Session().IsLoggedOn = false;
        Session().CurUserType = 0;
        FReconnectWanted = true;
        FConn->Close();
        return;
    }
    logout(FSettings.AutoReconnect);
}

void TSessionController::loginStep()
{
    SysLog("Registration request");
    views().Notify(&TSessionObserver::LoginStarted);
    if (!IsConnected() || FLoginRunning)
        return;
    Guard running(FLoginRunning);
    if (Session().IsLoggedOn) {
        logout(false);
        return;
    }
    FRelogin = !Session().CurUserNick.empty();
    Session().SessionKind = Options().SSLSession ? 10 : 0;
    const std::optional<TSessionObserver::TCredentials> given =
        views().Ask(&TSessionObserver::Credentials, TSessionObserver::TCredentials{FSettings.User, FPassword});
    if (!given) {
        FReconnectWanted = false;
        return;
    }
    FSettings.User = given->User;
    std::fill(FPassword.begin(), FPassword.end(), '\0');
    FPassword = given->Password;
    if (Session().SessionKind == 10) {
        // The login request waits for the user's certificate and the SSL session.
        UserDialogs().SetWaitCursor();
        TRequest letter;
        letter.ProcRequestCertificate(FSettings.User);
    }
    FConn->LoginSent();
    TItemGroup::ResetUpdates();
    SysLog("Login user " + FSettings.User);
    if (Session().SessionKind != 10) {
        TRequest letter;
        letter.ProcLogin(FSettings.User);
    }
}

void TSessionController::logonStep()
{
    FWasLoggedOn = true;
    FConn->LoggedOn();
    FReconnect.Reset();
    FSslRefusals.Reset();
    SysLog("Registration Ok. Refresh interval " + std::to_string(FSettings.UpdateTime) + " sec.");
    views().Notify(&TSessionObserver::UserLoggedOn);
    Board().CreateGroups();
    views().Notify(&TSessionObserver::SessionOpened, FRelogin);
    if (FRelogin)
        return;
    SetInterval(FSettings, FSettings.UpdateTime);
    if (CmdLine().IntervalSwitch[0])
        SetInterval(FSettings, numberOrZero(CmdLine().IntervalSwitch));
}

void TSessionController::logout(bool reconnect)
{
    views().Notify(&TSessionObserver::LoggingOut);
    // The logon password stays only while the session may reconnect.
    if (!reconnect) {
        std::fill(FPassword.begin(), FPassword.end(), '\0');
        FPassword.clear();
    }
    FConn->Close();
    // A session the user ended: the close the socket reports next is no
    // broken connection to restore.
    if (!reconnect)
        FWasLoggedOn = false;
    FReconnectWanted = reconnect;
    if (State() == TConnection::csExiting)
        return;
    views().Notify(&TSessionObserver::SessionEnding);
    Board().DeleteGroups();
    Session().IsLoggedOn = false;
    Session().CurUserType = 0;
    Session().CurUserNick.clear();
    views().Notify(&TSessionObserver::LoggedOut);
}

// ---- the SSL login ------------------------------------------------------------------

void TSessionController::CreateSslSession()
{
    const std::string& user = FSettings.User;
    try {
        FConn->Sock().create_ssl_session(user, FPassword);
        Session().SessionKind = Session().isBeginKeysInfo == 1 ? 1 : 2;
    } catch (const ZEQ_Exception& e) {
        SslSessionFailed(e);
    }
    TRequest letter;
    letter.ProcLogin(user);
    UserDialogs().RestoreCursor();
}

void TSessionController::SslSessionFailed(const ZEQ_Exception& e)
{
    SysLog(e.Text());
    FConn->Sock().ReportError(8, 0, 0);
    FConn->Sock().SClose();
    UserDialogs().RestoreCursor();
    e.Reraise();
}

// ---- what the connection tells --------------------------------------------------------

void TSessionController::Connected()
{
    FReconnectWanted = false;
    views().Notify(&TSessionObserver::ConnectionOpened);
}

void TSessionController::Broken()
{
    if (FWasLoggedOn)
        FReconnectWanted = true;
    if (!FReconnectWanted)
        return;
    // Not at once: a server that fails each attempt the same way would be
    // asked again and again without a pause.
    if (FSettings.AutoReconnect)
        FReconnect.Failed(FClock.Ms());
    else
        views().Notify(&TSessionObserver::ConnectionLost);
}

void TSessionController::Disconnected()
{
    views().Notify(&TSessionObserver::ConnectionClosed);
}

void TSessionController::NotConnected()
{
    if (FReconnectWanted) {
        if (FSettings.AutoReconnect)
            FReconnect.Failed(FClock.Ms());
        return;
    }
    SysLog("Connection didn't establish");
    views().Notify(&TSessionObserver::ConnectFailed, FConn->Sock().HostText());
    logout(false);
}

void TSessionController::SslRefused(TSslRefusal reason)
{
    UserDialogs().RestoreCursor();
    if (FSettings.AutoReconnect)
        FReconnect.Failed(FClock.Ms());
    // Each retry meets the same refusal: the user hears of it once, and
    // again only when the reason changes or after a logon.
    if (FSslRefusals.Tell(reason))
        views().Notify(&TSessionObserver::ServerRefused, reason, FConn->Sock().HostText());
}

void TSessionController::LetterFailed(const ZEQ_Exception& e)
{
    // The technical line is in the log already; the user reads what it means.
    if (Session().IsLoggedOn && Session().SessionKind != 2)
        views().Notify(&TSessionObserver::SessionFailed, SessionFailureText(e, TextSettings().LanguageRus == 1));
    if (IsConnected())
        post(&TSessionController::failedDisconnectStep);
    if (FSettings.AutoReconnect)
        FReconnect.Failed(FClock.Ms());
}

void TSessionController::LettersRead()
{
    views().Notify(&TSessionObserver::LettersRead);
}
