// The workstation program: prepares the data folders, reads the command-line
// switches, opens the debug log, builds the forms and runs the event loop.
#include "admin/rep_dlg.h"
#include "admin/sched_dlg.h"
#include "app/test_drive.h"
#include "core/model/common.h"
#include "core/model/item.h"
#include "platform/codepage.h"
#include "records/board_sources.h"
#include "records/instrument/instr_config_host.h"
#include "records/record_classes.h"
#include "session/command_line.h"
#include "settings/config.h"
#include "session/debug_log.h"
#include "trading/cmd_dlg.h"
#include "ui/common/ui_hosts.h"
#include "ui/main/main_form.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

void showFault(const std::exception& e)
{
    if (QApplication::instance())
        QMessageBox::critical(nullptr, "client", codepage::FromCp1251(e.what()));
    else
        std::fprintf(stderr, "client: %s\n", codepage::Cp1251ToUtf8(e.what()).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<QApplication> app;
    try {
        InitFolders();

        CmdLine().CommandLine.clear();
        for (int i = 1; i < argc; ++i)
            CmdLine().CommandLine += (i > 1 ? " " : "") + std::string(argv[i]);
        ReadSwitches();
        if (CmdLine().LogSwitch[0])
            OpenDebugLog(CmdLine().LogSwitch, Now());

        app = std::make_unique<QApplication>(argc, argv);
        InstallUiHosts();
        TConfig config{std::filesystem::path(DataFolder())};
        RegisterRecordClasses();
        TRecordBoardSources boardSources;
        SetBoardSources(&boardSources);
        TConfigInstrHost instrHost(config);
        SetInstrMainHost(&instrHost);
        TMainForm mainForm(config);
        TSchedDlg schedDlg(&mainForm);
        TRepDlg repDlg(&mainForm);
        TCmdDlg cmdDlg(&mainForm);
        TItemReg::SetupAllOptions();

        // Maximised, also where no window manager maximises it.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            mainForm.setGeometry(screen->availableGeometry());
        mainForm.showMaximized();
        std::unique_ptr<TTestDrive> drive = TTestDrive::FromEnvironment(mainForm);
        app->exec();
        CloseDebugLog();
    } catch (const std::exception& e) {
        showFault(e);
    }
    return 0;
}
