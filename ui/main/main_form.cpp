/*
 * Builds the workstation's main window, takes it down in a fixed order and handles the connect,
 * key-store and exit commands. The constructor works in stages: defaults, the session controller,
 * stored settings, command-line switches, the desk with its status bar and menus, then the helpers
 * that link the window to the session, sounds and trading library. Connect and disconnect are
 * handed to the controller, while the key-store commands write shared settings and session values
 * directly. The destructor first cuts the session off from the window, then deletes the
 * sub-windows, and only then lets the controller and the record groups go.
 */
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
#include "records/instrument/instr_highlights.h"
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
    // from_chars stops at the first character that does not fit, so the check against the end
    // makes "80x" give 0 rather than 80. An empty text, a leading space or plus sign and a number
    // too large for int give 0 as well; "-5" gives -5.
    int value = 0;
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && p == end ? value : 0;
}

// The session's answers to the current-user lookups; the record families
// answer the rest through their installed shares.
class TSessionUserSource : public TCurUserParts {
public:
    // Keeps a reference, so LoginName follows later changes of Settings.User. The form owns this
    // object through FUserSource, which is destroyed before Settings.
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
      ConnTimer(clock, "ConnTimer", 600, [this] { ConnTimerTimer(); }),
      Timer1(clock, "Timer1", 60000, [this] { Timer1Timer(); }),
      TranTimer(clock, "TranTimer", 700, [this] { TranTimerTimer(); }),
      Timer2(clock, "Timer2", 30000, [this] { Timer2Timer(); })
{
    // The parts are joined as separate whole numbers: 1 and 10 give "1.10".
    QApplication::setApplicationName(
        QString("Quorvant Client version %1.%2").arg(VersionMajor).arg(VersionMinor));


    Settings.SaveOptions = true;
    SocketLogOn = false;
    Settings.UpdateTime = 3;
    TextSettings().KeysStore = 1;

    SessionCtl = std::make_unique<TSessionController>(Settings, clock, DataFolder());
    FSessionCtlObserving = std::make_unique<TSessionObserving>(SessionCtl->LetterEvents());

    ConfigSetup(config, Settings, ProgramFolder());
    config.LoadSysVars();

    // The switches are applied after LoadSysVars, so one that was given has the last word, and an
    // empty one leaves the setting alone. The port passes through a number: "0443" becomes "443"
    // and "abc" becomes "0".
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
    // Not kept in a member: TDeskFit makes the area its QObject parent and is deleted with it.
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
    Session().ServerTime = TPackedTime();
    Session().SessionKind = 0;
    LoadingText = Str(743);
    BlinkColour = Qt::red;

    SessionView = std::make_unique<TMainSessionView>(*this);
    TradingHost = std::make_unique<TMainTradingHost>(*this);
    Trading = std::make_unique<TTradingCommands>(*TradingHost);
    FUserSource = std::make_unique<TSessionUserSource>(*this);
    SetSoundPlayer(std::make_unique<TMediaSoundPlayer>());
    Highlights = std::make_unique<TInstrumentHighlights>();
    SessionCtl->SetHighlights(Highlights.get());
    // Without the library DllPoll stays null and no poll is set. The controller gets plain
    // pointers to the poll and the highlights; this window owns both and takes the pointers back
    // in its destructor.
    if (VornalisBound()) {
        if (CurUserDll())
            VornalisDLL().putClientVersion(201);
        DllPoll = std::make_unique<TDllPoll>(VornalisDLL());
        SessionCtl->SetTradeApiPoll(DllPoll.get());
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
    // The session's timers tell this half-destroyed window nothing.
    SessionView.reset();
    // DllPoll and Highlights belong to this window, so the controller must drop its pointers to
    // them before they are destroyed.
    SessionCtl->SetTradeApiPoll(nullptr);
    SessionCtl->SetHighlights(nullptr);
    // The windows go one by one while the frame and the records they show
    // still exist, and no activation reaches this half-destroyed window.
    disconnect(MdiArea, nullptr, this, nullptr);
    // The list is a copy, so it stays whole while each deletion takes a window out of the area. It
    // runs in creation order, so the newest window goes first.
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        delete *it;
    endLoadingDialog();
    if (ConnDlg && ConnDlg->parent() == this) {
        delete ConnDlg;
        ConnDlg = nullptr;
    }
    // Made from the controller's LetterEvents, so it has to go before the controller.
    FSessionCtlObserving.reset();
    SessionCtl.reset();
    Board().DeleteGroups();
}

bool TMainForm::BattleServer() const
{
    return !Session().IsTestSystem;
}

void TMainForm::ShowExceptionBox(const std::exception* e, const std::string& russian,
                                 const std::string& english, bool append)
{
    ::ShowExceptionBox(e, russian, english, append);
}

// ---- commands -------------------------------------------------------------------

void TMainForm::MIConnectClick()
{
    SessionCtl->Connect();
}

void TMainForm::MIDisconnectClick()
{
    SessionCtl->Disconnect();
}

void TMainForm::MISSLIKEYClick()
{
    // The store code and the key folder change together: 1 goes with SslFolder here, 0 with the
    // options' KeysFolder in MISSLDisketteClick.
    TextSettings().KeysStore = 1;
    Session().KeyFolder = Folders().SslFolder;
}

void TMainForm::MISSLDisketteClick()
{
    TextSettings().KeysStore = 0;
    Session().KeyFolder = Options().KeysFolder;
}

// ---- close ------------------------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* e)
{
    // FormCloseQuery: the exit check decides; agreed, the process ends.
    e->ignore();
    // With the event already ignored, Qt does not close the window itself: a refusal leaves it
    // open and working, and agreement ends the whole process through EndProgram.
    if (!exitAfterPDFExistCheck())
        return;
    conn().StopClock();
    EndProgram(0);
}

void TMainForm::MIExitClick()
{
    if (exitAfterPDFExistCheck())
        EndProgram(0);
}

