#pragma once
// The local trading server for trying the workstation, as its program runs
// it: the demonstration market on the local day and time, served on
// 127.0.0.1, over plain TCP or on the exchange's SSL road with the
// demonstration PKI of a folder (made there on the first run).  On the SSL
// road the exchange also signs: transit orders are checked, and signed deal
// reports and documents are served.
#include "support/demo_exchange_files.h"
#include "support/demo_pki.h"
#include "support/fake_market.h"
#include "support/fake_ssl_front.h"

#include <memory>
#include <optional>
#include <string>

struct DemoServerOptions {
    uint16_t Port = 0;  // where workstations connect; a free one when 0
    std::string TraderNick = "demo", TraderPassword = "demo";
    int Instruments = 6, Orders = 0;
    std::string SslFolder;  // the PKI's folder: the SSL road; empty: plain TCP
};

class DemoTradingServer {
public:
    explicit DemoTradingServer(const DemoServerOptions& options);
    ~DemoTradingServer();
    DemoTradingServer(const DemoTradingServer&) = delete;
    DemoTradingServer& operator=(const DemoTradingServer&) = delete;

    uint16_t Port() const;
    // Set on the SSL road.
    const std::optional<DemoPki>& Pki() const { return pki; }
    FakeMarket& Market() { return market; }
    // Set on the SSL road.
    DemoExchangeFiles* ExchangeFiles() { return exchangeFiles.get(); }
    // The quote books move a step.
    void Tick() { market.Tick(); }

private:
    std::optional<DemoPki> pki;
    std::unique_ptr<FakeTradingServer> server;
    FakeTradingSession session;
    FakeMarket market;
    std::unique_ptr<FakeSslFront> front;
    std::unique_ptr<DemoExchangeFiles> exchangeFiles;
};
