#pragma once
#include "core/model/session_link.h"
#include "core/values/date_time.h"
#include "session/form_timer.h"
#include "session/ssl_refusal.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>

class TSock;
class ZEQ_Exception;
struct TData;
struct TMainSettings;

// What the connection tells whoever shows it (the main window).  The base
// is a program that only logs: nobody is asked, nothing is drawn.
class TConnectionObserver {
public:
    virtual ~TConnectionObserver() = default;
    // The socket is connected; the state is csConnected.
    virtual void Connected() {}
    // The connection broke (not while the program ends); the state is still
    // the one before, and goes to csDisconnected when this returns.
    virtual void Broken() {}
    // The state went to csDisconnected without a close asked for.
    virtual void Disconnected() {}
    // An attempt to connect failed.
    virtual void NotConnected() {}
    // The server was refused in the SSL handshake; the close follows.
    virtual void SslRefused(TSslRefusal /*reason*/) {}
    // A received frame raised; the connection has logged it.
    virtual void LetterFailed(const ZEQ_Exception& /*e*/) {}
    // The letters being read are all done (the depth is back to 0).
    virtual void LettersRead() {}
    // The refresh schedule's tick (RefreshTickMs), before the connection
    // looks whether a refresh is due.
    virtual void RefreshTick() {}
    // A second of the connected socket passed; the server's clock has
    // ticked.  The clock stops at the first second that finds the socket
    // closed, after this call.
    virtual void SecondPassed() {}
};

// The workstation's one connection to the trading server: its socket, the
// received frames and their reading, the connection's state, the traffic
// counters, the server's clock and the group refresh schedule.  It runs
// without a window: the socket's notices, the received frames and its own
// timers (on the clock it is given) come to it from the event loop, and it
// tells its observer what changed.  The session controller that makes it
// installs it as the connection the model and the letters ask
// (ConnectionLink()).  User-interface thread only.
class TConnection : public QObject, public TConnectionLink {
public:
    enum : uint8_t {
        csDisconnected = 0,
        csConnecting = 1,
        csConnected = 2,
        csLoginSent = 3,
        csLoggedOn = 4,
        csExiting = 5,
    };

    // The server's address and the refresh interval are the settings'
    // (they outlive the connection); the socket trace goes to socket.log
    // in dataFolder.
    TConnection(const TMainSettings& settings, TFormClock& clock, std::filesystem::path dataFolder);
    ~TConnection() override;
    void SetObserver(TConnectionObserver* observer);

    TSock& Sock() { return *FSock; }
    // Changed only by the steps below and the socket's notices: the
    // session controller that makes the connection drives it.
    uint8_t State() const { return FState; }

    // ---- the states' steps ----------------------------------------------------
    // Connects to the settings' server.
    void Connect();
    // The login letter left: the answer is awaited.
    void LoginSent();
    // A user is logged on.
    void LoggedOn();
    // Closes the socket; the state is csDisconnected unless the program ends.
    void Close();
    // The program ends: the socket's close that follows changes nothing.
    void Exiting() { FState = csExiting; }

    // ---- received frames ------------------------------------------------------
    // Reads a frame as a letter.
    void ReadMsg(TData& frame);
    static constexpr int BadFramesLimit = 50;
    // A letter is being read (its records' notices may wait for its end).
    bool InLetter() const { return FLetterDepth > 0; }

    // ---- traffic and liveness -------------------------------------------------
    void AddTraffic(int n);
    int SecondBytes = 0, SecondFrames = 0;
    int64_t TotalBytes = 0;  // received and sent since the program started
    TPackedTime ConnectedAt;
    // When the server last sent anything; since when the program waits for
    // the server before a logon (-1 not waiting).
    int64_t LastHeard = 0;
    int64_t WaitingSince = -1;

    // ---- the server's clock and the refresh -----------------------------------
    static constexpr int RefreshTickMs = 300;
    // The refresh schedule runs from the start; the second's clock from a
    // connection until a second finds the socket closed or StopClock.
    const TFormTimer& RefreshTimer() const { return FRefreshTimer; }
    const TFormTimer& ClockTimer() const { return FClockTimer; }
    // The program ends: nothing is told of seconds any more.
    void StopClock() { FClockTimer.SetEnabled(false); }
    // One second of the server's clock passes while a user is logged on.
    void TickServerClock();
    // A new second: its traffic counts from 0.
    void NewSecond() { SecondBytes = SecondFrames = 0; }
    // The screen refresh: the server's time, then the super-update.
    void Refresh();
    void SetLoadDialogIdle(bool idle) { FLoadDialogIdle = idle; }
    // Clock milliseconds of the last refresh: none yet, long ago.
    int64_t LastRefresh = std::numeric_limits<int64_t>::min() / 2;

    // ---- what the model and the letters ask -----------------------------------
    bool IsConnected() override;
    bool IsSecure() override;
    void Send(const TData& frame) override;
    void CloseSocket() override;
    int UpdateTime() override;
    bool LoadDialogIdle() override { return FLoadDialogIdle; }
    void SendRefresh(uint32_t gid, uint32_t number, uint32_t lastTS) override;
    void SendSuperUpdate() override;

protected:
    bool event(QEvent* e) override;

private:
    void notice(QEvent* message);
    void badFrame();
    void endLetter();
    // The refresh interval has passed since the last refresh.
    bool refreshDue() const;
    void refreshTick();
    void secondTick();

    const TMainSettings& FSettings;
    TFormClock& FClock;
    std::unique_ptr<TSock> FSock;
    uint8_t FState = csDisconnected;
    TConnectionObserver* FObserver;
    int FLetterDepth = 0;
    // Frames in a row that did not decode; a peer that sends nothing else
    // is cut off at BadFramesLimit.
    int FBadFrames = 0;
    bool FLoadDialogIdle = false;
    TFormTimer FRefreshTimer, FClockTimer;
};
