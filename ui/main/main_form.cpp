#include "ui/main/main_form.h"

#include "security/token_password.h"

#include "core/log/exception_box.h"
#include "core/model/common.h"
#include "core/values/exceptions.h"
#include "core/values/fix.h"
#include "core/model/cur_user.h"
#include "exchange/dll_poll.h"
#include "exchange/ui/exchange_commands.h"
#include "exchange/vornalis_dll.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "platform/host_slot.h"
#include "session/command_line.h"
#include "ui/common/conn_dlg.h"
#include "core/model/cur_user_parts.h"
#include "windows/deal_sound.h"
#include "session/request.h"
#include "session/order_repeat.h"
#include "ui/common/password_dlg.h"
#include "session/program_end.h"
#include "core/model/session_values.h"
#include "session/sock.h"
#include "ui/common/status_bar.h"
#include "ui/main/desk_fit.h"
#include "ui/main/main_session_view.h"
#include "ui/main/main_trading_host.h"
#include "ui/main/user_command.h"
#include "core/model/folders.h"
#include "settings/vars.h"
#include "ui/main/media_sound_player.h"
#include "windows/forms/screen_lock.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// The client's version as the application title shows it.
constexpr int VersionMajor = 1, VersionMinor = 10;

// A whole decimal number, else 0 (the platform's StrToIntDef with 0).
int numberOrZero(const char* text)
{
    int value = 0;
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && p == end ? value : 0;
}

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

// The session's answers to the current-user lookups; the record families
// answer the rest through their installed shares.
class TSessionUserSource : public TCurUserParts {
public:
    explicit TSessionUserSource(const TMainForm& form) : Form(form) {}
    std::string LoginName() const override { return Form.Settings.User; }
    int32_t ServerDate() const override { return Session().ServerDate; }
    bool InFirstUpdate() const override { return TItemGroup::InFirstUpdate(); }

private:
    const TMainForm& Form;
};

} // namespace

TMainForm::TMainForm(TConfig& config, TFormClock& clock)
    : Config(&config),
      Clock(clock),
      UpdErrTimer(clock, "UpdErrTimer", 500, [this] { UpdErrTimerTimer(); }),
      ConnTimer(clock, "ConnTimer", 600, [this] { ConnTimerTimer(); }),
      Timer1(clock, "Timer1", 60000, [this] { Timer1Timer(); }),
      TranTimer(clock, "TranTimer", 700, [this] { TranTimerTimer(); }),
      Timer2(clock, "Timer2", 30000, [this] { Timer2Timer(); }),
      RCLinkList(clock, "RCLinkList", 60000, [this] { RCLinkListTimer(); }),
      DllTimer(clock, "DllTimer", 200, [this] { DllTimerTimer(); }),
      InstrTimer(clock, "InstrTimer", 1000, [this] { InstrTimerEvent(); })
{
    SpeedReportPending = true;
    QApplication::setApplicationName(
        QString("Quorvant Client version %1.%2").arg(VersionMajor).arg(VersionMinor));


    Settings.SaveOptions = true;
    ReconnectWanted = true;
    SocketLogOn = false;
    Settings.UpdateTime = 3;
    TextSettings().KeysStore = 1;

    Conn = std::make_unique<TConnection>(Settings, clock, DataFolder());
    Conn->SetObserver(this);

    ConfigSetup(config, Settings, ProgramFolder());
    config.LoadSysVars();

    if (CmdLine().HostSwitch[0])
        Settings.Host = CmdLine().HostSwitch;
    if (CmdLine().PortSwitch[0])
        Settings.Port = std::to_string(numberOrZero(CmdLine().PortSwitch));
    if (CmdLine().IntervalSwitch[0])
        SetInterval(numberOrZero(CmdLine().IntervalSwitch));
    if (CmdLine().InfoSwitch[0])
        Settings.InfoPath = CmdLine().InfoSwitch;

    setWindowState(Qt::WindowMaximized);
    MdiArea = new QMdiArea(this);
    setCentralWidget(MdiArea);
    new TDeskFit(*MdiArea);
    StatusBar = new TStatusBar(this);
    setStatusBar(StatusBar);
    for (TStatusPanel* panel : StatusBar->Panels)
        panel->OnDraw = [this](QPainter& p, int i, const QRect& r) { StatusBarDrawPanel(p, i, r); };
    // The menus' commands reach the exchange commands.
    Exchange = std::make_unique<TExchangeCommands>(this, config);
    buildMenus();
    ImageList1[0] = SessionImage(true);
    ImageList1[1] = SessionImage(false);

    for (int i = 0; i < 3; ++i)
        StatusBar->Panels[i]->SetText("");
    UpdErrTimer.SetEnabled(true);
    RCLinkList.SetEnabled(true);
    Session().ServerTime = TPackedTime();
    FirstLoadDone = false;
    WasLoggedOn = false;
    Session().SessionKind = 0;
    LoadingText = Str(743);
    BlinkColour = Qt::red;

    SessionView = std::make_unique<TMainSessionView>(*this);
    TradingHost = std::make_unique<TMainTradingHost>(*this);
    Trading = std::make_unique<TTradingCommands>(*TradingHost);
    FUserSource = std::make_unique<TSessionUserSource>(*this);
    SetSoundPlayer(std::make_unique<TMediaSoundPlayer>());
    InstrTimer.SetEnabled(true);
    if (VornalisBound()) {
        if (CurUserDll())
            VornalisDLL().putClientVersion(201);
        DllPoll = std::make_unique<TDllPoll>(VornalisDLL());
        DllTimer.SetEnabled(true);
    }

    // The connection dialog lives for the whole run.
    if (!ConnDlg)
        ConnDlg = new TConnDlg(this);
    ConnDlg->KeysStoreChosen = [this](int store) {
        if (store == 1)
            MISSLIKEYClick();
        else
            MISSLDisketteClick();
    };

    // FormCreate
    SetText();
    SetCaption();
    UpdateMenuItems();
}

