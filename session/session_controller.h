#pragma once
#include "session/connection.h"
#include "session/form_timer.h"
#include "session/reconnect_schedule.h"
#include "session/scheduled_work.h"
#include "session/session_observer.h"
#include "session/ssl_refusal.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class ZEQ_Exception;
struct TMainSettings;

// The session's whole life: the connection (plain or SSL), the login and its
// answer, the logon, the logout, the automatic reconnection with its pause,
// the liveness of the server, the resynchronisation of unanswered commands,
// the certificate request of an SSL login, the load-speed report, the end of
// the first load, and the schedule of the linked columns' re-index and of
// the work the libraries above hand it (the trading API library's poll, the
// instruments' highlights).  It owns the connection, is the only one to
// drive it, and installs it as the connection the model and the letters ask
// (ConnectionLink()) for its own lifetime.  It runs
// without a window on the clock it is given, and tells what happens to the
// session's observers (SessionObservers()), which show it and pass the
// user's commands back.  Its owner registers its LetterEvents() there for
// its lifetime (TSessionObserving): the letters' events of the login reach
// it so.  User-interface thread only.
class TSessionController : public QObject, private TConnectionObserver {
public:
    // The settings are the program's (the server's address, the refresh
    // interval, the automatic reconnection, the user's name); the socket
    // trace goes to dataFolder.
    TSessionController(TMainSettings& settings, TFormClock& clock, std::filesystem::path dataFolder);
    ~TSessionController() override;
    TSessionController(const TSessionController&) = delete;
    TSessionController& operator=(const TSessionController&) = delete;

    // What the letters' events of the login reach (register it).
    TSessionObserver* LetterEvents();

    TConnection& Connection() { return *FConn; }
    const TConnection& Connection() const { return *FConn; }
    uint8_t State() const { return FConn->State(); }
    bool IsConnected() const { return FConn->IsConnected(); }

    // ---- the user's commands (and the program's) ------------------------------
    // Connects unless connected: later, from the event loop.
    void Connect();
    // Ends the session unless nothing is connected: later, from the event loop.
    void Disconnect();
    // Ends the session now; the user's logout wants no reconnection.
    void Logout() { logout(false); }
    // The connection settings were confirmed: a connection is wanted, at
    // once when the server's address changed.
    void ServerChosen(bool addressChanged);
    // The program ends: the session is closed and the close that follows
    // is no broken connection.
    void Exit();
    // The refresh command: the server's time and the groups' changes now.
    void Refresh() { FConn->Refresh(); }
    // The SSL login's keys are in the session's key folder: the socket goes
    // over to SSL with the login's password and the login request follows.
    // A failure closes the connection and is raised again.
    void CreateSslSession();
    void SslSessionFailed(const ZEQ_Exception& e);
    // The linked columns are indexed again (also after a bulk load).
    void ReindexLinks();
    // The first load of the run has ended once no first full update runs
    // (also checked between seconds, when a bulk load asks for it).
    void CheckFirstLoad();

    // ---- the work of the libraries above, on the session's clock --------------
    // Like the re-index, each runs from the moment it is handed over for
    // the whole run, before a logon as after a drop; none stops it.
    // The trading API library's poll, every 200 ms until it ends itself.
    // A refusal it raises is told to the views (TradeApiRefused), and no
    // poll starts while they show it: the ticks of a box's own loop would
    // stack a box on a box for a library that keeps refusing.
    void SetTradeApiPoll(TScheduledWork* poll);
    // The instruments' highlights, every second.
    void SetHighlights(TScheduledWork* highlights);

    // ---- what the views read ---------------------------------------------------
    bool FirstLoadDone() const;
    bool WasLoggedOn() const { return FWasLoggedOn; }
    bool ReconnectWanted() const { return FReconnectWanted; }
    bool Relogin() const { return FRelogin; }
    bool LoginRunning() const { return FLoginRunning; }
    bool SpeedReportPending() const { return FSpeedReportPending; }
    const TReconnectSchedule& Reconnect() const { return FReconnect; }
    // The password of the running login (empty once the user logged out).
    const std::string& Password() const { return FPassword; }
    // Own keys were made: their password is the login's from now on.
    void SetPassword(const std::string& password) { FPassword = password; }
    // The resynchronisation's, the re-index's, the poll's and the
    // highlights' timers.
    const TFormTimer& ResyncTimer() const { return FResyncTimer; }
    const TFormTimer& ReindexTimer() const { return FReindexTimer; }
    const TFormTimer& PollTimer() const { return FPollTimer; }
    const TFormTimer& HighlightTimer() const { return FHighlightTimer; }

    // A logged-on session is given up after this many refresh intervals
    // without a frame (the time is asked for at each one), and at least
    // MinAnswerTimeoutMs; a connection before the logon after ConnectTimeoutMs.
    static constexpr int AnswerTimeoutIntervals = 3;
    static constexpr int64_t MinAnswerTimeoutMs = 10000;
    static constexpr int64_t ConnectTimeoutMs = 30000;
    // The load rate in kilobits per second of the bytes over the connection
    // time; a connection time under one second counts as one second.
    static double LoadRate(int64_t totalBytes, int connectedSeconds);
    // The refresh interval kept within 1 to 600 seconds.
    static void SetInterval(TMainSettings& settings, int seconds);

private:
    class TLetterEvents;

    // ---- what the connection tells ----------------------------------------------
    void Connected() override;
    void Broken() override;
    void Disconnected() override;
    void NotConnected() override;
    void SslRefused(TSslRefusal reason) override;
    void LetterFailed(const ZEQ_Exception& e) override;
    void LettersRead() override;
    void RefreshTick() override;
    void SecondPassed() override;

    // ---- the steps, each from the event loop --------------------------------------
    void post(void (TSessionController::*step)());
    void connectStep();
    void disconnectStep();
    void loginStep();
    void logonStep();
    // Ends the session; reconnect keeps it to be opened again by itself.
    void logout(bool reconnect);
    void failedDisconnectStep();
    void checkLiveness();
    void reportLoadSpeed();
    void resyncTick();
    void pollTick();

    TMainSettings& FSettings;
    TFormClock& FClock;
    std::unique_ptr<TConnection> FConn;
    TConnectionLink* FLinkBefore = nullptr;  // the session link it replaced
    std::unique_ptr<TLetterEvents> FLetterEvents;
    TReconnectSchedule FReconnect;
    TSslRefusalStreak FSslRefusals;
    std::string FPassword;
    bool FReconnectWanted = true;
    bool FWasLoggedOn = false;
    bool FRelogin = false;
    bool FLoginRunning = false;
    bool FConnectPosted = false;  // a connect step waits in the event queue
    bool FSpeedReportPending = true;
    TScheduledWork* FPoll = nullptr;
    TScheduledWork* FHighlights = nullptr;
    bool FPollRefusalShown = false;  // the views show the poll's refusal
    TFormTimer FResyncTimer, FReindexTimer, FPollTimer, FHighlightTimer;
};
