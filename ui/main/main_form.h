#pragma once
#include "core/values/date_time.h"
#include "core/model/group_host.h"
#include "settings/config.h"
#include "session/form_timer.h"
#include "session/letter_host.h"
#include "settings/vars.h"

#include <QColor>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

class QAction;
class QMdiArea;
class QPainter;
class QToolButton;
class TConnDlg;
class TLoadingDlg;
class TPasswordDlg;
class TMainBoard;
class TMainTradingHost;
class TSock;
class TStatusBar;
class TTradingCommands;
struct TData;

// The workstation's main window: an MDI frame that owns the one connection to
// the trading server and drives the session from its event handler.  The
// socket posts it its notifications (2258) and it posts itself its commands
// (3022), so every transition of the session happens in the event loop.
class TMainForm : public QMainWindow, public TLetterHost, public TGroupHost, public TConfigHost {
    Q_OBJECT
public:
    // The settings store is the program's (it outlives the window); the
    // timers run on the clock given (tests move a manual one).
    explicit TMainForm(TConfig& config, TFormClock& clock = SystemClock());
    ~TMainForm() override;

    // ---- connection states --------------------------------------------------
    enum : uint8_t {
        csDisconnected = 0,
        csConnecting = 1,
        csConnected = 2,
        csLoginSent = 3,
        csLoggedOn = 4,
        csExiting = 5,
    };

    // The event handler's core: the socket's notifications and the commands.
    void WndProc(QEvent* message);
    void ReadMsg(TData* frame);
    void AddTraffic(int n);
    void Login();
    void Logout();
    bool getLoginInfo(std::string& user, std::string& password);
    bool IsConnected() override;
    bool BattleServer() const;
    // A box with the Russian or English text by the language, followed by the
    // exception's own text when append is set.
    void ShowExceptionBox(const std::exception* e, const std::string& russian,
                          const std::string& english, bool append);

    void MIConnectClick() override;
    void MIDisconnectClick();
    void MIConnOptClick() override;
    void MIRefreshClick() override;
    void MIExitClick();
    void MISSLIKEYClick();
    void MISSLDisketteClick();

    // ---- timers and status bar ----------------------------------------------
    void SetInterval(int seconds);
    void SetTime(int32_t packedDate, int32_t packedTime) override;
    void UpdateTimerEvent();
    void ClockTimerEvent();
    void UpdErrTimerTimer();
    void ConnTimerTimer();
    void TranTimerTimer();
    void Timer1Timer();
    void Timer2Timer();
    void RCLinkListTimer();
    void StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect);
    // The new-transit notice in the status bar: blinking green for 30 s.
    void NewTransitNotice();
    // The load rate in kilobits per second of the bytes over the connection
    // time; a connection time under one second counts as one second.
    static double LoadRate(int totalBytes, int connectedSeconds);

    // ---- window management --------------------------------------------------
    void UpdateMenuItems();
    void SetCaption() override;
    void SetText();
    void CloseAllWindows() override;

    // ---- exit -----------------------------------------------------------------
    // True when the program may end (the settings saved, the connection
    // closed and the key folders wiped).
    bool exitAfterPDFExistCheck();
    void SaveOptionsClick();

    // ---- what the letters ask ----------------------------------------------
    void Send(const TData& frame) override;
    void CloseSocket() override;
    void PostConnect() override;
    void PostDisconnect() override;
    void PostLogin() override;
    void PostLogon() override;
    std::string Password() override { return FPassword; }
    void ShowUpdateOpt() override;

    // ---- what the groups ask --------------------------------------------------
    int UpdateTime() override { return Settings.UpdateTime; }
    bool LoadDialogIdle() override { return FLoadDialogIdle; }
    void SendRefresh(uint32_t gid, uint32_t number, uint32_t lastTS) override;
    void SendSuperUpdate() override;
    bool IsFirstLoadDone() override;

    // ---- what the settings store asks -------------------------------------------
    int CurUserType() const override;
    std::string CurUserNick() const override;
    bool IsLoggedOn() const override;
    std::vector<TConfigChild*> Children() const override;
    void ShowChild(int wndType) override;
    bool ShowGroupChild(int wndType, const std::string& groupKey) override;
    void showTransitIfNeed() override;
    QSize DesktopSize() const override;
    bool HasInstrumentList() const override;
    std::vector<TConfigInstr> Instruments() const override;

    // ---- fields ---------------------------------------------------------------
    std::unique_ptr<TSock> Sock;
    // The trading commands of the actions menu and the tool bar.
    std::unique_ptr<TMainTradingHost> TradingHost;
    std::unique_ptr<TTradingCommands> Trading;
    TConfig* Config;
    TMainSettings Settings;  // Host, Port, User, InfoPath, AutoReconnect, ...
    uint8_t ConnState = csDisconnected;
    bool ReconnectWanted = true;
    bool WasLoggedOn = false;
    bool Relogin = false;
    bool OffInstrum = false;
    TPackedTime ConnectedAt;
    int SecondBytes = 0, SecondFrames = 0, TotalBytes = 0;
    bool SpeedReportPending = true;
    bool SocketLogOn = false;

    int64_t LastRefresh;  // clock milliseconds of the last refresh
    QColor BlinkColour;
    std::string ConnText, LoadText;
    bool FirstLoadDone = false;
    bool FLoadDialogIdle = false;
    bool LoadDialogRequest = false;
    QPointer<TLoadingDlg> LoadDialogWnd;
    std::string LoadingText;
    bool CalendarWarned = false;

    TFormClock& Clock;
    TFormTimer UpdateTimer, ClockTimer, UpdErrTimer, ConnTimer, Timer1, TranTimer, Timer2,
        RCLinkList;

    QMdiArea* MdiArea;
    TStatusBar* StatusBar;
    QPixmap ImageList1[2];  // 0 secure, 1 not secure
    QAction* MIConnect;
    QAction* MIDisconnect;
    QAction* MIConnOpt;
    QAction* MIRefresh;
    QAction* MIExit;
    QToolButton* SBtnAf;
    QMenu* MIConnection;
    QMenu* MIView;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The connection dialog, made once; the login dialog while it is open.
    TConnDlg* ConnDlg = nullptr;
    TPasswordDlg* PasswordDlg = nullptr;
    static QPixmap SessionImage(bool secure);
    void CalendarWarning();
    void startLoadingDialog();
    void endLoadingDialog();
    void buildMenus();

    std::string FPassword;
    bool loginRunning = false;
};

// The main window, once built.
extern TMainForm* MainForm;
