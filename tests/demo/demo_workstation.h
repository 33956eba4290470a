#pragma once
// The workstation in one process with the local trading server serving the
// demonstration market: the record classes and their hosts as the program
// installs them, a main window over a data folder of its own, a manual clock
// that the caller moves, and a login dialog answered with the user's name.
#include "support/fake_market.h"

#include "session/form_timer.h"

#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

class TConfig;
class TExchangeHosts;
class TMainForm;
class TMainHosts;

class TDemoWorkstation {
public:
    struct Setup {
        std::string Nick = "demo", Password = "demo";
        FakeMarketOptions Market;
        bool ConnectAll = true;  // the user has connected every instrument
        // The server keeps what it received and every step it took, for
        // tests; a benchmark keeps none.
        bool Journal = true;
        // The trading API library bound as the program binds it (its path;
        // empty for none).  A process binds one library once, and its tables
        // stay in the folders of the first workstation that used them.
        std::string Library;
    };
    explicit TDemoWorkstation(Setup setup);
    ~TDemoWorkstation();
    TDemoWorkstation(const TDemoWorkstation&) = delete;
    TDemoWorkstation& operator=(const TDemoWorkstation&) = delete;

    // Handles what arrives and moves the clock with real time until the
    // condition holds; false when it did not within the deadline.
    bool Run(const std::function<bool()>& until, int seconds = 60);

    FakeTradingSession& Session() { return *session; }
    FakeMarket& Market() { return *market; }
    FakeTradingServer& Server() { return *server; }
    TMainForm& Form() { return *form; }
    TManualClock Clock;

private:
    Setup setup;
    QTemporaryDir dir;
    std::unique_ptr<FakeTradingSession> session;
    std::unique_ptr<FakeMarket> market;
    std::unique_ptr<FakeTradingServer> server;  // its thread goes first
    std::unique_ptr<TConfig> config;
    std::unique_ptr<TExchangeHosts> exchangeHosts;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TMainHosts> mainHosts;
    QTimer login;
};

// Once per process: every record class and the hosts of the records layer.
void RegisterDemoRecords();
