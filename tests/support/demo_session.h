#pragma once
// The demonstration market served in-process on a free port of 127.0.0.1:
// the server, its session with the market's users, and the market.  The
// server stops first, so its thread never answers through a session or a
// market already gone.
#include "support/fake_market.h"

#include <memory>

struct TDemoSession {
    explicit TDemoSession(uint32_t tradeDate, int orders = 0)
        : Server(std::make_unique<FakeTradingServer>()),
          Session(*Server, settings(tradeDate)),
          Market(Session, options(tradeDate, orders, Session)) {}
    ~TDemoSession() { Server.reset(); }
    TDemoSession(const TDemoSession&) = delete;
    TDemoSession& operator=(const TDemoSession&) = delete;

    uint16_t Port() const { return Server->Port(); }

    std::unique_ptr<FakeTradingServer> Server;
    FakeTradingSession Session;
    FakeMarket Market;

private:
    static FakeTradingSession::Settings settings(uint32_t tradeDate)
    {
        FakeTradingSession::Settings s;
        s.TradeDate = s.ServerDate = tradeDate;
        s.ServerTime = 12 << 16;
        return s;
    }
    // The users join the session before the market files its records.
    static FakeMarketOptions options(uint32_t tradeDate, int orders, FakeTradingSession& session)
    {
        for (const FakeUser& user : FakeMarket::Users())
            session.AddUser(user);
        FakeMarketOptions o;
        o.TradeDate = tradeDate;
        o.Orders = orders;
        return o;
    }
};
