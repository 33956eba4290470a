#include "demo_workstation.h"

#include "core/model/folders.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "exchange/exchange_hosts.h"
#include "exchange/vornalis_dll.h"
#include "records/action_fields.h"
#include "records/board_sources.h"
#include "records/deals/deal_info.h"
#include "records/firm/firm.h"
#include "records/instrument/instr_command_runner.h"
#include "records/market/market_facts.h"
#include "records/record_classes.h"
#include "records/report_source.h"
#include "records/valuation/mprice.h"
#include "settings/config.h"
#include "settings/vars.h"
#include "ui/common/password_dlg.h"
#include "ui/main/main_form.h"
#include "ui/main/main_hosts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <fstream>

void RegisterDemoRecords()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterRecordClasses();
    static TRecordBoardSources boardSources;
    SetBoardSources(&boardSources);
    static TRecordActionFields actionFields;
    SetActionRecordFields(&actionFields);
    static TRecordReportSource reportSource;
    SetReportRecordSource(&reportSource);
    static TMarketRecordFacts marketFacts;
    SetMarketFacts(&marketFacts);
    static TInstrCommandRunner instrCommands;
    SetInstrCommands(&instrCommands);
    InstallFirmSource();
    InstallDealSources();
    InstallMpriceRows();
    TItemReg::SetupAllOptions();
}

TDemoWorkstation::TDemoWorkstation(Setup s) : Clock(45000.5), setup(std::move(s))
{
    RegisterDemoRecords();
    // A workstation before this one in the process ended its first load:
    // this one starts as the program does, before its first load.
    TItemGroup::ResetUpdates();
    FakeTradingSession::Settings settings;
    settings.TradeDate = settings.ServerDate = setup.Market.TradeDate;
    settings.ServerTime = 12 << 16;
    settings.KeepEvents = setup.Journal;
    server = std::make_unique<FakeTradingServer>();
    server->KeepReceived(setup.Journal);
    session = std::make_unique<FakeTradingSession>(*server, settings);
    for (const FakeUser& u : FakeMarket::Users(setup.Nick, setup.Password))
        session->AddUser(u);
    market = std::make_unique<FakeMarket>(*session, setup.Market);

    // The settings: plain TCP, the user, and the instruments the user has connected.
    setenv("LOCALAPPDATA", dir.path().toUtf8().constData(), 1);
    InitFolders();
    {
        std::ofstream ini(std::filesystem::path(DataFolder()) / "VELT.ini", std::ios::binary);
        ini << "[System]\r\nSSLSession=0\r\nUser=" << setup.Nick << "\r\n";
        if (setup.ConnectAll) {
            ini << "[" << setup.Nick << "_Selected]\r\n";
            for (const auto& i : market->Instruments())
                ini << i.Id << "=1\r\n";
            for (uint32_t repo : {FakeMarket::RepoInstrumentId, FakeMarket::AutoRepoInstrumentId})
                ini << repo << "=1\r\n";
        }
    }
    if (!setup.Library.empty()) {
        // The tables without files go to a runtime folder of this workstation's
        // own, not one that other test processes share.
        const std::filesystem::path run = std::filesystem::path(dir.path().toStdString()) / "run";
        std::filesystem::create_directories(run);
        std::filesystem::permissions(run, std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        BindVornalis(setup.Library);
        exchangeHosts = std::make_unique<TExchangeHosts>(VornalisDLL());
    }
    config = std::make_unique<TConfig>(std::filesystem::path(DataFolder()));
    form = std::make_unique<TMainForm>(*config, Clock);
    mainHosts = std::make_unique<TMainHosts>(*form, *config);
    Options().SSLSession = false;
    form->Settings.Host = "127.0.0.1";
    form->Settings.Port = std::to_string(server->Port());
    login.start(2);
    QObject::connect(&login, &QTimer::timeout, [this] {
        if (auto* dlg = qobject_cast<TPasswordDlg*>(QApplication::activeModalWidget())) {
            dlg->UserName->setText(QString::fromStdString(setup.Nick));
            dlg->Password->setText(QString::fromStdString(setup.Password));
            dlg->OKBtn->click();
        }
    });
}

TDemoWorkstation::~TDemoWorkstation()
{
    login.stop();
    mainHosts.reset();
    form.reset();
    exchangeHosts.reset();
    server.reset();
    // The program-wide session values would outlive this workstation.
    ::Session().IsLoggedOn = false;
    ::Session().CurUserType = 0;
    ::Session().CurUserNick.clear();
    ::Session().CurUserID = 0;
}

bool TDemoWorkstation::Run(const std::function<bool()>& until, int seconds)
{
    // The clock follows real time, so that the timers run as often as they
    // would in the program.
    // It waits for events as the program's own loop does, and a short tick
    // wakes it to move the clock: a loop that spun would take the processor
    // from the server thread, which on one core delays every answer.
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer tick;
    tick.start(2);
    int64_t moved = 0;
    while (!until()) {
        if (elapsed.elapsed() > seconds * 1000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const int64_t now = elapsed.elapsed();
        Clock.Advance(std::max<int64_t>(now - moved, 1));
        moved = std::max(now, moved + 1);
    }
    return true;
}
