// The workstation program: prepares the data folders, reads the command-line
// switches, opens the debug log, builds the forms and runs the event loop.
#include "admin/admin_dialogs.h"
#include "app/start_checks.h"
#include "app/test_drive.h"
#include "core/log/debug_log.h"
#include "core/log/syslog.h"
#include "core/logs/log_files.h"
#include "core/model/common.h"
#include "core/model/item.h"
#include "exchange/exchange_hosts.h"
#include "exchange/vornalis_dll.h"
#include "platform/codepage.h"
#include "platform/huge_page_heap.h"
#include "records/record_classes.h"
#include "records/record_hosts.h"
#include "security/security_hosts.h"
#include "security/ui/security_windows.h"
#include "security/token_password.h"
#include "security/ui/security_dialogs.h"
#include "session/command_line.h"
#include "session/session_hosts.h"
#include "settings/config.h"
#include "trading/logic/trading_logic_hosts.h"
#include "trading/trading_dialogs.h"
#include "ui/common/status_bar.h"
#include "ui/common/ui_hosts.h"
#include "ui/main/main_form.h"
#include "ui/main/main_hosts.h"
#include "ui/main/main_menus.h"
#include "windows/log2_wnd.h"
#include "windows/log_hosts.h"
#include "windows/log_wnd.h"
#include "windows/windows_hosts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

void showFault(const std::exception& e)
{
    if (QApplication::instance()) {
        QMessageBox box(QMessageBox::Critical, "client", codepage::FromCp1251(e.what()), QMessageBox::Ok);
        ShowStartBox(box);
    } else {
        std::fprintf(stderr, "client: %s\n", codepage::Cp1251ToUtf8(e.what()).c_str());
    }
}

// The log window joins the main window's client area while it lives.
struct LogWindowPlace {
    LogWindowPlace(TLogWnd& w, TMainForm& mainForm) : Wnd(w) { Wnd.SetMdiArea(mainForm.MdiArea); }
    ~LogWindowPlace() { Wnd.SetMdiArea(nullptr); }
    LogWindowPlace(const LogWindowPlace&) = delete;
    LogWindowPlace& operator=(const LogWindowPlace&) = delete;
    TLogWnd& Wnd;
};

// The log windows' commands and the count of lost log lines on the status bar.
void connectLogWindows(TMainForm& mainForm, TLogWnd& logWnd, TLog2Wnd& log2Wnd)
{
    mainForm.Menus->Bind("MISystemLog", [&logWnd] { logWnd.ShowLog(); });
    mainForm.Menus->Bind("MIActionLog", [&log2Wnd] {
        log2Wnd.show();
        log2Wnd.raise();
        log2Wnd.activateWindow();
    });

    auto* lost = new QLabel(mainForm.StatusBar);
    lost->setStyleSheet("color: red");
    lost->hide();
    mainForm.StatusBar->addPermanentWidget(lost);
    QObject::connect(&logWnd, &TLogWnd::WriteFailuresShown, lost, [lost](int failures) {
        lost->setText(QString("Log lines lost: %1").arg(failures));
        lost->setVisible(failures > 0);
    });
}

} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<QApplication> app;
    try {
        // An update cut off while it swapped the files in left some of them
        // new and the others old: such a mix never runs.
        if (const auto unfinished = UnfinishedUpdateFolder()) {
            app = std::make_unique<QApplication>(argc, argv);
            return OfferUpdate(*unfinished) ? 0 : 1;
        }
        InitFolders();

        SetCommandLine(argc, argv);
        ReadSwitches();
        if (CmdLine().LogSwitch[0])
            OpenDebugLog(CmdLine().LogSwitch, Now());

        app = std::make_unique<QApplication>(argc, argv);
        // Without the trading API library and its tables the workstation does
        // not start; the box says why.
        BindVornalis("Vornalis");
        KeepHeapOnHugePages();
        InstallSessionHosts();
        InstallUiHosts();
        TConfig config{std::filesystem::path(DataFolder())};
        TLogClock logClock;
        TLogFiles logFiles(std::filesystem::path(DataFolder()), config, logClock);
        TLog2Wnd log2Wnd(logFiles, config);
        TLogWnd logWnd;
        TLogHosts logHosts(logFiles, logWnd);
        RegisterRecordClasses();
        TRecordHosts recordHosts;
        TTradingLogicHosts tradingLogicHosts;
        TExchangeHosts exchangeHosts(VornalisDLL());
        TMainForm mainForm(config);
        TMainHosts mainHosts(mainForm, config);
        LogWindowPlace logPlace(logWnd, mainForm);
        connectLogWindows(mainForm, logWnd, log2Wnd);
        TWindowsHosts windowsHosts(mainForm.MdiArea);
        TAdminDialogs adminDialogs(&mainForm);
        TTradingDialogs tradingDialogs(&mainForm, config);
        TSecurityDialogs securityDialogs(&mainForm);
        TItemReg::SetupAllOptions();
        // The crypto library, the SSL library, then the token library; a
        // missing library or entry ends the start.
        TSecurityHosts securityHosts;
        TSecurityWindows securityWindows(&mainForm, securityDialogs.CheckSignPDF);

        // Maximised, also where no window manager maximises it.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            mainForm.setGeometry(screen->availableGeometry());
        mainForm.showMaximized();
        std::unique_ptr<TTestDrive> drive = TTestDrive::FromEnvironment(mainForm);
        app->exec();
        USBWipePasswords();
        CloseDebugLog();
    } catch (const std::exception& e) {
        // A start that failed is no success for whoever started the program.
        showFault(e);
        return 1;
    }
    return 0;
}