TMainForm::~TMainForm()
{
    // The connection's timers tell this half-destroyed window nothing.
    Conn->SetObserver(nullptr);
    DllTimer.SetEnabled(false);
    InstrTimer.SetEnabled(false);
    // The windows go one by one while the frame and the records they show
    // still exist, and no activation reaches this half-destroyed window.
    disconnect(MdiArea, nullptr, this, nullptr);
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        delete *it;
    endLoadingDialog();
    SessionView.reset();
    if (ConnDlg && ConnDlg->parent() == this) {
        delete ConnDlg;
        ConnDlg = nullptr;
    }
    Conn.reset();
    Board().DeleteGroups();
}

// ---- the event handler ------------------------------------------------------

bool TMainForm::event(QEvent* e)
{
    const int type = e->type();
    if (type != UserCommandType)
        return QMainWindow::event(e);
    e->accept();
    try {
        WndProc(e);
    } catch (const ZEQ_Exception& x) {
        SysLog(x.Text());
        LetterFailed(x);
    } catch (const std::exception& x) {
        SysLog(x.what());
    }
    return true;
}

// ---- what the connection tells ----------------------------------------------

void TMainForm::LetterFailed(const ZEQ_Exception& x)
{
    if (Session().IsLoggedOn && Session().SessionKind != 2)
        MsgBox(x.Text(), x.ClassText(), MB_OK);
    MIDisconnectClick();
    // Not at once: a server that fails each attempt the same way would
    // be asked again and again without a pause.
    if (Settings.AutoReconnect)
        Reconnect.Failed(Clock.Ms());
}

void TMainForm::Connected()
{
    UpdateMenuItems();
    ReconnectWanted = false;
    SetOrderRepeatInterval(TextToInt(codepage::ToCp1251(ConnDlg->Interval->text())) * 1000);
}

void TMainForm::Broken()
{
    if (WasLoggedOn)
        ReconnectWanted = true;
    if (ReconnectWanted) {
        if (Settings.AutoReconnect)
            Reconnect.Failed(Clock.Ms());
        else if (MsgBox("Connection is broken. Connect again?", "",
                        MB_YESNO | MB_ICONERROR) == IDYES)
            PostConnect();
    }
}

void TMainForm::Disconnected()
{
    UpdateMenuItems();
    SetCaption();
}

void TMainForm::NotConnected()
{
    if (ReconnectWanted) {
        if (Settings.AutoReconnect)
            Reconnect.Failed(Clock.Ms());
        return;
    }
    SysLog("Connection didn't establish");
    MsgBox(Str(692) + Conn->Sock().HostText(), "", MB_OK);
    Logout();
    ReconnectWanted = false;
}

void TMainForm::LettersRead()
{
    // Letters that changed what the menus offer (a load brings thousands)
    // update them once, when the event loop comes round.
    if (FMenusDue && !FMenusPosted) {
        FMenusPosted = true;
        QMetaObject::invokeMethod(this, [this] {
            FMenusPosted = false;
            if (FMenusDue && !Conn->InLetter()) {
                FMenusDue = false;
                UpdateMenuItems();
            }
        }, Qt::QueuedConnection);
    }
}

