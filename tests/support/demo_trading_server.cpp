#include "support/demo_trading_server.h"

#include <ctime>

namespace {

std::tm localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

uint32_t packedDate(const std::tm& t)
{
    return uint32_t(t.tm_year + 1900) << 16 | uint32_t(t.tm_mon + 1) << 8 | uint32_t(t.tm_mday);
}

uint32_t packedTime(const std::tm& t)
{
    return uint32_t(t.tm_hour) << 16 | uint32_t(t.tm_min) << 8 | uint32_t(t.tm_sec);
}

std::vector<FakeUser> usersOf(const DemoServerOptions& o)
{
    return FakeMarket::Users(o.TraderNick, o.TraderPassword);
}

FakeTradingSession::Settings sessionSettings()
{
    FakeTradingSession::Settings s;
    // It runs for as long as the workstation does: nothing reads the
    // events here, so none is kept.
    s.KeepEvents = false;
    const std::tm local = localNow();
    s.TradeDate = s.ServerDate = packedDate(local);
    s.ServerTime = packedTime(local);
    // Every time answer tells the time of its moment.
    s.Now = [](uint32_t& date, uint32_t& time) {
        const std::tm t = localNow();
        date = packedDate(t);
        time = packedTime(t);
    };
    return s;
}

// The users join the session before the market files its records.
FakeMarketOptions marketOptions(const DemoServerOptions& o, FakeTradingSession& session)
{
    for (const FakeUser& u : usersOf(o))
        session.AddUser(u);
    FakeMarketOptions m;
    m.Instruments = o.Instruments;
    m.Orders = o.Orders;
    m.TradeDate = packedDate(localNow());
    m.TraderNick = o.TraderNick;
    m.OperatorRights = true;
    m.Time = [] { return packedTime(localNow()); };
    return m;
}

} // namespace

DemoTradingServer::DemoTradingServer(const DemoServerOptions& o)
    : pki(o.SslFolder.empty() ? std::nullopt : std::optional(MakeOrLoadDemoPki(o.SslFolder, usersOf(o)))),
      // On the SSL road the plain port is a free one, unused.
      server(std::make_unique<FakeTradingServer>(pki ? uint16_t(0) : o.Port)),
      session(*server, sessionSettings()),
      market(session, marketOptions(o, session))
{
    server->KeepReceived(false);
    if (pki) {
        FakeSslOptions ssl;
        ssl.ServerCert = pki->ServerCert;
        ssl.ServerKey = pki->ServerKey;
        ssl.ClientCa = pki->CaCert;
        ssl.UserCerts = pki->UserCerts;
        ssl.CaName = DemoPki::CaName;
        exchangeFiles = std::make_unique<DemoExchangeFiles>(*server, session, market, *pki, packedDate(localNow()));
        front = std::make_unique<FakeSslFront>(*server, ssl, o.Port);
    }
}

// The SSL port closes first, then the server stops, so that its thread
// never answers through a session or a market already gone.
DemoTradingServer::~DemoTradingServer()
{
    front.reset();
    server.reset();
}

uint16_t DemoTradingServer::Port() const
{
    return front ? front->Port() : server->Port();
}
