/*
 * Turns the socket's events into connection states and calls to the observer. event() picks out
 * the socket's event types and catches what their handling throws; notice() offers each event to
 * the socket first and handles the rest by code. A logon runs through Connect(), SO_CONNECT,
 * LoginSent() and LoggedOn(), with WaitingSince restarted by the first and third and set to -1 by
 * the last.
 */
#include "session/connection.h"

#include "core/log/syslog.h"
#include "core/model/session_values.h"
#include "core/values/exceptions.h"
#include "session/form_timer.h"
#include "session/sock.h"
#include "session/sock_message.h"
#include "settings/vars.h"

namespace {
TConnectionObserver nobody;
} // namespace

TConnection::TConnection(const TMainSettings& settings, TFormClock& clock, std::filesystem::path dataFolder)
    : FSettings(settings),
      FClock(clock),
      FSock(std::make_unique<TSock>(this, std::move(dataFolder))),
      FObserver(&nobody),
      FRefreshTimer(clock, "UpdateTimer", RefreshTickMs, [this] { refreshTick(); }),
      FClockTimer(clock, "ClockTimer", 1000, [this] { secondTick(); })
{
    FRefreshTimer.SetEnabled(true);
}

TConnection::~TConnection()
{
    // The socket holds a pointer to this connection, so it goes first, while the timers and
    // observer pointer still exist.
    FSock.reset();
}

void TConnection::SetObserver(TConnectionObserver* observer)
{
    // Null becomes the do-nothing observer, so notices can call FObserver without a test.
    FObserver = observer ? observer : &nobody;
}

bool TConnection::event(QEvent* e)
{
    const int type = e->type();
    if (type != SockMessageType && type != SockEventType && type != SockResolveType)
        return QObject::event(e);
    e->accept();
    // Qt doesn't support exceptions passing through its event loop, so a frame that raises is
    // logged here and the event still counts as handled.
    try {
        notice(e);
    } catch (const ZEQ_Exception& x) {
        SysLog(x.Text());
        FObserver->LetterFailed(x);
    } catch (const std::exception& x) {
        SysLog(x.what());
    }
    return true;
}

void TConnection::notice(QEvent* message)
{
    if (FSock->HandleMessage(message))
        return;
    auto* m = static_cast<TSockMessage*>(message);
    switch (m->Code()) {
    case SO_CONNECT:
        SysLog("Connection established");
        FState = csConnected;
        ConnectedAt = PackTime(FClock.LocalNow());
        FClockTimer.SetEnabled(true);
        FObserver->Connected();
        break;
    case SO_READ:
        ReadMsg(*m->Frame());
        break;
    case SO_DISCONNECT:
        WaitingSince = -1;
        SysLog("Connection is broken");
        // After Exiting() the state stays csExiting and the observer hears nothing of the break.
        if (FState == csExiting)
            break;
        FObserver->Broken();
        FState = csDisconnected;
        FObserver->Disconnected();
        break;
    case SO_NOTCONNECT:
        WaitingSince = -1;
        FObserver->NotConnected();
        break;
    case SO_SSL_REFUSED:
        FObserver->SslRefused(TSslRefusal(m->Detail()));
        break;
    case SO_DLL_ERROR:
        if (IsConnected()) {
            Session().IsLoggedOn = false;
            Session().CurUserType = 0;
        }
        FState = csDisconnected;
        FObserver->Disconnected();
        FSock->SClose();
        break;
    default:
        break;
    }
}

void TConnection::Connect()
{
    FState = csConnecting;
    // State and waiting time are set before SConnect(), so a notice that follows the attempt has
    // the last word.
    WaitingSince = FClock.Ms();
    FSock->SConnect(FSettings.Port, FSettings.Host, true);
}

void TConnection::LoginSent()
{
    FState = csLoginSent;
    WaitingSince = FClock.Ms();
}

void TConnection::LoggedOn()
{
    FState = csLoggedOn;
    WaitingSince = -1;
    // Starts from the logon, so no time from an earlier connection remains.
    LastHeard = FClock.Ms();
}

void TConnection::Close()
{
    FSock->SClose();
    // Keeping csExiting lets a later SO_DISCONNECT still be ignored.
    if (FState != csExiting)
        FState = csDisconnected;
}

bool TConnection::IsConnected()
{
    return FSock && FSock->IsOpen();
}

bool TConnection::IsSecure()
{
    return FSock && FSock->IsSecure();
}

void TConnection::CloseSocket()
{
    FSock->SClose();
}