void TMainForm::WndProc(QEvent* message)
{
    if (message->type() == UserCommandType) {
        switch (static_cast<TUserCommand*>(message)->Code) {
        case UC_CONNECT:
            ConnectPosted = false;
            if (Session().DuplicateLoginPause)
                break;
            SysLog("Connection request");
            if (TItemGroup::InFirstUpdate() && WasLoggedOn) {
                // The connection broke during the first full update.
                MsgBox(TextSettings().LanguageRus == 1 ? W1251("Необходимо перезапустить client.exe")
                                        : std::string("Necessary to restart client.exe"),
                       "", MB_OK);
                EndProgram(-1);
                return;
            }
            Conn->Connect();
            break;
        case UC_DISCONNECT:
            SysLog("Disconnection request");
            Logout();
            break;
        case UC_LOGIN:
            SysLog("Registration request");
            Login();
            break;
        case UC_LOGON:
            WasLoggedOn = true;
            Conn->LoggedOn();
            Reconnect.Reset();
            SslRefusals.Reset();
            SysLog("Registration Ok. Refresh interval " + std::to_string(Settings.UpdateTime)
                   + " sec.");
            FSSaver()->SetLogonPassword(FPassword);
            Config->LoadUser(Settings.User);
            Config->SaveSysVars();
            Board().CreateGroups();
            SetCaption();
            UpdateMenuItems();
            if (OffInstrum)
                Config->ClearSelected();
            if (TItemGroup::InFirstUpdate() && !FirstLoadDone)
                startLoadingDialog();
            if (Relogin)
                break;
            SetInterval(Settings.UpdateTime);
            if (CmdLine().IntervalSwitch[0])
                SetInterval(numberOrZero(CmdLine().IntervalSwitch));
            SetText();
            break;
        default:
            break;
        }
    }
}

bool TMainForm::BattleServer() const
{
    return !Session().IsTestSystem;
}

// ---- login and logout ---------------------------------------------------------

void TMainForm::Login()
{
    if (!IsConnected() || loginRunning)
        return;
    Guard running(loginRunning);
    if (Session().IsLoggedOn) {
        Logout();
        return;
    }
    Relogin = !Session().CurUserNick.empty();
    Session().SessionKind = Options().SSLSession ? 10 : 0;
    if (!getLoginInfo(Settings.User, FPassword)) {
        ReconnectWanted = false;
        return;
    }
    if (Session().SessionKind == 10)
        RequestCertificate();
    Conn->LoginSent();
    TItemGroup::ResetUpdates();
    SysLog("Login user " + Settings.User);
    if (Session().SessionKind != 10) {
        TRequest letter;
        letter.ProcLogin(Settings.User);
    }
}

void TMainForm::Logout()
{
    USBWipePasswords();
    // The logon password stays only while the session may reconnect.
    std::fill(FPassword.begin(), FPassword.end(), '\0');
    FPassword.clear();
    FSSaver()->ForgetLogonPassword();
    if (Settings.SaveOptions)
        Config->SaveUserVars();
    Conn->Close();
    // The user ended the session: the close the socket reports next is no
    // broken connection to restore.
    WasLoggedOn = false;
    ReconnectWanted = false;
    if (Conn->State == TConnection::csExiting)
        return;
    {
        const bool saveOptions = Settings.SaveOptions;
        Settings.SaveOptions = false;
        CloseAllWindows();
        Board().DeleteGroups();
        Settings.SaveOptions = saveOptions;
    }
    Session().IsLoggedOn = false;
    Session().CurUserType = 0;
    Session().CurUserNick.clear();
    Trading->Logout();
    Conn->State = TConnection::csDisconnected;
    SetCaption();
}

void TMainForm::ShowExceptionBox(const std::exception* e, const std::string& russian,
                                 const std::string& english, bool append)
{
    ::ShowExceptionBox(e, russian, english, append);
}

// ---- commands -------------------------------------------------------------------

void TMainForm::MIConnectClick()
{
    if (!IsConnected())
        PostConnect();
}

void TMainForm::MIDisconnectClick()
{
    if (IsConnected())
        PostDisconnect();
}

void TMainForm::MISSLIKEYClick()
{
    TextSettings().KeysStore = 1;
    Session().KeyFolder = Folders().SslFolder;
}

void TMainForm::MISSLDisketteClick()
{
    TextSettings().KeysStore = 0;
    Session().KeyFolder = Options().KeysFolder;
}

void TMainForm::PostConnect()
{
    ConnectPosted = true;
    QCoreApplication::postEvent(this, new TUserCommand(UC_CONNECT));
}

void TMainForm::PostDisconnect()
{
    QCoreApplication::postEvent(this, new TUserCommand(UC_DISCONNECT));
}

void TMainForm::PostLogin()
{
    QCoreApplication::postEvent(this, new TUserCommand(UC_LOGIN));
}

void TMainForm::PostLogon()
{
    QCoreApplication::postEvent(this, new TUserCommand(UC_LOGON));
}

// ---- close ------------------------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* e)
{
    // FormCloseQuery: the exit check decides; agreed, the process ends.
    e->ignore();
    if (!exitAfterPDFExistCheck())
        return;
    Conn->StopClock();
    EndProgram(0);
}

void TMainForm::MIExitClick()
{
    if (exitAfterPDFExistCheck())
        EndProgram(0);
}

bool TMainForm::IsFirstLoadDone() { return FirstLoadDone; }
